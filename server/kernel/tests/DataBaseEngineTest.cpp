/*
 * Drives CDataBaseEngine from the host's side with a sink that records what reaches it. The test
 * thread sets the sink, starts the service and posts requests, controls and timers; the engine's
 * worker hands them to the sink in posting order, until ConcludeService ends the run. The record
 * list is shared by both threads under a mutex, and WaitFor lets a test block until enough calls
 * have arrived before it looks at them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CDataBaseEngine.h"
#include "RecordingTraceService.h"
#include "thread.h"

namespace {

// A host's database sink that records what reaches it.
class RecordingDataBaseSink : public IDataBaseEngineSink {
 public:
  struct Call {
    std::string op;
    // context also holds the parameter of a Timer record.
    DWORD id = 0, context = 0;
    std::vector<BYTE> data;
    DWORD threadId = 0;
  };

  // The sinks are locals of the tests, so Release must not delete them.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IDataBaseEngineSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IDataBaseEngineSink, guid, ver);
    return nullptr;
  }
  bool OnDataBaseEngineStart(IUnknownEx*) override {
    Record({"Start", 0, 0, {}});
    return startAnswer;
  }
  bool OnDataBaseEngineConclude(IUnknownEx*) override { return Record({"Conclude", 0, 0, {}}); }
  bool OnDataBaseEngineTimer(DWORD id, DWORD param) override { return Record({"Timer", id, param, {}}); }
  bool OnDataBaseEngineControl(WORD id, VOID* data, WORD size) override {
    return Record({"Control", id, 0, Bytes(data, size)});
  }
  bool OnDataBaseEngineRequest(WORD id, DWORD context, VOID* data, WORD size) override {
    // Recorded before the hook runs, so a request whose hook throws still appears. The hook runs
    // with the mutex free, so a sleeping one does not block WaitFor or Calls.
    Record({"Request", id, context, Bytes(data, size)});
    if (onRequest) onRequest(id);
    return true;
  }

  // Waits for at least n calls. The predicate also covers calls that came in before the wait
  // began, and after 10 seconds without enough of them false comes back.
  bool WaitFor(std::size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cond_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_.size() >= n; });
  }
  // Returns a copy, so that the caller can walk it while the worker still appends.
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
  }

  // Neither this nor onRequest is guarded by the mutex; the tests set them while no worker is
  // running.
  bool startAnswer = true;
  std::function<void(WORD)> onRequest;

 private:
  static std::vector<BYTE> Bytes(VOID* data, WORD size) {
    BYTE* p = static_cast<BYTE*>(data);
    // A null pointer with size 0 gives an empty range.
    return std::vector<BYTE>(p, p + size);
  }
  bool Record(Call call) {
    // Taken on the calling thread, which is how a test tells the host's thread from the worker.
    call.threadId = GetCurrentThreadId();
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(std::move(call));
    cond_.notify_all();
    return true;
  }
  std::mutex mutex_;
  std::condition_variable cond_;
  std::vector<Call> calls_;
};

class NotASink : public IUnknownEx {
 public:
  void Release() override {}
  void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
};

}  // namespace

TEST(DataBaseEngine, FactoryAndFaces) {
  auto* engine = static_cast<IDataBaseEngine*>(CreateDataBaseEngine(IID_IDataBaseEngine, 0x06010000));
  ASSERT_NE(engine, nullptr);
  EXPECT_NE(engine->QueryInterface(IID_IQueueServiceSink, VER_KERNEL), nullptr);
  EXPECT_EQ(engine->QueryInterface(IID_IUnknownEx, VER_KERNEL), static_cast<void*>(static_cast<IUnknownEx*>(engine)));
  EXPECT_EQ(engine->QueryInterface(IID_IDataBaseEngine, 0x06020100), nullptr);
  engine->Release();
  EXPECT_EQ(CreateDataBaseEngine(IID_IQueueService, VER_KERNEL), nullptr);
}

TEST(DataBaseEngine, SinkSettingTakesOnlyTheFirst) {
  RecordingTraceService trace;
  CDataBaseEngine engine;
  RecordingDataBaseSink first, second, third;
  IUnknownEx* sinks[] = {&first, &second, &third};
  EXPECT_TRUE(engine.SetDataBaseEngineSink(sinks, 3));
  ASSERT_TRUE(engine.StartService());
  ASSERT_TRUE(engine.PostDataBaseRequest(1, 2, nullptr, 0));
  ASSERT_TRUE(first.WaitFor(2));
  // Stopped before the other two sinks are examined, so that a late delivery to them could not be
  // missed.
  engine.ConcludeService();
  EXPECT_TRUE(second.Calls().empty());
  EXPECT_TRUE(third.Calls().empty());

  NotASink stranger;
  EXPECT_FALSE(engine.SetDataBaseEngineSink(&stranger));
  EXPECT_TRUE(trace.Has(u"棋牌数据库引擎外挂服务接口获取失败，挂接操作失败", TraceLevel_Exception));
  EXPECT_FALSE(engine.SetDataBaseEngineSink(static_cast<IUnknownEx*>(nullptr)));
}

TEST(DataBaseEngine, StartRules) {
  RecordingTraceService trace;
  CDataBaseEngine engine;
  EXPECT_FALSE(engine.PostDataBaseRequest(1, 1, nullptr, 0));  // never started
  EXPECT_FALSE(engine.StartService());
  EXPECT_TRUE(trace.Has(u"棋牌数据库引擎外挂服务不存在", TraceLevel_Exception));

  RecordingDataBaseSink sink;
  ASSERT_TRUE(engine.SetDataBaseEngineSink(&sink));
  ASSERT_TRUE(engine.StartService());
  // A second start answers true and leaves a warning in the trace.
  EXPECT_TRUE(engine.StartService());
  EXPECT_TRUE(trace.Has(u"棋牌数据库引擎重复启动，启动操作忽略", TraceLevel_Warning));
  EXPECT_TRUE(engine.ConcludeService());
  EXPECT_EQ(sink.Calls().back().op, "Conclude");

  // The same message was traced earlier in this test; without clearing, the check below would pass
  // on the old line.
  trace.Clear();
  EXPECT_FALSE(engine.StartService());  // the sink must be set again
  EXPECT_TRUE(trace.Has(u"棋牌数据库引擎外挂服务不存在", TraceLevel_Exception));
}

TEST(DataBaseEngine, AFailedSinkStartLeavesNothingRunning) {
  RecordingTraceService trace;
  CDataBaseEngine engine;
  RecordingDataBaseSink sink;
  sink.startAnswer = false;
  ASSERT_TRUE(engine.SetDataBaseEngineSink(&sink));
  EXPECT_FALSE(engine.StartService());
  EXPECT_TRUE(trace.Has(u"棋牌数据库引擎外挂服务启动失败", TraceLevel_Exception));
  EXPECT_FALSE(engine.IsRunning());
  EXPECT_EQ(engine.GetThreadID(), 0u);                          // the worker is gone
  EXPECT_FALSE(engine.PostDataBaseRequest(1, 1, nullptr, 0));  // and nothing is taken
  sink.startAnswer = true;
  // The sink was not set again: a refused start keeps it, whereas a conclude drops it, as
  // StartRules shows.
  ASSERT_TRUE(engine.StartService());
  EXPECT_NE(engine.GetThreadID(), 0u);
}

TEST(DataBaseEngine, RecordsArriveInOrderOnTheWorkerWithTheirSizes) {
  CDataBaseEngine engine;
  RecordingDataBaseSink sink;
  ASSERT_TRUE(engine.SetDataBaseEngineSink(&sink));
  ASSERT_TRUE(engine.StartService());
  std::vector<BYTE> big(16376, 0x5A);
  BYTE small[3] = {1, 2, 3};
  // 16376 bytes is the largest request taken. A five-byte request is traced as 13 bytes further
  // down, so eight go in front, and 16376 + 8 = 16384.
  EXPECT_TRUE(engine.PostDataBaseRequest(9, 0xAABBCCDD, big.data(), WORD(big.size())));
  // One byte more is refused outright and not cut short, so it adds nothing to the five calls
  // counted below.
  EXPECT_FALSE(engine.PostDataBaseRequest(9, 1, big.data(), WORD(big.size() + 1)));
  EXPECT_TRUE(engine.PostDataBaseControl(4, nullptr, 0));
  EXPECT_FALSE(engine.PostDataBaseControl(4, big.data(), 16383));
  EXPECT_TRUE(engine.PostDataBaseTimer(11, 22));
  EXPECT_TRUE(engine.PostDataBaseRequest(10, 7, small, sizeof small));
  small[0] = 99;  // the engine copied the data
  ASSERT_TRUE(sink.WaitFor(5));
  auto calls = sink.Calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1].op, "Request");
  EXPECT_EQ(calls[1].id, 9u);
  EXPECT_EQ(calls[1].context, 0xAABBCCDDu);
  EXPECT_EQ(calls[1].data, big);
  EXPECT_EQ(calls[2].op, "Control");
  EXPECT_EQ(calls[2].data.size(), 0u);
  EXPECT_EQ(calls[3].op, "Timer");
  EXPECT_EQ(calls[3].id, 11u);
  EXPECT_EQ(calls[3].context, 22u);
  EXPECT_EQ(calls[4].data, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(calls[0].threadId, GetCurrentThreadId());  // start runs on the host's thread
  // One worker delivers these four records, which is what keeps the posting order.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(calls[i].threadId, engine.GetThreadID());
  EXPECT_NE(engine.GetThreadID(), GetCurrentThreadId());
}

TEST(DataBaseEngine, AThrowingSinkLosesOnlyThatRecord) {
  RecordingTraceService trace;
  CDataBaseEngine engine;
  RecordingDataBaseSink sink;
  sink.onRequest = [](WORD id) {
    if (id == 1) throw std::runtime_error("boom");
  };
  ASSERT_TRUE(engine.SetDataBaseEngineSink(&sink));
  ASSERT_TRUE(engine.StartService());
  BYTE data[5] = {};
  ASSERT_TRUE(engine.PostDataBaseRequest(1, 0, data, sizeof data));
  ASSERT_TRUE(engine.PostDataBaseRequest(2, 0, data, sizeof data));
  // Start plus two requests. The second can only arrive if the worker outlived the exception from
  // the first.
  ASSERT_TRUE(sink.WaitFor(3));
  engine.ConcludeService();
  int lines = 0;
  for (const auto& line : trace.Lines())
    if (line.text.find(u"捕获异常") != std::u16string::npos) {
      ++lines;
      // The 3 is not the request's id, which was 1, and 13 is the five data bytes plus eight.
      EXPECT_EQ(line.text, u"数据库引擎：wIdentifier=3 wDataSize=13 捕获异常！");
      EXPECT_EQ(line.level, TraceLevel_Exception);
    }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(sink.Calls()[2].id, 2u);
}

// A stop delivers what was posted before it: the host's last writes are not dropped.
TEST(DataBaseEngine, AStopDeliversEveryRecordPostedBeforeIt) {
  CDataBaseEngine engine;
  RecordingDataBaseSink sink;
  // Slows the sink to at least 120 ms for six requests, so that the stop finds records still
  // queued.
  sink.onRequest = [](WORD) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  ASSERT_TRUE(engine.SetDataBaseEngineSink(&sink));
  ASSERT_TRUE(engine.StartService());
  for (WORD id = 1; id <= 6; ++id) ASSERT_TRUE(engine.PostDataBaseRequest(id, 0, nullptr, 0));
  EXPECT_TRUE(engine.ConcludeService());
  std::vector<DWORD> delivered;
  for (const auto& call : sink.Calls())
    if (call.op == "Request") delivered.push_back(call.id);
  EXPECT_EQ(delivered, (std::vector<DWORD>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(sink.Calls().back().op, "Conclude");
}

// A worker stuck waiting for a lost link does not hold a stop past its time limit: the
// limit is traced, the waits are given up, and the records behind it still reach the sink.
TEST(DataBaseEngine, AStopPastItsTimeLimitIsTracedAndGivesUpTheWaits) {
  RecordingTraceService trace;
  CDataBaseEngine engine;
  engine.SetConcludeTimeLimit(300);
  RecordingDataBaseSink sink;
  // Written on the worker and read on the test thread.
  std::atomic<bool> gaveUp{false};
  sink.onRequest = [&](WORD id) {
    // Only the first request waits; the two behind it are the 2 records named in the trace.
    if (id != 1) return;
    // As a database object waiting to reconnect: until the engine gives up (at most 30 s).
    for (int i = 0; i < 3000 && !CDataBaseEngine::IsGivingUpOnThisThread(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gaveUp = CDataBaseEngine::IsGivingUpOnThisThread();
  };
  ASSERT_TRUE(engine.SetDataBaseEngineSink(&sink));
  ASSERT_TRUE(engine.StartService());
  for (WORD id = 1; id <= 3; ++id) ASSERT_TRUE(engine.PostDataBaseRequest(id, 0, nullptr, 0));
  auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(engine.ConcludeService());
  // Under the 30 second cap of the hook's loop, 3000 turns of 10 ms, so passing means that the
  // giving up ended the wait and not the cap.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_TRUE(gaveUp.load());
  EXPECT_TRUE(trace.Has(u"数据库引擎：停止时 300 毫秒内未能处理完请求，还有 2 个记录，不再等待数据库连接恢复",
                        TraceLevel_Exception));
  std::vector<DWORD> delivered;
  for (const auto& call : sink.Calls())
    if (call.op == "Request") delivered.push_back(call.id);
  EXPECT_EQ(delivered, (std::vector<DWORD>{1, 2, 3}));
  EXPECT_FALSE(CDataBaseEngine::IsGivingUpOnThisThread());  // only the engine's worker is told
}
