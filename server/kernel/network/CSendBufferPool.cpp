#include "CSendBufferPool.h"

#include <algorithm>
#include <new>

#include "CServerSocketItem.h"

CSendBufferPool::CSendBufferPool(INT nBound) : m_nBound(std::size_t(std::clamp<INT>(nBound, 0, kMostKept))) {
  m_Kept.reserve(m_nBound);
}

CSendBufferPool::~CSendBufferPool() {
  for (COverLappedSend* buffer : m_Kept) delete buffer;
}

CSendBufferPool& CSendBufferPool::Unpooled() {
  static CSendBufferPool pool(0);
  return pool;
}

COverLappedSend* CSendBufferPool::Take() {
  COverLappedSend* buffer = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_Kept.empty()) {
      buffer = m_Kept.back();
      m_Kept.pop_back();
      m_nUntouched = std::min(m_nUntouched, m_Kept.size());
    }
  }
  if (buffer == nullptr) buffer = new (std::nothrow) COverLappedSend;
  if (buffer != nullptr) buffer->m_WSABuffer.len = 0;
  return buffer;
}

void CSendBufferPool::GiveBack(COverLappedSend* pBuffer) {
  if (pBuffer == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_Kept.size() < m_nBound) {
      m_Kept.push_back(pBuffer);  // within the reserved room: never throws
      return;
    }
  }
  delete pBuffer;
}

INT CSendBufferPool::Sweep() {
  // Taken out under the lock, freed after it: a sender waits for no free.
  COverLappedSend* doomed[kMostKept];
  std::size_t count = 0;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    // The least recently kept lie at the bottom: those no Take reached this round.
    count = std::min(m_nUntouched, m_Kept.size());
    std::copy(m_Kept.begin(), m_Kept.begin() + std::ptrdiff_t(count), doomed);
    m_Kept.erase(m_Kept.begin(), m_Kept.begin() + std::ptrdiff_t(count));
    m_nUntouched = m_Kept.size();
  }
  for (std::size_t i = 0; i < count; ++i) delete doomed[i];
  return INT(count);
}

INT CSendBufferPool::GetKeptCount() {
  std::lock_guard<std::mutex> guard(m_Lock);
  return INT(m_Kept.size());
}
