#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "iocp.h"

using win32::Completion;
using win32::CompletionPort;
using win32::IoChannel;
using win32::OVERLAPPED;
using win32::ULONG_PTR;

namespace {

constexpr DWORD kGenerous = 10000;

struct SocketPair {
  int local = -1, peer = -1;
  SocketPair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    local = fds[0];
    peer = fds[1];
  }
  ~SocketPair() {
    if (local >= 0) ::close(local);
    if (peer >= 0) ::close(peer);
  }
};

class IocpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(port.Create(4)); }
  CompletionPort port;
};

TEST_F(IocpTest, PostedCompletionsComeBackAsPosted) {
  OVERLAPPED ov;
  ASSERT_TRUE(port.PostCompletion(7, 42, &ov));
  ASSERT_TRUE(port.PostCompletion(0, 0, nullptr));
  Completion c;
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));
  EXPECT_EQ(c.bytes, 7u);
  EXPECT_EQ(c.key, 42u);
  EXPECT_EQ(c.overlapped, &ov);
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));  // the empty completion that stops a worker
  EXPECT_EQ(c.key, 0u);
  EXPECT_EQ(c.overlapped, nullptr);
  EXPECT_FALSE(port.GetCompletion(c, 0));
  EXPECT_EQ(c.error, win32::WAIT_TIMEOUT);
}

TEST_F(IocpTest, ZeroByteReceiveCompletesOnDataAndOnEnd) {
  SocketPair pair;
  IoChannel channel;
  ASSERT_TRUE(port.Associate(channel, pair.local, 5));
  OVERLAPPED ov;
  ASSERT_EQ(port.ReceiveReady(channel, &ov, 77), win32::ERROR_IO_PENDING);
  Completion c;
  EXPECT_FALSE(port.GetCompletion(c, 0));  // nothing to read yet
  ASSERT_EQ(::write(pair.peer, "abc", 3), 3);
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));
  EXPECT_EQ(c.bytes, 0u);
  EXPECT_EQ(c.key, 5u);
  EXPECT_EQ(c.tag, 77u);
  EXPECT_EQ(c.overlapped, &ov);
  char buffer[8];
  EXPECT_EQ(::recv(pair.local, buffer, sizeof(buffer), 0), 3);
  // Once read, the next receive waits for the peer's end.
  ASSERT_EQ(port.ReceiveReady(channel, &ov), win32::ERROR_IO_PENDING);
  EXPECT_FALSE(port.GetCompletion(c, 0));
  ::close(pair.peer);
  pair.peer = -1;
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));
  EXPECT_EQ(c.overlapped, &ov);
  EXPECT_EQ(::recv(pair.local, buffer, sizeof(buffer), 0), 0);
  port.Dissociate(channel);
}

// The socket's readiness is told once per arrival. An arrival a worker saw while no
// receive waited (before the first one, or between a read and the next receive) must
// still complete the next receive, and so must data a reader left unread on purpose.
TEST_F(IocpTest, ReadinessSeenWhileNoReceiveWaitedCompletesTheNextReceive) {
  SocketPair pair;
  IoChannel channel;
  ASSERT_TRUE(port.Associate(channel, pair.local, 3));
  OVERLAPPED ov;
  Completion c;
  char buffer[8];
  struct Case {
    const char* name;
    bool firstReceive;  // else after a completed receive whose data was read
  };
  for (const Case& test : {Case{"before the first receive", true}, Case{"between two receives", false}}) {
    SCOPED_TRACE(test.name);
    if (!test.firstReceive) {
      ASSERT_EQ(port.ReceiveReady(channel, &ov, 1), win32::ERROR_IO_PENDING);
      ASSERT_EQ(::write(pair.peer, "a", 1), 1);
      ASSERT_TRUE(port.GetCompletion(c, kGenerous));
      ASSERT_EQ(::recv(pair.local, buffer, sizeof(buffer), 0), 1);
    }
    ASSERT_EQ(::write(pair.peer, "bc", 2), 2);
    // A worker takes the readiness while nothing waits for it: nothing completes yet.
    EXPECT_FALSE(port.GetCompletion(c, 0));
    EXPECT_EQ(c.error, win32::WAIT_TIMEOUT);
    ASSERT_EQ(port.ReceiveReady(channel, &ov, 2), win32::ERROR_IO_PENDING);
    ASSERT_TRUE(port.GetCompletion(c, kGenerous));
    EXPECT_EQ(c.overlapped, &ov);
    EXPECT_EQ(c.tag, 2u);
    EXPECT_EQ(c.key, 3u);
    ASSERT_EQ(::recv(pair.local, buffer, sizeof(buffer), 0), 2);
  }
  // A reader that stopped before the socket was empty says so: no new arrival needed.
  ASSERT_EQ(::write(pair.peer, "def", 3), 3);
  ASSERT_EQ(port.ReceiveReady(channel, &ov, 4), win32::ERROR_IO_PENDING);
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));
  ASSERT_EQ(::recv(pair.local, buffer, 1, 0), 1);
  ASSERT_EQ(port.ReceiveReady(channel, &ov, 5, true), win32::ERROR_IO_PENDING);
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));
  EXPECT_EQ(c.overlapped, &ov);
  EXPECT_EQ(c.tag, 5u);
  EXPECT_EQ(::recv(pair.local, buffer, sizeof(buffer), 0), 2);
  // The peer's end, there before the data was read: the read that empties the data
  // stops short of it, so the next receive completes without a new arrival.
  ASSERT_EQ(::write(pair.peer, "gh", 2), 2);
  ASSERT_EQ(::shutdown(pair.peer, SHUT_WR), 0);
  ASSERT_EQ(port.ReceiveReady(channel, &ov, 6), win32::ERROR_IO_PENDING);
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));
  ASSERT_EQ(::recv(pair.local, buffer, sizeof(buffer), 0), 2);
  ASSERT_EQ(port.ReceiveReady(channel, &ov, 7), win32::ERROR_IO_PENDING);
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));
  EXPECT_EQ(c.tag, 7u);
  EXPECT_EQ(::recv(pair.local, buffer, sizeof(buffer), 0), 0);
  port.Dissociate(channel);
}

TEST_F(IocpTest, SendCompletesOnlyWhenTheWholeBufferHasGone) {
  SocketPair pair;
  int small = 4096;
  ::setsockopt(pair.local, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
  IoChannel channel;
  ASSERT_TRUE(port.Associate(channel, pair.local, 9));
  std::vector<BYTE> data(4 << 20);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = BYTE(i * 31 + (i >> 12));
  OVERLAPPED ov;
  DWORD started = port.Send(channel, data.data(), DWORD(data.size()), &ov, 12);
  ASSERT_EQ(started, win32::ERROR_IO_PENDING);  // far more than the socket holds
  Completion c;
  EXPECT_FALSE(port.GetCompletion(c, 0));
  std::vector<BYTE> received;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    BYTE buffer[65536];
    while (received.size() < data.size()) {
      ssize_t n = ::recv(pair.peer, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      received.insert(received.end(), buffer, buffer + n);
    }
    done = true;
  });
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));
  EXPECT_EQ(c.bytes, data.size());
  EXPECT_EQ(c.key, 9u);
  EXPECT_EQ(c.tag, 12u);
  EXPECT_EQ(c.overlapped, &ov);
  reader.join();
  EXPECT_TRUE(received == data);
  // A small send goes at once: no completion follows.
  EXPECT_EQ(port.Send(channel, data.data(), 10, &ov), 0u);
  EXPECT_FALSE(port.GetCompletion(c, 0));
  EXPECT_EQ(c.error, win32::WAIT_TIMEOUT);
  port.Dissociate(channel);
}

TEST_F(IocpTest, PeerThatGoesAwayFailsTheSend) {
  SocketPair pair;
  IoChannel channel;
  ASSERT_TRUE(port.Associate(channel, pair.local, 1));
  std::vector<BYTE> data(4 << 20, 1);
  OVERLAPPED ov;
  ASSERT_EQ(port.Send(channel, data.data(), DWORD(data.size()), &ov), win32::ERROR_IO_PENDING);
  ::close(pair.peer);
  pair.peer = -1;
  Completion c;
  EXPECT_FALSE(port.GetCompletion(c, kGenerous));
  EXPECT_EQ(c.overlapped, &ov);
  EXPECT_EQ(c.error, win32::ERROR_NETNAME_DELETED);
  EXPECT_LT(c.bytes, data.size());
  // Starting on a dead socket fails at once, without a completion (and without SIGPIPE).
  EXPECT_EQ(port.Send(channel, data.data(), 10, &ov), win32::WSAECONNRESET);
  port.Dissociate(channel);
}

TEST_F(IocpTest, ReadinessOfAnEarlierSocketNeverReachesTheNextOne) {
  SocketPair first, second;
  IoChannel channel;
  OVERLAPPED ov;
  ASSERT_TRUE(port.Associate(channel, first.local, 1));
  ASSERT_EQ(port.ReceiveReady(channel, &ov), win32::ERROR_IO_PENDING);
  port.Dissociate(channel);
  EXPECT_EQ(port.ReceiveReady(channel, &ov), win32::WSAENOTSOCK);
  ASSERT_TRUE(port.Associate(channel, second.local, 2));
  ASSERT_EQ(port.ReceiveReady(channel, &ov), win32::ERROR_IO_PENDING);
  ASSERT_EQ(::write(first.peer, "x", 1), 1);
  ASSERT_EQ(::write(second.peer, "y", 1), 1);
  Completion c;
  ASSERT_TRUE(port.GetCompletion(c, kGenerous));
  EXPECT_EQ(c.key, 2u);
  EXPECT_FALSE(port.GetCompletion(c, 0));
  port.Dissociate(channel);
}

TEST_F(IocpTest, ManyWorkersShareThePortAndStopOnEmptyCompletions) {
  constexpr int kWorkers = 4, kPosts = 2000;
  std::vector<OVERLAPPED> records(kPosts);
  std::mutex seenLock;
  std::multiset<ULONG_PTR> seen;
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([&] {
      for (;;) {
        Completion c;
        if (!port.GetCompletion(c, kGenerous)) return;
        if (c.key == 0 && c.overlapped == nullptr) return;
        std::lock_guard<std::mutex> guard(seenLock);
        seen.insert(c.key);
      }
    });
  for (int i = 0; i < kPosts; ++i) port.PostCompletion(0, ULONG_PTR(i + 1), &records[std::size_t(i)]);
  for (int w = 0; w < kWorkers; ++w) port.PostCompletion(0, 0, nullptr);
  for (auto& t : workers) t.join();
  EXPECT_EQ(seen.size(), std::size_t(kPosts));
  EXPECT_EQ(std::set<ULONG_PTR>(seen.begin(), seen.end()).size(), std::size_t(kPosts));
}

// One worker watches the port while the others park. A worker that took a lone
// readiness keeps the watch to itself while it handles it; a completion posted
// meanwhile must still reach a parked worker rather than wait for the busy one.
TEST_F(IocpTest, PostWhileTheWatcherIsBusyReachesAParkedWorker) {
  SocketPair pair;
  IoChannel channel;
  ASSERT_TRUE(port.Associate(channel, pair.local, 5));
  OVERLAPPED receive, posted;
  ASSERT_EQ(port.ReceiveReady(channel, &receive), win32::ERROR_IO_PENDING);
  std::atomic<bool> release{false};
  std::atomic<int> busy{-1}, served{-1};
  Completion got[2];
  std::vector<std::thread> workers;
  for (int w = 0; w < 2; ++w)
    workers.emplace_back([&, w] {
      for (;;) {
        Completion c;
        if (!port.GetCompletion(c, INFINITE) || c.overlapped == nullptr) return;  // the stop
        if (c.overlapped == &receive) {
          busy = w;
          while (!release.load()) std::this_thread::yield();  // handling it
          continue;
        }
        got[w] = c;
        served = w;
      }
    });
  // Both wait: one watches, the other parked behind it.
  auto waitFor = [](auto done) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerous);
    while (!done() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    return done();
  };
  EXPECT_TRUE(waitFor([&] { return port.ParkedWorkers() == 1; }));
  ASSERT_EQ(::write(pair.peer, "x", 1), 1);
  EXPECT_TRUE(waitFor([&] { return busy.load() >= 0; }));
  ASSERT_TRUE(port.PostCompletion(3, 9, &posted));
  // The busy worker does not come back before it is released.
  EXPECT_TRUE(waitFor([&] { return served.load() >= 0; }));
  int other = served.load();
  EXPECT_NE(other, busy.load());
  if (other >= 0) {
    EXPECT_EQ(got[other].overlapped, &posted);
    EXPECT_EQ(got[other].key, 9u);
  }
  release = true;
  port.PostCompletion(0, 0, nullptr);
  port.PostCompletion(0, 0, nullptr);
  for (auto& t : workers) t.join();
  port.Dissociate(channel);
}

TEST(ListenSocket, AcceptsOnAChosenPortAndWakesForAStop) {
  win32::ListenSocket listener;
  ASSERT_TRUE(listener.Open(0, 200, true));
  ASSERT_NE(listener.Port(), 0);
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(listener.Port());
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  DWORD peer = 0;
  WORD peerPort = 0;
  int accepted = listener.Accept(peer, peerPort);
  ASSERT_GE(accepted, 0);
  EXPECT_EQ(peer, htonl(INADDR_LOOPBACK));
  ::close(accepted);
  ::close(client);

  std::atomic<int> result{0};
  std::thread blocked([&] { result = listener.Accept(peer, peerPort); });
  listener.Wake();
  blocked.join();
  EXPECT_EQ(result.load(), -1);
  listener.Close();
  EXPECT_FALSE(listener.IsOpen());
}

TEST(ListenSocket, RunningOutOfDescriptorsIsWaitedOut) {
  // While the descriptors are used up, nothing here may need one: the sanitizers open a
  // pipe to check memory they have not seen before (and to report). A thread starting in
  // that time holds such a pipe while they are used up and gives it back after, so the
  // accept finds a descriptor; a failed check's message then finds none and aborts the
  // run. Everything seen during the lack is recorded and checked once they are back.
  win32::ListenSocket listener;
  ASSERT_TRUE(listener.Open(0, 16, false));
  std::atomic<int> episodes{0};
  std::atomic<int> firstError{0};
  listener.SetExhaustionHook([&](int error) {
    int none = 0;
    firstError.compare_exchange_strong(none, error);
    ++episodes;
  });
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(client, 0);
  std::atomic<bool> started{false};
  std::atomic<int> accepted{-2};
  std::thread acceptor([&] {
    started = true;
    DWORD peer = 0;
    WORD peerPort = 0;
    accepted = listener.Accept(peer, peerPort);
  });
  while (!started.load()) std::this_thread::yield();  // the thread runs before the lack
  // Use up every descriptor, so the accept fails with EMFILE.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::vector<int> spent;
  int fd;
  while ((fd = ::dup(client)) >= 0) spent.push_back(fd);
  const int dupError = errno;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(listener.Port());
  const int connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  for (int i = 0; connected == 0 && i < 10000 && listener.TransientErrors() < 3; ++i) ::usleep(1000);  // up to 10 s
  const DWORD retried = listener.TransientErrors();
  const int toldDuringLack = episodes.load();
  const int acceptedDuringLack = accepted.load();
  // The lack passes: the limit first, so the accept finds room and not only the first
  // descriptor given back.
  ::setrlimit(RLIMIT_NOFILE, &saved);
  for (int spentFd : spent) ::close(spentFd);
  if (connected != 0) listener.Wake();
  acceptor.join();
  ASSERT_EQ(dupError, EMFILE);
  ASSERT_EQ(connected, 0);
  EXPECT_GE(retried, 3u);
  EXPECT_EQ(toldDuringLack, 1);  // told once, however often it was retried
  EXPECT_TRUE(firstError.load() == EMFILE || firstError.load() == ENFILE) << firstError.load();
  EXPECT_EQ(acceptedDuringLack, -2);  // still waiting, not given up
  EXPECT_EQ(episodes.load(), 1);
  EXPECT_GE(accepted.load(), 0);
  if (accepted.load() >= 0) ::close(accepted.load());
  ::close(client);
}

TEST(ListenSocket, PortInUseFailsAtBind) {
  win32::ListenSocket first, second;
  ASSERT_TRUE(first.Open(0, 16, false));
  win32::ListenSocket::OpenStep step;
  EXPECT_FALSE(second.Open(first.Port(), 16, false, &step));
  EXPECT_EQ(step, win32::ListenSocket::OpenStep::Bind);
}

}  // namespace
