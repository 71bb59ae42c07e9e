#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EchoServerProcess.h"
#include "RawPacketClient.h"

namespace {

std::vector<BYTE> Pattern(std::size_t n, BYTE seed) {
  std::vector<BYTE> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = BYTE(seed + i * 7);
  return out;
}

class KernelEchoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new EchoServerProcess;
    ASSERT_TRUE(server->Start());
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(server->Stop(), 0);
    delete server;
    server = nullptr;
  }
  std::unique_ptr<RawPacketClient> Client() {
    auto client = std::make_unique<RawPacketClient>(EchoServerProcess::kTestKey);
    EXPECT_TRUE(client->Connect(server->port()));
    return client;
  }
  // A connection that must keep working whatever the others do.
  void ExpectEcho(RawPacketClient& client, WORD main, WORD sub, const std::vector<BYTE>& data) {
    ASSERT_TRUE(client.Send(main, sub, data));
    RawPacket reply;
    ASSERT_TRUE(client.Receive(reply));
    EXPECT_EQ(reply.main, main);
    EXPECT_EQ(reply.sub, sub);
    EXPECT_EQ(reply.data, data);
  }
  static EchoServerProcess* server;
};
EchoServerProcess* KernelEchoTest::server = nullptr;

TEST_F(KernelEchoTest, EchoesEveryPacketOfANonZeroMainCommand) {
  auto client = Client();
  for (std::size_t size : {0u, 1u, 8u, 12u, 255u, 256u, 1000u, 16000u, 16363u}) {
    SCOPED_TRACE(size);
    ExpectEcho(*client, WORD(1 + size % 7), WORD(size), Pattern(size, BYTE(size)));
  }
  // Link keeping: main 0 sub 2 comes back from the engine itself.
  ExpectEcho(*client, 0, 2, {1, 2, 3, 4});
  // Several packets in one write come back in order.
  std::vector<BYTE> burst;
  for (WORD sub = 1; sub <= 20; ++sub) {
    std::vector<BYTE> p = client->Encode(3, sub, Pattern(sub * 50u, BYTE(sub)));
    burst.insert(burst.end(), p.begin(), p.end());
  }
  ASSERT_TRUE(client->SendRaw(burst));
  for (WORD sub = 1; sub <= 20; ++sub) {
    RawPacket reply;
    ASSERT_TRUE(client->Receive(reply));
    EXPECT_EQ(reply.sub, sub);
    EXPECT_EQ(reply.data, Pattern(sub * 50u, BYTE(sub)));
  }
}

TEST_F(KernelEchoTest, ManyClientsAtOnce) {
  constexpr int kClients = 32, kPackets = 40;
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c)
    threads.emplace_back([&, c] {
      RawPacketClient client(EchoServerProcess::kTestKey);
      if (!client.Connect(server->port())) return;
      for (int i = 0; i < kPackets; ++i) {
        std::vector<BYTE> data = Pattern(std::size_t((c * 131 + i * 17) % 3000), BYTE(c + i));
        RawPacket reply;
        if (!client.Send(7, WORD(i), data) || !client.Receive(reply)) return;
        if (reply.main != 7 || reply.sub != i || reply.data != data) return;
      }
      ++good;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), kClients);
}

TEST_F(KernelEchoTest, HostileInputEndsOnlyThatConnection) {
  auto bystander = Client();
  ExpectEcho(*bystander, 1, 1, {9});
  RawPacketClient hand(EchoServerProcess::kTestKey);
  std::vector<BYTE> conforming = hand.Encode(1, 1, Pattern(40, 1));
  std::vector<BYTE> badVersion = conforming;
  badVersion[0] = 4;
  std::vector<BYTE> oddSize(conforming.begin(), conforming.begin() + 49);  // W 49 claiming 51 plain bytes
  oddSize[1] = 3;
  oddSize[2] = 49;
  std::vector<BYTE> garbage = Pattern(300, 0x5A);
  garbage[0] = 0xC3;
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    bool halfClose;  // the peer stops sending after the bytes
  };
  std::vector<Case> cases = {
      {"garbage head", garbage, false},
      {"wrong version", badVersion, false},
      {"W 16385", {5, 0, 0x01, 0x40, 1, 2, 3, 4}, false},
      {"W 16384 overruns a packet buffer", {5, 0, 0x00, 0x40, 1, 2, 3, 4}, false},
      {"W 16373 overruns a packet buffer", {5, 0, 0xF5, 0x3F, 1, 2, 3, 4}, false},
      {"W 7", {5, 0, 7, 0, 0, 0, 0, 0}, false},
      {"rebuilt size past the wire", oddSize, false},
      {"main 0 sub 7", hand.Encode(0, 7, {}), false},
      {"truncated packet", std::vector<BYTE>(conforming.begin(), conforming.begin() + 30), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hostile = Client();
    ExpectEcho(*hostile, 2, 2, {1});  // a proper packet first: the connection is known to the server
    ASSERT_TRUE(hostile->SendRaw(c.bytes));
    if (c.halfClose) ::shutdown(hostile->fd(), SHUT_WR);
    EXPECT_TRUE(hostile->WaitClosed());
    ExpectEcho(*bystander, 1, 2, Pattern(100, 3));
  }
  EXPECT_TRUE(server->Running());
}

TEST_F(KernelEchoTest, PeerThatNeverReadsIsClosedAndOthersGoOn) {
  auto bystander = Client();
  auto flooder = Client();
  std::vector<BYTE> request = flooder->Encode(4, 4, Pattern(16000, 4));
  // Echo requests, never reading the answers: the server must not keep them for ever.
  std::size_t sent = 0;
  while (sent < (std::size_t(512) << 20) && flooder->SendRaw(request)) {
    sent += request.size();
    if (sent % (std::size_t(4) << 20) < request.size()) ExpectEcho(*bystander, 1, 3, Pattern(500, 5));
  }
  EXPECT_LT(sent, std::size_t(512) << 20);
  ExpectEcho(*bystander, 1, 4, Pattern(16363, 6));
}

TEST_F(KernelEchoTest, SlowSenderIsClosedByTheDetectRound) {
  auto bystander = Client();
  ExpectEcho(*bystander, 1, 1, {1});
  auto slow = Client();
  std::vector<BYTE> packet = slow->Encode(1, 1, {1, 2, 3});
  ASSERT_TRUE(slow->SendRaw(std::vector<BYTE>(packet.begin(), packet.begin() + 3)));
  // Never a whole packet: the first detect round more than 4 s after the accept closes it.
  EXPECT_TRUE(slow->WaitClosed(30000));
  EXPECT_NE(server->ErrorText().find("TIME_BREAK_CONNECT"), std::string::npos);
  ExpectEcho(*bystander, 1, 5, {5});
}

TEST(KernelEchoStop, StopsCleanlyWithConnectionsOpen) {
  EchoServerProcess server;
  ASSERT_TRUE(server.Start());
  std::vector<std::unique_ptr<RawPacketClient>> clients;
  for (int i = 0; i < 20; ++i) {
    clients.push_back(std::make_unique<RawPacketClient>(EchoServerProcess::kTestKey));
    ASSERT_TRUE(clients.back()->Connect(server.port()));
    ASSERT_TRUE(clients.back()->Send(1, 1, {1}));
  }
  RawPacket reply;
  ASSERT_TRUE(clients[0]->Receive(reply));
  EXPECT_EQ(server.Stop(SIGINT), 0);
  for (auto& c : clients) EXPECT_TRUE(c->WaitClosed());
}

// Peers flooding 16,000-byte packets, half of them reading the echoes and half not,
// while an honest client asks a fixed number of questions. Reads of the busiest peers
// pause while the dispatcher catches up, so memory stays bounded, every question is
// answered, in order and whole, and the honest client goes on after the flood. How fast
// the answers come is for the bench: the limits here are counts, and the time limits
// only end a test that hangs.
TEST(KernelEchoFlood, FloodingPeersLeaveMemoryBoundedAndHonestClientsAnswered) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread checker's shadow memory is not the server's";
#endif
  // The checker's own store of freed blocks is not the server's memory: keep it small.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string saved = asan != nullptr ? asan : "";
  ::setenv("ASAN_OPTIONS", (saved.empty() ? "quarantine_size_mb=16" : saved + ":quarantine_size_mb=16").c_str(), 1);
  EchoServerProcess server;
  bool started = server.Start();
  if (asan != nullptr) ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else ::unsetenv("ASAN_OPTIONS");
  ASSERT_TRUE(started);

  constexpr int kPeers = 20;
  constexpr int kQuestions = 40;
  constexpr std::size_t kFloodBytes = std::size_t(64) << 20;  // at least this much is sent
  constexpr auto kGiveUp = std::chrono::seconds(180);          // only a hung test gets here
  const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
  std::atomic<bool> flooding{true};
  std::atomic<std::size_t> sentBytes{0}, echoedBytes{0};
  std::vector<std::thread> peers;
  for (int p = 0; p < kPeers; ++p)
    peers.emplace_back([&, p] {
      const bool reads = p % 2 == 0;
      while (flooding) {
        RawPacketClient peer(EchoServerProcess::kTestKey);
        if (!peer.Connect(server.port())) return;
        timeval limit{0, 200000};  // a blocked send gives up now and then to look at the flag
        ::setsockopt(peer.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        std::vector<BYTE> packet = peer.Encode(5, WORD(p), Pattern(16000, BYTE(p)));
        std::atomic<bool> open{true};
        std::thread reader;
        if (reads)
          reader = std::thread([&] {
            std::vector<BYTE> sink(65536);
            while (open) {
              ssize_t n = ::recv(peer.fd(), sink.data(), sink.size(), MSG_DONTWAIT);
              if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) break;
              if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
              else echoedBytes += std::size_t(n);
            }
          });
        std::size_t offset = 0;
        while (flooding) {
          ssize_t n = ::send(peer.fd(), packet.data() + offset, packet.size() - offset, MSG_NOSIGNAL);
          if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
          if (n <= 0) break;  // closed by the server (a peer that never reads): come again
          sentBytes += std::size_t(n);
          offset = (offset + std::size_t(n)) % packet.size();
        }
        open = false;
        if (reader.joinable()) reader.join();
      }
    });

  std::size_t peak = 0;
  long slowest = 0;
  int answered = 0;
  std::string broken;  // what went wrong with the honest client, if anything
  {
    RawPacketClient honest(EchoServerProcess::kTestKey);
    ASSERT_TRUE(honest.Connect(server.port()));
    auto ask = [&](WORD sub) {
      std::vector<BYTE> question = Pattern(100, BYTE(sub));
      RawPacket reply;
      auto asked = std::chrono::steady_clock::now();
      if (!honest.Send(9, sub, question)) return "question " + std::to_string(sub) + " could not be sent";
      if (!honest.Receive(reply, 60000)) return "question " + std::to_string(sub) + " got no answer";
      if (reply.main != 9 || reply.sub != sub || reply.data != question)
        return "question " + std::to_string(sub) + " got another answer (sub " + std::to_string(reply.sub) + ")";
      auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
      slowest = std::max(slowest, long(took.count()));
      ++answered;
      return std::string();
    };
    for (WORD sub = 1; sub <= kQuestions && broken.empty(); ++sub) {
      peak = std::max(peak, server.ResidentBytes());
      broken = ask(sub);
      peak = std::max(peak, server.ResidentBytes());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The flood goes on until it was a flood, whatever the machine's speed.
    while (broken.empty() && sentBytes.load() < kFloodBytes && std::chrono::steady_clock::now() < giveUp) {
      peak = std::max(peak, server.ResidentBytes());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    peak = std::max(peak, server.ResidentBytes());
    flooding = false;
    for (auto& t : peers) t.join();
    // After the flood the same connection still works.
    if (broken.empty()) broken = ask(WORD(kQuestions + 1));
  }

  EXPECT_EQ(broken, "");
  EXPECT_EQ(answered, kQuestions + 1);
  RecordProperty("slowest_answer_ms", std::to_string(slowest));
  EXPECT_LT(peak, std::size_t(256) << 20) << "peak resident memory " << (peak >> 20) << " MiB";
  EXPECT_GE(sentBytes.load(), kFloodBytes);  // it was a flood
  EXPECT_GT(echoedBytes.load(), 0u);         // and the peers that read got echoes
  EXPECT_TRUE(server.Running());
  EXPECT_NE(server.ErrorText().find("网络读取暂停"), std::string::npos);
  EXPECT_EQ(server.Stop(), 0);
}

TEST(KernelEchoStop, WrongKeyGetsNoEcho) {
  EchoServerProcess server;
  ASSERT_TRUE(server.Start());
  RawPacketClient client("AnotherKey123456");
  ASSERT_TRUE(client.Connect(server.port()));
  ASSERT_TRUE(client.Send(1, 1, {1, 2, 3}));
  RawPacket reply;
  // Deciphered under the server's key the command is noise: either no echo that makes
  // sense here or a closed connection, never a crash.
  if (client.Receive(reply, 3000)) {
    EXPECT_FALSE(reply.main == 1 && reply.sub == 1 && reply.data.size() == 3);
  }
  EXPECT_TRUE(server.Running());
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
