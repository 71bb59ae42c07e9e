// The network engine's connection items by index, the low word of a socket id.
//
// An index is a slot that lives as long as the table; an item lives in a slot only while
// it serves a connection or waits in the small kept pool for the next one. A burst of
// connections leaves many free items behind: the queue thread's sweep frees those beyond
// the pool, and their slots take new items later. Each slot carries its round on from
// item to item, so a socket id is never given twice (until its 16-bit round wraps) and an
// old id finds either nothing or an item of a later round, which refuses it.
//
// Who touches what:
// - The accept thread takes items (ActivateItem).
// - Completion workers find the item of a completion by its key (the index + 1), never
//   by a pointer a completion carries; a completion's record is looked up among the
//   item's own (CServerSocketItem::FindRecord), never read through the completion.
// - Host threads, the queue thread and the workers find items by index (GetItem). Every
//   item reached from outside the queue thread is held by a CSocketItemRef: the table
//   frees no item that is held, and a held item is never freed under its holder.
// - FreeItem runs on whichever thread closes a connection, with the item's lock held.
// - Trim runs on the queue thread only, so the items its own sweeps copied out of the
//   active list (CopyActiveItems) stay alive until the sweep is over. The detect thread
//   only posts the sweeps.
// - The slot's completion channel stays with the slot, not the item: a worker may hold
//   readiness of a connection long closed, and the port looks at the channel for it.
//   Channels are made with their slots, 256 at a time, and live as long as the table;
//   so the items alone lie together in the heap, and the pages of a burst's freed items
//   can go back to the system.
// Lock order: an item's lock, then the table's lock; the table never takes an item's lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "CServerSocketItem.h"
#include "iocp.h"
#include "sync.h"
#include "types.h"

// An item held against being freed, or none. Move-only; give it up soon, it keeps the
// table from freeing the item.
class CSocketItemRef {
 public:
  CSocketItemRef() = default;
  CSocketItemRef(CSocketItemRef&& other) noexcept : m_pPins(other.m_pPins), m_pItem(other.m_pItem) {
    other.m_pPins = nullptr;
    other.m_pItem = nullptr;
  }
  CSocketItemRef& operator=(CSocketItemRef&& other) noexcept;
  CSocketItemRef(const CSocketItemRef&) = delete;
  CSocketItemRef& operator=(const CSocketItemRef&) = delete;
  ~CSocketItemRef() { Reset(); }

  CServerSocketItem* get() const { return m_pItem; }
  CServerSocketItem* operator->() const { return m_pItem; }
  explicit operator bool() const { return m_pItem != nullptr; }
  friend bool operator==(const CSocketItemRef& ref, std::nullptr_t) { return ref.m_pItem == nullptr; }
  void Reset();

 private:
  friend class CSocketItemTable;
  CSocketItemRef(std::atomic<DWORD>* pPins, CServerSocketItem* pItem) : m_pPins(pPins), m_pItem(pItem) {}
  std::atomic<DWORD>* m_pPins = nullptr;
  CServerSocketItem* m_pItem = nullptr;
};

class CSocketItemTable {
 public:
  // Free items kept for the next connections; those beyond go back at a sweep.
  static constexpr INT kDefaultKeptItems = 32;

  CSocketItemTable(IServerSocketItemSink* pSink, win32::CompletionPort* pCompletionPort);
  // No other thread may use the table any more.
  ~CSocketItemTable();
  CSocketItemTable(const CSocketItemTable&) = delete;
  CSocketItemTable& operator=(const CSocketItemTable&) = delete;

  // Set while no connection is served.
  void SetLimit(WORD wMaxConnect) { m_wMaxConnect = wMaxConnect; }
  void SetKeptItems(INT nKept) { m_nKeptItems = nKept < 0 ? 0 : nKept; }

  // An item for a new connection, or none at the connection limit or out of memory.
  CSocketItemRef ActivateItem();
  // The item at an index, or none. No lock is taken.
  CSocketItemRef GetItem(WORD wIndex);
  // The connection of an active item has closed: the item waits for the next one.
  bool FreeItem(CServerSocketItem* pItem);
  void CopyActiveItems(std::vector<CServerSocketItem*>& items);

  // Queue thread: frees the free items beyond the kept pool; those still held are freed
  // at a later call. Returns how many were freed.
  INT Trim();
  // No other thread of the engine runs: every active item (closed by now) becomes free,
  // and those beyond the pool go.
  void FreeAfterStop();
  // No other thread of the engine runs: the count of queued sends of every item is void.
  void ClearQueuedRequests();

  // Items that exist (serving, kept or waiting to be freed), and those serving.
  INT GetItemCount();
  INT GetActiveCount();

 private:
  static constexpr DWORD kSlotsPerChunk = 256;
  static constexpr DWORD kChunks = 65536 / kSlotsPerChunk;
  struct Slot {
    std::atomic<CServerSocketItem*> item{nullptr};
    std::atomic<DWORD> pins{0};
    // Under the table's lock:
    WORD round = 1;      // the round a new item of this slot starts at
    INT activeAt = -1;   // place in the active list
    win32::IoChannel channel;
  };
  Slot* FindSlot(WORD wIndex) const;
  // A slot for a new item, made on first use; null when every index is taken.
  Slot* NewSlot(WORD& wIndex);
  CSocketItemRef Hold(Slot* pSlot, CServerSocketItem* pItem);
  // Takes a free item out of its slot: Doomed when nothing holds it, so it may be freed;
  // Held when something still does (its slot stays empty and taken); Kept when sends are
  // queued for it, so the queue thread finds it again (it stays in its slot).
  enum class UnlinkResult { Doomed, Held, Kept };
  UnlinkResult Unlink(CServerSocketItem* pItem);
  // Frees items taken out of their slots; their slots take new items from then on.
  void Delete(const std::vector<CServerSocketItem*>& items);

  IServerSocketItemSink* const m_pSink;
  win32::CompletionPort* const m_pCompletionPort;
  WORD m_wMaxConnect = 0;
  INT m_nKeptItems = kDefaultKeptItems;

  CCriticalSection m_Lock;
  std::atomic<Slot*> m_Chunks[kChunks] = {};
  DWORD m_dwSlotsUsed = 0;                       // slots ever given an item
  std::vector<WORD> m_FreeSlots;                 // empty slots below m_dwSlotsUsed
  std::vector<CServerSocketItem*> m_Active;
  std::vector<CServerSocketItem*> m_Free;        // reused last in, first out
  std::vector<CServerSocketItem*> m_Held;        // out of their slots, still held
  INT m_nItems = 0;
};
