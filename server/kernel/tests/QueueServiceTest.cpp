// Queue service and event poster: order across producers, limits, stop and restart.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "CQueueService.h"
#include "CQueueServiceEvent.h"
#include "sync.h"

namespace {

// Records what the worker delivers; optionally throws on one identifier.
class RecordingQueueSink : public IQueueServiceSink {
 public:
  // Holds its own copy of the bytes, so the test thread can read them after the sink call has
  // returned.
  struct Record {
    WORD id;
    std::vector<BYTE> data;
    WORD size;
  };
  void Release() override {}
  // Any interface other than the two named gives nullptr; PosterLimitsAndRecords relies on that to
  // offer the poster an object that is not a queue.
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IQueueServiceSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IQueueServiceSink, guid, ver);
    return nullptr;
  }
  void OnQueueServiceSink(WORD id, VOID* data, WORD size) override {
    // Runs before the lock is taken and before the waiting flag is asked for, so a record the hook
    // adds is already counted for the current one.
    if (onRecord) onRecord(id);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      // Has to be asked here, on the worker, because other threads are told no.
      waiting_.push_back(CQueueService::CallerHasRecordsWaiting());
      Record r{id, {}, size};
      if (size > 0) r.data.assign(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
      records_.push_back(r);
    }
    // Posted after the record is stored, so a thread woken by it finds the record. It also
    // precedes the throw, so a record that makes the sink throw still counts in WaitFor.
    arrived_.Post(1);
    if (id == throwOn) throw 1;
  }
  // Waits for n further records, not for a total: each success uses up one arrival, so after
  // WaitFor(3) a fourth record needs WaitFor(1). The 10 second limit applies to each arrival
  // separately.
  bool WaitFor(size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (!arrived_.Wait(10000)) return false;
    return true;
  }
  std::vector<Record> Records() {
    std::lock_guard<std::mutex> guard(mutex_);
    return records_;
  }
  // What the worker told, at each record, of further records waiting for it.
  std::vector<bool> Waiting() {
    std::lock_guard<std::mutex> guard(mutex_);
    return waiting_;
  }
  // The default is an identifier no test here posts. The worker reads this field without a lock,
  // so set it before adding the record it concerns.
  WORD throwOn = 0xFFFF;
  std::function<void(WORD)> onRecord;  // called on the worker before a record is kept

 private:
  std::mutex mutex_;
  std::vector<Record> records_;
  std::vector<bool> waiting_;
  win32::Semaphore arrived_;
};

IUnknownEx* Unknown(IUnknownEx* p) { return p; }

// The sink is declared after the queue and is therefore destroyed first. TearDown has to stop the
// worker before that, or it could call a sink that is gone.
struct QueueFixture : ::testing::Test {
  CQueueService queue;
  RecordingQueueSink sink;
  // A failed ASSERT in here leaves only this helper; the calling test carries on with the failure
  // recorded.
  void Start() {
    ASSERT_TRUE(queue.SetQueueServiceSink(&sink));
    ASSERT_TRUE(queue.StartService());
  }
  void TearDown() override { queue.ConcludeService(); }
};

TEST_F(QueueFixture, ProducersKeepTheirOrderAndEveryRecordArrives) {
  Start();
  constexpr int kThreads = 3, kEach = 500;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([this, t] {
      // The loop variable changes right after the call, so AddToQueue must have copied the bytes
      // by the time it returns.
      for (DWORD i = 0; i < kEach; ++i) ASSERT_TRUE(queue.AddToQueue(WORD(10 + t), &i, sizeof(i)));
    });
  for (auto& p : producers) p.join();
  ASSERT_TRUE(sink.WaitFor(kThreads * kEach));
  std::vector<DWORD> next(kThreads, 0);
  for (const auto& r : sink.Records()) {
    ASSERT_EQ(r.size, 4);
    DWORD value;
    std::memcpy(&value, r.data.data(), 4);
    // Order is promised per producer only, so each has its own counter and the three may
    // interleave freely. A lost value 4 would show up as 5 arriving where 4 is expected.
    EXPECT_EQ(value, next[r.id - 10]++);
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], DWORD(kEach));
}

TEST_F(QueueFixture, EmptyAndOversizedRecordsAndAThrowingSink) {
  Start();
  sink.throwOn = 5;
  std::vector<BYTE> big(QUEUE_RECORD_BUFFER + 1, 0xAB);
  // A null pointer is accepted with size 0; with a size above 0 it is refused, as
  // AFailedAppendIsReported shows. The arrival of records 6 and 7 proves that the worker outlives
  // the exception.
  ASSERT_TRUE(queue.AddToQueue(5, nullptr, 0));  // the sink throws on this one
  EXPECT_FALSE(queue.AddToQueue(6, big.data(), WORD(big.size())));  // larger than the worker's buffer
  ASSERT_TRUE(queue.AddToQueue(6, big.data(), QUEUE_RECORD_BUFFER));
  BYTE one = 9;
  ASSERT_TRUE(queue.AddToQueue(7, &one, 1));
  ASSERT_TRUE(sink.WaitFor(3));
  auto records = sink.Records();
  // Three and not four: the refused record leaves no trace in the queue.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].id, 5);
  EXPECT_EQ(records[0].size, 0);
  EXPECT_EQ(records[1].id, 6);
  EXPECT_EQ(records[1].size, QUEUE_RECORD_BUFFER);
  EXPECT_EQ(records[2].id, 7);
  EXPECT_EQ(records[2].data, std::vector<BYTE>{9});
}

TEST_F(QueueFixture, AFailedAppendIsReported) {
  Start();
  std::vector<BYTE> huge(0xFFFF, 1);  // more than one queue record can hold
  EXPECT_FALSE(queue.AddToQueue(1, huge.data(), 0xFFFF));
  EXPECT_FALSE(queue.AddToQueue(1, nullptr, 4));
  tagBurthenInfo info{};
  EXPECT_TRUE(queue.GetBurthenInfo(info));
  EXPECT_EQ(info.dwDataPacketCount, 0u);
}

TEST_F(QueueFixture, AFloodsBufferIsFreedOnceDrained) {
  std::vector<BYTE> record(16000, 3);
  // The worker is not running yet, so all 200 records, 3,200,000 data bytes, pile up and force the
  // buffer to grow.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(queue.AddToQueue(1, record.data(), WORD(record.size())));
  tagBurthenInfo info{};
  queue.GetBurthenInfo(info);
  // Without this the zero checked below would prove nothing, since the buffer might never have
  // passed the size that is kept.
  ASSERT_GT(info.dwBufferSize, CQueueService::kKeptBufferSize);
  Start();
  ASSERT_TRUE(sink.WaitFor(200));
  queue.GetBurthenInfo(info);
  // WaitFor can return while the worker is still inside the last sink call, so the large buffer
  // must be given up before that record is delivered, not after.
  EXPECT_EQ(info.dwBufferSize, 0u);
  // An everyday load keeps its buffer.
  ASSERT_TRUE(queue.AddToQueue(2, record.data(), 100));
  ASSERT_TRUE(sink.WaitFor(1));
  queue.GetBurthenInfo(info);
  EXPECT_GT(info.dwBufferSize, 0u);
}

TEST_F(QueueFixture, RecordsAddedWhileStoppedAreAllDeliveredAfterStartInOrder) {
  for (DWORD i = 0; i < 3; ++i) ASSERT_TRUE(queue.AddToQueue(WORD(i), &i, 4));
  Start();
  // The start itself must set the worker going on the backlog, because nothing is added that could
  // wake it.
  ASSERT_TRUE(sink.WaitFor(3));  // without a further record
  DWORD four = 3;
  ASSERT_TRUE(queue.AddToQueue(3, &four, 4));
  ASSERT_TRUE(sink.WaitFor(1));
  auto records = sink.Records();
  ASSERT_EQ(records.size(), 4u);
  for (WORD i = 0; i < 4; ++i) EXPECT_EQ(records[i].id, i);
}

// The worker tells its sink whether more records wait behind the current one: later ones
// of its batch, or one added meanwhile; the last one, and any other thread, hear no.
TEST_F(QueueFixture, TheWorkerTellsWhetherMoreRecordsWaitBehindTheCurrentOne) {
  EXPECT_FALSE(CQueueService::CallerHasRecordsWaiting());
  // The hook adds to the queue from the worker's own thread, so the worker must not hold the
  // queue's lock while it calls the sink.
  sink.onRecord = [this](WORD id) {
    if (id == 10) {
      DWORD more = 11;
      ASSERT_TRUE(queue.AddToQueue(11, &more, 4));
    }
  };
  for (DWORD i = 0; i < 4; ++i) ASSERT_TRUE(queue.AddToQueue(WORD(i), &i, 4));
  Start();
  // All four must have been recorded before 10 is added, or record 3 could see it waiting and
  // answer true.
  ASSERT_TRUE(sink.WaitFor(4));  // one batch: taken while the worker was stopped
  DWORD ten = 10;
  ASSERT_TRUE(queue.AddToQueue(10, &ten, 4));
  ASSERT_TRUE(sink.WaitFor(2));
  // In order of arrival: 0, 1 and 2 have others behind them, 3 is the last of its batch, 10 has
  // the 11 its hook added, and 11 has nothing.
  EXPECT_EQ(sink.Waiting(), (std::vector<bool>{true, true, true, false, true, false}));
  EXPECT_FALSE(CQueueService::CallerHasRecordsWaiting());
}

TEST_F(QueueFixture, ConcludeDropsWaitingRecordsAndUnbinds) {
  DWORD v = 1;
  ASSERT_TRUE(queue.AddToQueue(1, &v, 4));
  // Bound without a start, so the empty sink at the end shows that concluding dropped both the
  // waiting record and this binding.
  ASSERT_TRUE(queue.SetQueueServiceSink(&sink));
  EXPECT_TRUE(queue.ConcludeService());
  EXPECT_TRUE(queue.ConcludeService());  // harmless
  tagBurthenInfo info{};
  queue.GetBurthenInfo(info);
  EXPECT_EQ(info.dwDataPacketCount, 0u);
  // Restarted without a sink: records are taken and dropped, nothing arrives.
  ASSERT_TRUE(queue.StartService());
  EXPECT_EQ(queue.GetThreadHandle() != nullptr, true);
  queue.ConcludeService();
  EXPECT_EQ(queue.GetThreadHandle(), nullptr);
  EXPECT_TRUE(sink.Records().empty());
  EXPECT_FALSE(queue.SetQueueServiceSink(nullptr));
}

// A sink that stops its own queue from inside a call: the worker ends after that record.
class StoppingSink : public RecordingQueueSink {
 public:
  CQueueService* queue = nullptr;
  // Here ConcludeService is called on the worker itself, so it must not wait for that thread to
  // end. The stop comes before the record is kept; once WaitFor returns, the queue has therefore
  // already been told to stop, and the IsRunning check does not race.
  void OnQueueServiceSink(WORD id, VOID* data, WORD size) override {
    if (id == 66) queue->ConcludeService();
    RecordingQueueSink::OnQueueServiceSink(id, data, size);
  }
};

TEST(QueueService, ASinkMayStopItsOwnQueue) {
  CQueueService queue;
  StoppingSink sink;
  sink.queue = &queue;
  ASSERT_TRUE(queue.SetQueueServiceSink(&sink));
  ASSERT_TRUE(queue.StartService());
  ASSERT_TRUE(queue.AddToQueue(66, nullptr, 0));
  ASSERT_TRUE(sink.WaitFor(1));
  EXPECT_FALSE(queue.IsRunning());
  // Restart works once the old worker has gone.
  ASSERT_TRUE(queue.SetQueueServiceSink(&sink));
  ASSERT_TRUE(queue.StartService());
  ASSERT_TRUE(queue.AddToQueue(67, nullptr, 0));
  ASSERT_TRUE(sink.WaitFor(1));
  // The sink still holds record 66 from the first run, so only the last entry is of interest.
  EXPECT_EQ(sink.Records().back().id, 67);
  // The sink is destroyed before the queue, so the worker has to be stopped while both still
  // exist.
  EXPECT_TRUE(queue.ConcludeService());
}

TEST_F(QueueFixture, PosterLimitsAndRecords) {
  Start();
  CQueueServiceEvent poster;
  EXPECT_FALSE(poster.PostTimerEvent(1, 2));  // unbound
  EXPECT_FALSE(poster.SetQueueService(&sink));  // no IQueueService there
  ASSERT_TRUE(poster.SetQueueService(Unknown(&queue)));
  // A refused object leaves the earlier binding in force; the posts below depend on it.
  EXPECT_FALSE(poster.SetQueueService(&sink));  // binding kept
  std::vector<BYTE> data(16384, 0x5A);
  // Each pair sits on either side of the limit. Event head and data together may fill 16384 bytes:
  // 2 + 16382 for control, 8 + 16376 for request and socket read, 12 + 16372 for network read.
  struct Case {
    const char* what;
    bool posted;
    bool (*post)(CQueueServiceEvent&, const BYTE*);
  } cases[] = {
      {"control 16382", true, [](CQueueServiceEvent& p, const BYTE* d) { return p.PostControlEvent(7, d, 16382); }},
      {"control 16383", false, [](CQueueServiceEvent& p, const BYTE* d) { return p.PostControlEvent(7, d, 16383); }},
      {"request 16376", true, [](CQueueServiceEvent& p, const BYTE* d) { return p.PostRequestEvent(8, 9, d, 16376); }},
      {"request 16377", false, [](CQueueServiceEvent& p, const BYTE* d) { return p.PostRequestEvent(8, 9, d, 16377); }},
      {"socket read 16376", true, [](CQueueServiceEvent& p, const BYTE* d) { return p.PostSocketReadEvent(1, 2, d, 16376); }},
      {"socket read 16377", false, [](CQueueServiceEvent& p, const BYTE* d) { return p.PostSocketReadEvent(1, 2, d, 16377); }},
      {"network read 16372", true, [](CQueueServiceEvent& p, const BYTE* d) { return p.PostNetworkReadEvent(1, 2, d, 16372); }},
      {"network read 16373", false, [](CQueueServiceEvent& p, const BYTE* d) { return p.PostNetworkReadEvent(1, 2, d, 16373); }},
  };
  size_t expected = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.post(poster, data.data()), c.posted) << c.what;
    // The bool adds 1 for each accepted post, 4 in all, and the refused ones must not reach the
    // sink.
    expected += c.posted;
  }
  ASSERT_TRUE(sink.WaitFor(expected));
  auto records = sink.Records();
  ASSERT_EQ(records.size(), expected);
  EXPECT_EQ(records[0].id, EVENT_CONTROL);
  EXPECT_EQ(records[0].size, 16384);
  EXPECT_EQ(records[1].id, EVENT_REQUEST);
  EXPECT_EQ(records[1].size, 16384);
  EXPECT_EQ(records[2].id, EVENT_TCP_SOCKET_READ);
  EXPECT_EQ(records[3].id, EVENT_TCP_NETWORK_READ);
  EXPECT_EQ(records[3].size, 16384);

  // Null releases the binding although the result is false, as the two refused posts after it
  // show.
  EXPECT_FALSE(poster.SetQueueService(nullptr));
  EXPECT_FALSE(poster.PostControlEvent(1, nullptr, 0));
  EXPECT_FALSE(poster.PostNetworkBindEvent(1, 2));
}

// Workers post through one poster at the same time: every record arrives whole, in
// each thread's order.
TEST_F(QueueFixture, PostsOfSeveralThreadsThroughOnePosterArriveWhole) {
  Start();
  CQueueServiceEvent poster;
  ASSERT_TRUE(poster.SetQueueService(Unknown(&queue)));
  constexpr int kThreads = 4, kEach = 400;
  constexpr WORD kSize = 700;
  // The value depends on thread, record and position, so bytes mixed in from another post are
  // noticed. Thread 1, record 2, position 3 gives 31 + 14 + 3 = 48.
  auto pattern = [](DWORD thread, DWORD i, WORD at) { return BYTE(thread * 31 + i * 7 + at); };
  std::vector<std::thread> posters;
  for (DWORD t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      std::vector<BYTE> data(kSize);
      for (DWORD i = 0; i < kEach; ++i) {
        // The same vector is refilled for every record, so a post that kept the pointer and did
        // not copy would deliver later bytes.
        for (WORD at = 0; at < kSize; ++at) data[at] = pattern(t, i, at);
        // Thread and record number travel as socket ID and command, which lets the check rebuild
        // the pattern from the record alone.
        ASSERT_TRUE(poster.PostNetworkReadEvent(t, i, data.data(), kSize));
      }
    });
  for (auto& p : posters) p.join();
  ASSERT_TRUE(sink.WaitFor(kThreads * kEach));
  std::vector<DWORD> next(kThreads, 0);
  for (const auto& r : sink.Records()) {
    ASSERT_EQ(r.id, EVENT_TCP_NETWORK_READ);
    ASSERT_EQ(r.size, sizeof(tagNetworkReadEvent) + kSize);
    tagNetworkReadEvent head{};
    std::memcpy(&head, r.data.data(), sizeof(head));
    // Fatal because the value is used as an index into next just below.
    ASSERT_LT(head.dwSocketID, DWORD(kThreads));
    EXPECT_EQ(head.wDataSize, kSize);
    EXPECT_EQ(head.dwCommand, next[head.dwSocketID]);
    bool whole = true;
    for (WORD at = 0; at < kSize; ++at)
      whole = whole && r.data[sizeof(head) + at] == pattern(head.dwSocketID, head.dwCommand, at);
    EXPECT_TRUE(whole) << "thread " << head.dwSocketID << " record " << head.dwCommand;
    ++next[head.dwSocketID];
  }
  for (DWORD t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], DWORD(kEach));
  EXPECT_FALSE(poster.SetQueueService(nullptr));
}

TEST_F(QueueFixture, FixedRecordBytes) {
  Start();
  CQueueServiceEvent poster;
  ASSERT_TRUE(poster.SetQueueService(Unknown(&queue)));
  const BYTE ab[2] = {0xA, 0xB};
  ASSERT_TRUE(poster.PostTimerEvent(0x11223344, 0x55667788));
  ASSERT_TRUE(poster.PostControlEvent(0x0102, ab, 2));
  ASSERT_TRUE(poster.PostRequestEvent(0x0304, 0x05060708, ab, 2));
  ASSERT_TRUE(poster.PostSocketReadEvent(0x0A0B, MakeCommand(1, 2), ab, 2));
  ASSERT_TRUE(poster.PostSocketShutEvent(0x0C0D, 3));
  ASSERT_TRUE(poster.PostSocketLinkEvent(0x0E0F, -2));
  ASSERT_TRUE(poster.PostNetworkBindEvent(0x00010002, 0x7F000001));
  ASSERT_TRUE(poster.PostNetworkReadEvent(0x00010002, MakeCommand(3, 4), ab, 2));
  ASSERT_TRUE(poster.PostNetworkShutEvent(0x00010002, 0x7F000001, 0x12345678));
  ASSERT_TRUE(sink.WaitFor(9));
  using B = std::vector<BYTE>;
  // Fixes the memory layout of each event byte by byte, low byte first: 0x11223344 becomes 44 33
  // 22 11. Gaps between fields must be zero, as after 04 03 in the request record, so leftover
  // memory would fail the comparison. In the read events the data size comes first, then the
  // socket and the command, with the data directly behind.
  B expected[] = {
      {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55},
      {0x02, 0x01, 0xA, 0xB},
      {0x04, 0x03, 0, 0, 0x08, 0x07, 0x06, 0x05, 0xA, 0xB},
      {2, 0, 0x0B, 0x0A, 1, 0, 2, 0, 0xA, 0xB},
      {0x0D, 0x0C, 3, 0},
      {0xFE, 0xFF, 0xFF, 0xFF, 0x0F, 0x0E, 0, 0},
      {2, 0, 1, 0, 1, 0, 0, 0x7F},
      {2, 0, 0, 0, 2, 0, 1, 0, 3, 0, 4, 0, 0xA, 0xB},
      {2, 0, 1, 0, 1, 0, 0, 0x7F, 0x78, 0x56, 0x34, 0x12},
  };
  WORD ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto records = sink.Records();
  ASSERT_EQ(records.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(records[i].id, ids[i]);
    EXPECT_EQ(records[i].data, expected[i]) << "record " << i;
  }
}

}  // namespace
