/*
 * Exercises events, semaphores, critical sections, interlocked operations, the replaceable clock
 * and the per-thread random generator. Waits of 0 poll the state without blocking, and helper
 * threads are joined before their results are read. The clock test swaps a process-wide source and
 * has to put the old one back.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "clock.h"
#include "crand.h"
#include "sync.h"

TEST(Event, AutoResetLetsOneWaitThrough) {
  // Auto-reset and signalled from the start: the first wait consumes the signal, so the second one
  // fails.
  win32::Event event(false, true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
  std::thread setter([&] { event.Set(); });
  EXPECT_TRUE(event.Wait(5000));
  setter.join();
  EXPECT_FALSE(event.Wait(10));
}

TEST(Event, ManualResetStaysSignalled) {
  win32::Event event(true, false);
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
}

TEST(Semaphore, CountsWakeUps) {
  win32::Semaphore sem;
  sem.Post(3);
  EXPECT_TRUE(sem.Wait(0));
  EXPECT_TRUE(sem.Wait(0));
  EXPECT_TRUE(sem.Wait(0));
  EXPECT_FALSE(sem.Wait(0));
}

TEST(CriticalSection, IsReentrantAndExcludesOthers) {
  CCriticalSection section;
  section.Lock();
  section.Lock();
  // Starts as true, so the false expected below can only come from TryLock having run and failed.
  bool other = true;
  std::thread t([&] { other = section.TryLock(); });
  t.join();
  EXPECT_FALSE(other);
  // Two locks need two unlocks before another thread can enter.
  section.Unlock();
  section.Unlock();
  std::thread t2([&] { other = section.TryLock(); if (other) section.Unlock(); });
  t2.join();
  EXPECT_TRUE(other);
}

TEST(Interlocked, ManyThreadsCountExactly) {
  volatile LONG value = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] { for (int k = 0; k < 10000; ++k) InterlockedIncrement(&value); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(value, 80000);
  EXPECT_EQ(InterlockedCompareExchange(&value, 5, 80000), 80000);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
}

TEST(Clock, ManualSourceDrivesTicksTimeAndSleep) {
  win32::ManualClock manual;
  manual.SetTick(0xFFFFFFF0ull);
  SYSTEMTIME st{2026, 12, 6, 19, 1, 2, 3, 0};
  manual.SetLocalTime(st);
  win32::ClockSource* old = win32::SetClockSource(&manual);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  Sleep(0x20);
  // 0xFFFFFFF0 + 0x20 is 0x100000010, and the 32-bit tick keeps 0x10.
  EXPECT_EQ(GetTickCount(), 0x10u);  // wrapped
  // Across the wrap the pinned result is 0x1F, one below the modular difference of 0x20.
  EXPECT_EQ(ElapsedTicks(0x10u, 0xFFFFFFF0u), 0x1Fu);
  EXPECT_EQ(ElapsedTicks(30, 10), 20u);
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2026);
  EXPECT_EQ(now.wSecond, 3);
  win32::SetClockSource(old == &win32::SystemClock() ? nullptr : old);
  EXPECT_NE(GetTickCount64(), 0xFFFFFFF0ull + 0x20);
}

TEST(Random, MatchesTheOriginalRuntimeSequence) {
  // srand(1): 41, 18467, 6334, 26500, 19169
  win32::SeedRandom(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(win32::Random(), e);
  // each thread keeps its own state
  int other = -1;
  std::thread t([&] { win32::SeedRandom(1); other = win32::Random(); });
  t.join();
  EXPECT_EQ(other, 41);
  // The sixth value of this thread's sequence: the other thread's seeding did not restart it.
  EXPECT_EQ(win32::Random(), 15724);
}
