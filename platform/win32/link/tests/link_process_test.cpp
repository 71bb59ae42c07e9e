// Two real processes: this test program and linkpeer (or a forked child).
#include <grp.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "LinkTestSupport.h"

namespace {

// The test's side: answers hello with 42 and, inside that handler, sends a nested
// record back to the sender; in flood mode it floods the sender from its loop.
struct Host {
  HWND local = nullptr;
  HWND handle = nullptr;
  HWND peer = nullptr;
  bool peerFoundByClass = false;
  LRESULT nestedAnswer = 0;
  int flood = 0;
  int received = 0;
  std::vector<WPARAM> senders;

  static constexpr UINT kStartFlood = WM_USER + 1;

  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_COPYDATA) {
      auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
      self->senders.push_back(wParam);
      if (data->dwData == 1) {
        self->peer = reinterpret_cast<HWND>(wParam);
        self->peerFoundByClass = FindWindowW(u"HalvikLinkPeer", u"peer") == self->peer;
        if (self->flood > 0) {
          PostMessageW(hwnd, kStartFlood, 0, 0);
        } else {
          COPYDATASTRUCT nested{5, 0, nullptr};
          win32::LinkSendMessage(self->peer, WM_COPYDATA, reinterpret_cast<WPARAM>(self->handle),
                                 reinterpret_cast<LPARAM>(&nested), &self->nestedAnswer);
        }
        return 42;
      }
      ++self->received;
      return static_cast<LRESULT>(data->dwData) + 1000;
    }
    if (message == kStartFlood) {
      for (int i = 0; i < self->flood; ++i) {
        char text[] = "back";
        COPYDATASTRUCT data{20, 4, text};
        LRESULT answer = 0;
        EXPECT_TRUE(win32::LinkSendMessage(self->peer, WM_COPYDATA, reinterpret_cast<WPARAM>(self->handle),
                                           reinterpret_cast<LPARAM>(&data), &answer));
        EXPECT_EQ(answer, 1020);
      }
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  Host() {
    local = win32::CreateProcedureWindow(&Proc, reinterpret_cast<LONG_PTR>(this), u"LinkHost", nullptr, WS_CHILD,
                                         GetDesktopWindow(), 0);
    handle = win32::LinkWindow(local);
  }
  ~Host() { DestroyWindow(local); }
};

TEST(LinkProcesses, RoundTripNestedSendAndReplyToSender) {
  Host host;
  ASSERT_NE(host.handle, nullptr);
  pid_t child = linktest::Spawn("linkpeer", {"echo", linktest::Decimal(host.handle)});
  ASSERT_GT(child, 0);
  ASSERT_TRUE(linktest::PumpUntil([&] { return host.peer != nullptr; }));
  EXPECT_TRUE(win32::IsLinkHandle(host.peer));
  EXPECT_TRUE(IsWindow(host.peer));
  EXPECT_TRUE(host.peerFoundByClass);
  EXPECT_EQ(host.nestedAnswer, 105);
  // Answer the sender from the loop; the peer ends when it has it.
  char text[] = "bye";
  COPYDATASTRUCT data{2, 3, text};
  LRESULT answer = 0;
  EXPECT_TRUE(win32::LinkSendMessage(host.peer, WM_COPYDATA, reinterpret_cast<WPARAM>(host.handle),
                                     reinterpret_cast<LPARAM>(&data), &answer));
  EXPECT_EQ(answer, 1002);
  EXPECT_EQ(linktest::WaitChild(child), 0);
  // The peer's window went with its process.
  EXPECT_FALSE(IsWindow(host.peer));
  EXPECT_FALSE(win32::LinkSendMessage(host.peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), &answer));
  EXPECT_EQ(FindWindowW(u"HalvikLinkPeer", nullptr), nullptr);
}

TEST(LinkProcesses, SendingToEachOtherAtOnceFinishes) {
  Host host;
  host.flood = 300;
  pid_t child = linktest::Spawn("linkpeer", {"flood", linktest::Decimal(host.handle), "300"});
  ASSERT_GT(child, 0);
  EXPECT_EQ(linktest::WaitChild(child, 120000), 0);
  EXPECT_EQ(host.received, 300);
}

// A forked child of the same user names a window that is not its own as the sender.
TEST(LinkProcesses, AWaitingMessageLoopLooksAgainAfterEachRecord) {
  Host host;
  pid_t child = linktest::Spawn("linkpeer", {"send", linktest::Decimal(host.handle), "200"});
  ASSERT_GT(child, 0);
  // Records are served inside GetMessageW; each wait ends after them, so a loop that
  // waits for what they change sees it.
  SetTimer(host.local, 1, 30000, nullptr);  // only a guard: the loop should not need it
  bool guarded = false;
  MSG msg;
  while (host.received < 200 && !guarded && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    guarded = msg.message == WM_TIMER;
    DispatchMessageW(&msg);
  }
  KillTimer(host.local, 1);
  EXPECT_FALSE(guarded);
  EXPECT_EQ(host.received, 200);
  EXPECT_EQ(linktest::WaitChild(child), 0);
}

TEST(LinkProcesses, ForgedSenderArrivesAsNone) {
  Host host;
  Host bystander;
  pid_t child = fork();
  if (child == 0) {
    char text[] = "forged";
    int a = linktest::RawSend(host.handle, linktest::Head(host.handle, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(bystander.handle)), 7, 6), text, 6);
    int b = linktest::RawSend(host.handle, linktest::Head(host.handle, 0x7FFFFFF0, 7, 6), text, 6);
    _exit(a == 0 && b == 0 ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  EXPECT_EQ(linktest::WaitChild(child), 0);
  ASSERT_EQ(host.senders.size(), 2u);
  EXPECT_EQ(host.senders[0], 0u);
  EXPECT_EQ(host.senders[1], 0u);
}

// Another user's process is refused even when it can reach the socket.
TEST(LinkProcesses, AnotherUsersRecordIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as nobody";
  Host host;
  const std::string runtime = linktest::PrivateRuntimeDir::Path();
  const std::string socketPath = win32::LinkDirectory() + "/" + linktest::Decimal(host.handle);
  // Open the way on purpose, so only the credential check stands between them.
  chmod(runtime.c_str(), 0711);
  chmod(win32::LinkDirectory().c_str(), 0711);
  chmod(socketPath.c_str(), 0777);
  pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    char text[] = "intruder";
    int status = linktest::RawSend(host.handle, linktest::Head(host.handle, 0, 0x101, 8), text, 8);
    _exit(status == -1 ? 0 : 1);  // no reply at all
  }
  ASSERT_GT(child, 0);
  int code = linktest::WaitChild(child);
  // Let anything that slipped through arrive before looking.
  char text[] = "own";
  COPYDATASTRUCT data{9, 3, text};
  LRESULT answer = 0;
  std::atomic<bool> ownDone{false};
  std::thread own([&] {
    win32::LinkSendMessage(host.handle, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), &answer);
    ownDone = true;
  });
  linktest::PumpUntil([&] { return ownDone.load(); });
  own.join();
  chmod(socketPath.c_str(), 0755);
  chmod(win32::LinkDirectory().c_str(), 0700);
  chmod(runtime.c_str(), 0700);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(host.senders.size(), 1u);  // only our own record
  EXPECT_EQ(host.received, 1);
}

}  // namespace
