/*
 * Exercises window creation, posting, sending, filtering, destruction and registered classes
 * through the public calls. Most tests create Recorder objects, let messages reach them by
 * SendMessage or by pumping the thread's queue, and then compare what was recorded. Tests share
 * the process-wide window table and the main thread's queue, so each has to leave its windows
 * destroyed and its messages taken. SelfDestroying covers an object that disappears during its own
 * handler, and ClassProc a window without any object behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "MessageWindow.h"
#include "pump.h"
#include "window.h"

namespace {

// Records every message; scripted reactions by message number.
class Recorder : public win32::MessageWindow {
 public:
  struct Entry {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Entry> seen;
  // Replaces the default handling completely when set. If it is set before creation it must itself
  // answer WM_NCCREATE with a nonzero value, or the window is refused.
  std::function<LRESULT(UINT, WPARAM, LPARAM)> react;
  int ncDestroyed = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Recorded before the reaction runs, so nested sends appear in the order in which they were
    // entered.
    seen.push_back({message, wParam, lParam});
    if (react) return react(message, wParam, lParam);
    return MessageWindow::WindowProc(message, wParam, lParam);
  }
  void PostNcDestroy() override { ++ncDestroyed; }
};

// Leaves out creation and destruction messages, whose numbers lie below WM_USER.
std::vector<UINT> UserMessages(const Recorder& r) {
  std::vector<UINT> out;
  for (const auto& e : r.seen)
    if (e.message >= WM_USER) out.push_back(e.message);
  return out;
}

TEST(Window, PostsFromSeveralThreadsKeepEachSendersOrder) {
  Recorder window;
  ASSERT_TRUE(window.CreateMessageWindow());
  HWND hwnd = window.GetSafeHwnd();
  constexpr int kPerThread = 200;
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t)
    posters.emplace_back([hwnd, t] {
      for (int i = 0; i < kPerThread; ++i) EXPECT_TRUE(PostMessageW(hwnd, WM_USER + 1, t, i));
    });
  for (auto& p : posters) p.join();
  // Three senders with 200 messages each, plus WM_NCCREATE and WM_CREATE, which the window
  // recorded when it was made: 602 entries.
  ASSERT_TRUE(PumpUntil([&] { return window.seen.size() >= 3 * kPerThread + 2; }));
  std::vector<LPARAM> next(3, 0);
  for (const auto& e : window.seen) {
    if (e.message != WM_USER + 1) continue;
    // wParam names the sender and lParam counts up from 0, so a lost, doubled or swapped message
    // breaks the chain of that sender. How the senders interleave is left open.
    EXPECT_EQ(e.lParam, next[e.wParam]) << "sender " << e.wParam;
    next[e.wParam] = e.lParam + 1;
  }
  EXPECT_EQ(next, (std::vector<LPARAM>{kPerThread, kPerThread, kPerThread}));
}

TEST(Window, CreationMessagesAndRefusedCreation) {
  Recorder window;
  window.react = [](UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_NCCREATE) return TRUE;
    // -1 from WM_CREATE refuses the window after WM_NCCREATE has accepted it, which is why the
    // destroy messages are expected too.
    return message == WM_CREATE ? -1 : 0;
  };
  std::size_t before = win32::WindowCount();
  EXPECT_FALSE(window.CreateMessageWindow(nullptr, 10));
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
  EXPECT_EQ(win32::WindowCount(), before);
  ASSERT_GE(window.seen.size(), 4u);
  EXPECT_EQ(window.seen[0].message, WM_NCCREATE);
  EXPECT_EQ(window.seen[1].message, WM_CREATE);
  EXPECT_EQ(window.seen[2].message, WM_DESTROY);
  EXPECT_EQ(window.seen[3].message, WM_NCDESTROY);

  Recorder good;
  ASSERT_TRUE(good.CreateMessageWindow(nullptr, 10, u"SocketWnd"));
  HWND hwnd = good.GetSafeHwnd();
  EXPECT_EQ(GetDlgCtrlID(hwnd), 10);
  // No parent was given, and the desktop stands in for it.
  EXPECT_EQ(GetParent(hwnd), GetDesktopWindow());
  EXPECT_EQ(GetWindowThreadProcessId(hwnd, nullptr), GetCurrentThreadId());
  // The name is spelled in another case than at creation; class names compare without regard to
  // case.
  EXPECT_EQ(FindWindowW(u"socketwnd", nullptr), hwnd);
  EXPECT_FALSE(good.CreateMessageWindow());  // one window per object
}

TEST(Window, SendCallsAtOnceAndMayReenter) {
  Recorder window;
  ASSERT_TRUE(window.CreateMessageWindow());
  window.react = [&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message != WM_USER + 5) return 0;
    if (wParam == 0) return 1;
    // Sends to its own window while still handling the outer message; wParam counts down so that
    // the recursion ends at 0.
    return static_cast<LRESULT>(wParam) + window.SendMessage(WM_USER + 5, wParam - 1, 0);
  };
  // Five nested calls with wParam 4, 3, 2, 1 and 0; the last returns 1, so the sum is 11.
  EXPECT_EQ(window.SendMessage(WM_USER + 5, 4, 0), 4 + 3 + 2 + 1 + 1);
  EXPECT_EQ(UserMessages(window).size(), 5u);

  // Another thread may post but not send.
  HWND hwnd = window.GetSafeHwnd();
  // A value no handler here returns, so the 0 checked below shows that the refused call really
  // delivered it.
  LRESULT sent = -7;
  DWORD error = 0;
  BOOL posted = FALSE;
  std::thread other([&] {
    sent = SendMessageW(hwnd, WM_USER + 5, 0, 0);
    error = GetLastError();
    posted = PostMessageW(hwnd, WM_USER + 6, 0, 0);
  });
  other.join();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(posted);
  // back() is valid from the first check, as the five sends above are already recorded.
  ASSERT_TRUE(PumpUntil([&] { return UserMessages(window).back() == WM_USER + 6; }));
}

// An object that destroys its window from its own handler and deletes itself after.
class SelfDestroying : public win32::MessageWindow {
 public:
  explicit SelfDestroying(int* handled, int* deleted) : handled_(handled), deleted_(deleted) {}
  ~SelfDestroying() override { ++*deleted_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 1) {
      ++*handled_;
      // Copied first, because the member it comes from is gone once DestroyWindow returns.
      HWND hwnd = GetSafeHwnd();
      EXPECT_TRUE(DestroyWindow());  // the object is deleted now: only locals from here
      EXPECT_FALSE(::DestroyWindow(hwnd));
      EXPECT_FALSE(PostMessageW(hwnd, WM_USER + 2, 0, 0));
      return 0;
    }
    if (message == WM_DESTROY) {
      EXPECT_FALSE(::DestroyWindow(GetSafeHwnd()));  // no second destroy inside
    }
    // Counts a message that should not arrive. The final count of 1 shows that neither queued
    // WM_USER + 2 reached the object.
    if (message == WM_USER + 2) ++*handled_;
    return MessageWindow::WindowProc(message, wParam, lParam);
  }
  // Requires an object made with new. It runs while DestroyWindow is still on the stack, so
  // callers must not touch the object afterwards.
  void PostNcDestroy() override { delete this; }

 private:
  int* handled_;
  int* deleted_;
};

TEST(Window, DestroyInsideOwnHandlerDropsWhatIsStillQueued) {
  int handled = 0;
  int deleted = 0;
  auto* window = new SelfDestroying(&handled, &deleted);
  ASSERT_TRUE(window->CreateMessageWindow());
  HWND hwnd = window->GetSafeHwnd();
  ASSERT_TRUE(PostMessageW(hwnd, WM_USER + 1, 0, 0));
  ASSERT_TRUE(PostMessageW(hwnd, WM_USER + 2, 0, 0));
  ASSERT_TRUE(PostMessageW(hwnd, WM_USER + 2, 0, 0));
  // GetMessageW hands out the three posted messages before it reports the quit, hence three rounds
  // of the loop.
  PostQuitMessage(0);
  MSG msg;
  int loops = 0;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    DispatchMessageW(&msg);  // the two later messages name a window that is gone
    ++loops;
  }
  EXPECT_EQ(loops, 3);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(Window, DestroyingAParentTakesItsChildren) {
  Recorder parent;
  Recorder child;
  ASSERT_TRUE(parent.CreateMessageWindow());
  ASSERT_TRUE(child.CreateMessageWindow(parent.GetSafeHwnd(), 3));
  EXPECT_EQ(GetParent(child.GetSafeHwnd()), parent.GetSafeHwnd());
  EXPECT_TRUE(parent.DestroyWindow());
  // The child's object has learned that its window is gone although nobody called DestroyWindow on
  // it.
  EXPECT_FALSE(child.HasWindow());
  EXPECT_EQ(child.ncDestroyed, 1);
  EXPECT_EQ(parent.ncDestroyed, 1);
}

TEST(Window, ForegroundAndMinimisedAsTheirOwnersReport) {
  Recorder a;
  Recorder b;
  ASSERT_TRUE(a.CreateMessageWindow());
  ASSERT_TRUE(b.CreateMessageWindow());
  HWND ha = a.GetSafeHwnd(), hb = b.GetSafeHwnd();
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  win32::SetForegroundState(ha, true);
  EXPECT_EQ(GetForegroundWindow(), ha);
  // Withdrawing the state from a window that does not hold it must not take it from the one that
  // does.
  win32::SetForegroundState(hb, false);  // b never had it
  EXPECT_EQ(GetForegroundWindow(), ha);
  // The report may come from a thread that does not own the window.
  std::thread([hb] { win32::SetForegroundState(hb, true); }).join();
  EXPECT_EQ(GetForegroundWindow(), hb);
  EXPECT_FALSE(IsIconic(ha));
  win32::SetIconicState(ha, true);
  EXPECT_TRUE(IsIconic(ha));
  EXPECT_FALSE(IsIconic(hb));
  win32::SetIconicState(ha, false);
  EXPECT_FALSE(IsIconic(ha));
  // A window that is gone is neither.
  win32::SetIconicState(hb, true);
  EXPECT_TRUE(b.DestroyWindow());
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_FALSE(IsIconic(hb));
  // A late report for a destroyed window is ignored.
  win32::SetForegroundState(hb, true);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_TRUE(a.DestroyWindow());
}

TEST(Window, QuitEndsGetMessageWithItsCode) {
  PostQuitMessage(42);
  MSG msg;
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 42u);
  // Without a MSG to fill the answer is -1, so a loop written as "> 0" ends on it as well.
  EXPECT_EQ(GetMessageW(nullptr, nullptr, 0, 0), -1);
}

TEST(Window, PeekFiltersByWindowAndRange) {
  Recorder a;
  Recorder b;
  ASSERT_TRUE(a.CreateMessageWindow());
  ASSERT_TRUE(b.CreateMessageWindow());
  a.PostMessage(WM_USER + 1);
  b.PostMessage(WM_USER + 2);
  a.PostMessage(WM_USER + 3);
  MSG msg;
  // The filter passes over a's older message, and PM_NOREMOVE leaves b's in place for the last
  // peek.
  ASSERT_TRUE(PeekMessageW(&msg, b.GetSafeHwnd(), 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  // Takes the newest message out of the middle; the remaining two keep their order.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Keeps a pointer to the test's counter in the window's user data. WM_NCCREATE falls through to
// DefWindowProcW, whose TRUE lets the creation go on.
LRESULT ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  if (message == WM_USER) ++*reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(Window, RegisteredClassesAndThreadEnd) {
  WNDCLASSW windowClass{0, &ClassProc, nullptr, u"HalvikTestClass"};
  ASSERT_NE(RegisterClassW(&windowClass), 0);
  EXPECT_EQ(RegisterClassW(&windowClass), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", nullptr, WS_CHILD, 0, 0, 0, 0, GetDesktopWindow(), nullptr,
                            nullptr, nullptr),
            nullptr);

  int count = 0;
  // For a child window the menu argument carries the control id, here 7. The address of count
  // travels to WM_CREATE through the creation parameter.
  HWND hwnd = CreateWindowExW(0, u"halviktestclass", u"title", WS_CHILD, 0, 0, 0, 0, GetDesktopWindow(),
                              reinterpret_cast<HMENU>(std::uintptr_t{7}), nullptr, &count);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(GetDlgCtrlID(hwnd), 7);
  SendMessageW(hwnd, WM_USER, 0, 0);
  EXPECT_EQ(count, 1);
  SendMessageW(hwnd, WM_CLOSE, 0, 0);  // the default handler destroys
  EXPECT_FALSE(IsWindow(hwnd));

  // A thread's windows end with it.
  HWND orphan = nullptr;
  std::thread t([&] { orphan = CreateWindowExW(0, u"HalvikTestClass", nullptr, WS_CHILD, 0, 0, 0, 0,
                                               nullptr, nullptr, nullptr, &count); });
  // After join the thread's own storage has been destroyed, and its windows with it.
  t.join();
  ASSERT_NE(orphan, nullptr);
  EXPECT_FALSE(IsWindow(orphan));
  // Registration is process-wide, so the name must be freed for the test to run twice in one
  // process.
  EXPECT_TRUE(UnregisterClassW(u"HalvikTestClass", nullptr));
}

}  // namespace

namespace {

// A loop of another toolkit drains the thread queue itself and hands each message on.
TEST(Window, ForeignLoopHandsMessagesToTheDispatchHook) {
  Recorder window;
  ASSERT_TRUE(window.CreateMessageWindow());
  window.PostMessage(WM_USER + 8, 1, 2);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 9, 0, 0);  // no window: dropped by the hook
  // With a time-out of 0 the poll just asks whether the queue's descriptor is readable, as a
  // foreign loop would.
  pollfd p{win32::CurrentThreadQueue().fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 0), 1);
  MSG msg;
  while (win32::CurrentThreadQueue().Peek(msg, true)) win32::DispatchMessageHook(msg);
  EXPECT_EQ(UserMessages(window), (std::vector<UINT>{WM_USER + 8}));
  EXPECT_EQ(poll(&p, 1, 0), 0);  // drained: the descriptor is quiet again
}

}  // namespace
