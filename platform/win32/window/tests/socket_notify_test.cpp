/*
 * Checks how socket readiness reaches a window as messages, over connected local pairs and
 * loopback TCP. SocketWindow and AcceptWindow note what WindowProc receives, and the tests steer
 * by choosing when a message is dispatched: NextMessage takes one out of the queue unhandled,
 * PumpUntil dispatches until a condition holds. That split matters because a read notification is
 * not repeated until the one before it has been handled. SocketPairTest starts with both ends
 * connected, so its tests see no connect stage; the SocketConnect and SocketAccept tests use a
 * Listener for that.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "MessageWindow.h"
#include "pump.h"
#include "socket_notify.h"

namespace {

// Lies above WM_USER, the range left to applications, so it cannot be taken for a system message.
// Both window classes here test for it.
constexpr UINT kNotify = WM_USER + 10;

// Records socket notifications; reads as told on FD_READ.
class SocketWindow : public win32::MessageWindow {
 public:
  // One notification unpacked: wParam holds the socket, lParam the event and the error code.
  struct Event {
    SOCKET s;
    WORD event;
    WORD error;
  };
  std::vector<Event> events;
  int readLimit = 1 << 20;  // bytes read per FD_READ
  // The bytes of successive reads joined, so a test can compare the stream however it was split
  // up.
  std::string received;

  // Leaves out sockets and errors, so that one comparison checks the whole sequence of events,
  // including extra or swapped ones.
  std::vector<WORD> Kinds() const {
    std::vector<WORD> out;
    for (const auto& e : events) out.push_back(e.event);
    return out;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kNotify) return MessageWindow::WindowProc(message, wParam, lParam);
    // Recorded before the read, so the event is kept even when the read yields nothing.
    events.push_back({static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam)});
    if (WSAGETSELECTEVENT(lParam) == FD_READ) {
      std::vector<char> buffer(readLimit);
      // A single read per message. What exceeds readLimit stays in the socket, which is how
      // DataLeftUnreadIsNotifiedAgain provokes further notifications.
      int n = win32::SocketRecv(static_cast<SOCKET>(wParam), buffer.data(), readLimit);
      if (n > 0) received.append(buffer.data(), n);
    }
    return 0;
  }
};

// mine_ is the end being watched; peer_ is driven with plain system calls to play the remote side.
class SocketPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    mine_ = fds[0];
    peer_ = fds[1];
    ASSERT_TRUE(window_.CreateMessageWindow());
  }
  void TearDown() override {
    // INVALID_SOCKET and -1 mark ends that a test has closed itself. Without these marks a number
    // already reused by another descriptor could be closed here.
    if (mine_ != INVALID_SOCKET) closesocket(mine_);
    if (peer_ >= 0) close(peer_);
    window_.DestroyWindow();
  }
  // A failed ASSERT inside a helper leaves the helper and not the calling test, which goes on with
  // the failure recorded.
  void Write(const std::string& text) { ASSERT_EQ(write(peer_, text.data(), text.size()), ssize_t(text.size())); }

  SOCKET mine_ = INVALID_SOCKET;
  int peer_ = -1;
  SocketWindow window_;
};

TEST_F(SocketPairTest, ReadIsNotifiedOnceUntilRearmedThenCloseAfterTheData) {
  ASSERT_EQ(WSAAsyncSelect(mine_, window_.GetSafeHwnd(), kNotify, FD_READ | FD_CLOSE), 0);
  Write("hello");
  MSG first;
  // Taken but not dispatched, so the handler has not read anything yet.
  ASSERT_TRUE(NextMessage(first));
  EXPECT_EQ(WSAGETSELECTEVENT(first.lParam), FD_READ);
  EXPECT_EQ(first.wParam, WPARAM(mine_));
  // Not re-armed yet: more data and the peer's close give no message until it is handled.
  Write(" world");
  // Ends the sending direction alone: mine_ sees the end of the stream while peer_ stays open for
  // TearDown.
  shutdown(peer_, SHUT_WR);
  MSG none;
  EXPECT_FALSE(PeekMessageW(&none, nullptr, 0, 0, PM_NOREMOVE));
  DispatchMessageW(&first);  // reads all of it
  ASSERT_TRUE(PumpUntil([&] { return window_.events.size() >= 2; }));
  EXPECT_EQ(window_.received, "hello world");
  // One FD_READ covers both writes, because the single late dispatch read all 11 bytes. FD_CLOSE
  // has to wait for that.
  EXPECT_EQ(window_.Kinds(), (std::vector<WORD>{FD_READ, FD_CLOSE}));
  EXPECT_EQ(window_.events[1].error, 0);
}

TEST_F(SocketPairTest, DataLeftUnreadIsNotifiedAgain) {
  // Ten bytes in steps of four are read as 4, 4 and 2, hence the three FD_READ events expected
  // below before FD_CLOSE.
  window_.readLimit = 4;
  ASSERT_EQ(WSAAsyncSelect(mine_, window_.GetSafeHwnd(), kNotify, FD_READ | FD_CLOSE), 0);
  Write("0123456789");
  close(peer_);
  peer_ = -1;
  // The test for empty comes first because back() on an empty vector is undefined.
  ASSERT_TRUE(PumpUntil([&] { return !window_.events.empty() && window_.events.back().event == FD_CLOSE; }));
  EXPECT_EQ(window_.received, "0123456789");
  EXPECT_EQ(window_.Kinds(), (std::vector<WORD>{FD_READ, FD_READ, FD_READ, FD_CLOSE}));
}

TEST_F(SocketPairTest, WriteIsNotifiedAfterASendThatWouldBlock) {
  ASSERT_EQ(WSAAsyncSelect(mine_, window_.GetSafeHwnd(), kNotify, FD_READ | FD_WRITE | FD_CLOSE), 0);
  // Connected already: the first FD_WRITE comes at once.
  ASSERT_TRUE(PumpUntil([&] { return window_.events.size() == 1; }));
  EXPECT_EQ(window_.events[0].event, FD_WRITE);
  std::vector<char> block(65536, 'x');
  std::size_t sent = 0;
  for (;;) {
    // This thread is also the one that drains the peer further down, so a send that blocked on a
    // full buffer would hang the test. A send may take less than the block, so the returned count
    // is added up.
    int n = win32::SocketSend(mine_, block.data(), int(block.size()));
    if (n < 0) break;
    sent += std::size_t(n);
  }
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  std::vector<char> sink(1 << 20);
  std::size_t drained = 0;
  // Stops exactly at the number of bytes sent: peer_ is a blocking descriptor, and one more read
  // would wait for data that does not come.
  while (drained < sent) {
    ssize_t n = read(peer_, sink.data(), sink.size());
    ASSERT_GT(n, 0);
    drained += std::size_t(n);
  }
  // The first event dates from the start of the watch; the second appears once the full buffer has
  // been emptied.
  ASSERT_TRUE(PumpUntil([&] { return window_.events.size() == 2; }));
  EXPECT_EQ(window_.events[1].event, FD_WRITE);
}

TEST_F(SocketPairTest, ClosingOrDestroyingStopsNotificationsAndDropsQueuedOnes) {
  ASSERT_EQ(WSAAsyncSelect(mine_, window_.GetSafeHwnd(), kNotify, FD_READ | FD_CLOSE), 0);
  EXPECT_EQ(win32::WatchedSocketCount(), 1u);
  Write("x");
  MSG msg;
  ASSERT_TRUE(NextMessage(msg));
  // Puts a genuine notification back in the queue, so that closesocket has something queued to
  // drop.
  ASSERT_TRUE(PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam));  // put it back, queued
  EXPECT_EQ(closesocket(mine_), 0);
  mine_ = INVALID_SOCKET;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(win32::WatchedSocketCount(), 0u);

  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  // A second pair, this time to end the watch from the window's side while the socket stays open.
  mine_ = fds[0];
  close(peer_);
  peer_ = fds[1];
  ASSERT_EQ(WSAAsyncSelect(mine_, window_.GetSafeHwnd(), kNotify, FD_READ | FD_CLOSE), 0);
  window_.DestroyWindow();
  EXPECT_EQ(win32::WatchedSocketCount(), 0u);
  // The socket is still valid here and the window is gone, which gives WSAEINVAL; a bad socket
  // number gives WSAENOTSOCK instead.
  EXPECT_EQ(WSAAsyncSelect(mine_, window_.GetSafeHwnd(), kNotify, FD_READ), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(WSAAsyncSelect(-1, nullptr, 0, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(SocketPairTest, ANoticeTakenBeforeItsSocketClosedIsNotOneOfTheSocketThatGetsItsNumber) {
  ASSERT_EQ(WSAAsyncSelect(mine_, window_.GetSafeHwnd(), kNotify, FD_READ | FD_CLOSE), 0);
  Write("x");
  MSG taken;
  ASSERT_TRUE(NextMessage(taken));  // the window's thread holds it, not dispatched yet
  EXPECT_TRUE(win32::SocketNoticeIsCurrent(mine_, taken.lParam));
  // Kept because the point is to have a different socket under the same number. mine_ is left
  // unchanged and names the new socket from then on.
  SOCKET number = mine_;
  EXPECT_EQ(closesocket(mine_), 0);
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  if (fds[0] != number) {  // the new socket gets the old number
    // Forces the reuse when the system handed out another number, so the test does not depend on
    // how descriptors are allotted.
    ASSERT_EQ(dup2(fds[0], number), number);
    close(fds[0]);
  }
  close(peer_);
  peer_ = fds[1];
  ASSERT_EQ(WSAAsyncSelect(mine_, window_.GetSafeHwnd(), kNotify, FD_READ | FD_CLOSE), 0);
  // Socket number and event are the same as for the new watch, so the answer must come from
  // something else carried in lParam.
  EXPECT_FALSE(win32::SocketNoticeIsCurrent(mine_, taken.lParam));
  EXPECT_TRUE(win32::SocketNoticeIsCurrent(mine_, WSAMAKESELECTREPLY(FD_READ, 0)));  // posted by hand
  Write("y");
  MSG fresh;
  ASSERT_TRUE(NextMessage(fresh));
  EXPECT_EQ(WSAGETSELECTEVENT(fresh.lParam), FD_READ);
  EXPECT_TRUE(win32::SocketNoticeIsCurrent(mine_, fresh.lParam));
}

// Takes the port in host order and converts it; port 0 asks bind to pick a free one.
sockaddr_in Loopback(WORD port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A loopback listener on a free port.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  WORD port = 0;
  Listener() {
    sockaddr_in address = Loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(fd, 8);
    socklen_t length = sizeof(address);
    // Reads back the port the system chose, since bind was given 0.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~Listener() {
    if (fd >= 0) close(fd);
  }
};

TEST(SocketConnect, ConnectThenWriteThenResetByPeer) {
  SocketWindow window;
  ASSERT_TRUE(window.CreateMessageWindow());
  Listener listener;
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(WSAAsyncSelect(s, window.GetSafeHwnd(), kNotify, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE), 0);
  EXPECT_TRUE(window.events.empty());  // nothing for a socket that is not connected
  sockaddr_in address = Loopback(listener.port);
  int result = win32::SocketConnect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  // A loopback connect may finish at once or still be under way; both count as a good start.
  EXPECT_TRUE(result == 0 || WSAGetLastError() == WSAEWOULDBLOCK);
  ASSERT_TRUE(PumpUntil([&] { return window.events.size() >= 2; }));
  EXPECT_EQ(window.Kinds(), (std::vector<WORD>{FD_CONNECT, FD_WRITE}));
  EXPECT_EQ(window.events[0].error, 0);

  int peer = accept(listener.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  // Lingering switched on with a time of zero makes close discard the connection with a reset in
  // place of an orderly end.
  linger hard{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
  close(peer);  // a reset
  ASSERT_TRUE(PumpUntil([&] { return window.events.back().event == FD_CLOSE; }));
  EXPECT_EQ(window.events.back().error, WSAECONNRESET);
  closesocket(s);
}

TEST(SocketConnect, RefusedConnectIsReportedOnce) {
  SocketWindow window;
  ASSERT_TRUE(window.CreateMessageWindow());
  WORD port;
  {
    // The inner scope closes the listener again, leaving a port number that was free a moment ago
    // and has no one listening.
    Listener gone;
    port = gone.port;
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(WSAAsyncSelect(s, window.GetSafeHwnd(), kNotify, FD_READ | FD_CONNECT | FD_CLOSE), 0);
  sockaddr_in address = Loopback(port);
  int result = win32::SocketConnect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  // The refusal can come from the call itself or later as an FD_CONNECT carrying the error,
  // depending on timing.
  if (result == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);  // refused at once: no notification
  } else {
    ASSERT_TRUE(PumpUntil([&] { return !window.events.empty(); }));
    EXPECT_EQ(window.Kinds(), (std::vector<WORD>{FD_CONNECT}));
    EXPECT_EQ(window.events[0].error, WSAECONNREFUSED);
  }
  closesocket(s);
}

}  // namespace

namespace {

// Accepts one connection per FD_ACCEPT.
class AcceptWindow : public win32::MessageWindow {
 public:
  std::vector<int> accepted;
  ~AcceptWindow() override {
    for (int fd : accepted) close(fd);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kNotify && WSAGETSELECTEVENT(lParam) == FD_ACCEPT) {
      // Takes one connection even if more are waiting, so the test passes only if the remaining
      // ones are notified again.
      int fd = accept(static_cast<int>(wParam), nullptr, nullptr);
      if (fd >= 0) accepted.push_back(fd);
      return 0;
    }
    return MessageWindow::WindowProc(message, wParam, lParam);
  }
};

TEST(SocketAccept, EachWaitingConnectionIsNotified) {
  AcceptWindow window;
  ASSERT_TRUE(window.CreateMessageWindow());
  Listener listener;
  ASSERT_EQ(WSAAsyncSelect(listener.fd, window.GetSafeHwnd(), kNotify, FD_ACCEPT), 0);
  std::vector<int> clients;
  // The connects are blocking and run before any dispatch. They complete because the listener's
  // backlog of 8 holds them until they are accepted.
  for (int i = 0; i < 3; ++i) {
    int c = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(listener.port);
    ASSERT_EQ(connect(c, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    clients.push_back(c);
  }
  ASSERT_TRUE(PumpUntil([&] { return window.accepted.size() == 3; }));
  // An event mask of 0 ends the watch before Listener closes the descriptor with a plain close.
  EXPECT_EQ(WSAAsyncSelect(listener.fd, nullptr, 0, 0), 0);
  for (int c : clients) close(c);
}

}  // namespace
