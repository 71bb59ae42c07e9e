/*
 * Drives a CMirreth with raw copy-data messages and catches what it sends in plain windows, so
 * receiving and sending are checked apart. The code 0x101 is delivered to the sink inside the
 * send, while 0x201 is queued and delivered by a later notice that needs pumping. Further tests
 * cover targets that vanish or never answer, a full queue, unlinking with records waiting, and the
 * helper classes CProcessSendData and CProcessRecvData. The last one runs in a process of its own
 * because the link folder is chosen once.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "CMirreth.h"
#include "CProcessRecvData.h"
#include "CProcessSendData.h"
#include "LinkTestSupport.h"
#include "ProcessPacket.h"
#include "RecordingSinks.h"

namespace {

// A window of this thread that keeps the raw copy-data it gets.
struct RawWindow {
  // The bytes are copied because the pointer in a copy-data message is valid only while the
  // message is handled.
  struct Got {
    DWORD dwData;
    std::vector<BYTE> bytes;
    WPARAM sender;
  };
  std::vector<Got> got;
  HWND hwnd = nullptr;
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RawWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
      auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
      const BYTE* at = static_cast<const BYTE*>(data->lpData);
      self->got.push_back({static_cast<DWORD>(data->dwData), std::vector<BYTE>(at, at + data->cbData), wParam});
      return 0;  // the game's window answers 0 for what it takes
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  RawWindow() {
    // The object's address becomes the window's user data, from which Proc finds it again, so a
    // RawWindow must stay where it was built.
    hwnd = win32::CreateProcedureWindow(&Proc, reinterpret_cast<LONG_PTR>(this), u"MirrethRawWindow", nullptr, WS_CHILD,
                                        GetDesktopWindow(), 0);
  }
  ~RawWindow() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
};

// The size in the head is a parameter of its own, so a test can make it disagree with the data. A
// true one counts the head: "first" gives 8 + 5 = 13.
std::vector<BYTE> Record(WORD version, WORD size, WORD main, WORD sub, const std::string& data) {
  tagProcessPacketHead head{version, size, main, sub};
  std::vector<BYTE> bytes(sizeof(head) + data.size());
  std::memcpy(bytes.data(), &head, sizeof(head));
  if (!data.empty()) std::memcpy(bytes.data() + sizeof(head), data.data(), data.size());
  return bytes;
}

// Sends the message without the sender classes; cbData is what the receiver sees as the length,
// whatever the head says. SendMessageW returns after the handling, so the caller's bytes need to
// live no longer than the call.
LRESULT SendRaw(HWND target, DWORD dwData, std::vector<BYTE>& bytes, DWORD cbData, HWND sender = nullptr) {
  COPYDATASTRUCT copyData{dwData, cbData, bytes.data()};
  return SendMessageW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&copyData));
}

// The condition is true from the start and the wait is zero, so this delivers what is already
// queued and does not wait for more.
void Pump() {
  linktest::PumpUntil([] { return true; }, 0);
}

// The sink is set before the link is made, which fails without one. Declared first, sinks is
// destroyed after mirreth, so the sink outlives the link that points to it.
struct LinkedMirreth : ::testing::Test {
  RecordingSinks sinks;
  CMirreth mirreth;
  void SetUp() override {
    ASSERT_TRUE(mirreth.SetMirrethSink(sinks.Unknown()));
    ASSERT_TRUE(mirreth.InitializeLink());
  }
};

TEST(ProcessPacket, HeadVector) {
  // Fields are little-endian: 13 goes out as 0D 00 and 0x0102 as 02 01. The data limit is a
  // 10240-byte record less the 8-byte head, and 1124 is WM_USER + 100.
  tagProcessPacketHead head{1, 13, 0x0102, 0x0304};
  BYTE expected[8] = {0x01, 0x00, 0x0D, 0x00, 0x02, 0x01, 0x04, 0x03};
  EXPECT_EQ(std::memcmp(&head, expected, 8), 0);
  EXPECT_EQ(IPC_DATA_SIZE, 10232);
  EXPECT_EQ(WM_ASYNCHRONISM_DATA, 1124u);
}

TEST_F(LinkedMirreth, WhatTheSendersPutOnTheWire) {
  RawWindow target;
  std::string full(10232, 'f');
  char five[] = "12345";
  // The sizes include the head, so 5 bytes of data give 13. A null pointer with size 5 sends the
  // head alone, 8 bytes, and 10233 bytes are refused before anything reaches the target.
  struct Case {
    const char* what;
    std::function<bool()> send;
    bool result;
    DWORD dwData;
    std::size_t size;
  } cases[] = {
      {"data 10232", [&] { return mirreth.SendData(target.hwnd, 1, 2, full.data(), 10232); }, true, 0x201, 10240},
      {"data 10233", [&] { return mirreth.SendData(target.hwnd, 1, 2, full.data(), 10233); }, false, 0, 0},
      {"null data, size 5", [&] { return mirreth.SendData(target.hwnd, 1, 2, nullptr, 5); }, true, 0x201, 8},
      {"head only", [&] { return mirreth.SendData(target.hwnd, 1, 2); }, true, 0x201, 8},
      {"command", [&] { return mirreth.SendCommand(target.hwnd, 1, 2, five, 5); }, true, 0x101, 13},
  };
  for (const Case& c : cases) {
    target.got.clear();
    EXPECT_EQ(c.send(), c.result) << c.what;
    if (!c.result) {
      EXPECT_TRUE(target.got.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(target.got.size(), 1u) << c.what;
    const auto& got = target.got[0];
    EXPECT_EQ(got.dwData, c.dwData) << c.what;
    ASSERT_EQ(got.bytes.size(), c.size) << c.what;
    EXPECT_EQ(got.bytes[0] | got.bytes[1] << 8, 1) << c.what;
    EXPECT_EQ(got.bytes[2] | got.bytes[3] << 8, static_cast<int>(c.size)) << c.what;
    EXPECT_EQ(got.bytes[4] | got.bytes[5] << 8, 1) << c.what;
    EXPECT_EQ(got.bytes[6] | got.bytes[7] << 8, 2) << c.what;
    EXPECT_EQ(got.sender, reinterpret_cast<WPARAM>(mirreth.GetMirrethWnd())) << c.what;
  }
  // The receiver's 0 answer is not a failure; a window that is gone is.
  HWND gone = target.hwnd;
  DestroyWindow(gone);
  EXPECT_FALSE(mirreth.SendCommand(gone, 1, 2, five, 5));
}

// A linked window of another thread, reached over a connection kept from earlier sends,
// goes while its thread lives on: every sender finds out by the send itself.
TEST_F(LinkedMirreth, SendsToALinkedWindowThatWentFail) {
  std::atomic<HWND> target{nullptr};
  std::atomic<int> stage{0};  // 1: destroy the window, 2: gone, 3: end
  // Not atomic: the owner writes it before it sets stage to 2, and the test reads it after seeing
  // that 2.
  std::size_t got = 0;
  std::thread owner([&] {
    {
      RawWindow window;
      target = win32::LinkWindow(window.hwnd);
      // The other thread's sends are answered while this loop pumps, since a window's messages are
      // handled by the thread that made it.
      linktest::PumpUntil([&] { return stage.load() == 1; });
      got = window.got.size();
    }
    // Set after the inner block, whose end destroys the window; set earlier, the sends that must
    // fail could still reach it.
    stage = 2;
    // Staying alive keeps the thread out of the cause: the sends below fail because the window is
    // gone, not its thread.
    linktest::PumpUntil([&] { return stage.load() == 3; });
  });
  while (target.load() == nullptr) std::this_thread::yield();
  HWND handle = target.load();
  CProcessSendData sender(handle, mirreth.GetMirrethWnd());
  char text[] = "go";
  EXPECT_TRUE(mirreth.SendCommand(handle, 1, 1, text, 2));
  EXPECT_TRUE(mirreth.SendData(handle, 1, 2, text, 2));
  EXPECT_TRUE(sender.TransferCommand(1, 3, text, 2));
  stage = 1;
  while (stage.load() != 2) std::this_thread::yield();
  EXPECT_EQ(got, 3u);
  EXPECT_FALSE(mirreth.SendCommand(handle, 1, 4, text, 2));
  EXPECT_FALSE(mirreth.SendData(handle, 1, 5));
  EXPECT_FALSE(sender.SendData(1, 6, text, 2));
  EXPECT_FALSE(sender.TransferCommand(1, 7, text, 2));
  stage = 3;
  owner.join();
}

TEST(Mirreth, SendsNeedTheOwnWindow) {
  RecordingSinks sinks;
  CMirreth mirreth;
  RawWindow target;
  EXPECT_FALSE(mirreth.SendData(target.hwnd, 1, 1));
  EXPECT_FALSE(mirreth.InitializeLink());  // no sink
  EXPECT_EQ(mirreth.GetMirrethWnd(), nullptr);
  std::size_t windows = win32::ThreadWindowCount();
  ASSERT_TRUE(mirreth.SetMirrethSink(sinks.Unknown()));
  ASSERT_TRUE(mirreth.InitializeLink());
  HWND handle = mirreth.GetMirrethWnd();
  EXPECT_TRUE(win32::IsLinkHandle(handle));
  EXPECT_TRUE(mirreth.InitializeLink());
  EXPECT_EQ(mirreth.GetMirrethWnd(), handle);
  EXPECT_LE(win32::ThreadWindowCount(), windows + 2);  // the link window and at most the thread's pump
  EXPECT_TRUE(mirreth.SendData(target.hwnd, 1, 1));
  EXPECT_TRUE(mirreth.UnInitializeLink());
  EXPECT_FALSE(IsWindow(handle));
  // The target still exists; the send fails for want of an own window.
  EXPECT_FALSE(mirreth.SendData(target.hwnd, 1, 1));
}

TEST_F(LinkedMirreth, AcceptanceTable) {
  HWND window = mirreth.GetMirrethWnd();
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    // What the message claims as its length, apart from the size in the head: with 12 in the head,
    // 11 here is refused.
    DWORD cbData;
    DWORD dwData;
    LRESULT answer;
    std::size_t delivered;
  } cases[] = {
      {"cbData 7", Record(1, 7, 1, 1, ""), 7, 0x101, FALSE, 0},
      {"version 2", Record(2, 8, 1, 1, ""), 8, 0x101, FALSE, 0},
      {"size differs from cbData", Record(1, 12, 1, 1, "abcd"), 11, 0x101, FALSE, 0},
      {"more than a whole record", Record(1, 10241, 1, 1, std::string(10233, 'x')), 10241, 0x101, FALSE, 0},
      {"exactly 8 bytes", Record(1, 8, 7, 9, ""), 8, 0x101, TRUE, 1},
      {"0x301 answered and dropped", Record(1, 9, 1, 1, "z"), 9, 0x301, TRUE, 0},
  };
  for (Case& c : cases) {
    sinks.records.clear();
    EXPECT_EQ(SendRaw(window, c.dwData, c.bytes, c.cbData), c.answer) << c.what;
    Pump();
    EXPECT_EQ(sinks.records.size(), c.delivered) << c.what;
  }
  EXPECT_EQ(sinks.records[0].main, 7);
  EXPECT_EQ(sinks.records[0].sub, 9);
  EXPECT_EQ(sinks.records[0].data.size(), 0u);
  // Without a sink every record is refused.
  mirreth.SetMirrethSink(nullptr);
  auto bytes = Record(1, 8, 1, 1, "");
  EXPECT_EQ(SendRaw(window, 0x101, bytes, 8), FALSE);
}

TEST_F(LinkedMirreth, ImmediateOvertakesQueuedRecords) {
  HWND window = mirreth.GetMirrethWnd();
  RawWindow peer;
  auto a = Record(1, 9, 1, 1, "A");
  auto b = Record(1, 9, 1, 2, "B");
  auto c = Record(1, 9, 1, 3, "C");
  EXPECT_EQ(SendRaw(window, 0x201, a, 9, peer.hwnd), TRUE);
  EXPECT_EQ(SendRaw(window, 0x101, b, 9, peer.hwnd), TRUE);
  EXPECT_EQ(SendRaw(window, 0x201, c, 9, peer.hwnd), TRUE);
  // B is here before any pumping; A and C wait for their notices.
  ASSERT_EQ(sinks.records.size(), 1u);
  EXPECT_EQ(mirreth.GetQueuedCount(), 2u);
  Pump();
  ASSERT_EQ(sinks.records.size(), 3u);
  EXPECT_EQ(sinks.records[0].data + sinks.records[1].data + sinks.records[2].data, "BAC");
  for (const auto& record : sinks.records) EXPECT_EQ(record.sender, peer.hwnd);
}

// Each notice delivers its own record, also when the first one named no sender.
TEST_F(LinkedMirreth, RecordWithoutSenderIsNotLate) {
  HWND window = mirreth.GetMirrethWnd();
  RawWindow peer;
  auto first = Record(1, 13, 2, 1, "first");
  EXPECT_EQ(SendRaw(window, 0x201, first, 13, nullptr), TRUE);
  // The first record must be delivered by its own notice. Were it left in the queue, the next
  // notice would bring "first" in place of "second".
  Pump();
  ASSERT_EQ(sinks.records.size(), 1u);
  EXPECT_EQ(sinks.records[0].data, "first");
  EXPECT_EQ(sinks.records[0].sender, nullptr);
  auto second = Record(1, 14, 2, 2, "second");
  EXPECT_EQ(SendRaw(window, 0x201, second, 14, peer.hwnd), TRUE);
  Pump();
  ASSERT_EQ(sinks.records.size(), 2u);
  EXPECT_EQ(sinks.records[1].data, "second");
  EXPECT_EQ(mirreth.GetQueuedCount(), 0u);
  // A sender handle that names no window arrives as none.
  auto third = Record(1, 13, 2, 3, "third");
  EXPECT_EQ(SendRaw(window, 0x101, third, 13, reinterpret_cast<HWND>(std::uintptr_t{0x7FFFFFF1})), TRUE);
  EXPECT_EQ(sinks.records.back().sender, nullptr);
}

// A deferred record the full queue cannot take is refused and gets no notice: every
// notice delivers a record that was taken.
TEST_F(LinkedMirreth, FullQueueRefusesWithoutNotice) {
  HWND window = mirreth.GetMirrethWnd();
  // Each one-byte record takes 4 + 10 + 1 = 15, so a limit of 30 holds A and B and has no room for
  // C.
  mirreth.LimitQueue(2 * (4 + 10 + 1));  // two one-byte records
  auto a = Record(1, 9, 1, 1, "A");
  auto b = Record(1, 9, 1, 2, "B");
  auto c = Record(1, 9, 1, 3, "C");
  EXPECT_EQ(SendRaw(window, 0x201, a, 9), TRUE);
  EXPECT_EQ(SendRaw(window, 0x201, b, 9), TRUE);
  EXPECT_EQ(SendRaw(window, 0x201, c, 9), FALSE);
  EXPECT_EQ(mirreth.GetQueuedCount(), 2u);
  std::vector<MSG> notices;
  MSG msg;
  // Takes the notices off without dispatching them, so that they can be counted before the records
  // are delivered.
  while (PeekMessageW(&msg, mirreth.GetSafeHwnd(), WM_ASYNCHRONISM_DATA, WM_ASYNCHRONISM_DATA, PM_REMOVE))
    notices.push_back(msg);
  EXPECT_EQ(notices.size(), 2u);
  for (MSG& notice : notices) DispatchMessageW(&notice);
  ASSERT_EQ(sinks.records.size(), 2u);
  EXPECT_EQ(sinks.records[0].data + sinks.records[1].data, "AB");
  // Emptied, it takes records again.
  EXPECT_EQ(SendRaw(window, 0x201, c, 9), TRUE);
  Pump();
  ASSERT_EQ(sinks.records.size(), 3u);
  EXPECT_EQ(sinks.records[2].data, "C");
}

// A link socket whose owner takes each request and closes without an answer.
struct SilentPeer {
  static constexpr DWORD kHandle = 0x7FFFFF01;
  int listenFd = -1;
  std::thread thread;
  SilentPeer() {
    // The socket's file name is the handle in decimal, which is how a send to that handle finds
    // this peer.
    std::string path = win32::LinkDirectory() + "/" + std::to_string(kHandle);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A file left by an earlier run would make bind fail.
    unlink(path.c_str());
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listenFd, 8) != 0) {
      ADD_FAILURE() << "no socket at " << path;
      return;
    }
    thread = std::thread([this] {
      for (;;) {
        int fd = accept(listenFd, nullptr, nullptr);
        if (fd < 0) return;
        BYTE request[64];
        (void)!recv(fd, request, sizeof(request), 0);  // a probe sends nothing and closes
        // The close without a written byte gives the sender an end of stream where its answer
        // should be.
        close(fd);
      }
    });
  }
  ~SilentPeer() {
    // The shutdown wakes the thread from accept. The descriptor is closed after the join, so the
    // thread cannot be left using a number that has been given out again.
    shutdown(listenFd, SHUT_RDWR);
    if (thread.joinable()) thread.join();
    close(listenFd);
    unlink((win32::LinkDirectory() + "/" + std::to_string(kHandle)).c_str());
  }
  HWND Handle() const { return reinterpret_cast<HWND>(std::uintptr_t{kHandle}); }
};

// A send the target takes but never answers is not reported as sent.
TEST_F(LinkedMirreth, SendToATargetThatNeverAnswersFails) {
  SilentPeer peer;
  // The probe succeeds, so the failures that follow come from the missing answer and not from an
  // unknown window. The queued kind fails too, as its answer says whether the record was taken.
  ASSERT_TRUE(IsWindow(peer.Handle()));
  EXPECT_FALSE(mirreth.SendData(peer.Handle(), 1, 2));
  EXPECT_FALSE(mirreth.SendCommand(peer.Handle(), 1, 3, nullptr, 0));
  CProcessSendData sender(peer.Handle(), mirreth.GetMirrethWnd());
  EXPECT_FALSE(sender.SendData(1, 4));
}

TEST_F(LinkedMirreth, UnlinkingDropsTheQueue) {
  HWND window = mirreth.GetMirrethWnd();
  auto a = Record(1, 9, 1, 1, "A");
  SendRaw(window, 0x201, a, 9);
  SendRaw(window, 0x201, a, 9);
  EXPECT_EQ(mirreth.GetQueuedCount(), 2u);
  EXPECT_TRUE(mirreth.UnInitializeLink());
  EXPECT_EQ(mirreth.GetQueuedCount(), 0u);
  EXPECT_EQ(mirreth.GetMirrethWnd(), nullptr);
  // Notices posted before the unlinking may still be waiting; pumping shows that they bring
  // nothing to the sink.
  Pump();
  EXPECT_TRUE(sinks.records.empty());
  // Linked again, it works as before.
  ASSERT_TRUE(mirreth.InitializeLink());
  SendRaw(mirreth.GetMirrethWnd(), 0x201, a, 9);
  Pump();
  EXPECT_EQ(sinks.records.size(), 1u);
}

TEST(Mirreth, FactoryAndInterfaces) {
  void* face = CreateMirreth(IID_IMirreth, VER_IMirreth);
  ASSERT_NE(face, nullptr);
  auto* mirreth = static_cast<IMirreth*>(face);
  EXPECT_EQ(mirreth->QueryInterface(IID_IUnknownEx, VER_KERNEL), face);
  EXPECT_EQ(mirreth->QueryInterface(IID_IMirreth, 0x06020100), nullptr);  // another main version
  EXPECT_EQ(mirreth->QueryInterface(IID_IMirrethSink, VER_KERNEL), nullptr);
  // An object that is not a sink is refused.
  RecordingSinks sinks;
  CMirreth other;
  // The cast goes through IMirreth to name one IUnknownEx base. The refusal comes from the object
  // having no sink interface to give.
  EXPECT_FALSE(mirreth->SetMirrethSink(static_cast<IUnknownEx*>(static_cast<IMirreth*>(&other))));
  EXPECT_TRUE(mirreth->SetMirrethSink(sinks.Unknown()));
  EXPECT_TRUE(mirreth->SetMirrethSink(nullptr));
  mirreth->Release();
  EXPECT_EQ(CreateMirreth(IID_IMirrethSink, VER_KERNEL), nullptr);
}

TEST(ProcessSendData, SetUpRules) {
  RawWindow server;
  CProcessSendData sender;
  EXPECT_FALSE(sender.SetServerHwnd(static_cast<HWND>(nullptr)));
  EXPECT_FALSE(sender.SetServerHwnd(reinterpret_cast<HWND>(std::uintptr_t{0x7FFFFFF2})));
  EXPECT_EQ(sender.GetServerHwnd(), nullptr);
  EXPECT_FALSE(sender.SetServerHwnd(u"NoWindowHasThisClass"));
  EXPECT_FALSE(sender.IsConnect());
  EXPECT_FALSE(sender.SendData(1, 1));
  EXPECT_FALSE(sender.SetServerHwnd(static_cast<LPCWSTR>(nullptr)));
  ASSERT_TRUE(sender.SetServerHwnd(u"mirrethrawwindow"));  // class names without case
  EXPECT_EQ(sender.GetServerHwnd(), server.hwnd);
  EXPECT_TRUE(sender.IsConnect());
  EXPECT_FALSE(sender.SetClientHwnd(static_cast<HWND>(nullptr)));
  // The copy takes over the target, so it sends without any set-up of its own. It works although
  // the client handle was refused, so a sender window is not required.
  CProcessSendData copy(sender);
  EXPECT_EQ(copy.GetServerHwnd(), server.hwnd);
  char text[] = "go";
  EXPECT_TRUE(copy.TransferCommand(4, 5, text, 2));
  EXPECT_TRUE(copy.SendData(4, 6, text, 2));
  std::string big(10233, 'b');
  EXPECT_FALSE(copy.SendData(4, 7, big.data(), 10233));
  ASSERT_EQ(server.got.size(), 2u);
  EXPECT_EQ(server.got[0].dwData, 0x101u);
  EXPECT_EQ(server.got[1].dwData, 0x201u);
  EXPECT_EQ(server.got[1].bytes.size(), 10u);
}

TEST(ProcessRecvData, DispatchTable) {
  RecordingSinks sinks;
  CProcessRecvData receiver;
  auto record = Record(1, 10, 3, 4, "hi");
  COPYDATASTRUCT copyData{0x101, 10, record.data()};
  EXPECT_FALSE(receiver.OnCopyData(nullptr, &copyData));  // no sink
  ASSERT_TRUE(receiver.SetProcessTradeSink(sinks.Unknown()));
  CProcessRecvData copy = receiver;
  struct Case {
    DWORD dwData;
    DWORD cbData;
    bool result;
    // Null stands for a record that must not reach the sink. Here 0x301 gives false, whereas
    // CMirreth's window answers it with TRUE.
    const char* kind;
  } cases[] = {{0x101, 10, true, "command"}, {0x201, 10, true, "trade-data"}, {0x301, 10, false, nullptr},
               {0x101, 9, false, nullptr}, {0x201, 7, false, nullptr}};
  for (const Case& c : cases) {
    sinks.records.clear();
    COPYDATASTRUCT data{c.dwData, c.cbData, record.data()};
    EXPECT_EQ(copy.OnCopyData(reinterpret_cast<HWND>(std::uintptr_t{0x500}), &data), c.result) << c.dwData;
    if (c.kind == nullptr) {
      EXPECT_TRUE(sinks.records.empty());
      continue;
    }
    ASSERT_EQ(sinks.records.size(), 1u);
    EXPECT_EQ(sinks.records[0].kind, c.kind);
    EXPECT_EQ(sinks.records[0].data, "hi");
    EXPECT_EQ(sinks.records[0].sender, reinterpret_cast<HWND>(std::uintptr_t{0x500}));
  }
}

}  // namespace

namespace {

// In a fresh process (the link folder is chosen once): a folder open to others cannot be
// the link folder, so no link window is made and none is left behind.
void InitializeLinkWithAnOpenFolder() {
  // The process ID keeps the folders of parallel runs apart. The chmod follows mkdir because the
  // umask takes bits away from the mode mkdir is given.
  std::string folder = "/tmp/mirreth-open-" + std::to_string(::getpid());
  ::mkdir(folder.c_str(), 0700);
  ::mkdir((folder + "/halvik").c_str(), 0777);
  ::chmod((folder + "/halvik").c_str(), 0777);
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  RecordingSinks sinks;
  CMirreth mirreth;
  // The order matters: the sink has to be set first, or InitializeLink would fail for lack of one
  // and prove nothing about the folder.
  bool ok = mirreth.SetMirrethSink(sinks.Unknown()) && !mirreth.InitializeLink() &&
            mirreth.GetMirrethWnd() == nullptr && win32::ThreadWindowCount() == 0;
  ::rmdir((folder + "/halvik").c_str());
  ::rmdir(folder.c_str());
  std::exit(ok ? 0 : 1);
}

}  // namespace

TEST(MirrethDeathTest, InitializeLinkFailsCleanlyWhenItsWindowCannotBeReached) {
  // The threadsafe style starts the test program afresh for the child, so no earlier test has
  // chosen the link folder there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(InitializeLinkWithAnOpenFolder(), ::testing::ExitedWithCode(0), "");
}
