#include "CSocketItemTable.h"

#include <new>

#include "CVoskDataLocker.h"

CSocketItemRef& CSocketItemRef::operator=(CSocketItemRef&& other) noexcept {
  if (this != &other) {
    Reset();
    m_pPins = other.m_pPins;
    m_pItem = other.m_pItem;
    other.m_pPins = nullptr;
    other.m_pItem = nullptr;
  }
  return *this;
}

void CSocketItemRef::Reset() {
  // Release: what the holder did to the item happens before the table frees it.
  if (m_pPins != nullptr) m_pPins->fetch_sub(1, std::memory_order_release);
  m_pPins = nullptr;
  m_pItem = nullptr;
}

CSocketItemTable::CSocketItemTable(IServerSocketItemSink* pSink, win32::CompletionPort* pCompletionPort)
    : m_pSink(pSink), m_pCompletionPort(pCompletionPort) {}

CSocketItemTable::~CSocketItemTable() {
  // Items first: one still serving a connection takes its socket off its slot's channel.
  for (CServerSocketItem* item : m_Active) delete item;
  for (CServerSocketItem* item : m_Free) delete item;
  for (CServerSocketItem* item : m_Held) delete item;
  for (auto& chunk : m_Chunks) delete[] chunk.load();
}

CSocketItemTable::Slot* CSocketItemTable::FindSlot(WORD wIndex) const {
  Slot* chunk = m_Chunks[wIndex / kSlotsPerChunk].load(std::memory_order_acquire);
  return chunk == nullptr ? nullptr : &chunk[wIndex % kSlotsPerChunk];
}

CSocketItemTable::Slot* CSocketItemTable::NewSlot(WORD& wIndex) {
  if (!m_FreeSlots.empty()) {
    wIndex = m_FreeSlots.back();
    m_FreeSlots.pop_back();
    return FindSlot(wIndex);
  }
  if (m_dwSlotsUsed >= kSlotsPerChunk * kChunks) return nullptr;
  std::atomic<Slot*>& chunk = m_Chunks[m_dwSlotsUsed / kSlotsPerChunk];
  if (chunk.load(std::memory_order_relaxed) == nullptr) {
    Slot* made = new (std::nothrow) Slot[kSlotsPerChunk];
    if (made == nullptr) return nullptr;
    chunk.store(made, std::memory_order_release);  // readers find the slots whole
  }
  wIndex = WORD(m_dwSlotsUsed++);
  return FindSlot(wIndex);
}

CSocketItemRef CSocketItemTable::Hold(Slot* pSlot, CServerSocketItem* pItem) {
  pSlot->pins.fetch_add(1, std::memory_order_relaxed);  // under the lock: not being unlinked
  return CSocketItemRef(&pSlot->pins, pItem);
}

CSocketItemRef CSocketItemTable::ActivateItem() {
  CVoskDataLocker lock(m_Lock);
  if (m_Active.size() >= m_wMaxConnect) return {};
  try {
    if (m_Active.size() == m_Active.capacity()) m_Active.reserve(m_Active.size() * 2 + 64);
    CServerSocketItem* item = nullptr;
    Slot* slot = nullptr;
    if (!m_Free.empty()) {
      item = m_Free.back();
      m_Free.pop_back();
      slot = FindSlot(item->GetIndex());
    } else {
      // Room for the slot's index on the list of empty ones, should the item fail.
      m_FreeSlots.reserve(m_FreeSlots.size() + 1);
      WORD index = 0;
      slot = NewSlot(index);
      if (slot == nullptr) return {};
      item = new (std::nothrow) CServerSocketItem(index, slot->round, slot->channel, m_pSink, m_pCompletionPort);
      if (item == nullptr) {
        m_FreeSlots.push_back(index);
        return {};
      }
      ++m_nItems;
      slot->item.store(item, std::memory_order_seq_cst);
    }
    slot->activeAt = INT(m_Active.size());
    m_Active.push_back(item);  // room was made above
    return Hold(slot, item);
  } catch (...) {
    return {};
  }
}

CSocketItemRef CSocketItemTable::GetItem(WORD wIndex) {
  Slot* slot = FindSlot(wIndex);
  if (slot == nullptr) return {};
  // Held first, looked at second; Unlink empties the slot first and looks at the holds
  // second: one of the two sees the other.
  slot->pins.fetch_add(1, std::memory_order_seq_cst);
  CServerSocketItem* item = slot->item.load(std::memory_order_seq_cst);
  if (item == nullptr) {
    slot->pins.fetch_sub(1, std::memory_order_release);
    return {};
  }
  return CSocketItemRef(&slot->pins, item);
}

bool CSocketItemTable::FreeItem(CServerSocketItem* pItem) {
  if (pItem == nullptr) return false;
  CVoskDataLocker lock(m_Lock);
  Slot* slot = FindSlot(pItem->GetIndex());
  if (slot == nullptr || slot->activeAt < 0 || m_Active[std::size_t(slot->activeAt)] != pItem) return false;
  try {
    m_Free.push_back(pItem);
  } catch (...) {
    return false;  // stays in the active list: a later close or the stop frees it
  }
  CServerSocketItem* last = m_Active.back();
  m_Active[std::size_t(slot->activeAt)] = last;
  FindSlot(last->GetIndex())->activeAt = slot->activeAt;
  m_Active.pop_back();
  slot->activeAt = -1;
  return true;
}

void CSocketItemTable::CopyActiveItems(std::vector<CServerSocketItem*>& items) {
  CVoskDataLocker lock(m_Lock);
  items.assign(m_Active.begin(), m_Active.end());
}

CSocketItemTable::UnlinkResult CSocketItemTable::Unlink(CServerSocketItem* pItem) {
  Slot* slot = FindSlot(pItem->GetIndex());
  slot->item.store(nullptr, std::memory_order_seq_cst);
  if (slot->pins.load(std::memory_order_seq_cst) != 0) return UnlinkResult::Held;
  // Whoever held it is gone, and so are its sends' records: a count left means records
  // wait in the queue, whose thread takes them off this item.
  if (pItem->HasQueuedRequests()) {
    slot->item.store(pItem, std::memory_order_seq_cst);
    return UnlinkResult::Kept;
  }
  slot->round = pItem->GetRountID();  // where the next item of this slot goes on
  return UnlinkResult::Doomed;
}

void CSocketItemTable::Delete(const std::vector<CServerSocketItem*>& items) {
  if (items.empty()) return;
  std::vector<WORD> indexes;
  indexes.reserve(items.size());
  for (CServerSocketItem* item : items) {
    indexes.push_back(item->GetIndex());
    delete item;
  }
  CVoskDataLocker lock(m_Lock);
  m_nItems -= INT(items.size());
  try {
    m_FreeSlots.insert(m_FreeSlots.end(), indexes.begin(), indexes.end());
  } catch (...) {
    // Out of memory: those slots stay empty for good, the others serve on.
  }
}

INT CSocketItemTable::Trim() {
  std::vector<CServerSocketItem*> doomed;
  try {
    CVoskDataLocker lock(m_Lock);
    // Those held at an earlier call, unless still held.
    std::vector<CServerSocketItem*> held;
    held.swap(m_Held);
    for (CServerSocketItem* item : held) {
      switch (Unlink(item)) {
        case UnlinkResult::Doomed: doomed.push_back(item); break;
        case UnlinkResult::Held: m_Held.push_back(item); break;
        case UnlinkResult::Kept: m_Free.insert(m_Free.begin(), item); break;
      }
    }
    // Beyond the pool, the ones freed longest ago go.
    std::size_t kept = std::size_t(m_nKeptItems);
    if (m_Free.size() > kept) {
      std::size_t excess = m_Free.size() - kept;
      std::vector<CServerSocketItem*> stay;
      for (std::size_t i = 0; i < excess; ++i) {
        CServerSocketItem* item = m_Free[i];
        switch (Unlink(item)) {
          case UnlinkResult::Doomed: doomed.push_back(item); break;
          case UnlinkResult::Held: m_Held.push_back(item); break;
          case UnlinkResult::Kept: stay.push_back(item); break;
        }
      }
      m_Free.erase(m_Free.begin(), m_Free.begin() + std::ptrdiff_t(excess));
      m_Free.insert(m_Free.begin(), stay.begin(), stay.end());
    }
  } catch (...) {
    // Out of memory for the lists: what was taken out is freed, the rest waits.
  }
  Delete(doomed);
  return INT(doomed.size());
}

void CSocketItemTable::FreeAfterStop() {
  {
    CVoskDataLocker lock(m_Lock);
    // The queue has stopped and its records are gone: no count holds an item back.
    for (CServerSocketItem* item : m_Free) item->ClearQueuedRequests();
    for (CServerSocketItem* item : m_Held) item->ClearQueuedRequests();
    for (CServerSocketItem* item : m_Active) {
      item->ClearQueuedRequests();
      FindSlot(item->GetIndex())->activeAt = -1;
      m_Free.push_back(item);
    }
    m_Active.clear();
  }
  Trim();
}

void CSocketItemTable::ClearQueuedRequests() {
  CVoskDataLocker lock(m_Lock);
  for (CServerSocketItem* item : m_Active) item->ClearQueuedRequests();
  for (CServerSocketItem* item : m_Free) item->ClearQueuedRequests();
  for (CServerSocketItem* item : m_Held) item->ClearQueuedRequests();
}

INT CSocketItemTable::GetItemCount() {
  CVoskDataLocker lock(m_Lock);
  return m_nItems;
}

INT CSocketItemTable::GetActiveCount() {
  CVoskDataLocker lock(m_Lock);
  return INT(m_Active.size());
}
