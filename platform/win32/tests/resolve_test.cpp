#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "resolve.h"

namespace {

TEST(LookUpIPv4, DottedAtOnceNamesThroughTheResolverAndASlowOneGivesUp) {
  DWORD address = 0;
  ASSERT_TRUE(win32::LookUpIPv4("127.0.0.1", address));
  EXPECT_EQ(address, 0x0100007Fu);
  EXPECT_FALSE(win32::LookUpIPv4("", address));

  // A resolver that answers, and one that never answers while the caller waits. What
  // they share lives as long as the late lookup's thread does.
  struct Slow {
    std::mutex lock;
    std::condition_variable release;
    bool released = false;
    std::atomic<int> finished{0};
  };
  auto slow = std::make_shared<Slow>();
  win32::SetNameResolver([slow](const std::string& name, DWORD& found) {
    if (name == "slow.example") {
      std::unique_lock<std::mutex> guard(slow->lock);
      slow->release.wait(guard, [&] { return slow->released; });
      ++slow->finished;
      return false;
    }
    found = 0x0A000001;
    ++slow->finished;
    return name == "fast.example";
  });
  EXPECT_TRUE(win32::LookUpIPv4("fast.example", address, 60000));
  EXPECT_EQ(address, 0x0A000001u);
  EXPECT_FALSE(win32::LookUpIPv4("no.example", address, 60000));
  EXPECT_FALSE(win32::LookUpIPv4("slow.example", address, 50));  // the caller is not held
  {
    std::lock_guard<std::mutex> guard(slow->lock);
    slow->released = true;
  }
  slow->release.notify_all();
  while (slow->finished.load() < 3) std::this_thread::yield();  // the late lookup ends by itself
  win32::SetNameResolver(nullptr);
}

// A resolver that hangs holds no more than kMaxNameLookups threads: further lookups fail
// at once, without calling it, until the hung ones come back.
TEST(LookUpIPv4, AHungResolverHoldsABoundedNumberOfThreads) {
  // Shared with the lookup threads, which may outlive this test's frame by a moment.
  struct Hang {
    std::mutex lock;
    std::condition_variable release;
    bool released = false;
    std::atomic<int> entered{0}, fastCalls{0};
  };
  auto hang = std::make_shared<Hang>();
  win32::SetNameResolver([hang](const std::string& name, DWORD& found) {
    if (name == "fast.example") {
      ++hang->fastCalls;
      found = 0x0A000002;
      return true;
    }
    ++hang->entered;
    std::unique_lock<std::mutex> guard(hang->lock);
    hang->release.wait(guard, [&] { return hang->released; });
    return false;
  });
  DWORD address = 0;
  // Until every thread the bound allows hangs (a late lookup of another test may still
  // hold one for a moment), then many more calls.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (hang->entered.load() < win32::kMaxNameLookups && std::chrono::steady_clock::now() < limit) {
    EXPECT_FALSE(win32::LookUpIPv4("hung.example", address, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int i = 0; i < 3 * win32::kMaxNameLookups; ++i) EXPECT_FALSE(win32::LookUpIPv4("hung.example", address, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(hang->entered.load(), win32::kMaxNameLookups);
  EXPECT_FALSE(win32::LookUpIPv4("fast.example", address, 60000));
  EXPECT_EQ(hang->fastCalls.load(), 0);
  {
    std::lock_guard<std::mutex> guard(hang->lock);
    hang->released = true;
  }
  hang->release.notify_all();
  bool answered = false;
  while (!answered && std::chrono::steady_clock::now() < limit) {
    answered = win32::LookUpIPv4("fast.example", address, 60000);
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(answered);
  EXPECT_EQ(address, 0x0A000002u);
  EXPECT_EQ(hang->entered.load(), win32::kMaxNameLookups);
  win32::SetNameResolver(nullptr);
}

}  // namespace
