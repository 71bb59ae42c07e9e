/*
 * Tests posting to a thread's message queue by thread id: order of arrival, failure without a
 * queue, and peeking with and without removal.
 */
#include <gtest/gtest.h>

#include <thread>

#include "thread.h"

TEST(ThreadQueue, PostsFromOtherThreadsArriveInOrder) {
  // Obtained before the poster starts, because posting to a thread that has no queue fails.
  win32::MessageQueue& queue = win32::CurrentThreadQueue();
  DWORD self = GetCurrentThreadId();
  std::thread poster([self] {
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(PostThreadMessageW(self, WM_USER + 1, i, -i));
  });
  // After the join all 100 messages are already queued, so the loop checks order rather than
  // timing.
  poster.join();
  MSG msg;
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(queue.Get(msg, 1000));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.wParam, WPARAM(i));
    EXPECT_EQ(msg.lParam, LPARAM(-i));
  }
  EXPECT_FALSE(queue.Get(msg, 0));
}

TEST(ThreadQueue, PostingToAThreadWithoutAQueueFails) {
  DWORD other = 0;
  std::thread t([&] { other = GetCurrentThreadId(); });
  t.join();
  EXPECT_FALSE(PostThreadMessageW(other, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(ThreadQueue, PeekWithoutRemoveKeepsTheMessage) {
  win32::MessageQueue& queue = win32::CurrentThreadQueue();
  PostQuitMessage(3);
  MSG msg;
  ASSERT_TRUE(queue.Peek(msg, false));
  ASSERT_TRUE(queue.Peek(msg, true));
  EXPECT_EQ(msg.message, WM_QUIT);
  // The exit code given to PostQuitMessage travels in wParam.
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(queue.Peek(msg, true));
}
