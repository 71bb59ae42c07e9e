#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "resolve.h"

namespace {

TEST(LookUpIPv4, DottedAtOnceNamesThroughTheResolverAndASlowOneGivesUp) {
  DWORD address = 0;
  ASSERT_TRUE(win32::LookUpIPv4("127.0.0.1", address));
  EXPECT_EQ(address, 0x0100007Fu);
  EXPECT_FALSE(win32::LookUpIPv4("", address));

  // A resolver that answers, and one that never answers while the caller waits.
  std::mutex lock;
  std::condition_variable release;
  bool released = false;
  std::atomic<int> finished{0};
  win32::SetNameResolver([&](const std::string& name, DWORD& found) {
    if (name == "slow.example") {
      std::unique_lock<std::mutex> guard(lock);
      release.wait(guard, [&] { return released; });
      ++finished;
      return false;
    }
    found = 0x0A000001;
    ++finished;
    return name == "fast.example";
  });
  EXPECT_TRUE(win32::LookUpIPv4("fast.example", address, 60000));
  EXPECT_EQ(address, 0x0A000001u);
  EXPECT_FALSE(win32::LookUpIPv4("no.example", address, 60000));
  EXPECT_FALSE(win32::LookUpIPv4("slow.example", address, 50));  // the caller is not held
  {
    std::lock_guard<std::mutex> guard(lock);
    released = true;
  }
  release.notify_all();
  while (finished.load() < 3) std::this_thread::yield();  // the late lookup ends by itself
  win32::SetNameResolver(nullptr);
}

}  // namespace
