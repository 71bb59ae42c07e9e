#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "CWinApp.h"
#include "UiTestEnvironment.h"

namespace {

std::vector<MSG> g_seen;
void Record(const MSG& msg) { g_seen.push_back(msg); }

class CWinAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    previous_ = CWinApp::SetMessageHook(&Record);
  }
  void TearDown() override { CWinApp::SetMessageHook(previous_); }
  CWinApp::MessageHook previous_ = nullptr;
};

TEST_F(CWinAppTest, RunHandsEachThreadMessageToTheHookInOrderAndEndsWithQuit) {
  DWORD self = GetCurrentThreadId();
  ASSERT_EQ(&uitest::App(), AfxGetApp());
  // Posted from another thread while the loop runs: the queue's descriptor wakes it.
  std::thread poster([self] {
    for (UINT i = 0; i < 50; ++i) PostThreadMessageW(self, WM_USER + i, i, -LPARAM(i));
    PostThreadMessageW(self, WM_QUIT, 7, 0);
    PostThreadMessageW(self, WM_USER + 999, 0, 0);  // after the quit: stays queued
  });
  int code = uitest::App().Run();
  poster.join();
  EXPECT_EQ(7, code);
  ASSERT_EQ(50u, g_seen.size());
  for (UINT i = 0; i < 50; ++i) {
    EXPECT_EQ(WM_USER + i, g_seen[i].message);
    EXPECT_EQ(WPARAM(i), g_seen[i].wParam);
    EXPECT_EQ(-LPARAM(i), g_seen[i].lParam);
  }
  EXPECT_EQ(1u, win32::CurrentThreadQueue().Size());
  MSG rest;
  ASSERT_TRUE(win32::CurrentThreadQueue().Peek(rest, true));
  EXPECT_EQ(WM_USER + 999, rest.message);
}

TEST_F(CWinAppTest, QuitPostedBeforeRunEndsItAtOnce) {
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);
  PostQuitMessage(3);
  EXPECT_EQ(3, uitest::App().Run());
  ASSERT_EQ(1u, g_seen.size());
  EXPECT_EQ(WM_USER + 1, g_seen[0].message);
}

TEST_F(CWinAppTest, WithoutAHookMessagesAreTakenAndDropped) {
  CWinApp::SetMessageHook(nullptr);
  for (int i = 0; i < 3; ++i) PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  EXPECT_TRUE(uitest::App().PumpWaitingMessages());
  EXPECT_EQ(0u, win32::CurrentThreadQueue().Size());
  EXPECT_TRUE(g_seen.empty());
}

}  // namespace
