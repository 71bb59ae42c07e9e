#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "CQueueService.h"
#include "CTCPNetworkEngine.h"
#include "clock.h"
#include "KernelEvents.h"
#include "RawPacketClient.h"
#include "RecordingTraceService.h"
#include "text.h"

namespace {

constexpr const char* kKey = "0123456789ABCDEF";

// Stands in for the dispatch engine's queue: keeps every network event it is given.
class RecordingEventQueue : public IQueueService {
 public:
  struct Event {
    WORD id;
    std::vector<BYTE> data;
    DWORD SocketId() const {
      DWORD v = 0;
      std::memcpy(&v, data.data() + (id == EVENT_TCP_NETWORK_READ ? 4 : 0), 4);
      return v;
    }
  };
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IQueueService, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IQueueService, guid, ver);
    return nullptr;
  }
  bool StartService() override { return true; }
  bool ConcludeService() override { return true; }
  bool SetQueueServiceSink(IUnknownEx*) override { return true; }
  bool GetBurthenInfo(tagBurthenInfo&) override { return false; }
  bool AddToQueue(WORD id, const VOID* data, WORD size) override {
    auto* bytes = static_cast<const BYTE*>(data);
    if (id == EVENT_TCP_NETWORK_READ && reportTo_ != nullptr) {
      // A dispatcher that takes the event before the post has returned.
      tagNetworkReadEvent head;
      std::memcpy(&head, bytes, sizeof(head));
      reportTo_.load()->OnNetworkReadTaken(head.dwSocketID, head.wDataSize);
    }
    std::lock_guard<std::mutex> guard(mutex_);
    events_.push_back({id, std::vector<BYTE>(bytes, bytes + size)});
    cond_.notify_all();
    return true;
  }
  void ReportTo(ITCPNetworkEngineBacklog* backlog) { reportTo_ = backlog; }
  // Waits until `count` events of kind `id` have come; returns them.
  std::vector<Event> WaitFor(WORD id, std::size_t count, int seconds = 20) {
    std::unique_lock<std::mutex> guard(mutex_);
    std::vector<Event> found;
    cond_.wait_for(guard, std::chrono::seconds(seconds), [&] {
      found.clear();
      for (const Event& e : events_) {
        if (e.id == id) found.push_back(e);
      }
      return found.size() >= count;
    });
    return found;
  }
  std::size_t Count(WORD id) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::size_t n = 0;
    for (const Event& e : events_) {
      if (e.id == id) ++n;
    }
    return n;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  std::vector<Event> events_;
  std::atomic<ITCPNetworkEngineBacklog*> reportTo_{nullptr};
};

class NetworkEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetDetectRound(50);  // sweeps every 50 ms, a detect round about every second
    ASSERT_TRUE(engine.SetServiceParameter(0, 2, 0));
    ASSERT_TRUE(engine.SetTCPNetworkEngineEvent(&queue));
    ASSERT_TRUE(engine.StartService());
  }
  std::unique_ptr<RawPacketClient> Client(bool hello = true) {
    auto client = std::make_unique<RawPacketClient>(kKey);
    EXPECT_TRUE(client->Connect(engine.GetCurrentPort()));
    if (hello) {
      EXPECT_TRUE(client->Send(1, 1, {}));
    }
    return client;
  }
  void ExpectAlive(RawPacketClient& client) {
    ASSERT_TRUE(client.Send(0, 2, {7}));
    RawPacket packet;
    ASSERT_TRUE(client.Receive(packet));
    EXPECT_EQ(packet.main, 0);
    EXPECT_EQ(packet.sub, 2);
    EXPECT_EQ(packet.data, std::vector<BYTE>{7});
  }
  RecordingTraceService trace;
  RecordingEventQueue queue;
  CTCPNetworkEngine engine;
};

TEST_F(NetworkEngineTest, ListensOnAChosenPortAndRefusesChangesWhileRunning) {
  EXPECT_EQ(engine.GetServicePort(), 0);
  ASSERT_NE(engine.GetCurrentPort(), 0);
  std::u16string expected = FormatString(u"开始监听端口：%d(随机)", int(engine.GetCurrentPort()));
  EXPECT_TRUE(trace.Has(expected, TraceLevel_Info));
  EXPECT_FALSE(engine.SetServiceParameter(1, 1, 0));
  EXPECT_TRUE(trace.Has(u"Halvik游戏网络引擎处于服务状态，端口绑定操作忽略", TraceLevel_Exception));
  EXPECT_FALSE(engine.SetTCPNetworkEngineEvent(&queue));
  EXPECT_TRUE(engine.StartService());
  EXPECT_TRUE(trace.Has(u"Halvik游戏网络引擎重复启动，启动操作忽略", TraceLevel_Warning));
}

TEST_F(NetworkEngineTest, ReadEventsAndSendsReachTheRightConnection) {
  auto client = Client(false);
  auto binds = queue.WaitFor(EVENT_TCP_NETWORK_BIND, 1);
  ASSERT_EQ(binds.size(), 1u);
  DWORD id = binds[0].SocketId();
  EXPECT_EQ(id, (DWORD(1) << 16) | 0);
  DWORD address = 0;
  std::memcpy(&address, binds[0].data.data() + 4, 4);
  EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
  // Nothing goes to a connection before it has spoken.
  ASSERT_TRUE(client->Send(5, 6, {1, 2, 3}));
  auto reads = queue.WaitFor(EVENT_TCP_NETWORK_READ, 1);
  ASSERT_EQ(reads.size(), 1u);
  ASSERT_EQ(reads[0].data.size(), 15u);
  tagNetworkReadEvent head;
  std::memcpy(&head, reads[0].data.data(), sizeof(head));
  EXPECT_EQ(head.wDataSize, 3);
  EXPECT_EQ(head.dwSocketID, id);
  EXPECT_EQ(head.dwCommand, MakeCommand(5, 6));

  std::vector<BYTE> big(16377, 1);
  EXPECT_FALSE(engine.SendData(id, 1, 1, big.data(), 16377));
  EXPECT_FALSE(engine.SendData(id, 1, 1, big.data(), 16370));  // no packet can carry it
  EXPECT_TRUE(engine.SendData(id, 8, 9, big.data(), 16363));
  EXPECT_TRUE(engine.SendData(id, 8, 10));
  RawPacket packet;
  ASSERT_TRUE(client->Receive(packet));
  EXPECT_EQ(packet.main, 8);
  EXPECT_EQ(packet.sub, 9);
  EXPECT_EQ(packet.data, std::vector<BYTE>(16363, 1));
  ASSERT_TRUE(client->Receive(packet));
  EXPECT_EQ(packet.sub, 10);
  EXPECT_TRUE(packet.data.empty());
}

TEST_F(NetworkEngineTest, ReadTakenBeforeItsPostReturnsLeavesNothingCounted) {
  engine.SetReadReports(true);
  queue.ReportTo(&engine);
  auto client = Client();
  for (BYTE i = 0; i < 20; ++i) ASSERT_TRUE(client->Send(3, i, std::vector<BYTE>(100, i)));
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_READ, 21).size(), 21u);
  EXPECT_EQ(engine.GetReadBacklogBytes(), 0u);
}

TEST_F(NetworkEngineTest, ConnectionLimitAndItemReuse) {
  auto first = Client();
  auto second = Client();
  auto binds = queue.WaitFor(EVENT_TCP_NETWORK_BIND, 2);
  ASSERT_EQ(binds.size(), 2u);
  auto third = Client(false);
  EXPECT_TRUE(third->WaitClosed());  // at the limit: accepted and closed at once
  EXPECT_EQ(queue.Count(EVENT_TCP_NETWORK_BIND), 2u);

  DWORD firstId = binds[0].SocketId();
  EXPECT_FALSE(engine.CloseSocket(firstId + (DWORD(7) << 16)));  // a stale round
  EXPECT_TRUE(engine.CloseSocket(firstId));
  EXPECT_TRUE(first->WaitClosed());
  auto shuts = queue.WaitFor(EVENT_TCP_NETWORK_SHUT, 1);
  ASSERT_EQ(shuts.size(), 1u);
  EXPECT_EQ(shuts[0].SocketId(), firstId);
  EXPECT_FALSE(engine.CloseSocket(firstId));

  auto fourth = Client();
  binds = queue.WaitFor(EVENT_TCP_NETWORK_BIND, 3);
  ASSERT_EQ(binds.size(), 3u);
  EXPECT_EQ(binds[2].SocketId(), firstId + (DWORD(1) << 16));  // same index, next round
}

TEST_F(NetworkEngineTest, ShutDownClosesOnALaterSweep) {
  auto client = Client();
  auto binds = queue.WaitFor(EVENT_TCP_NETWORK_BIND, 1);
  ASSERT_EQ(binds.size(), 1u);
  queue.WaitFor(EVENT_TCP_NETWORK_READ, 1);
  EXPECT_TRUE(engine.ShutDownSocket(binds[0].SocketId()));
  EXPECT_FALSE(engine.ShutDownSocket(binds[0].SocketId() + (DWORD(1) << 16)));
  EXPECT_TRUE(client->WaitClosed());
  EXPECT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_SHUT, 1).size(), 1u);
}

TEST_F(NetworkEngineTest, BatchSendsReachOnlyTheConnectionsThatTakeThem) {
  auto first = Client();
  auto second = Client();
  auto binds = queue.WaitFor(EVENT_TCP_NETWORK_BIND, 2);
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_READ, 2).size(), 2u);
  ASSERT_TRUE(engine.AllowBatchSend(binds[1].SocketId(), true));
  ASSERT_TRUE(engine.SendDataBatch(3, 3, "batch", 5));
  ASSERT_TRUE(engine.SendData(binds[0].SocketId(), 4, 4, "own", 3));
  RawPacket packet;
  ASSERT_TRUE(first->Receive(packet));
  EXPECT_EQ(packet.main, 4);  // the batch never reached the first connection
  ASSERT_TRUE(second->Receive(packet));
  EXPECT_EQ(packet.main, 3);
  EXPECT_EQ(packet.data, (std::vector<BYTE>{'b', 'a', 't', 'c', 'h'}));
}

TEST_F(NetworkEngineTest, SilentConnectionIsClosedAndAnsweringOneIsKept) {
  auto talker = Client();
  auto silent = Client(false);
  EXPECT_TRUE(silent->WaitClosed(30000));
  bool traced = false;
  for (const auto& line : trace.Lines()) traced |= line.text.find(u"TIME_BREAK_CONNECT") == 0;
  EXPECT_TRUE(traced);
  ExpectAlive(*talker);
}

TEST_F(NetworkEngineTest, PeerThatFallsSilentIsClosedAfterTwoMissedRounds) {
  auto talker = Client();
  auto quiet = Client();  // spoke once, then never again, not even to the detects
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_READ, 2).size(), 2u);
  bool closed = false;
  auto start = std::chrono::steady_clock::now();
  while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    RawPacket packet;
    if (talker->ReceiveAny(packet, 100) && packet.main == 0 && packet.sub == 1) talker->Send(0, 1, packet.data);
    pollfd p{quiet->fd(), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      BYTE buffer[256];
      ssize_t n = ::recv(quiet->fd(), buffer, sizeof(buffer), 0);  // detects it leaves unanswered
      closed = n <= 0;
    }
  }
  EXPECT_TRUE(closed);
  int breaks = 0;
  for (const auto& line : trace.Lines()) breaks += line.text.find(u"BreakTickCount - Index=1,") == 0;
  EXPECT_EQ(breaks, 2);
  ExpectAlive(*talker);
}

TEST_F(NetworkEngineTest, PacketReadAfterTheDetectRoundReadItsTickIsNoMiss) {
  win32::ManualClock clock;
  clock.SetTick(1000000);
  win32::ClockSource* previous = win32::SetClockSource(&clock);
  auto client = Client();
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_READ, 1).size(), 1u);
  // Every round now reads a tick before the packet's, as a round does that starts just
  // before a worker reads: no round may count it as silent.
  clock.SetTick(999000);
  int detects = 0;
  RawPacket packet;
  while (detects < 4 && client->ReceiveAny(packet, 5000)) detects += packet.main == 0 && packet.sub == 1;
  EXPECT_EQ(detects, 4);
  int breaks = 0;
  for (const auto& line : trace.Lines()) breaks += line.text.find(u"BreakTickCount") == 0;
  EXPECT_EQ(breaks, 0);
  ExpectAlive(*client);
  engine.ConcludeService();  // no engine thread reads the clock after this
  win32::SetClockSource(previous);
}

TEST_F(NetworkEngineTest, SilentConnectionIsClosedAcrossTheTickWrap) {
  win32::ManualClock clock;
  clock.SetTick(0xFFFFFF00ull);
  win32::ClockSource* previous = win32::SetClockSource(&clock);
  auto silent = Client(false);
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_BIND, 1).size(), 1u);
  clock.Advance(5000);  // the 32-bit tick now reads 0x1287, below the accept's tick
  EXPECT_TRUE(silent->WaitClosed(15000));
  engine.ConcludeService();  // no engine thread reads the clock after this
  win32::SetClockSource(previous);
}

TEST_F(NetworkEngineTest, SilentConnectionsOfOneRoundAreTracedAsOneLine) {
  win32::ManualClock clock;
  clock.SetTick(1000000);
  win32::ClockSource* previous = win32::SetClockSource(&clock);
  auto first = Client(false);
  auto second = Client(false);
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_BIND, 2).size(), 2u);
  clock.Advance(5000);  // both pass the first-packet time before the same detect round
  EXPECT_TRUE(first->WaitClosed(15000));
  EXPECT_TRUE(second->WaitClosed(15000));
  engine.ConcludeService();  // no engine thread reads the clock after this
  win32::SetClockSource(previous);
  std::vector<std::u16string> lines;
  for (const auto& line : trace.Lines())
    if (line.text.find(u"TIME_BREAK_CONNECT") == 0) lines.push_back(line.text);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(u"（本轮共 2 个连接）"), std::u16string::npos);
}

TEST_F(NetworkEngineTest, StopsWithOpenConnectionsAndStartsAgain) {
  auto client = Client();
  queue.WaitFor(EVENT_TCP_NETWORK_READ, 1);
  EXPECT_TRUE(engine.ConcludeService());
  EXPECT_TRUE(client->WaitClosed());
  EXPECT_FALSE(engine.SendData(1, 1, 1));
  ASSERT_TRUE(engine.SetTCPNetworkEngineEvent(&queue));
  ASSERT_TRUE(engine.StartService());
  auto again = Client();
  auto binds = queue.WaitFor(EVENT_TCP_NETWORK_BIND, 2);
  ASSERT_EQ(binds.size(), 2u);
  EXPECT_EQ(binds[1].SocketId() & 0xFFFF, 0u);  // the item is kept for the next start
  EXPECT_EQ(binds[1].SocketId() >> 16, 3u);     // and its round moved on by two
}

// Stands in for the dispatch thread: a queue whose every record, {socket id, sequence,
// size}, is sent to its connection from the queue's worker, as game logic answers there.
class SendingDispatcher : public IQueueServiceSink {
 public:
  struct Order {
    DWORD socketId;
    WORD sequence;
    WORD size;
  };
  explicit SendingDispatcher(CTCPNetworkEngine& engine) : engine_(engine) {}
  ~SendingDispatcher() { queue.ConcludeService(); }
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IQueueServiceSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IQueueServiceSink, guid, ver);
    return nullptr;
  }
  void OnQueueServiceSink(WORD, VOID* data, WORD size) override {
    Order order;
    if (size != sizeof(order)) return;
    std::memcpy(&order, data, sizeof(order));
    if (CQueueService::CallerHasRecordsWaiting()) ++handedOver;
    std::vector<BYTE> payload(order.size, BYTE(order.sequence));
    engine_.SendData(order.socketId, 3, order.sequence, payload.data(), order.size);
    ++delivered;
  }
  // Queued while the worker is stopped, so that Start hands them over in one batch.
  void Add(DWORD socketId, WORD sequence, WORD size) {
    Order order{socketId, sequence, size};
    ASSERT_TRUE(queue.AddToQueue(1, &order, sizeof(order)));
  }
  void Start() {
    ASSERT_TRUE(queue.SetQueueServiceSink(this));
    ASSERT_TRUE(queue.StartService());
  }
  CQueueService queue;
  std::atomic<int> delivered{0};
  std::atomic<int> handedOver{0};  // sent while more records waited

 private:
  CTCPNetworkEngine& engine_;
};

// Many answers from the dispatch thread's batch, to two connections at once: the busy
// thread hands the writes over, and each connection still gets its own in their order.
TEST_F(NetworkEngineTest, AnswersOfADispatchBatchArriveInOrder) {
  auto first = Client(false);
  auto second = Client(false);
  auto binds = queue.WaitFor(EVENT_TCP_NETWORK_BIND, 2);
  ASSERT_EQ(binds.size(), 2u);
  ASSERT_TRUE(first->Send(1, 1, {}));
  ASSERT_TRUE(second->Send(1, 1, {}));
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_READ, 2).size(), 2u);
  const std::vector<WORD> sizes = {0, 64, 1000, 16000, 3};
  constexpr int kEach = 600;
  SendingDispatcher dispatcher(engine);
  for (int i = 0; i < kEach; ++i)
    for (int c = 0; c < 2; ++c) dispatcher.Add(binds[std::size_t(c)].SocketId(), WORD(i), sizes[std::size_t(i) % 5]);
  dispatcher.Start();
  // Both are read side by side, as live clients read: one left unread for the length of
  // the other's reading (10 s under the thread checker) would miss its detect rounds.
  for (int i = 0; i < kEach; ++i) {
    for (RawPacketClient* client : {first.get(), second.get()}) {
      SCOPED_TRACE(i);
      RawPacket packet;
      ASSERT_TRUE(client->Receive(packet));
      ASSERT_EQ(packet.main, 3);
      ASSERT_EQ(packet.sub, WORD(i));
      ASSERT_EQ(packet.data, std::vector<BYTE>(sizes[std::size_t(i) % 5], BYTE(i)));
    }
  }
  EXPECT_GT(dispatcher.handedOver.load(), 0);
  ExpectAlive(*first);
  ExpectAlive(*second);
}

// The engine stops while handed-over writes to a peer that does not read still wait:
// the connection closes, and the engine starts again and serves.
TEST_F(NetworkEngineTest, StopsWithHandedOverWritesWaiting) {
  auto client = Client(false);
  auto binds = queue.WaitFor(EVENT_TCP_NETWORK_BIND, 1);
  ASSERT_EQ(binds.size(), 1u);
  ASSERT_TRUE(client->Send(1, 1, {}));
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_READ, 1).size(), 1u);
  constexpr int kOrders = 2000;
  SendingDispatcher dispatcher(engine);
  for (int i = 0; i < kOrders; ++i) dispatcher.Add(binds[0].SocketId(), WORD(i), 1000);
  dispatcher.Start();
  for (int i = 0; i < 20000 && dispatcher.delivered.load() < kOrders; ++i) ::usleep(1000);  // up to 20 s
  ASSERT_EQ(dispatcher.delivered.load(), kOrders);
  dispatcher.queue.ConcludeService();
  EXPECT_TRUE(engine.ConcludeService());
  EXPECT_TRUE(client->WaitClosed());
  ASSERT_TRUE(engine.SetTCPNetworkEngineEvent(&queue));
  ASSERT_TRUE(engine.StartService());
  auto again = Client();
  ExpectAlive(*again);
}

// A burst of connections closes: the engine keeps no more items than its pool, the old
// socket ids are refused (host threads keep using them meanwhile), the indexes come back
// and no id is given twice.
TEST(NetworkEngineItems, ABurstsItemsGoBackBeyondThePoolAndOldIdsAreRefused) {
  constexpr int kBurst = 100;
  constexpr INT kKept = 8;
  RecordingTraceService trace;
  RecordingEventQueue queue;
  CTCPNetworkEngine engine;
  engine.SetDetectRound(50);
  engine.SetKeptSocketItems(kKept);
  ASSERT_TRUE(engine.SetServiceParameter(0, 1000, 0));
  ASSERT_TRUE(engine.SetTCPNetworkEngineEvent(&queue));
  ASSERT_TRUE(engine.StartService());
  auto open = [&](std::size_t bindsBefore) {
    std::vector<std::unique_ptr<RawPacketClient>> clients;
    for (int i = 0; i < kBurst; ++i) {
      clients.push_back(std::make_unique<RawPacketClient>(kKey));
      EXPECT_TRUE(clients.back()->Connect(engine.GetCurrentPort()));
      EXPECT_TRUE(clients.back()->Send(1, 1, {}));
    }
    auto binds = queue.WaitFor(EVENT_TCP_NETWORK_BIND, bindsBefore + kBurst);
    EXPECT_EQ(binds.size(), bindsBefore + kBurst);
    std::vector<DWORD> ids;
    for (std::size_t i = bindsBefore; i < binds.size(); ++i) ids.push_back(binds[i].SocketId());
    return std::make_pair(std::move(clients), ids);
  };
  auto [firstClients, firstIds] = open(0);
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_READ, kBurst).size(), std::size_t(kBurst));
  EXPECT_EQ(engine.GetSocketItemCount(), kBurst);

  // A host thread keeps sending to, closing and shutting down the old ids throughout.
  std::atomic<bool> stop{false};
  std::thread host([&] {
    for (int round = 0; round < 100000 && !stop.load(); ++round)
      for (DWORD id : firstIds) {
        engine.SendData(id, 7, 7, "late", 4);
        if (round % 16 == 0) engine.CloseSocket(id);
        if (round % 64 == 0) engine.ShutDownSocket(id);
      }
  });
  firstClients.clear();
  EXPECT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_SHUT, kBurst).size(), std::size_t(kBurst));
  for (int i = 0; i < 1000 && engine.GetSocketItemCount() > kKept; ++i) ::usleep(10000);  // up to 10 s
  EXPECT_LE(engine.GetSocketItemCount(), kKept);
  EXPECT_EQ(engine.GetActiveSocketItemCount(), 0);

  auto [secondClients, secondIds] = open(kBurst);
  stop = true;
  host.join();
  for (DWORD id : firstIds) {
    EXPECT_FALSE(engine.CloseSocket(id));
    EXPECT_FALSE(engine.ShutDownSocket(id));
  }
  std::set<DWORD> ids(firstIds.begin(), firstIds.end());
  for (DWORD id : secondIds) {
    EXPECT_TRUE(ids.insert(id).second) << "id given twice: " << std::hex << id;
    EXPECT_LT(LOWORD(id), kBurst) << "a free index was passed over";
  }
  // The new connections work, and none of the late sends reached them: each one's first
  // packet is the one sent to the new ids (bind events need not come in connect order;
  // nothing is sent to a connection before it has spoken).
  ASSERT_EQ(queue.WaitFor(EVENT_TCP_NETWORK_READ, 2 * kBurst).size(), std::size_t(2 * kBurst));
  for (DWORD id : secondIds) ASSERT_TRUE(engine.SendData(id, 4, 4, "new", 3));
  for (auto& client : secondClients) {
    RawPacket packet;
    ASSERT_TRUE(client->Receive(packet));
    EXPECT_EQ(packet.main, 4);
  }
  EXPECT_TRUE(engine.ConcludeService());
}

// The engine's listen queue is the system's largest: a burst of connects far past a
// couple of hundred waits whole for the accept thread, and the accepts take every one of
// them without sleeping in between.
TEST(NetworkEngineListenQueue, ABurstWaitsWholeAndTheAcceptsTakeItAll) {
  win32::ListenSocket listener;
  ASSERT_TRUE(listener.Open(0, CTCPNetworkEngine::kListenBacklog, false));
  int systemMost = SOMAXCONN;
  if (FILE* file = std::fopen("/proc/sys/net/core/somaxconn", "r")) {
    if (std::fscanf(file, "%d", &systemMost) != 1) systemMost = SOMAXCONN;
    std::fclose(file);
  }
  EXPECT_EQ(listener.QueueLimit(), std::min(SOMAXCONN, systemMost));

  constexpr int kBurst = 600;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(listener.Port());
  std::vector<int> clients;
  for (int i = 0; i < kBurst; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    clients.push_back(fd);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ASSERT_TRUE(rc == 0 || errno == EINPROGRESS);
  }
  for (int i = 0; i < 10000 && listener.QueueLength() < kBurst; ++i) ::usleep(1000);  // up to 10 s
  const int waiting = listener.QueueLength();
  EXPECT_EQ(waiting, kBurst);
  int taken = 0;
  for (int i = 0; i < waiting; ++i) {
    DWORD peer = 0;
    WORD port = 0;
    int fd = listener.Accept(peer, port);
    if (fd < 0) break;
    ::close(fd);
    ++taken;
  }
  EXPECT_EQ(taken, waiting);
  EXPECT_EQ(listener.QueueLength(), 0);
  for (int fd : clients) ::close(fd);
}

// The engine's accept thread sets no delay on each connection: the connections a
// listener accepts inherit it from the listener.
TEST(NetworkEngineListenQueue, AcceptedConnectionsInheritTheListenersNoDelay) {
  for (bool noDelay : {false, true}) {
    win32::ListenSocket listener;
    ASSERT_TRUE(listener.Open(0, CTCPNetworkEngine::kListenBacklog, true));
    if (noDelay) {
      ASSERT_TRUE(listener.SetNoDelay(true));
    }
    RawPacketClient client(kKey);
    ASSERT_TRUE(client.Connect(listener.Port()));
    DWORD peer = 0;
    WORD port = 0;
    int fd = listener.Accept(peer, port);
    ASSERT_GE(fd, 0);
    int value = -1;
    socklen_t length = sizeof(value);
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &length), 0);
    EXPECT_EQ(value != 0, noDelay);
    ::close(fd);
  }
}

TEST(NetworkEngineFactory, AnswersItsInterfacesByVersion) {
  auto* engine = static_cast<ITCPNetworkEngine*>(CreateTCPNetworkEngine(IID_ITCPNetworkEngine, VER_KERNEL));
  ASSERT_NE(engine, nullptr);
  EXPECT_NE(engine->QueryInterface(IID_IQueueServiceSink, VER_KERNEL), nullptr);
  EXPECT_EQ(engine->QueryInterface(IID_IUnknownEx, VER_KERNEL), static_cast<void*>(static_cast<IUnknownEx*>(engine)));
  EXPECT_EQ(engine->QueryInterface(IID_ITCPNetworkEngine, 0x07010100), nullptr);
  engine->Release();
  RecordingTraceService trace;
  EXPECT_EQ(CreateTCPNetworkEngine(IID_IQueueService, VER_KERNEL), nullptr);
  EXPECT_TRUE(trace.Has(u"接口查询失败", TraceLevel_Exception));
}

}  // namespace
