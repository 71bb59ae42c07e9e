// The attemper engine against a recording host sink, a recording trace sink and
// stand-ins for the network engine and the socket service.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "CAttemperEngine.h"
#include "CQueueServiceEvent.h"
#include "RecordingAttemperSink.h"
#include "RecordingTraceService.h"
#include "clock.h"

namespace {

using Answer = RecordingAttemperSink::Answer;
using Bytes = std::vector<BYTE>;

// Records the CloseSocket calls the engine makes.
class ClosingNetworkEngine : public ITCPNetworkEngine {
 public:
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITCPNetworkEngine, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITCPNetworkEngine, guid, ver);
    return nullptr;
  }
  // The calls the tests do not watch answer true, or 0 for the ports, so a failing test cannot be
  // put down to them.
  bool StartService() override { return true; }
  bool ConcludeService() override { return true; }
  WORD GetServicePort() override { return 0; }
  WORD GetCurrentPort() override { return 0; }
  bool SetTCPNetworkEngineEvent(IUnknownEx*) override { return true; }
  bool SetServiceParameter(WORD, WORD, DWORD) override { return true; }
  bool SendData(DWORD, WORD, WORD, const VOID*, WORD) override { return true; }
  bool SendData(DWORD, WORD, WORD) override { return true; }
  bool SendDataBatch(WORD, WORD, const VOID*, WORD) override { return true; }
  bool CloseSocket(DWORD id) override {
    // The engine closes connections from its dispatch thread while the test thread reads the list,
    // hence the lock here and the copy in Closed.
    std::lock_guard<std::mutex> guard(mutex);
    closed.push_back(id);
    return true;
  }
  bool ShutDownSocket(DWORD) override { return true; }
  bool AllowBatchSend(DWORD, bool) override { return true; }
  std::vector<DWORD> Closed() {
    std::lock_guard<std::mutex> guard(mutex);
    return closed;
  }
  std::mutex mutex;
  std::vector<DWORD> closed;
};

// Counts the closes of the one outgoing connection. CloseSocket takes no id there, so a number
// tells all there is to tell.
class ClosingSocketService : public ITCPSocketService {
 public:
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITCPSocketService, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITCPSocketService, guid, ver);
    return nullptr;
  }
  bool StartService() override { return true; }
  bool ConcludeService() override { return true; }
  bool SetServiceID(WORD) override { return true; }
  bool SetTCPSocketEvent(IUnknownEx*) override { return true; }
  bool CloseSocket() override {
    ++closes;
    return true;
  }
  bool Connect(const WCHAR*, WORD) override { return true; }
  bool Connect(DWORD, WORD) override { return true; }
  bool SendData(WORD, WORD, const VOID*, WORD) override { return true; }
  bool SendData(WORD, WORD) override { return true; }
  // Raised on the dispatch thread, and read and reset on the test thread.
  std::atomic<int> closes{0};
};

constexpr WORD kMarker = 9999;  // a custom event that follows each probe

// Lays out a queue record as raw bytes: the head as it lies in memory, the data directly behind
// it. The control head has 2 bytes, so with three bytes of data the record has 5. The head type
// must be trivially copyable, as it is copied with memcpy.
template <typename T>
Bytes Record(const T& head, Bytes data = {}) {
  Bytes out(sizeof(T) + data.size());
  std::memcpy(out.data(), &head, sizeof(T));
  // An empty vector may give a null data pointer, which memcpy must not be handed even for a
  // length of 0.
  if (!data.empty()) std::memcpy(out.data() + sizeof(T), data.data(), data.size());
  return out;
}

struct AttemperFixture : ::testing::Test {
  RecordingTraceService trace;
  RecordingAttemperSink sink;  // outlive the engine that calls them
  ClosingNetworkEngine network;
  ClosingSocketService socketService;
  CAttemperEngine engine;
  // Declared after the engine, so it is destroyed first, before the engine whose queue it posts
  // to.
  CQueueServiceEvent poster;

  // The step through IAttemperEngine settles which of the engine's IUnknownEx bases is meant.
  IUnknownEx* EngineUnknown() { return static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(&engine)); }

  // Sink, network engine and socket service are bound before the start, and the poster gets the
  // queue service of the engine once it runs. A failed assertion here keeps the test body from
  // running.
  void SetUp() override {
    ASSERT_TRUE(engine.SetAttemperEngineSink(&sink));
    ASSERT_TRUE(engine.SetNetworkEngine(&network));
    auto* binding = QueryInterfaceOf<IAttemperSocketBinding>(EngineUnknown());
    ASSERT_NE(binding, nullptr);
    ASSERT_TRUE(binding->SetTCPSocketService(&socketService));
    ASSERT_TRUE(engine.StartService());
    ASSERT_TRUE(poster.SetQueueService(static_cast<IUnknownEx*>(engine.GetQueueService(IID_IQueueService, VER_KERNEL))));
    // Forgets the calls made during the start, so the call counts in the tests begin at 0.
    sink.Clear();
  }
  void TearDown() override { engine.ConcludeService(); }

  // Posts one raw record, then a marker; gives the calls the record caused.
  std::vector<RecordingAttemperSink::Call> Probe(WORD id, const Bytes& record) {
    // Taken before posting, so it marks where the new calls begin. The queue keeps its order, so
    // once the marker has arrived the record before it has been dealt with; a dropped record then
    // shows as an empty result, with no need to wait for something that does not come.
    size_t before = sink.CallCount();
    EXPECT_TRUE(poster.PostRecord(id, record.data(), WORD(record.size()), nullptr, 0));
    EXPECT_TRUE(poster.PostRecord(kMarker, nullptr, 0, nullptr, 0));
    // Looks only at calls from the starting index on, since markers of earlier probes stay in the
    // recorder.
    EXPECT_TRUE(sink.WaitUntil([&](const std::vector<RecordingAttemperSink::Call>& calls) {
      for (size_t i = before; i < calls.size(); ++i)
        if (calls[i].op == "Custom" && calls[i].id == kMarker) return true;
      return false;
    }));
    auto calls = sink.Calls();
    std::vector<RecordingAttemperSink::Call> caused(calls.begin() + before, calls.end());
    EXPECT_FALSE(caused.empty());
    // A failed EXPECT does not end the function, so the check is made again here: back and
    // pop_back must not run on an empty vector.
    if (!caused.empty()) {
      EXPECT_EQ(caused.back().op, "Custom");
      EXPECT_EQ(caused.back().id, kMarker);
      caused.pop_back();
    }
    return caused;
  }
};

// Three size rules are tried from both sides. Control and database records need at least their
// head and may carry data of any length; the two reads need the head plus exactly the length it
// announces; the shut, link and bind records must match their size exactly. A timer event is not
// accepted from the queue, and the ids outside the table of events go to the custom call.
TEST_F(AttemperFixture, EventSizeTable) {
  const Bytes three = {1, 2, 3};
  // The leading 3 is the announced data length. With the 8-byte head only a record of 11 bytes
  // passes; 10 and 12 are dropped.
  tagSocketReadEvent sread{3, 0x21, MakeCommand(5, 6)};
  // The same rule with a 12-byte head: 15 bytes pass, 14 and 16 do not.
  tagNetworkReadEvent nread{3, 0, 0x00020001, MakeCommand(7, 8)};
  struct Case {
    const char* what;
    WORD id;
    Bytes record;
    const char* op;  // null: dropped
  } cases[] = {
      {"control 1", EVENT_CONTROL, {1}, nullptr},
      {"control 2", EVENT_CONTROL, Record(tagControlEvent{0x33}), "Control"},
      {"control 2+3", EVENT_CONTROL, Record(tagControlEvent{0x33}, three), "Control"},
      {"database 7", EVENT_DATABASE, Bytes(7, 0), nullptr},
      {"database 8+3", EVENT_DATABASE, Record(tagRequestEvent{0x44, 0, 0x55}, three), "DataBase"},
      {"socket read 7", EVENT_TCP_SOCKET_READ, Bytes(7, 0), nullptr},
      {"socket read 8+3", EVENT_TCP_SOCKET_READ, Record(sread, three), "SocketRead"},
      {"socket read 8+2", EVENT_TCP_SOCKET_READ, Record(sread, {1, 2}), nullptr},
      {"socket read 8+4", EVENT_TCP_SOCKET_READ, Record(sread, {1, 2, 3, 4}), nullptr},
      {"socket shut 4", EVENT_TCP_SOCKET_SHUT, Record(tagSocketShutEvent{0x21, 1, 0}), "SocketShut"},
      {"socket shut 5", EVENT_TCP_SOCKET_SHUT, Bytes(5, 0), nullptr},
      {"socket shut 3", EVENT_TCP_SOCKET_SHUT, Bytes(3, 0), nullptr},
      {"socket link 8", EVENT_TCP_SOCKET_LINK, Record(tagSocketLinkEvent{0, 0x21, 0}), "SocketLink"},
      {"socket link 9", EVENT_TCP_SOCKET_LINK, Bytes(9, 0), nullptr},
      {"bind 8", EVENT_TCP_NETWORK_BIND, Record(tagNetworkBindEvent{0x00020001, 0x0100007F}), "NetworkBind"},
      {"bind 7", EVENT_TCP_NETWORK_BIND, Bytes(7, 0), nullptr},
      {"bind 9", EVENT_TCP_NETWORK_BIND, Bytes(9, 0), nullptr},
      {"read 11", EVENT_TCP_NETWORK_READ, Bytes(11, 0), nullptr},
      {"read 12+3", EVENT_TCP_NETWORK_READ, Record(nread, three), "NetworkRead"},
      {"read 12+2", EVENT_TCP_NETWORK_READ, Record(nread, {1, 2}), nullptr},
      {"read 12+4", EVENT_TCP_NETWORK_READ, Record(nread, {1, 2, 3, 4}), nullptr},
      {"shut 12", EVENT_TCP_NETWORK_SHUT, Record(tagNetworkShutEvent{0x00020001, 0x0100007F, 1234}), "NetworkShut"},
      {"shut 13", EVENT_TCP_NETWORK_SHUT, Bytes(13, 0), nullptr},
      {"timer through the queue", EVENT_TIMER, Bytes(sizeof(tagTimerPass), 0), nullptr},
      {"custom 0", 0, three, "Custom"},
      {"custom 10", 10, three, "Custom"},
      {"custom 600 empty", 600, {}, "Custom"},
  };
  for (const Case& c : cases) {
    auto calls = Probe(c.id, c.record);
    if (c.op == nullptr) {
      EXPECT_TRUE(calls.empty()) << c.what;
    } else {
      // Ends the whole test on a mismatch, because the next line indexes the first call.
      ASSERT_EQ(calls.size(), 1u) << c.what;
      EXPECT_EQ(calls[0].op, c.op) << c.what;
    }
  }
  // Records of a wrong size vanish quietly: no connection is closed for them and nothing is
  // traced.
  EXPECT_TRUE(network.Closed().empty());
  EXPECT_EQ(socketService.closes, 0);
  EXPECT_TRUE(trace.Lines().empty());
}

// The fields that matter carry different values, so two arguments passed in the wrong order cannot
// go unnoticed.
TEST_F(AttemperFixture, ArgumentsReachTheSinkInItsOrder) {
  const Bytes three = {1, 2, 3};
  auto control = Probe(EVENT_CONTROL, Record(tagControlEvent{0x33}, three));
  EXPECT_EQ(control[0].id, 0x33u);
  EXPECT_EQ(control[0].data, three);
  // The last value fills all four bytes, so a cut to 16 bits on the way would show.
  auto db = Probe(EVENT_DATABASE, Record(tagRequestEvent{0x44, 0, 0x55667788}, three));
  EXPECT_EQ(db[0].id, 0x44u);
  EXPECT_EQ(db[0].value, 0x55667788u);
  EXPECT_EQ(db[0].data, three);
  auto sread = Probe(EVENT_TCP_SOCKET_READ, Record(tagSocketReadEvent{3, 0x21, MakeCommand(5, 6)}, three));
  EXPECT_EQ(sread[0].id, 0x21u);
  EXPECT_EQ(sread[0].command, MakeCommand(5, 6));
  EXPECT_EQ(sread[0].data, three);
  auto sshut = Probe(EVENT_TCP_SOCKET_SHUT, Record(tagSocketShutEvent{0x21, 3, 0}));
  EXPECT_EQ(sshut[0].id, 0x21u);
  EXPECT_EQ(sshut[0].value, 3u);
  // The record holds the signed value first and the id second, while the sink's call is recorded
  // by id. The cast back to INT shows that the sign survives.
  auto link = Probe(EVENT_TCP_SOCKET_LINK, Record(tagSocketLinkEvent{-5, 0x22, 0}));
  EXPECT_EQ(link[0].id, 0x22u);
  EXPECT_EQ(INT(link[0].value), -5);
  auto bind = Probe(EVENT_TCP_NETWORK_BIND, Record(tagNetworkBindEvent{0x00020001, 0x0100007F}));
  EXPECT_EQ(bind[0].id, 0x00020001u);
  EXPECT_EQ(bind[0].value, 0x0100007Fu);
  auto read = Probe(EVENT_TCP_NETWORK_READ, Record(tagNetworkReadEvent{3, 0, 0x00030001, MakeCommand(7, 8)}, three));
  EXPECT_EQ(read[0].id, 0x00030001u);
  EXPECT_EQ(read[0].command, MakeCommand(7, 8));
  EXPECT_EQ(read[0].data, three);
  auto shut = Probe(EVENT_TCP_NETWORK_SHUT, Record(tagNetworkShutEvent{0x00030001, 0x0100007F, 1234}));
  EXPECT_EQ(shut[0].id, 0x00030001u);
  EXPECT_EQ(shut[0].value, 0x0100007Fu);
  EXPECT_EQ(shut[0].extra, 1234u);
  auto custom = Probe(10, three);
  EXPECT_EQ(custom[0].id, 10u);
  EXPECT_EQ(custom[0].data, three);
}

// Installs a manual clock for one test.
struct ManualClockScope {
  // Must stand before the previous source: members are initialised in this order, and the next
  // one's initialiser installs this clock.
  win32::ManualClock clock;
  win32::ClockSource* previous;
  ManualClockScope() : previous(win32::SetClockSource(&clock)) { clock.SetTick(500000); }
  // Runs before the clock member is destroyed, so the installed source does not point at a dead
  // object. It also comes ahead of TearDown, which stops the engine under the former clock.
  ~ManualClockScope() { win32::SetClockSource(previous); }
};

// A refused or throwing bind or read closes its own network connection, and a refused or throwing
// read or link closes the outgoing socket. An exception from a shut, database, control or custom
// call closes nothing.
TEST_F(AttemperFixture, RefusedOrThrowingEventsCloseTheirConnectionWithTheExactTrace) {
  ManualClockScope time;  // each case opens a round of refused reads of its own
  struct Case {
    const char* op;
    Answer answer;
    WORD id;
    Bytes record;
    std::u16string exceptionText;  // level 3, empty: none
    bool closesNetwork;
    bool closesSocket;
  } cases[] = {
      {"NetworkRead", Answer::Refuse, EVENT_TCP_NETWORK_READ, Record(tagNetworkReadEvent{0, 0, 0x00050002, MakeCommand(100, 3)}),
       u"", true, false},
      {"NetworkRead", Answer::Throw, EVENT_TCP_NETWORK_READ, Record(tagNetworkReadEvent{0, 0, 0x00050002, MakeCommand(100, 3)}),
       u"网络读取事件异常 main=100 sub=3", true, false},
      {"NetworkBind", Answer::Refuse, EVENT_TCP_NETWORK_BIND, Record(tagNetworkBindEvent{0x00050002, 1}), u"", true, false},
      {"NetworkBind", Answer::Throw, EVENT_TCP_NETWORK_BIND, Record(tagNetworkBindEvent{0x00050002, 1}), u"网络应答事件异常",
       true, false},
      {"SocketRead", Answer::Refuse, EVENT_TCP_SOCKET_READ, Record(tagSocketReadEvent{0, 1, MakeCommand(9, 4)}), u"", false,
       true},
      {"SocketRead", Answer::Throw, EVENT_TCP_SOCKET_READ, Record(tagSocketReadEvent{0, 1, MakeCommand(9, 4)}),
       u"Socket网络读取事件异常 main=9 sub=4", false, true},
      {"SocketLink", Answer::Refuse, EVENT_TCP_SOCKET_LINK, Record(tagSocketLinkEvent{0, 1, 0}), u"", false, true},
      {"SocketLink", Answer::Throw, EVENT_TCP_SOCKET_LINK, Record(tagSocketLinkEvent{0, 1, 0}), u"Socket网络连接事件异常", false,
       true},
      {"SocketShut", Answer::Throw, EVENT_TCP_SOCKET_SHUT, Record(tagSocketShutEvent{1, 1, 0}), u"Socket网络关闭事件异常", false,
       false},
      {"NetworkShut", Answer::Throw, EVENT_TCP_NETWORK_SHUT, Record(tagNetworkShutEvent{2, 1, 0}), u"网络关闭事件异常", false,
       false},
      {"DataBase", Answer::Throw, EVENT_DATABASE, Record(tagRequestEvent{77, 0, 1}), u"数据库事件异常 id=77", false, false},
      {"Control", Answer::Throw, EVENT_CONTROL, Record(tagControlEvent{1}), u"EVENT_CONTROL事件异常", false, false},
      {"Custom", Answer::Throw, 12, Bytes{}, u"", false, false},
  };
  for (const Case& c : cases) {
    // Names the table row in the failure text, since the assertions below are shared by all rows.
    SCOPED_TRACE(std::string(c.op) + (c.answer == Answer::Throw ? " throws" : " refuses"));
    trace.Clear();
    network.closed.clear();
    socketService.closes = 0;
    sink.SetAnswer(c.op, c.answer);
    // the marker must still be accepted when customs throw
    Probe(c.id, c.record);
    // The answer stays set until it is changed, and both the shut below and the next row need a
    // sink that accepts. In the custom row the marker throws too, but it is recorded all the same,
    // so the probe still ends.
    sink.SetAnswer(c.op, Answer::Accept);
    if (!c.exceptionText.empty()) {
      EXPECT_TRUE(trace.Has(c.exceptionText, TraceLevel_Exception));
    }
    if (c.closesNetwork) {
      EXPECT_EQ(network.Closed(), std::vector<DWORD>{0x00050002});
    } else {
      EXPECT_TRUE(network.Closed().empty());
    }
    EXPECT_EQ(socketService.closes, c.closesSocket ? 1 : 0);
    if (std::string(c.op) == "NetworkRead") {
      // The id is printed in decimal: 0x00050002 is 5 * 65536 + 2 = 327682. A throwing read gives
      // this line as well, next to its exception line.
      EXPECT_TRUE(trace.Has(u"将要关闭socket:327682,main=100 sub=3", TraceLevel_Warning));
    }
    // The exact count catches surplus lines: a throwing read gives 1 + 1 = 2, a refused read 1, a
    // refused bind 0.
    size_t expectedLines = (c.exceptionText.empty() ? 0 : 1) + (std::string(c.op) == "NetworkRead" ? 1 : 0);
    EXPECT_EQ(trace.Lines().size(), expectedLines);
    // The closed connection's shut, as the network engine tells it; the next round.
    if (c.closesNetwork) Probe(EVENT_TCP_NETWORK_SHUT, Record(tagNetworkShutEvent{0x00050002, 1, 0}));
    time.clock.Advance(CTraceRound::kDefaultRoundMs);
  }
}

// Many bad peers: the first refusal of a round is told as it stands, the others by their
// count once the round is over; a refused connection's reads still queued reach no one.
TEST_F(AttemperFixture, RefusedReadsAreToldOncePerRoundAndAClosingConnectionIsNotReadAgain) {
  ManualClockScope time;
  sink.SetAnswer("NetworkRead", Answer::Refuse);
  const DWORD first = 0x00010007;
  // Posts a read that announces 0 bytes of data, so the bare 12-byte head passes the size rule.
  // The temporary vector lives until PostRecord has returned.
  auto read = [&](DWORD socket) {
    return poster.PostRecord(EVENT_TCP_NETWORK_READ, Record(tagNetworkReadEvent{0, 0, socket, MakeCommand(900, 1)}).data(),
                             WORD(sizeof(tagNetworkReadEvent)), nullptr, 0);
  };
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(read(first));  // queued before its refusal is seen
  // Thirty more connections, index 100 to 129 in the low word and 3 in the high word, so none
  // shares an index with the first.
  for (DWORD index = 100; index < 130; ++index) ASSERT_TRUE(read((DWORD(3) << 16) | index));
  // Used as a barrier: the reads stand ahead of the marker in the queue, so they have been handled
  // when this returns.
  Probe(kMarker, {});
  // The 20 reads of the first connection reach the sink once, because the refusal of the first
  // makes the other 19 void; with 30 more connections that makes 31.
  EXPECT_EQ(sink.Calls("NetworkRead").size(), 31u);  // once per connection
  EXPECT_EQ(network.Closed().size(), 31u);
  EXPECT_EQ(trace.Lines().size(), 1u);
  EXPECT_TRUE(trace.Has(u"将要关闭socket:65543,main=900 sub=1", TraceLevel_Warning));

  // The timer thread's pass tells the round once it is over.
  tagTimerPass noTimers{nullptr, nullptr};
  // Called directly, as a timer event sent through the queue would be dropped. The pass carries no
  // timers, so it serves just to let the engine look at the round, which is not over yet and adds
  // no line.
  engine.OnQueueServiceSink(EVENT_TIMER, &noTimers, sizeof noTimers);
  EXPECT_EQ(trace.Lines().size(), 1u);
  time.clock.Advance(CTraceRound::kDefaultRoundMs);
  engine.OnQueueServiceSink(EVENT_TIMER, &noTimers, sizeof noTimers);
  ASSERT_EQ(trace.Lines().size(), 2u);
  // 31 refusals less the one told at once leave 30 for the summary.
  EXPECT_EQ(trace.Lines()[1].text, u"将要关闭socket：本轮另有 30 个连接的数据被拒绝");

  // Once its shut is told, the index serves a connection that is read again.
  Probe(EVENT_TCP_NETWORK_SHUT, Record(tagNetworkShutEvent{first, 0, 0}));
  // The same id as before. Without the shut above it would still count as closing, and this read
  // would not reach the sink.
  ASSERT_TRUE(read(first));
  Probe(kMarker, {});
  EXPECT_EQ(sink.Calls("NetworkRead").size(), 32u);
  EXPECT_EQ(trace.Lines().size(), 3u);  // a new round: told at once
}

TEST_F(AttemperFixture, ReEntryFromASinkCallDoesNotDeadlock) {
  std::atomic<bool> nestedRead{false};
  // The hook runs inside a dispatch. The direct entries it calls must not wait for that dispatch
  // to end, or the thread would wait for itself.
  sink.SetHook("NetworkRead", [&](const RecordingAttemperSink::Call& call) {
    // Lets the nested read for the other id pass without nesting again; otherwise the hook would
    // call itself without end.
    if (call.id != 0x00070001) return;
    // a robot injected from inside a dispatch call, on the dispatch thread
    EXPECT_TRUE(engine.OnEventTCPNetworkBind(0x00080001, 0));
    // Reaches the sink because the bind before it made the id known; a direct read for an unbound
    // id is refused.
    EXPECT_TRUE(engine.OnEventTCPNetworkRead(0x00080001, MakeCommand(1, 1), nullptr, 0));
    EXPECT_TRUE(engine.OnEventCustom(55, nullptr, 0));
    nestedRead = true;
  });
  auto calls = Probe(EVENT_TCP_NETWORK_READ, Record(tagNetworkReadEvent{0, 0, 0x00070001, MakeCommand(1, 2)}));
  EXPECT_TRUE(nestedRead);
  // One outer call and three nested ones. The outer is recorded before its hook runs, so it stands
  // first, and the nested calls follow in the order they were made.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].op, "NetworkRead");
  EXPECT_EQ(calls[1].op, "NetworkBind");
  EXPECT_EQ(calls[2].op, "NetworkRead");
  EXPECT_EQ(calls[2].id, 0x00080001u);
  EXPECT_EQ(calls[3].op, "Custom");
  // The nested calls go straight to the sink on the dispatch thread and do not take the way
  // through the queue.
  for (const auto& c : calls) EXPECT_EQ(c.threadId, calls[0].threadId);
  EXPECT_NE(calls[0].threadId, GetCurrentThreadId());
}

// Three threads post through the queue and two call the engine directly, each under an id of its
// own with values counting from 0 to 299. Calls of different ids may mix freely, but within one id
// the order must hold.
TEST_F(AttemperFixture, ProducersAndSynchronousCallersAreSerialisedInOrder) {
  constexpr int kProducers = 3, kEach = 300;
  std::vector<std::thread> threads;
  for (int p = 0; p < kProducers; ++p)
    threads.emplace_back([this, p] {
      CQueueServiceEvent own;
      // A failed ASSERT in here leaves just this thread's function; the calls it did not make are
      // then missing from the total below.
      ASSERT_TRUE(own.SetQueueService(static_cast<IUnknownEx*>(engine.GetQueueService(IID_IQueueService, VER_KERNEL))));
      for (DWORD i = 0; i < kEach; ++i) ASSERT_TRUE(own.PostRecord(WORD(100 + p), &i, sizeof(i), nullptr, 0));
    });
  for (int s = 0; s < 2; ++s)
    threads.emplace_back([this, s] {
      for (DWORD i = 0; i < kEach; ++i) {
        DWORD value = i;
        ASSERT_TRUE(engine.OnEventCustom(WORD(200 + s), &value, sizeof(value)));
      }
    });
  for (auto& t : threads) t.join();
  // The direct calls are finished after the joins, but posted records may still be queued. The
  // total is (3 + 2) * 300 = 1500.
  ASSERT_TRUE(sink.WaitForCalls((kProducers + 2) * kEach));
  std::map<DWORD, DWORD> next;
  for (const auto& c : sink.Calls()) {
    ASSERT_EQ(c.op, "Custom");
    DWORD value;
    ASSERT_EQ(c.data.size(), 4u);
    std::memcpy(&value, c.data.data(), 4);
    // An id not seen before starts at 0 in the map, so a lost, doubled or overtaken value breaks
    // the match at once.
    EXPECT_EQ(value, next[c.id]++) << "id " << c.id;
  }
  EXPECT_EQ(next.size(), size_t(kProducers + 2));
  // The dispatch thread and the direct callers must take turns: two of them inside the sink at the
  // same time would give 2 or more.
  EXPECT_EQ(sink.MaxConcurrent(), 1);
}

TEST_F(AttemperFixture, SynchronousNetworkEntries) {
  // read for an id never bound: refused, reaches nothing
  EXPECT_FALSE(engine.OnEventTCPNetworkRead(0x00010009, MakeCommand(1, 1), nullptr, 0));
  EXPECT_EQ(sink.CallCount(), 0u);
  // shut for an unbound id still reaches the sink
  EXPECT_TRUE(engine.OnEventTCPNetworkShut(0x00010009, 5, 6));
  ASSERT_EQ(sink.Calls("NetworkShut").size(), 1u);
  EXPECT_EQ(sink.Calls("NetworkShut")[0].value, 5u);
  EXPECT_EQ(sink.Calls("NetworkShut")[0].extra, 6u);

  sink.SetAnswer("NetworkBind", Answer::Refuse);
  // The sink's refusal does not undo the bind: the id counts as bound, which the read below shows
  // by reaching the sink.
  EXPECT_TRUE(engine.OnEventTCPNetworkBind(0x0001000A, 0x0100007F));  // result ignored
  ASSERT_EQ(sink.Calls("NetworkBind").size(), 1u);
  EXPECT_EQ(sink.Calls("NetworkBind")[0].value, 0x0100007Fu);
  sink.SetAnswer("NetworkRead", Answer::Refuse);
  BYTE data[2] = {4, 5};
  EXPECT_TRUE(engine.OnEventTCPNetworkRead(0x0001000A, MakeCommand(3, 4), data, 2));  // result ignored
  ASSERT_EQ(sink.Calls("NetworkRead").size(), 1u);
  EXPECT_EQ(sink.Calls("NetworkRead")[0].data, (Bytes{4, 5}));

  sink.SetAnswer("NetworkRead", Answer::Throw);
  // The same id was refused just before and is still read again, so a refusal on this path does
  // not mark the connection as closing. An exception, unlike a refusal, turns the result into
  // false.
  EXPECT_FALSE(engine.OnEventTCPNetworkRead(0x0001000A, MakeCommand(3, 4), data, 2));
  EXPECT_TRUE(trace.Has(u"OnEventTCPNetworkRead异常！main=3 sub=4", TraceLevel_Exception));
  EXPECT_TRUE(engine.OnEventTCPNetworkShut(0x0001000A, 0, 0));
  EXPECT_FALSE(engine.OnEventTCPNetworkRead(0x0001000A, MakeCommand(3, 4), data, 2));  // unbound again
  sink.SetAnswer("NetworkShut", Answer::Throw);
  // The id is already unbound here, yet the sink is called and its exception is traced.
  EXPECT_FALSE(engine.OnEventTCPNetworkShut(0x0001000A, 0, 0));
  EXPECT_TRUE(trace.Has(u"OnEventTCPNetworkShut异常！", TraceLevel_Exception));
  sink.SetAnswer("NetworkBind", Answer::Throw);
  EXPECT_FALSE(engine.OnEventTCPNetworkBind(0x0001000B, 0));
  EXPECT_TRUE(trace.Has(u"OnEventTCPNetworkBind异常！", TraceLevel_Exception));
  // Neither a refusal nor an exception closes a connection on the direct path, in contrast to the
  // same events taken from the queue.
  EXPECT_TRUE(network.Closed().empty());
}

// Unlike the direct bind and read, these two hand the sink's own answer back to the caller; an
// exception counts as false.
TEST_F(AttemperFixture, SynchronousControlAndCustomGiveTheSinkResult) {
  EXPECT_TRUE(engine.OnEventControl(1, nullptr, 0));
  sink.SetAnswer("Control", Answer::Refuse);
  EXPECT_FALSE(engine.OnEventControl(1, nullptr, 0));
  sink.SetAnswer("Control", Answer::Throw);
  EXPECT_FALSE(engine.OnEventControl(1, nullptr, 0));
  EXPECT_TRUE(trace.Has(u"OnEventControl异常", TraceLevel_Exception));
  sink.SetAnswer("Custom", Answer::Refuse);
  EXPECT_FALSE(engine.OnEventCustom(20, nullptr, 0));
  sink.SetAnswer("Custom", Answer::Throw);
  EXPECT_FALSE(engine.OnEventCustom(20, nullptr, 0));
  // A throwing custom event leaves a trace line here, while the one taken from the queue leaves
  // none.
  EXPECT_TRUE(trace.Has(u"OnEventCustom异常！", TraceLevel_Exception));
}

TEST_F(AttemperFixture, DataBaseResultsAreQueuedAsEventThree) {
  auto* dbEvent = QueryInterfaceOf<IDataBaseEngineEvent>(EngineUnknown());
  ASSERT_NE(dbEvent, nullptr);
  const BYTE data[3] = {7, 8, 9};
  EXPECT_TRUE(dbEvent->OnEventDataBaseResult(12, 0xCAFE, data, 3));
  // With the 8-byte head this would make a record of 16385 bytes, which the queue does not take.
  // The caller is told true nevertheless, so it cannot learn of the loss from the result.
  std::vector<BYTE> tooBig(16377);
  EXPECT_TRUE(dbEvent->OnEventDataBaseResult(13, 1, tooBig.data(), WORD(tooBig.size())));  // refused silently
  ASSERT_TRUE(poster.PostRecord(kMarker, nullptr, 0, nullptr, 0));
  ASSERT_TRUE(sink.WaitForCalls(2));
  auto calls = sink.Calls();
  // The result for 12 and the marker. A result for 13 would have stood between them.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, "DataBase");
  EXPECT_EQ(calls[0].id, 12u);
  EXPECT_EQ(calls[0].value, 0xCAFEu);
  EXPECT_EQ(calls[0].data, (Bytes{7, 8, 9}));
  // The result is handled on the dispatch thread, not on the thread that reported it.
  EXPECT_NE(calls[0].threadId, GetCurrentThreadId());
}

// Works without the fixture, because it needs an engine that has no sink yet and walks it through
// refused, repeated and renewed starts.
TEST(AttemperLifecycle, StartStopAndBindingRules) {
  RecordingTraceService trace;
  RecordingAttemperSink first, second;
  CAttemperEngine engine;
  EXPECT_FALSE(engine.StartService());
  EXPECT_TRUE(trace.Has(u"Halvik游戏调度引擎外挂服务不存在", TraceLevel_Exception));

  struct NotASink : IUnknownEx {
    void Release() override {}
    void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  } notASink;
  EXPECT_FALSE(engine.SetAttemperEngineSink(nullptr));
  EXPECT_FALSE(engine.SetAttemperEngineSink(&notASink));
  EXPECT_TRUE(trace.Has(u"Halvik游戏调度引擎外挂服务接口获取失败，挂接操作失败", TraceLevel_Exception));

  ASSERT_TRUE(engine.SetAttemperEngineSink(&first));
  // A bound sink is not replaced: the second one has to wait until a conclude has released the
  // first.
  EXPECT_FALSE(engine.SetAttemperEngineSink(&second));

  first.SetAnswer("Start", Answer::Refuse);
  EXPECT_FALSE(engine.StartService());
  EXPECT_TRUE(trace.Has(u"Halvik游戏调度引擎外挂服务启动失败", TraceLevel_Exception));
  first.SetAnswer("Start", Answer::Accept);
  // Succeeds without binding again, so a start refused by the sink leaves that sink bound.
  ASSERT_TRUE(engine.StartService());
  // Starting a running engine answers true and adds a warning.
  EXPECT_TRUE(engine.StartService());
  EXPECT_TRUE(trace.Has(u"Halvik游戏调度引擎重复启动，启动操作忽略", TraceLevel_Warning));
  // Puts id 1 on the bound list, so that the read after the restart can show the list was emptied.
  EXPECT_TRUE(engine.OnEventTCPNetworkBind(1, 0));

  EXPECT_TRUE(engine.ConcludeService());
  EXPECT_EQ(first.Calls("Conclude").size(), 1u);
  EXPECT_TRUE(second.Calls().empty());
  // unbound now: a new sink may be bound and the bound list is empty again
  EXPECT_FALSE(engine.OnEventCustom(1, nullptr, 0));
  ASSERT_TRUE(engine.SetAttemperEngineSink(&second));
  ASSERT_TRUE(engine.StartService());
  // Refused although id 1 was bound in the former run: bindings do not outlive a conclude.
  EXPECT_FALSE(engine.OnEventTCPNetworkRead(1, 0, nullptr, 0));
  EXPECT_TRUE(engine.ConcludeService());
  EXPECT_TRUE(engine.ConcludeService());

  // The setters refuse an object that does not answer for the wanted interface in the same way as
  // a null pointer.
  EXPECT_FALSE(engine.SetNetworkEngine(&notASink));
  EXPECT_FALSE(engine.SetNetworkEngine(nullptr));
  EXPECT_FALSE(engine.SetTCPSocketService(nullptr));
}

}  // namespace
