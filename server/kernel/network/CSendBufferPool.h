// Send buffers shared by the connection items of one table. A buffer is mostly taken by
// the thread that queues a send (the dispatch thread, handing a write over) and given
// back by another (the writer or completion worker it was written on); taking it from
// here instead of the heap spares the sender an allocation, and the heap a free from a
// thread other than the one that allocated, per hand-over.
//
// Bounded: beyond its bound (kMostKept at most) a buffer given back is freed. And what
// lay here unused for a whole round between two calls of Sweep goes back to the heap, so
// once the traffic stops (idle connections, the time after a burst) the pool keeps nothing.
// Any thread may call every operation.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "types.h"

class COverLappedSend;

class CSendBufferPool {
 public:
  static constexpr INT kMostKept = 256;  // 4 MiB of buffers

  explicit CSendBufferPool(INT nBound = kMostKept);
  ~CSendBufferPool();
  CSendBufferPool(const CSendBufferPool&) = delete;
  CSendBufferPool& operator=(const CSendBufferPool&) = delete;

  // A buffer of the pool, else a new one; null when none can be had. Its length is 0.
  COverLappedSend* Take();
  // Keeps the buffer for the next Take, or frees it beyond the bound. Null is ignored.
  void GiveBack(COverLappedSend* pBuffer);
  // Frees the buffers no Take needed since the last call; returns how many.
  INT Sweep();
  INT GetKeptCount();

  // A pool that keeps nothing: a buffer given back is freed at once (for items that
  // belong to no table).
  static CSendBufferPool& Unpooled();

 private:
  const std::size_t m_nBound;
  std::mutex m_Lock;
  std::vector<COverLappedSend*> m_Kept;  // room for the bound, so keeping never allocates
  std::size_t m_nUntouched = 0;          // the fewest kept since the last sweep
};
