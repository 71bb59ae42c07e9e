// The TCP socket service against a raw loopback server, with its events seen through
// a real attemper engine and a recording host sink.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CAttemperEngine.h"
#include "CTCPSocketService.h"
#include "Packet.h"
#include "RawPacketServer.h"
#include "RecordingAttemperSink.h"
#include "RecordingTraceService.h"

namespace {

using Call = RecordingAttemperSink::Call;
using Bytes = std::vector<BYTE>;
constexpr WORD kServiceID = 7;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct SocketServiceFixture : ::testing::Test {
  RecordingTraceService trace;
  RecordingAttemperSink sink;  // outlive the engines that call them
  CAttemperEngine engine;
  CTCPSocketService service;
  RawPacketServer server;

  void SetUp() override {
    ASSERT_TRUE(engine.SetAttemperEngineSink(&sink));
    auto* binding = QueryInterfaceOf<IAttemperSocketBinding>(static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(&engine)));
    ASSERT_NE(binding, nullptr);
    ASSERT_TRUE(binding->SetTCPSocketService(static_cast<IUnknownEx*>(static_cast<ITCPSocketService*>(&service))));
    ASSERT_TRUE(engine.StartService());
    ASSERT_TRUE(service.SetServiceID(kServiceID));
    ASSERT_TRUE(service.SetTCPSocketEvent(static_cast<IUnknownEx*>(engine.GetQueueService(IID_IQueueService, VER_KERNEL))));
    ASSERT_TRUE(service.StartService());
    sink.Clear();
  }
  void TearDown() override {
    service.ConcludeService();
    engine.ConcludeService();
  }

  bool WaitFor(const std::string& op, std::size_t count = 1) {
    return sink.WaitForCalls(op, count);
  }
  // Connects to the raw server and waits for the link event.
  void Link() {
    std::size_t links = sink.Calls("SocketLink").size();
    ASSERT_TRUE(service.Connect(u"127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(WaitFor("SocketLink", links + 1));
  }
  // A packet the server sends and the host receives marks that earlier ones were handled.
  void Marker(WORD sub) {
    std::size_t reads = sink.Calls("SocketRead").size();
    ASSERT_TRUE(server.Send(99, sub, BytesOf("mark")));
    ASSERT_TRUE(WaitFor("SocketRead", reads + 1));
  }
};

TEST_F(SocketServiceFixture, LinksReadsAndSends) {
  EXPECT_FALSE(service.SendData(1, 2));  // no socket yet
  EXPECT_FALSE(service.SendData(1, 2, "x", 1));
  Link();
  auto link = sink.Calls("SocketLink");
  EXPECT_EQ(link[0].id, kServiceID);
  EXPECT_EQ(link[0].value, 0u);

  ASSERT_TRUE(server.Send(3, 4, BytesOf("abc")));
  ASSERT_TRUE(WaitFor("SocketRead"));
  auto read = sink.Calls("SocketRead")[0];
  EXPECT_EQ(read.id, kServiceID);
  EXPECT_EQ(read.command, MakeCommand(3, 4));
  EXPECT_EQ(read.data, BytesOf("abc"));

  std::string big(kPacketMaxData, 'q');
  EXPECT_FALSE(service.SendData(5, 6, big.data(), WORD(big.size() + 1)));
  EXPECT_TRUE(service.SendData(5, 6, "xyz", 3));
  EXPECT_TRUE(service.SendData(5, 7));
  EXPECT_TRUE(service.SendData(5, 8, big.data(), WORD(big.size())));
  ServerPacket packet;
  ASSERT_TRUE(server.Receive(packet));
  EXPECT_EQ(packet.main, 5);
  EXPECT_EQ(packet.sub, 6);
  EXPECT_EQ(packet.data, BytesOf("xyz"));
  ASSERT_TRUE(server.Receive(packet));
  EXPECT_EQ(packet.sub, 7);
  EXPECT_TRUE(packet.data.empty());
  ASSERT_TRUE(server.Receive(packet));
  EXPECT_EQ(packet.data.size(), big.size());
}

TEST_F(SocketServiceFixture, AFloodingPeerIsNotReadWhileTheDispatcherIsBehind) {
  constexpr DWORD kLimit = 256 * 1024;
  service.SetReadBacklogLimit(kLimit);
  // Shared with the hook, which the dispatch thread may still run after this test's end.
  struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    void Open() {
      {
        std::lock_guard<std::mutex> guard(lock);
        open = true;
      }
      opened.notify_all();
    }
  };
  auto gate = std::make_shared<Gate>();
  // Whatever fails below, the dispatcher is let go before the engines stop.
  std::unique_ptr<Gate, void (*)(Gate*)> release(gate.get(), [](Gate* g) { g->Open(); });
  sink.SetHook("SocketRead", [gate](const Call&) {
    std::unique_lock<std::mutex> lock(gate->lock);
    gate->opened.wait(lock, [&] { return gate->open; });
  });
  Link();
  auto* queue = static_cast<IQueueService*>(engine.GetQueueService(IID_IQueueService, VER_KERNEL));
  Bytes packet = server.Encode(6, 1, Bytes(16000, 0x33));
  // The dispatcher is held on the first packet: send until TCP stops taking more.
  std::size_t sent = 0, offset = 0, packets = 0;
  DWORD peak = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  while (sent < (std::size_t(64) << 20) && std::chrono::steady_clock::now() - lastProgress < std::chrono::milliseconds(500)) {
    ssize_t n = ::send(server.Client(), packet.data() + offset, packet.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
    tagBurthenInfo load{};
    queue->GetBurthenInfo(load);
    peak = std::max(peak, load.dwDataSize);
    if (n <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    lastProgress = std::chrono::steady_clock::now();
    sent += std::size_t(n);
    offset += std::size_t(n);
    if (offset == packet.size()) {
      offset = 0;
      ++packets;
    }
  }
  EXPECT_LT(sent, std::size_t(64) << 20);
  // One receive buffer may be decoded past the limit.
  EXPECT_LE(peak, kLimit + CTCPSocketService::kRecvBufferSize + 2 * packet.size());
  EXPECT_EQ(trace.CountContaining(u"网络读取暂停"), 1u);
  gate->Open();
  // Reading resumes as the queue drains; nothing is lost.
  if (offset != 0) {
    ASSERT_TRUE(server.SendRaw(Bytes(packet.begin() + offset, packet.end())));
    ++packets;
  }
  ASSERT_TRUE(WaitFor("SocketRead", packets));
  Marker(2);
}

TEST_F(SocketServiceFixture, AnswersDetectsAndIgnoresOtherLinkKeeping) {
  Link();
  Bytes tick = {0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0};
  ASSERT_TRUE(server.Send(0, 1, tick));
  ServerPacket packet;
  ASSERT_TRUE(server.Receive(packet));
  EXPECT_EQ(packet.main, 0);
  EXPECT_EQ(packet.sub, 1);
  EXPECT_EQ(packet.data, tick);
  ASSERT_TRUE(server.Send(0, 2, tick));
  Marker(1);
  auto reads = sink.Calls("SocketRead");
  ASSERT_EQ(reads.size(), 1u);  // only the marker: link keeping never reaches the host
  EXPECT_EQ(reads[0].command, MakeCommand(99, 1));
}

TEST_F(SocketServiceFixture, RemoteCloseIsReasonOneHostCloseIsSilent) {
  Link();
  server.CloseClient();
  ASSERT_TRUE(WaitFor("SocketShut"));
  auto shut = sink.Calls("SocketShut");
  EXPECT_EQ(shut[0].id, kServiceID);
  EXPECT_EQ(shut[0].value, 1u);

  Link();
  EXPECT_TRUE(service.CloseSocket());
  ASSERT_TRUE(server.WaitClosed(server.Client()));
  Link();  // a later event, so an event of the close would have come before it
  EXPECT_EQ(sink.Calls("SocketShut").size(), 1u);
  EXPECT_TRUE(service.CloseSocket());
}

TEST_F(SocketServiceFixture, SecondConnectClosesTheFirstWithoutEvent) {
  Link();
  int first = server.Client();
  Link();
  EXPECT_TRUE(server.WaitClosed(first));
  Marker(2);
  EXPECT_TRUE(sink.Calls("SocketShut").empty());
  EXPECT_EQ(sink.Calls("SocketLink").size(), 2u);
}

TEST_F(SocketServiceFixture, RefusedConnectIsReasonThreeWithoutLink) {
  WORD port;
  {
    RawPacketServer gone;
    port = gone.Port();
  }
  ASSERT_TRUE(service.Connect(u"127.0.0.1", port));
  ASSERT_TRUE(WaitFor("SocketShut"));
  EXPECT_EQ(sink.Calls("SocketShut")[0].value, 3u);
  EXPECT_TRUE(sink.Calls("SocketLink").empty());
  // The service connects again afterwards.
  Link();
}

TEST_F(SocketServiceFixture, AddressesThatCannotBeUsed) {
  EXPECT_FALSE(service.Connect(u"127.0.0.1", 0));
  EXPECT_FALSE(service.Connect(static_cast<const WCHAR*>(nullptr), 80));
  EXPECT_FALSE(service.Connect(u"", 80));
  ASSERT_TRUE(service.Connect(u"no-such-host.invalid", 80));
  ASSERT_TRUE(WaitFor("SocketShut"));
  EXPECT_EQ(sink.Calls("SocketShut")[0].value, 4u);
  EXPECT_TRUE(trace.Has(u"目标服务器地址格式不正确，请检查后再次尝试！", TraceLevel_Exception));
  EXPECT_TRUE(service.Connect(DWORD(0x7F000001), 0));  // the numeric form checks on the queue
  ASSERT_TRUE(WaitFor("SocketShut", 2));
  EXPECT_EQ(sink.Calls("SocketShut")[1].value, 4u);
}

TEST_F(SocketServiceFixture, CommandOnlySendNeedsTheLinkDataSendOnlyTheSocket) {
  // A listener whose backlog is full leaves the service's connect pending.
  int full = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(full, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::listen(full, 0), 0);
  socklen_t length = sizeof(address);
  ::getsockname(full, reinterpret_cast<sockaddr*>(&address), &length);
  std::vector<int> fillers;
  for (int i = 0; i < 3; ++i) {
    int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    fillers.push_back(filler);
  }
  ASSERT_TRUE(service.Connect(DWORD(0x7F000001), ntohs(address.sin_port)));
  // Once the socket is open, data is taken while the command-only form is refused.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!service.SendData(1, 1, "x", 1) && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_FALSE(service.SendData(1, 1));
  EXPECT_TRUE(sink.Calls("SocketLink").empty());
  EXPECT_TRUE(service.CloseSocket());
  for (int filler : fillers) ::close(filler);
  ::close(full);
}

TEST_F(SocketServiceFixture, SwappedLastAddressIsTakenInHostOrder) {
  Link();
  // After a connection, the last address given in the other byte order means the same host.
  ASSERT_TRUE(service.Connect(DWORD(0x0100007F), server.Port()));
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(WaitFor("SocketLink", 2));
}

TEST_F(SocketServiceFixture, ReadRefusedByTheHostClosesWithoutShutEvent) {
  sink.SetAnswer("SocketRead", RecordingAttemperSink::Answer::Refuse);
  Link();
  ASSERT_TRUE(server.Send(4, 4, BytesOf("no")));
  EXPECT_TRUE(server.WaitClosed(server.Client()));  // the attemper closed the service's connection
  sink.SetAnswer("SocketRead", RecordingAttemperSink::Answer::Accept);
  Link();
  EXPECT_TRUE(sink.Calls("SocketShut").empty());
}

struct BadStream {
  const char* name;
  Bytes bytes;
  const char16_t* trace;
};

TEST_F(SocketServiceFixture, MalformedPacketsCloseWithReasonFour) {
  const std::vector<BadStream> cases = {
      {"version 6", {6, 8, 20, 0}, u"数据包版本错误"},
      {"wire size 16389", {5, 8, 0x05, 0x40}, u"数据包太大"},
      {"wire size 7", {5, 8, 7, 0}, u"数据包非法"},
  };
  for (const BadStream& bad : cases) {
    SCOPED_TRACE(bad.name);
    std::size_t shuts = sink.Calls("SocketShut").size();
    Link();
    Bytes stream = bad.bytes;
    stream.resize(40, 0);
    ASSERT_TRUE(server.SendRaw(stream));
    ASSERT_TRUE(WaitFor("SocketShut", shuts + 1));
    EXPECT_EQ(sink.Calls("SocketShut").back().value, 4u);
    EXPECT_TRUE(trace.Has(bad.trace, TraceLevel_Exception));
    EXPECT_TRUE(server.WaitClosed(server.Client()));
  }
  // The largest wire size, 16388, is still taken: its 16376 data bytes reach the host.
  Link();
  Bytes data(16376, 0x5A);
  ASSERT_EQ(server.Encode(2, 3, data).size(), 16388u);
  ASSERT_TRUE(server.Send(2, 3, data));
  ASSERT_TRUE(server.Send(2, 4, BytesOf("after")));
  ASSERT_TRUE(WaitFor("SocketRead", 2));
  auto reads = sink.Calls("SocketRead");
  EXPECT_EQ(reads[0].data, data);
  EXPECT_EQ(reads[1].data, BytesOf("after"));
}

// The service's end of the connection the raw server accepted last.
SOCKET ServiceEnd(const RawPacketServer& server) {
  sockaddr_in far{};
  socklen_t length = sizeof far;
  if (::getpeername(server.Client(), reinterpret_cast<sockaddr*>(&far), &length) != 0) return INVALID_SOCKET;
  for (int fd = 3; fd < 4096; ++fd) {
    sockaddr_in near{};
    length = sizeof near;
    if (fd != server.Client() && ::getsockname(fd, reinterpret_cast<sockaddr*>(&near), &length) == 0 &&
        near.sin_family == AF_INET && near.sin_port == far.sin_port)
      return fd;
  }
  return INVALID_SOCKET;
}

TEST_F(SocketServiceFixture, LateNoticeOfAnEarlierSocketWithTheSameNumberIsIgnored) {
  Link();
  SOCKET s = ServiceEnd(server);
  ASSERT_NE(s, INVALID_SOCKET);
  // A close notice of the socket that had this number before: taken by the window's
  // thread before that socket closed, handled after the new one got its number.
  LPARAM stale = win32::SocketNotice(FD_CLOSE, 0, 0xFFFFFFF0u);
  ASSERT_TRUE(PostMessageW(service.GetSocketWindow(), CTCPSocketService::kSocketNotify, WPARAM(s), stale));
  Marker(1);
  EXPECT_TRUE(sink.Calls("SocketShut").empty());
  // A notice posted by hand names no watch and is taken as it always was.
  ASSERT_TRUE(PostMessageW(service.GetSocketWindow(), CTCPSocketService::kSocketNotify, WPARAM(s),
                           WSAMAKESELECTREPLY(FD_CLOSE, 0)));
  ASSERT_TRUE(WaitFor("SocketShut"));
}

TEST_F(SocketServiceFixture, OneShutEventForAConnectionWhateverNoticesFollowTheFirst) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::size_t shuts = sink.Calls("SocketShut").size();
    Link();
    SOCKET s = ServiceEnd(server);
    ASSERT_NE(s, INVALID_SOCKET);
    // A bad packet, then the close right behind it, both noticed before the socket closes.
    // They name this socket's watch, as the notifier's do, so those still queued when the
    // next connection takes the same number are known for its predecessor's.
    const std::uint32_t watch = win32::SocketWatchOf(s);
    ASSERT_NE(watch, 0u);
    for (WORD event : {FD_READ, FD_CLOSE, FD_CLOSE})
      ASSERT_TRUE(PostMessageW(service.GetSocketWindow(), CTCPSocketService::kSocketNotify, WPARAM(s),
                               win32::SocketNotice(event, 0, watch)));
    ASSERT_TRUE(server.SendRaw({6, 8, 20, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(server.WaitClosed(server.Client()));
    Link();  // whatever the first connection still had to say came before this
    EXPECT_EQ(sink.Calls("SocketShut").size(), shuts + 1);
    EXPECT_TRUE(service.CloseSocket());
  }
}

TEST_F(SocketServiceFixture, BurstToASlowReaderArrivesWholeAndInOrder) {
  Link();
  constexpr int kPackets = 1500;
  std::string body(3000, 'b');
  for (int i = 0; i < kPackets; ++i) {
    std::memcpy(body.data(), &i, sizeof(i));
    ASSERT_TRUE(service.SendData(7, 1, body.data(), WORD(body.size()))) << i;
  }
  // Only now does the server read: the service had to keep what the socket refused.
  for (int i = 0; i < kPackets; ++i) {
    ServerPacket packet;
    ASSERT_TRUE(server.Receive(packet)) << i;
    ASSERT_EQ(packet.data.size(), body.size());
    int seq;
    std::memcpy(&seq, packet.data.data(), sizeof(seq));
    ASSERT_EQ(seq, i);
    ASSERT_EQ(packet.data.back(), 'b');
  }
}

TEST(SocketService, FactoryAndStartRules) {
  RecordingTraceService trace;
  void* face = CreateTCPSocketService(IID_ITCPSocketService, VER_KERNEL);
  ASSERT_NE(face, nullptr);
  auto* service = static_cast<ITCPSocketService*>(face);
  EXPECT_NE(service->QueryInterface(IID_IQueueServiceSink, VER_KERNEL), nullptr);
  EXPECT_EQ(service->QueryInterface(IID_ITCPSocketService, 0x06020100), nullptr);
  EXPECT_TRUE(service->StartService());
  EXPECT_TRUE(service->StartService());
  EXPECT_TRUE(trace.Has(u"Halvik游戏网络服务重复启动，启动操作忽略", TraceLevel_Warning));
  EXPECT_FALSE(service->SetTCPSocketEvent(nullptr));
  EXPECT_TRUE(trace.Has(u"Halvik游戏网络组件处于服务状态，绑定操作忽略", TraceLevel_Warning));
  EXPECT_TRUE(service->ConcludeService());
  EXPECT_FALSE(service->SetTCPSocketEvent(nullptr));
  EXPECT_TRUE(trace.Has(u"Halvik游戏网络组件与触发服务绑定失败", TraceLevel_Warning));
  EXPECT_TRUE(service->StartService());  // again after a stop
  service->Release();
  EXPECT_EQ(CreateTCPSocketService(IID_IQueueService, VER_KERNEL), nullptr);
}

}  // namespace
