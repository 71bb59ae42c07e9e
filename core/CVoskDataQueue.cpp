#include "CVoskDataQueue.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace {

// A buffer of this size or more is mapped on its own and unmapped when freed, so what a
// flood grew goes back to the system at once. Taken from the allocator, it would raise
// the allocator's own mapping threshold and then stay in the arena of whichever thread
// grew it. Under the address checker its allocator keeps the buffer, checks its bounds
// and gives large blocks back itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr DWORD kMappedBufferSize = 0xFFFFFFFF;
#else
constexpr DWORD kMappedBufferSize = 128 * 1024;
#endif

BYTE* AllocateBuffer(DWORD dwSize) {
  if (dwSize < kMappedBufferSize) return new (std::nothrow) BYTE[dwSize];
  void* p = ::mmap(nullptr, dwSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<BYTE*>(p);
}

void FreeBuffer(BYTE* pBuffer, DWORD dwSize) {
  if (pBuffer == nullptr) return;
  if (dwSize < kMappedBufferSize) delete[] pBuffer;
  else ::munmap(pBuffer, dwSize);
}

}  // namespace

CVoskDataQueue::CVoskDataQueue()
    : m_dwInsertPos(0), m_dwTerminalPos(0), m_dwDataQueryPos(0), m_dwDataSize(0), m_dwDataPacketCount(0),
      m_dwBufferSize(0), m_pDataQueueBuffer(nullptr) {}

CVoskDataQueue::~CVoskDataQueue() { FreeBuffer(m_pDataQueueBuffer, m_dwBufferSize); }

bool CVoskDataQueue::RectifyBuffer(DWORD dwNeedSize) {
  bool grow = false;
  if (m_dwDataSize + dwNeedSize > m_dwBufferSize) {
    grow = true;
  } else if (m_dwInsertPos == m_dwTerminalPos && m_dwInsertPos + dwNeedSize > m_dwBufferSize) {
    if (m_dwDataQueryPos >= dwNeedSize) m_dwInsertPos = 0;
    else grow = true;
  } else if (m_dwInsertPos < m_dwTerminalPos) {
    // Wrapped: the writer may fill up to the read position exactly. The reader never
    // stands on the mark while records wait (see SettleReader), so a full queue stays
    // wrapped (write position below the mark) and is read in age order.
    if (m_dwInsertPos + dwNeedSize > m_dwDataQueryPos) grow = true;
  }
  if (!grow) return true;

  DWORD growth = dwNeedSize * 10;
  if (m_dwBufferSize / 2 > growth) growth = m_dwBufferSize / 2;
  if (m_dwBufferLimit != 0 && m_dwBufferSize + growth > m_dwBufferLimit) {
    growth = m_dwBufferLimit > m_dwBufferSize ? m_dwBufferLimit - m_dwBufferSize : 0;
    if (m_dwDataSize + dwNeedSize > m_dwBufferSize + growth) return false;
  }
  BYTE* buffer = AllocateBuffer(m_dwBufferSize + growth);
  if (buffer == nullptr) return false;

  DWORD upper = m_dwTerminalPos - m_dwDataQueryPos;
  if (m_dwDataSize > 0) {
    std::memcpy(buffer, m_pDataQueueBuffer + m_dwDataQueryPos, upper);
    if (m_dwDataSize > upper) std::memcpy(buffer + upper, m_pDataQueueBuffer, m_dwInsertPos);
  }
  m_dwInsertPos = m_dwDataSize;
  m_dwTerminalPos = m_dwDataSize;
  m_dwDataQueryPos = 0;
  FreeBuffer(m_pDataQueueBuffer, m_dwBufferSize);
  m_dwBufferSize += growth;
  m_pDataQueueBuffer = buffer;
  return true;
}

bool CVoskDataQueue::Append(WORD wIdentifier, DWORD dwDataSize, const tagDataBuffer pieces[], WORD wPieceCount) {
  if (dwDataSize > kMaxDataSize) return false;
  DWORD need = sizeof(tagDataHead) + dwDataSize;
  m_bTakeBack = false;
  if (!RectifyBuffer(need)) return false;
  m_bTakeBack = true;
  m_dwTakeBackInsertPos = m_dwInsertPos;
  m_dwTakeBackTerminalPos = m_dwTerminalPos;
  m_dwTakeBackSize = need;

  BYTE* at = m_pDataQueueBuffer + m_dwInsertPos;
  BYTE head[4] = {BYTE(dwDataSize & 0xFF), BYTE(dwDataSize >> 8), BYTE(wIdentifier & 0xFF), BYTE(wIdentifier >> 8)};
  std::memcpy(at, head, sizeof(head));
  at += sizeof(head);
  for (WORD i = 0; i < wPieceCount; ++i) {
    if (pieces[i].wDataSize == 0) continue;
    std::memcpy(at, pieces[i].pDataBuffer, pieces[i].wDataSize);
    at += pieces[i].wDataSize;
  }

  m_dwInsertPos += need;
  if (m_dwInsertPos > m_dwTerminalPos) m_dwTerminalPos = m_dwInsertPos;
  ++m_dwDataPacketCount;
  m_dwDataSize += need;
  return true;
}

bool CVoskDataQueue::InsertData(WORD wIdentifier, const VOID* pBuffer, WORD wDataSize) {
  tagDataBuffer piece{wDataSize, const_cast<VOID*>(pBuffer)};
  return Append(wIdentifier, wDataSize, &piece, wDataSize > 0 ? 1 : 0);
}

bool CVoskDataQueue::InsertData(WORD wIdentifier, const tagDataBuffer DataBuffer[], WORD wDataCount) {
  // Summed in 32 bits: a total above what one record can hold is refused, not wrapped.
  DWORD total = 0;
  for (WORD i = 0; i < wDataCount; ++i) total += DataBuffer[i].wDataSize;
  return Append(wIdentifier, total, DataBuffer, wDataCount);
}

bool CVoskDataQueue::DistillData(tagDataHead& DataHead, VOID* pBuffer, WORD wBufferSize) {
  if (m_dwDataSize == 0 || m_dwDataPacketCount == 0) return false;
  const BYTE* at = m_pDataQueueBuffer + m_dwDataQueryPos;
  DataHead.wDataSize = WORD(at[0] | (at[1] << 8));
  DataHead.wIdentifier = WORD(at[2] | (at[3] << 8));
  WORD length = WORD(sizeof(tagDataHead) + DataHead.wDataSize);
  if (DataHead.wDataSize > 0) {
    if (DataHead.wDataSize > wBufferSize) DataHead.wDataSize = 0;
    else std::memcpy(pBuffer, at + sizeof(tagDataHead), DataHead.wDataSize);
  }
  --m_dwDataPacketCount;
  m_dwDataSize -= length;
  m_dwDataQueryPos += length;
  m_bTakeBack = false;
  SettleReader();
  return true;
}

WORD CVoskDataQueue::PeekDataSize() const {
  if (m_dwDataSize == 0 || m_dwDataPacketCount == 0) return 0;
  const BYTE* at = m_pDataQueueBuffer + m_dwDataQueryPos;
  return WORD(at[0] | (at[1] << 8));
}

bool CVoskDataQueue::TakeBackData() {
  if (!m_bTakeBack) return false;
  m_bTakeBack = false;
  m_dwInsertPos = m_dwTakeBackInsertPos;
  m_dwTerminalPos = m_dwTakeBackTerminalPos;
  --m_dwDataPacketCount;
  m_dwDataSize -= m_dwTakeBackSize;
  if (m_dwDataSize == 0) SettleReader();
  return true;
}

VOID CVoskDataQueue::SettleReader() {
  if (m_dwDataSize == 0) {
    // Drained: start again at the front, so no later fit can land on a stale mark.
    m_dwInsertPos = 0;
    m_dwTerminalPos = 0;
    m_dwDataQueryPos = 0;
  } else if (m_dwDataQueryPos == m_dwTerminalPos) {
    // The run above the wrap is read: follow the records to the front at once. Read
    // position, mark and write position can then coincide only in an empty queue.
    m_dwDataQueryPos = 0;
    m_dwTerminalPos = m_dwInsertPos;
  }
}

VOID CVoskDataQueue::RemoveData(bool bFreeMemory) {
  m_bTakeBack = false;
  m_dwInsertPos = 0;
  m_dwTerminalPos = 0;
  m_dwDataQueryPos = 0;
  m_dwDataSize = 0;
  m_dwDataPacketCount = 0;
  if (bFreeMemory) {
    FreeBuffer(m_pDataQueueBuffer, m_dwBufferSize);
    m_pDataQueueBuffer = nullptr;
    m_dwBufferSize = 0;
  }
}

VOID CVoskDataQueue::GetBurthenInfo(tagBurthenInfo& BurthenInfo) const {
  BurthenInfo.dwDataSize = m_dwDataSize;
  BurthenInfo.dwBufferSize = m_dwBufferSize;
  BurthenInfo.dwDataPacketCount = m_dwDataPacketCount;
}
