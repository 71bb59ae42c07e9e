#pragma once

#include "types.h"

#pragma pack(push, 1)
// Head of a queued record; in the buffer it is the little-endian word id << 16 | size.
struct tagDataHead {
  WORD wDataSize;
  WORD wIdentifier;
};
#pragma pack(pop)
static_assert(sizeof(tagDataHead) == 4);

// Load figures of a queue.
struct tagBurthenInfo {
  DWORD dwDataSize;         // bytes held, heads included
  DWORD dwBufferSize;       // bytes allocated
  DWORD dwDataPacketCount;  // records held
};
static_assert(sizeof(tagBurthenInfo) == 12);

// One piece of a record gathered from several pieces.
struct tagDataBuffer {
  WORD wDataSize;
  LPVOID pDataBuffer;
};

// First-in-first-out queue of variable-length records kept back to back in one
// growable ring buffer. Not thread-safe: callers hold their own lock for every call.
class CVoskDataQueue {
 public:
  // The largest record data: its length 4 + size must fit 16 bits when taken out.
  static constexpr DWORD kMaxDataSize = 0xFFFF - sizeof(tagDataHead);

  CVoskDataQueue();
  virtual ~CVoskDataQueue();
  CVoskDataQueue(const CVoskDataQueue&) = delete;
  CVoskDataQueue& operator=(const CVoskDataQueue&) = delete;

  bool InsertData(WORD wIdentifier, const VOID* pBuffer, WORD wDataSize);
  bool InsertData(WORD wIdentifier, const tagDataBuffer DataBuffer[], WORD wDataCount);
  bool DistillData(tagDataHead& DataHead, VOID* pBuffer, WORD wBufferSize);
  VOID RemoveData(bool bFreeMemory);
  // Takes back the record inserted last, for a caller whose own step after the insert
  // failed; only while nothing was inserted, taken or removed since. False otherwise.
  bool TakeBackData();
  VOID GetBurthenInfo(tagBurthenInfo& BurthenInfo) const;
  DWORD GetDataPacketCount() const { return m_dwDataPacketCount; }
  // Data size of the oldest record (0 when none is held).
  WORD PeekDataSize() const;
  // Bounds the buffer to this many bytes (0: no bound); an insert past it fails.
  void SetBufferLimit(DWORD dwBytes) { m_dwBufferLimit = dwBytes; }

 private:
  bool RectifyBuffer(DWORD dwNeedSize);
  VOID SettleReader();
  bool Append(WORD wIdentifier, DWORD dwDataSize, const tagDataBuffer pieces[], WORD wPieceCount);

  DWORD m_dwInsertPos;
  DWORD m_dwTerminalPos;
  DWORD m_dwDataQueryPos;
  DWORD m_dwDataSize;
  DWORD m_dwDataPacketCount;
  DWORD m_dwBufferSize;
  DWORD m_dwBufferLimit = 0;
  BYTE* m_pDataQueueBuffer;

  // Where the last insert started, while it can be taken back.
  bool m_bTakeBack = false;
  DWORD m_dwTakeBackInsertPos = 0;
  DWORD m_dwTakeBackTerminalPos = 0;
  DWORD m_dwTakeBackSize = 0;
};
