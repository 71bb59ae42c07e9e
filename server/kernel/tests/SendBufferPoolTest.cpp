// The send buffers a table's items share: bounded, given back by other threads than
// the one that took them, and freed once a sweep round left them unused.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "CSendBufferPool.h"
#include "CServerSocketItem.h"

namespace {

std::vector<COverLappedSend*> TakeMany(CSendBufferPool& pool, int count) {
  std::vector<COverLappedSend*> taken;
  for (int i = 0; i < count; ++i) {
    taken.push_back(pool.Take());
    EXPECT_NE(taken.back(), nullptr);
  }
  return taken;
}

// Whatever comes back beyond the bound is freed (the leak checker sees any that is not).
TEST(SendBufferPool, KeepsNoMoreThanItsBound) {
  struct Case {
    INT bound;
    int given;
    INT kept;
  };
  const Case cases[] = {
      {0, 3, 0},                                                 // keeps nothing
      {2, 5, 2},                                                 // the first two back are kept
      {8, 5, 5},                                                 // within the bound: all
      {CSendBufferPool::kMostKept + 10, 300, CSendBufferPool::kMostKept},  // never beyond its most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    CSendBufferPool pool(c.bound);
    for (COverLappedSend* buffer : TakeMany(pool, c.given)) pool.GiveBack(buffer);
    EXPECT_EQ(pool.GetKeptCount(), c.kept);
  }
}

// A kept buffer serves the next take, emptied, before any new one is made.
TEST(SendBufferPool, TakesTheKeptBuffersFirstAndEmpty) {
  CSendBufferPool pool(4);
  std::vector<COverLappedSend*> first = TakeMany(pool, 3);
  for (COverLappedSend* buffer : first) {
    buffer->m_WSABuffer.len = 100;
    pool.GiveBack(buffer);
  }
  std::vector<COverLappedSend*> second = TakeMany(pool, 3);
  EXPECT_EQ(std::set<COverLappedSend*>(first.begin(), first.end()),
            std::set<COverLappedSend*>(second.begin(), second.end()));
  for (COverLappedSend* buffer : second) {
    EXPECT_EQ(buffer->m_WSABuffer.len, 0u);
    EXPECT_EQ(buffer->m_WSABuffer.buf, buffer->m_cbBuffer);
  }
  EXPECT_EQ(pool.GetKeptCount(), 0);
  pool.GiveBack(nullptr);  // ignored
  for (COverLappedSend* buffer : second) pool.GiveBack(buffer);
}

// A sweep frees what no take needed since the sweep before; what was used stays.
TEST(SendBufferPool, ASweepFreesWhatARoundLeftUnused) {
  CSendBufferPool pool(8);
  for (COverLappedSend* buffer : TakeMany(pool, 5)) pool.GiveBack(buffer);
  EXPECT_EQ(pool.Sweep(), 0);  // given back within this round: not yet
  EXPECT_EQ(pool.GetKeptCount(), 5);
  // This round a burst needs two of them at once.
  std::vector<COverLappedSend*> burst = TakeMany(pool, 2);
  for (COverLappedSend* buffer : burst) pool.GiveBack(buffer);
  EXPECT_EQ(pool.Sweep(), 3);  // the three the burst did not reach
  EXPECT_EQ(pool.GetKeptCount(), 2);
  EXPECT_EQ(pool.Sweep(), 2);  // a round without traffic: all of them
  EXPECT_EQ(pool.GetKeptCount(), 0);
  EXPECT_EQ(pool.Sweep(), 0);
}

// One thread takes, another gives back, a third sweeps meanwhile, as the dispatch
// thread, a writer and the queue thread do; every buffer is either kept or freed once.
TEST(SendBufferPool, TakenByOneThreadGivenBackByAnother) {
  constexpr int kBuffers = 20000;
  constexpr INT kBound = 16;
  CSendBufferPool pool(kBound);
  std::mutex lock;
  std::deque<COverLappedSend*> handed;
  std::atomic<bool> taking{true};
  std::atomic<int> givenBack{0};
  std::thread writer([&] {
    for (;;) {
      COverLappedSend* buffer = nullptr;
      {
        std::lock_guard<std::mutex> guard(lock);
        if (!handed.empty()) {
          buffer = handed.front();
          handed.pop_front();
        }
      }
      if (buffer == nullptr) {
        if (!taking.load()) break;
        std::this_thread::yield();
        continue;
      }
      buffer->m_cbBuffer[0] = 2;  // written on this thread
      pool.GiveBack(buffer);
      ++givenBack;
    }
  });
  std::thread sweeper([&] {
    while (taking.load()) {
      pool.Sweep();
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < kBuffers; ++i) {
    COverLappedSend* buffer = pool.Take();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->m_WSABuffer.len, 0u);
    buffer->m_cbBuffer[0] = 1;
    buffer->m_WSABuffer.len = 1;
    std::lock_guard<std::mutex> guard(lock);
    handed.push_back(buffer);
  }
  taking = false;
  writer.join();
  sweeper.join();
  EXPECT_EQ(givenBack.load(), kBuffers);
  EXPECT_LE(pool.GetKeptCount(), kBound);
}

}  // namespace
