#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "LinkTestSupport.h"

namespace {

// A window that records the copy-data records it gets, on the thread that made it.
struct Recorder {
  struct Record {
    DWORD dwData;
    std::string text;
    WPARAM sender;
    DWORD thread;
  };
  std::vector<Record> records;
  LRESULT answer = 77;
  HWND local = nullptr;

  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Recorder*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
      auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
      self->records.push_back({static_cast<DWORD>(data->dwData),
                               std::string(static_cast<const char*>(data->lpData), data->cbData), wParam,
                               GetCurrentThreadId()});
      return self->answer;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  explicit Recorder(LPCWSTR className = u"LinkRecorder") {
    local = win32::CreateProcedureWindow(&Proc, reinterpret_cast<LONG_PTR>(this), className, u"rec", WS_CHILD,
                                         GetDesktopWindow(), 0);
  }
  ~Recorder() {
    if (IsWindow(local)) DestroyWindow(local);
  }
};

bool Exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

TEST(LinkHandles, DecimalText) {
  struct Case {
    const char* text;
    std::uintptr_t value;
  } cases[] = {{"1234567890", 1234567890}, {"2147483647", 0x7FFFFFFF}, {"4294967295", 0xFFFFFFFF}, {"4294967296", 0},
               {"", 0}, {"12a", 0}, {"-5", 0}, {"+77", 77}, {" 1", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(win32::HandleFromDecimal(c.text)), c.value) << c.text;
  EXPECT_EQ(win32::HandleFromDecimal(u"1073741824"), reinterpret_cast<HWND>(std::uintptr_t{0x40000000}));
  EXPECT_EQ(win32::HandleToDecimal(reinterpret_cast<HWND>(std::uintptr_t{1073741825})), u"1073741825");
}

TEST(LinkHandles, FolderIsPrivate) {
  const std::string& directory = win32::LinkDirectory();
  ASSERT_EQ(directory, linktest::PrivateRuntimeDir::Path() + "/halvik");
  struct stat st{};
  ASSERT_EQ(stat(directory.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST(LinkHandles, LifeOfALinkedWindow) {
  auto recorder = std::make_unique<Recorder>();
  HWND handle = win32::LinkWindow(recorder->local);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(win32::IsLinkHandle(handle));
  EXPECT_EQ(win32::LinkWindow(recorder->local), handle);
  EXPECT_EQ(win32::LinkWindow(handle), handle);
  EXPECT_EQ(win32::LinkHandleOf(recorder->local), handle);
  EXPECT_EQ(win32::LocalWindowOf(handle), recorder->local);
  EXPECT_TRUE(IsWindow(handle));
  std::string socketPath = win32::LinkDirectory() + "/" + linktest::Decimal(handle);
  EXPECT_TRUE(Exists(socketPath));
  EXPECT_TRUE(Exists(socketPath + ".info"));
  // This process's own window is found by its own handle.
  EXPECT_EQ(FindWindowW(u"LinkRecorder", nullptr), recorder->local);
  EXPECT_EQ(FindWindowW(u"NoSuchLinkClass", nullptr), nullptr);

  recorder.reset();
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_FALSE(Exists(socketPath));
  EXPECT_FALSE(Exists(socketPath + ".info"));
  EXPECT_EQ(win32::LinkedWindowCount(), 0u);
  LRESULT answer = 5;
  COPYDATASTRUCT data{1, 0, nullptr};
  EXPECT_FALSE(win32::LinkSendMessage(handle, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), &answer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SendMessageW(handle, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
}

TEST(LinkHandles, OnlyTheOwnerThreadLinks) {
  Recorder recorder;
  HWND result = reinterpret_cast<HWND>(1);
  DWORD error = 0;
  std::thread([&] {
    result = win32::LinkWindow(recorder.local);
    error = GetLastError();
  }).join();
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
}

TEST(LinkSend, SameThreadGoesStraightToTheProcedure) {
  Recorder recorder;
  HWND handle = win32::LinkWindow(recorder.local);
  char text[] = "abc";
  COPYDATASTRUCT data{0x101, 3, text};
  LRESULT answer = 0;
  ASSERT_TRUE(win32::LinkSendMessage(handle, WM_COPYDATA, 9, reinterpret_cast<LPARAM>(&data), &answer));
  EXPECT_EQ(answer, 77);
  EXPECT_EQ(SendMessageW(handle, WM_COPYDATA, 9, reinterpret_cast<LPARAM>(&data)), 77);
  ASSERT_EQ(recorder.records.size(), 2u);
  EXPECT_EQ(recorder.records[0].text, "abc");
  EXPECT_EQ(recorder.records[0].sender, 9u);
}

// A send from another thread crosses the socket and runs on the window's thread.
TEST(LinkSend, OtherThreadIsServedInTheOwnersLoop) {
  Recorder recorder;
  HWND handle = win32::LinkWindow(recorder.local);
  std::atomic<bool> done{false};
  bool delivered = false;
  LRESULT answer = 0;
  HWND workerHandle = nullptr;
  bool plainMessage = true;
  DWORD plainError = 0;
  std::thread worker([&] {
    Recorder own(u"LinkWorker");
    workerHandle = win32::LinkWindow(own.local);
    std::string big(10240, 'x');
    COPYDATASTRUCT data{0x201, static_cast<DWORD>(big.size()), big.data()};
    delivered = win32::LinkSendMessage(handle, WM_COPYDATA, reinterpret_cast<WPARAM>(own.local),
                                       reinterpret_cast<LPARAM>(&data), &answer);
    plainMessage = win32::LinkSendMessage(handle, WM_USER, 0, 0, &answer);
    plainError = GetLastError();
    done = true;
  });
  EXPECT_TRUE(linktest::PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(delivered);
  EXPECT_EQ(answer, 77);
  EXPECT_FALSE(plainMessage);
  EXPECT_EQ(plainError, ERROR_ACCESS_DENIED);
  ASSERT_EQ(recorder.records.size(), 1u);
  EXPECT_EQ(recorder.records[0].thread, GetCurrentThreadId());
  EXPECT_EQ(recorder.records[0].text.size(), 10240u);
  // The local sender was put on the wire as its link handle.
  EXPECT_EQ(recorder.records[0].sender, reinterpret_cast<WPARAM>(workerHandle));
}

// A kept connection reads each request into the memory of the one before: a smaller or
// empty request after a large one still arrives with exactly its own bytes.
TEST(LinkSend, RequestsOfEverySizeOnOneConnectionArriveWhole) {
  Recorder recorder;
  HWND handle = win32::LinkWindow(recorder.local);
  const std::string texts[] = {std::string(20000, 'a'), "bcd", "", std::string(5000, 'e'), "f"};
  std::atomic<bool> done{false};
  int delivered = 0;
  std::thread worker([&] {
    for (const std::string& text : texts) {
      COPYDATASTRUCT data{0x301, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
      LRESULT answer = 0;
      delivered += win32::LinkSendMessage(handle, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), &answer) &&
                   answer == 77;
    }
    done = true;
  });
  EXPECT_TRUE(linktest::PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(delivered, 5);
  ASSERT_EQ(recorder.records.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(recorder.records[i].text, texts[i]) << i;
}

// A send in pieces arrives as one record, the pieces joined in their order, whether it
// goes straight to a window of the sending thread or through a socket from another
// thread (the large case more than the socket holds at once).
TEST(LinkSend, PiecesArriveJoinedInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"head alone", {"head"}},
      {"head and body", {"head", "body"}},
      {"empty pieces between", {"", "ab", "", "c"}},
      {"larger than a socket takes at once", {std::string(150000, 'a'), "", std::string(250000, 'b'), "z"}},
  };
  Recorder recorder;
  HWND handle = win32::LinkWindow(recorder.local);
  for (const Case& c : cases) {
    std::vector<win32::LinkPiece> pieces;
    std::string joined;
    for (const std::string& piece : c.pieces) {
      pieces.push_back({piece.data(), static_cast<DWORD>(piece.size())});
      joined += piece;
    }
    recorder.records.clear();
    LRESULT answer = 0;
    ASSERT_TRUE(win32::LinkSendCopyData(handle, 0, 0x101, pieces.data(), pieces.size(), &answer)) << c.name;
    std::atomic<bool> done{false};
    bool delivered = false;
    std::thread worker([&] {
      LRESULT workerAnswer = 0;
      delivered = win32::LinkSendCopyData(handle, 0, 0x102, pieces.data(), pieces.size(), &workerAnswer) &&
                  workerAnswer == 77;
      done = true;
    });
    EXPECT_TRUE(linktest::PumpUntil([&] { return done.load(); })) << c.name;
    worker.join();
    EXPECT_TRUE(delivered) << c.name;
    EXPECT_EQ(answer, 77) << c.name;
    ASSERT_EQ(recorder.records.size(), 2u) << c.name;
    EXPECT_EQ(recorder.records[0].dwData, 0x101u) << c.name;
    EXPECT_EQ(recorder.records[1].dwData, 0x102u) << c.name;
    EXPECT_TRUE(recorder.records[0].text == joined) << c.name;
    EXPECT_TRUE(recorder.records[1].text == joined) << c.name;
  }
}

// Pieces that cannot be sent fail before anything goes out.
TEST(LinkSend, UnsendablePiecesFail) {
  Recorder recorder;
  HWND handle = win32::LinkWindow(recorder.local);
  const char byte = 'x';
  std::vector<win32::LinkPiece> tooMany(win32::kLinkMaxPieces + 1, win32::LinkPiece{&byte, 1});
  const win32::LinkPiece missing[2] = {{&byte, 1}, {nullptr, 4}};
  std::atomic<bool> done{false};
  bool sentTooMany = true, sentMissing = true;
  DWORD tooManyError = 0, missingError = 0;
  std::thread worker([&] {
    LRESULT answer = 0;
    sentTooMany = win32::LinkSendCopyData(handle, 0, 0x101, tooMany.data(), tooMany.size(), &answer);
    tooManyError = GetLastError();
    sentMissing = win32::LinkSendCopyData(handle, 0, 0x101, missing, 2, &answer);
    missingError = GetLastError();
    done = true;
  });
  EXPECT_TRUE(linktest::PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_FALSE(sentTooMany);
  EXPECT_EQ(tooManyError, ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(sentMissing);
  EXPECT_EQ(missingError, ERROR_INVALID_PARAMETER);
  // The same to a window of the sending thread, whose pieces are joined instead.
  LRESULT answer = 0;
  EXPECT_FALSE(win32::LinkSendCopyData(handle, 0, 0x101, tooMany.data(), tooMany.size(), &answer));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(win32::LinkSendCopyData(handle, 0, 0x101, missing, 2, &answer));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(recorder.records.empty());
}

// Frames outside the rules get a refusal and reach no window.
TEST(LinkSend, BadFramesAreRefused) {
  Recorder recorder;
  HWND handle = win32::LinkWindow(recorder.local);
  Recorder other(u"LinkOther");
  HWND otherHandle = win32::LinkWindow(other.local);
  struct Case {
    const char* what;
    tagLinkRequest head;
  } cases[] = {
      {"too large", linktest::Head(handle, 0, 1, win32::kLinkMaxCopyData + 1)},
      {"bad magic", tagLinkRequest{0x12345678, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(handle)), 0, 1, 0}},
      {"another window's socket", linktest::Head(otherHandle, 0, 1, 0)},
  };
  for (const Case& c : cases) {
    std::atomic<int> status{99};
    std::thread sender([&] { status = linktest::RawSend(handle, c.head, nullptr, 0); });
    linktest::PumpUntil([&] { return status.load() != 99; });
    sender.join();
    EXPECT_EQ(status.load(), static_cast<int>(kLinkStatusRefused)) << c.what;
  }
  EXPECT_TRUE(recorder.records.empty());
  EXPECT_TRUE(other.records.empty());
}

}  // namespace

namespace {

// The window goes while a send for it waits in its thread's inbox.
TEST(LinkSend, WindowGoneBeforeItsTurn) {
  auto recorder = std::make_unique<Recorder>();
  HWND handle = win32::LinkWindow(recorder->local);
  std::atomic<bool> done{false};
  bool delivered = true;
  DWORD error = 0;
  std::thread worker([&] {
    char text[] = "late";
    COPYDATASTRUCT data{1, 4, text};
    LRESULT answer = 0;
    delivered = win32::LinkSendMessage(handle, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), &answer);
    error = GetLastError();
    done = true;
  });
  // The wake-up for the waiting send is in this thread's queue: the request is here.
  pollfd wake{win32::CurrentThreadQueue().fd(), POLLIN, 0};
  EXPECT_EQ(poll(&wake, 1, 30000), 1);
  recorder.reset();
  EXPECT_TRUE(linktest::PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_FALSE(delivered);
  EXPECT_EQ(error, ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace

namespace {

// A linked window on a thread of its own, pumping until it is told to stop.
class WindowThread {
 public:
  explicit WindowThread(WNDPROC proc) {
    thread_ = std::thread([this, proc] {
      HWND local = win32::CreateProcedureWindow(proc, 0, u"LinkHelper", nullptr, WS_CHILD, GetDesktopWindow(), 0);
      handle_ = win32::LinkWindow(local);
      linktest::PumpUntil([this] { return stop_.load(); });
      DestroyWindow(local);
    });
    while (handle_.load() == nullptr) std::this_thread::yield();
  }
  ~WindowThread() {
    stop_ = true;
    thread_.join();
  }
  HWND Handle() const { return handle_.load(); }

 private:
  std::atomic<HWND> handle_{nullptr};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A peer that closes its side of a kept connection while the window's thread serves its
// request and waits, inside that, for a send of its own: once the request is answered,
// the window's thread still sees the close and lets the connection go.
std::atomic<int> g_peerStep{0};  // 1: shut the sending side now, 2: shut

LRESULT HalfCloseHelperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProcW(hwnd, message, wParam, lParam);
  g_peerStep = 1;
  // Bounded: the peer thread shuts its side at once.
  for (int i = 0; i < 30000 && g_peerStep.load() != 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 5;
}

TEST(LinkSend, KeptConnectionClosedWhileItsRequestIsServedIsLetGo) {
  g_peerStep = 0;
  WindowThread helper(&HalfCloseHelperProc);
  HWND helperHandle = helper.Handle();
  ASSERT_NE(helperHandle, nullptr);
  // The second request's handling waits for a send to the helper's window.
  struct Nested {
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_COPYDATA && reinterpret_cast<COPYDATASTRUCT*>(lParam)->dwData == 2) {
        HWND target = reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        COPYDATASTRUCT data{9, 0, nullptr};
        LRESULT answer = 0;
        win32::LinkSendMessage(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), &answer);
        return answer;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  };
  HWND nested = win32::CreateProcedureWindow(&Nested::Proc, reinterpret_cast<LONG_PTR>(helperHandle), u"LinkNested",
                                             nullptr, WS_CHILD, GetDesktopWindow(), 0);
  HWND nestedHandle = win32::LinkWindow(nested);

  std::atomic<bool> done{false};
  int first = -1, second = -1;
  LRESULT secondAnswer = 0;
  bool letGo = false;
  std::thread peer([&] {
    int fd = linktest::RawConnect(nestedHandle);
    if (fd >= 0) {
      linktest::RawRequest(fd, linktest::Head(nestedHandle, 0, 1, 0), nullptr, 0);
      first = linktest::RawReply(fd);  // answered: the connection is kept now
      linktest::RawRequest(fd, linktest::Head(nestedHandle, 0, 2, 0), nullptr, 0);
      for (int i = 0; i < 30000 && g_peerStep.load() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      shutdown(fd, SHUT_WR);
      g_peerStep = 2;
      second = linktest::RawReply(fd, &secondAnswer);
      // The window's thread closes its end: the end of the stream, not a time-out.
      pollfd p{fd, POLLIN, 0};
      char byte;
      letGo = poll(&p, 1, 30000) == 1 && recv(fd, &byte, 1, 0) == 0;
      close(fd);
    }
    done = true;
  });
  EXPECT_TRUE(linktest::PumpUntil([&] { return done.load(); }, 60000));
  peer.join();
  DestroyWindow(nested);
  EXPECT_EQ(first, static_cast<int>(kLinkStatusDelivered));
  EXPECT_EQ(second, static_cast<int>(kLinkStatusDelivered));
  EXPECT_EQ(secondAnswer, 5);
  EXPECT_TRUE(letGo);
}

// A send that waits in the thread's inbox is served before a message posted meanwhile
// is taken, even when the loop's wait comes first.
TEST(LinkSend, GetMessageServesAWaitingSendBeforeAPostedMessage) {
  Recorder recorder;
  HWND handle = win32::LinkWindow(recorder.local);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    char text[] = "first";
    COPYDATASTRUCT data{1, 5, text};
    LRESULT answer = 0;
    win32::LinkSendMessage(handle, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), &answer);
    done = true;
  });
  // The wake-up for the waiting send is in this thread's queue: the request is here.
  pollfd wake{win32::CurrentThreadQueue().fd(), POLLIN, 0};
  ASSERT_EQ(poll(&wake, 1, 30000), 1);
  constexpr UINT kPosted = WM_USER + 7;
  PostMessageW(recorder.local, kPosted, 0, 0);
  MSG msg{};
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_NULL));
  EXPECT_EQ(recorder.records.size(), 1u);
  // More WM_NULLs may come first: the worker's connection closes when it ends.
  do ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  while (msg.message == WM_NULL);
  EXPECT_EQ(msg.message, kPosted);
  EXPECT_TRUE(linktest::PumpUntil([&] { return done.load(); }));
  worker.join();
}

}  // namespace
