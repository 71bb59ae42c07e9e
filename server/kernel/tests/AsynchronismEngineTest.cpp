/*
 * Checks that records inserted into the asynchronism engine come back to the sink they name, on
 * the engine's own thread and in order. A test registers its recording sinks, starts the engine,
 * inserts, waits on the sink's condition variable and then examines a copy of what was received.
 * The start and conclude fields are read without the lock, after the StartService or
 * ConcludeService call that led to them has returned. Later tests script the sink to refuse, throw
 * or call back into the engine, and a derived engine makes the posting of a notice fail.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CAsynchronismEngine.h"
#include "thread.h"

namespace {

// Records every call, thread-safely; scripted start result and data reaction.
class TestSink : public IAsynchronismEngineSink {
 public:
  struct Data {
    WORD id;
    std::string bytes;
    DWORD thread;
  };
  // Set startResult and throwOnStart before StartService: the sink's mutex guards the reading
  // side, but the tests write them without it.
  bool startResult = true;
  bool throwOnStart = false;
  // Runs on the engine's thread before the record is stored. A hook that throws therefore keeps
  // its record out of the received list and out of WaitFor's count.
  std::function<void(WORD, const std::string&)> onData;

  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IAsynchronismEngineSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IAsynchronismEngineSink, guid, ver);
    return nullptr;
  }
  bool OnAsynchronismEngineStart() override {
    std::lock_guard<std::mutex> guard(mutex_);
    // Counted ahead of the throw, so a start that throws still shows as one start.
    ++starts;
    startThread = GetCurrentThreadId();
    if (throwOnStart) throw 1;
    return startResult;
  }
  bool OnAsynchronismEngineConclude() override {
    std::lock_guard<std::mutex> guard(mutex_);
    ++concludes;
    concludeThread = GetCurrentThreadId();
    return true;
  }
  bool OnAsynchronismEngineData(WORD id, VOID* data, WORD size) override {
    std::string bytes(static_cast<const char*>(data), size);
    // Called before the lock is taken, so a hook may go back into the engine without holding the
    // recorder's mutex, which is not recursive.
    if (onData) onData(id, bytes);
    std::lock_guard<std::mutex> guard(mutex_);
    received.push_back({id, bytes, GetCurrentThreadId()});
    cond_.notify_all();
    return true;
  }
  // The count is a total since the sink was made, not the number of new records. Records that came
  // before the call satisfy it at once; after ten seconds without enough of them the result is
  // false.
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> guard(mutex_);
    return cond_.wait_for(guard, std::chrono::seconds(10), [&] { return received.size() >= count; });
  }
  // Gives a copy, so a test can index it while the engine's thread may still be appending.
  std::vector<Data> Received() {
    std::lock_guard<std::mutex> guard(mutex_);
    return received;
  }

  int starts = 0;
  int concludes = 0;
  DWORD startThread = 0;
  DWORD concludeThread = 0;

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  std::vector<Data> received;
};

// A sink that answers no interface.
class Mute : public IUnknownEx {
 public:
  void Release() override {}
  void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
};

// The string dies when this returns, while delivery may come later, so the engine must have copied
// the bytes by then. The length is cut to a WORD; the longest one used here, 16385, fits.
bool Insert(IAsynchronismEngine& engine, WORD id, std::string bytes, IUnknownEx* sink) {
  return engine.InsertRequest(id, bytes.data(), static_cast<WORD>(bytes.size()), sink);
}

TEST(AsynchronismEngine, FactoryFollowsTheVersionRule) {
  void* face = CreateAsynchronismEngine(IID_IAsynchronismEngine, VER_IAsynchronismEngine);
  ASSERT_NE(face, nullptr);
  // The factory gives a void pointer, so it has to be cast to the very interface that was asked
  // for before it is released.
  static_cast<IAsynchronismEngine*>(face)->Release();
  // Right interface id, other version: null. The next call asks for a different interface id and
  // gets null as well.
  EXPECT_EQ(CreateAsynchronismEngine(IID_IAsynchronismEngine, 0x06020100), nullptr);
  EXPECT_EQ(CreateAsynchronismEngine(IID_IServiceModule, VER_KERNEL), nullptr);
}

// Sinks are declared before the engine: the engine concludes them when it goes.
TEST(AsynchronismEngine, RefusesWhatItCannotDeliver) {
  TestSink sink;
  TestSink stranger;
  Mute mute;
  CAsynchronismEngine engine;
  ASSERT_TRUE(engine.RegisterAsynchronismEngineSink(&sink));
  EXPECT_FALSE(engine.RegisterAsynchronismEngineSink(&mute));
  EXPECT_FALSE(Insert(engine, 1, "early", &sink));  // not running
  ASSERT_TRUE(engine.StartService());

  // The limit lies exactly between these two: 16384 bytes are delivered whole, 16385 are refused
  // at the insert.
  std::string largest(16384, 'a');
  std::string tooLarge(16385, 'b');
  EXPECT_TRUE(Insert(engine, 2, largest, &sink));
  EXPECT_FALSE(Insert(engine, 3, tooLarge, &sink));
  EXPECT_FALSE(Insert(engine, 4, "x", &stranger));  // never registered
  EXPECT_FALSE(Insert(engine, 5, "x", &mute));
  EXPECT_FALSE(engine.InsertRequest(6, largest.data(), 10));  // names no sink
  // Answers true although it names no sink, yet the received list below must hold record 2 alone.
  EXPECT_TRUE(engine.DeferRequest(7, nullptr, 0));
  ASSERT_TRUE(sink.WaitFor(1));
  auto got = sink.Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, 2);
  EXPECT_EQ(got[0].bytes, largest);
  EXPECT_EQ(stranger.starts, 0);
  EXPECT_TRUE(engine.ConcludeService());
  EXPECT_FALSE(Insert(engine, 8, "late", &sink));
}

TEST(AsynchronismEngine, DeliversInOrderOnTheMessageThread) {
  TestSink first;
  TestSink second;
  CAsynchronismEngine engine;
  ASSERT_TRUE(engine.RegisterAsynchronismEngineSink(&first));
  ASSERT_TRUE(engine.RegisterAsynchronismEngineSink(&second));
  ASSERT_TRUE(engine.StartService());
  EXPECT_TRUE(Insert(engine, 11, "one", &first));
  EXPECT_TRUE(Insert(engine, 12, "", &second));
  EXPECT_TRUE(Insert(engine, 13, "three", &first));
  // Order is checked per sink: the first must get 11 and then 13, the second gets 12, an empty
  // record that is delivered like the others.
  ASSERT_TRUE(first.WaitFor(2));
  ASSERT_TRUE(second.WaitFor(1));
  auto a = first.Received();
  auto b = second.Received();
  EXPECT_EQ(a[0].id, 11);
  EXPECT_EQ(a[0].bytes, "one");
  EXPECT_EQ(b[0].id, 12);
  EXPECT_EQ(b[0].bytes, "");
  EXPECT_EQ(a[1].id, 13);
  EXPECT_EQ(a[1].bytes, "three");
  EXPECT_NE(a[0].thread, GetCurrentThreadId());
  // Start, data and conclude reach a sink on one and the same thread, which is not the caller's.
  EXPECT_EQ(a[0].thread, first.startThread);
  tagBurthenInfo info{};
  EXPECT_TRUE(engine.GetBurthenInfo(info));
  EXPECT_EQ(info.dwDataPacketCount, 0u);
  EXPECT_TRUE(engine.ConcludeService());
  EXPECT_EQ(first.concludes, 1);
  EXPECT_EQ(first.concludeThread, first.startThread);
}

TEST(AsynchronismEngine, SinkListRegistrationAndRemoval) {
  TestSink a, b, c;
  CAsynchronismEngine engine;
  EXPECT_TRUE(engine.RegisterAsynchronismEngineSink(&a));
  EXPECT_TRUE(engine.RegisterAsynchronismEngineSink(&b));
  EXPECT_TRUE(engine.RegisterAsynchronismEngineSink(&c));
  EXPECT_FALSE(engine.RegisterAsynchronismEngineSink(&b));  // wherever it stands
  EXPECT_FALSE(engine.RegisterAsynchronismEngineSink(&c));
  // Taking out the middle entry must keep both neighbours in the list: the starts below read 1, 0
  // and 1.
  EXPECT_TRUE(engine.UnRegisterAsynchronismEngineSink(&b));
  EXPECT_FALSE(engine.UnRegisterAsynchronismEngineSink(&b));
  ASSERT_TRUE(engine.StartService());
  EXPECT_EQ(a.starts, 1);
  EXPECT_EQ(b.starts, 0);
  EXPECT_EQ(c.starts, 1);
  EXPECT_FALSE(Insert(engine, 1, "x", &b));
  EXPECT_TRUE(engine.ConcludeService());
  // The list serves the next start.
  ASSERT_TRUE(engine.StartService());
  EXPECT_EQ(a.starts, 2);
  EXPECT_TRUE(Insert(engine, 2, "again", &c));
  ASSERT_TRUE(c.WaitFor(1));
}

TEST(AsynchronismEngine, FailingSinkStartFailsTheStartButStartsTheOthers) {
  TestSink refuses, throws, fine;
  CAsynchronismEngine engine;
  refuses.startResult = false;
  throws.throwOnStart = true;
  // The sink that behaves is registered last, so its single start shows that neither the refusal
  // nor the exception before it ended the round.
  ASSERT_TRUE(engine.RegisterAsynchronismEngineSink(&refuses));
  ASSERT_TRUE(engine.RegisterAsynchronismEngineSink(&throws));
  ASSERT_TRUE(engine.RegisterAsynchronismEngineSink(&fine));
  EXPECT_FALSE(engine.StartService());
  EXPECT_EQ(refuses.starts, 1);
  EXPECT_EQ(throws.starts, 1);
  EXPECT_EQ(fine.starts, 1);
  EXPECT_EQ(fine.concludes, 0);  // no conclude after a failed start
  EXPECT_FALSE(Insert(engine, 1, "x", &fine));
  // Concluding after a failed start succeeds but tells no sink, so a sink that did start cannot
  // count on hearing a conclude.
  EXPECT_TRUE(engine.ConcludeService());
  EXPECT_EQ(fine.concludes, 0);

  refuses.startResult = true;
  throws.throwOnStart = false;
  EXPECT_TRUE(engine.StartService());  // the window is made again
  EXPECT_TRUE(Insert(engine, 2, "now", &fine));
  ASSERT_TRUE(fine.WaitFor(1));
}

TEST(AsynchronismEngine, ConcludeWithoutInsertsAndReentrantInserts) {
  {
    CAsynchronismEngine idle;
    ASSERT_TRUE(idle.StartService());
    EXPECT_TRUE(idle.ConcludeService());
    // A second conclude finds nothing running and still answers true.
    EXPECT_TRUE(idle.ConcludeService());
  }
  TestSink sink;
  TestSink other;
  CAsynchronismEngine engine;
  ASSERT_TRUE(engine.RegisterAsynchronismEngineSink(&sink));
  ASSERT_TRUE(engine.RegisterAsynchronismEngineSink(&other));
  sink.onData = [&](WORD id, const std::string& bytes) {
    if (id == 1) {
      EXPECT_TRUE(Insert(engine, 2, bytes + "+", &sink));  // from the sink: admitted
    }
    if (id == 2) {
      // Unregistering drops a record still waiting for its sink. Done during a delivery,
      // the record cannot be handed over before the sink leaves, however threads run.
      EXPECT_TRUE(Insert(engine, 4, "dropped", &other));
      EXPECT_TRUE(engine.UnRegisterAsynchronismEngineSink(&other));
    }
    if (id == 3) throw 5;  // loses this record only
  };
  ASSERT_TRUE(engine.StartService());
  EXPECT_TRUE(Insert(engine, 1, "a", &sink));
  EXPECT_TRUE(Insert(engine, 3, "lost", &sink));
  // Waits for records 1 and 2. Record 3 may be queued before or after 2, but its hook throws
  // before it is stored, so it cannot disturb the count; record 5 then shows that the engine goes
  // on delivering.
  ASSERT_TRUE(sink.WaitFor(2));
  EXPECT_TRUE(Insert(engine, 5, "z", &sink));
  ASSERT_TRUE(sink.WaitFor(3));
  auto got = sink.Received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].id, 1);
  EXPECT_EQ(got[1].id, 2);
  EXPECT_EQ(got[1].bytes, "a+");
  EXPECT_EQ(got[2].id, 5);
  EXPECT_TRUE(other.Received().empty());
  EXPECT_TRUE(engine.ConcludeService());
}

// An engine whose notices can be made to fail, as when the control window is gone.
class FailingNoticeEngine : public CAsynchronismEngine {
 public:
  bool failNotices = false;

 protected:
  // With the flag set the base is not called: no notice goes out and the insert has to report
  // failure.
  bool PostNotice(WORD wRequestID, IAsynchronismEngineSink* pSink) override {
    return !failNotices && CAsynchronismEngine::PostNotice(wRequestID, pSink);
  }
};

TEST(AsynchronismEngine, ANoticeThatCannotBePostedLosesOnlyItsOwnRecord) {
  TestSink sink;
  FailingNoticeEngine engine;
  ASSERT_TRUE(engine.RegisterAsynchronismEngineSink(&sink));
  // Inserted during a delivery, so the records wait in the queue, whatever threads do.
  sink.onData = [&](WORD id, const std::string&) {
    if (id != 1) return;
    EXPECT_TRUE(Insert(engine, 2, "waits", &sink));
    EXPECT_TRUE(Insert(engine, 3, "waits too", &sink));
    engine.failNotices = true;
    // The engine must take back record 4 itself. Dropping the oldest waiting record would lose 2,
    // and leaving 4 in the queue would let a later notice deliver it. The expected deliveries are
    // 1, 2, 3 and 5.
    EXPECT_FALSE(Insert(engine, 4, "no notice", &sink));
    engine.failNotices = false;
    EXPECT_TRUE(Insert(engine, 5, "after", &sink));
  };
  ASSERT_TRUE(engine.StartService());
  ASSERT_TRUE(Insert(engine, 1, "first", &sink));
  ASSERT_TRUE(sink.WaitFor(4));
  auto got = sink.Received();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].id, 2);
  EXPECT_EQ(got[1].bytes, "waits");
  EXPECT_EQ(got[2].id, 3);
  EXPECT_EQ(got[2].bytes, "waits too");
  EXPECT_EQ(got[3].id, 5);
  EXPECT_EQ(got[3].bytes, "after");
  EXPECT_TRUE(engine.ConcludeService());
}

}  // namespace
