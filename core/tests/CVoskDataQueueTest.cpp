/*
 * Checks the byte queue as a strict first-in-first-out store while its ring buffer wraps, fills
 * exactly, grows and takes back an insert. The fixed cases steer the read and write positions to
 * chosen offsets by picking record sizes, counting the 4-byte head stored with each record. The
 * model tests then run seeded random traffic beside a std::deque and compare contents and
 * counters. Load and ExpectNext are the shared probes; ExpectNext consumes the record it checks.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "CVoskDataQueue.h"

namespace {

tagBurthenInfo Load(const CVoskDataQueue& q) {
  tagBurthenInfo info{};
  q.GetBurthenInfo(info);
  return info;
}

// Consecutive values from the seed, wrapping at 256, so a shifted or swapped record shows up in
// the comparison.
std::vector<BYTE> Bytes(std::size_t n, BYTE seed) {
  std::vector<BYTE> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = BYTE(seed + i);
  return v;
}

// Takes the oldest record and checks it is (id, data).
void ExpectNext(CVoskDataQueue& q, WORD id, const std::vector<BYTE>& data) {
  // Larger than the 0xFFFF passed as capacity, so no record can be dropped for lack of room. A
  // failed ASSERT below leaves only this helper; the calling test goes on.
  std::vector<BYTE> out(70000);
  tagDataHead head{};
  ASSERT_TRUE(q.DistillData(head, out.data(), 0xFFFF));
  EXPECT_EQ(head.wIdentifier, id);
  ASSERT_EQ(head.wDataSize, data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
}

}  // namespace

TEST(DataQueue, HeadIsTheLittleEndianWordIdAndSize) {
  CVoskDataQueue q;
  auto data = Bytes(16, 1);
  ASSERT_TRUE(q.InsertData(3, data.data(), 16));
  tagDataHead head{};
  // The stored head reads back as the record layout 10 00 03 00.
  ASSERT_TRUE(q.DistillData(head, Bytes(16, 0).data(), 16));
  // Size comes first: 16 is 0x0010, stored as 10 00, then identifier 3 as 03 00.
  const BYTE* raw = reinterpret_cast<const BYTE*>(&head);
  EXPECT_EQ(raw[0], 0x10);
  EXPECT_EQ(raw[1], 0x00);
  EXPECT_EQ(raw[2], 0x03);
  EXPECT_EQ(raw[3], 0x00);
}

TEST(DataQueue, EmptyQueueLeavesTheCallersHeadAlone) {
  CVoskDataQueue q;
  // Values no insert here produced, so any write to the head would be noticed.
  tagDataHead head{7, 9};
  BYTE buf[4];
  EXPECT_FALSE(q.DistillData(head, buf, sizeof(buf)));
  EXPECT_EQ(head.wDataSize, 7);
  EXPECT_EQ(head.wIdentifier, 9);
}

TEST(DataQueue, FirstInsertAllocatesTenTimesTheNeed) {
  CVoskDataQueue q;
  ASSERT_TRUE(q.InsertData(1, Bytes(16, 0).data(), 16));
  // 16 data bytes and a 4-byte head need 20, and ten times that is 200.
  EXPECT_EQ(Load(q).dwBufferSize, 200u);
  EXPECT_EQ(Load(q).dwDataSize, 20u);
  // The cast selects the overload for plain bytes; a bare nullptr would fit the one for pieces
  // equally well. A record without data still costs its 4-byte head, which takes the total from 20
  // to 24.
  ASSERT_TRUE(q.InsertData(2, static_cast<const void*>(nullptr), 0));
  EXPECT_EQ(Load(q).dwDataSize, 24u);
  EXPECT_EQ(q.GetDataPacketCount(), 2u);
  ExpectNext(q, 1, Bytes(16, 0));
  ExpectNext(q, 2, {});
}

// Brings a fresh queue to: buffer 200, read position 100, write position and mark 190.
void PrepareWrapState(CVoskDataQueue& q) {
  // The sizes leave 10 bytes free above 190 and 100 free below the read position, so the next
  // 20-byte record can only fit at the front. The buffer must still be 200 bytes, or the offsets
  // the callers rely on no longer hold.
  ASSERT_TRUE(q.InsertData(1, Bytes(16, 0).data(), 16));  // 200-byte buffer, 0..20
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(q.InsertData(WORD(10 + i), Bytes(6, BYTE(i)).data(), 6));  // 20..100
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(q.InsertData(WORD(20 + i), Bytes(6, BYTE(i)).data(), 6));  // 100..190
  ASSERT_EQ(Load(q).dwBufferSize, 200u);
  ExpectNext(q, 1, Bytes(16, 0));
  for (int i = 0; i < 8; ++i) ExpectNext(q, WORD(10 + i), Bytes(6, BYTE(i)));
  ASSERT_EQ(Load(q).dwDataSize, 90u);
}

TEST(DataQueue, WrapsToOffsetZeroAndReadsInAgeOrder) {
  CVoskDataQueue q;
  PrepareWrapState(q);
  // Needs 20 bytes where only 10 remain at the end, so it goes to offset 0 while the nine older
  // records above it are still unread.
  ASSERT_TRUE(q.InsertData(99, Bytes(16, 7).data(), 16));
  EXPECT_EQ(Load(q).dwBufferSize, 200u);  // wrapped, not grown
  for (int i = 0; i < 9; ++i) ExpectNext(q, WORD(20 + i), Bytes(6, BYTE(i)));
  ExpectNext(q, 99, Bytes(16, 7));
  EXPECT_EQ(q.GetDataPacketCount(), 0u);
}

TEST(DataQueue, GrowthWhileWrappedMovesRecordsInAgeOrder) {
  CVoskDataQueue q;
  PrepareWrapState(q);
  ASSERT_TRUE(q.InsertData(99, Bytes(16, 7).data(), 16));
  // Needs 104 bytes, but only 80 lie between write position 20 and read position 100. The expected
  // size is the old 200 plus ten times 104, or 1240. The unread records sit in two stretches, 100
  // to 190 and 0 to 20, and the upper one is older.
  ASSERT_TRUE(q.InsertData(100, Bytes(100, 3).data(), 100));
  EXPECT_EQ(Load(q).dwBufferSize, 1240u);
  for (int i = 0; i < 9; ++i) ExpectNext(q, WORD(20 + i), Bytes(6, BYTE(i)));
  ExpectNext(q, 99, Bytes(16, 7));
  ExpectNext(q, 100, Bytes(100, 3));
}

TEST(DataQueue, ExactFitUpToTheReadPositionDoesNotGrow) {
  CVoskDataQueue q;
  PrepareWrapState(q);
  ASSERT_TRUE(q.InsertData(99, Bytes(16, 7).data(), 16));  // write position 20
  // Leaves the write position equal to the read position with 190 bytes waiting. The two positions
  // alone look the same as in an empty queue, so the reads below prove that nothing was lost.
  ASSERT_TRUE(q.InsertData(98, Bytes(76, 1).data(), 76));  // 20 + 80 == read position 100
  EXPECT_EQ(Load(q).dwBufferSize, 200u);
  for (int i = 0; i < 9; ++i) ExpectNext(q, WORD(20 + i), Bytes(6, BYTE(i)));
  ExpectNext(q, 99, Bytes(16, 7));
  ExpectNext(q, 98, Bytes(76, 1));
}

TEST(DataQueue, WriterReachingTheMarkAfterTheReaderKeepsOrder) {
  // The reader has taken every record above the wrap; the writer then fills up to
  // exactly the mark. A following small record must still come out last.
  CVoskDataQueue q;
  PrepareWrapState(q);
  ASSERT_TRUE(q.InsertData(99, Bytes(16, 7).data(), 16));  // at 0..20
  for (int i = 0; i < 9; ++i) ExpectNext(q, WORD(20 + i), Bytes(6, BYTE(i)));  // reader at the mark 190
  ASSERT_TRUE(q.InsertData(98, Bytes(166, 1).data(), 166));  // 20..190
  // Its 6 bytes would fit in the 10 above the mark, where the reader still stands. Placed there,
  // it would be read before records 99 and 98.
  ASSERT_TRUE(q.InsertData(97, Bytes(2, 5).data(), 2));
  ExpectNext(q, 99, Bytes(16, 7));
  ExpectNext(q, 98, Bytes(166, 1));
  ExpectNext(q, 97, Bytes(2, 5));
  EXPECT_EQ(q.GetDataPacketCount(), 0u);
}

TEST(DataQueue, SmallDestinationDropsTheRecordButKeepsItsKind) {
  CVoskDataQueue q;
  ASSERT_TRUE(q.InsertData(5, Bytes(10, 0).data(), 10));
  ASSERT_TRUE(q.InsertData(6, Bytes(3, 0).data(), 3));
  BYTE small[4];
  tagDataHead head{};
  // Ten bytes do not fit in four: the call still succeeds and uses up the record, and only a size
  // of 0 tells the caller that the data was dropped. The next take therefore returns record 6.
  ASSERT_TRUE(q.DistillData(head, small, sizeof(small)));
  EXPECT_EQ(head.wDataSize, 0);
  EXPECT_EQ(head.wIdentifier, 5);
  ASSERT_TRUE(q.DistillData(head, small, sizeof(small)));
  EXPECT_EQ(head.wIdentifier, 6);
  EXPECT_EQ(head.wDataSize, 3);
}

struct GatherCase {
  std::vector<WORD> pieces;
  bool accepted;
};

class GatherInsert : public ::testing::TestWithParam<GatherCase> {};

TEST_P(GatherInsert, JoinsPiecesOrRefusesOversize) {
  const GatherCase& c = GetParam();
  std::vector<std::vector<BYTE>> storage;
  std::vector<tagDataBuffer> pieces;
  std::vector<BYTE> joined;
  for (std::size_t i = 0; i < c.pieces.size(); ++i) {
    storage.push_back(Bytes(c.pieces[i], BYTE(i * 31)));
    joined.insert(joined.end(), storage.back().begin(), storage.back().end());
  }
  // A second pass, so that pointers are taken only once storage has stopped growing. The pieces
  // point into storage, which must outlive the insert.
  for (std::size_t i = 0; i < c.pieces.size(); ++i) pieces.push_back({c.pieces[i], storage[i].data()});
  CVoskDataQueue q;
  // An older record gives a refused insert something to disturb: the counters must not move, and
  // after an accepted one this record must still come out first.
  ASSERT_TRUE(q.InsertData(1, Bytes(1, 0).data(), 1));
  tagBurthenInfo before = Load(q);
  EXPECT_EQ(q.InsertData(7, pieces.data(), WORD(pieces.size())), c.accepted);
  if (c.accepted) {
    ExpectNext(q, 1, Bytes(1, 0));
    ExpectNext(q, 7, joined);
  } else {
    tagBurthenInfo after = Load(q);
    EXPECT_EQ(after.dwDataSize, before.dwDataSize);
    EXPECT_EQ(after.dwDataPacketCount, before.dwDataPacketCount);
  }
}

// The limit is 65531 data bytes, which with the head make 65535. 60000 + 5531 just meets it. 40000
// + 40000 is 80000, which cut to 16 bits would be 14464 and look acceptable, so the sum needs a
// wider type. An empty list is accepted as a record without data.
INSTANTIATE_TEST_SUITE_P(Cases, GatherInsert,
                         ::testing::Values(GatherCase{{3, 0, 5}, true}, GatherCase{{}, true},
                                           GatherCase{{65531}, true}, GatherCase{{60000, 5531}, true},
                                           GatherCase{{60000, 5532}, false},  // one byte over
                                           GatherCase{{40000, 40000}, false}  // wraps a 16-bit sum
                                           ));

TEST(DataQueue, RecordsAboveTheLargestSizeAreRefused) {
  CVoskDataQueue q;
  std::vector<BYTE> big(65535);
  EXPECT_FALSE(q.InsertData(1, big.data(), 65532));
  EXPECT_FALSE(q.InsertData(1, big.data(), 65535));
  EXPECT_EQ(q.GetDataPacketCount(), 0u);
  // The largest record goes in after two refusals, which shows that they left the queue usable.
  EXPECT_TRUE(q.InsertData(1, big.data(), 65531));
  ExpectNext(q, 1, std::vector<BYTE>(65531, 0));
}

TEST(DataQueue, RemoveDataKeepsOrFreesTheBuffer) {
  CVoskDataQueue q;
  ASSERT_TRUE(q.InsertData(1, Bytes(16, 0).data(), 16));
  q.RemoveData(false);
  EXPECT_EQ(Load(q).dwBufferSize, 200u);
  EXPECT_EQ(Load(q).dwDataSize, 0u);
  EXPECT_EQ(q.GetDataPacketCount(), 0u);
  q.RemoveData(true);
  EXPECT_EQ(Load(q).dwBufferSize, 0u);
  // Inserting after the buffer was freed must allocate again, as on a fresh queue.
  ASSERT_TRUE(q.InsertData(2, Bytes(16, 0).data(), 16));
  ExpectNext(q, 2, Bytes(16, 0));
}

TEST(DataQueue, OnlyTheLastInsertCanBeTakenBack) {
  CVoskDataQueue q;
  EXPECT_FALSE(q.TakeBackData());
  ASSERT_TRUE(q.InsertData(1, Bytes(16, 1).data(), 16));
  ASSERT_TRUE(q.InsertData(2, Bytes(16, 2).data(), 16));
  ExpectNext(q, 1, Bytes(16, 1));
  EXPECT_FALSE(q.TakeBackData());  // a take came between
  // Needs 304 bytes, more than the 200-byte buffer holds, so the take-back has to work on
  // positions that growth has moved. Afterwards only record 2 with its 20 bytes remains.
  ASSERT_TRUE(q.InsertData(3, Bytes(300, 3).data(), 300));  // grows the buffer
  EXPECT_TRUE(q.TakeBackData());
  EXPECT_EQ(Load(q).dwDataSize, 20u);
  ASSERT_TRUE(q.InsertData(4, Bytes(5, 4).data(), 5));
  ExpectNext(q, 2, Bytes(16, 2));
  ExpectNext(q, 4, Bytes(5, 4));
  EXPECT_EQ(q.GetDataPacketCount(), 0u);
}

TEST(DataQueue, ExactFitAtTheFrontOfADrainedQueueKeepsOrder) {
  // Drained with the reader on the mark, the next record fits exactly in front of it.
  CVoskDataQueue q;
  // The first 12-byte record makes the buffer 120 bytes. The three records take 12, 12 and 80, so
  // the reader finishes at 104 with 16 bytes left above it, too few for another 80.
  ASSERT_TRUE(q.InsertData(0, Bytes(8, 0).data(), 8));
  ASSERT_TRUE(q.InsertData(1, Bytes(8, 1).data(), 8));
  ASSERT_TRUE(q.InsertData(2, Bytes(76, 2).data(), 76));
  ExpectNext(q, 0, Bytes(8, 0));
  ExpectNext(q, 1, Bytes(8, 1));
  ExpectNext(q, 2, Bytes(76, 2));
  ASSERT_TRUE(q.InsertData(5, Bytes(76, 5).data(), 76));
  ExpectNext(q, 5, Bytes(76, 5));
  // If this 80-byte record lands in front of a reader standing at 80, both positions meet there
  // with data waiting. Record 4 needs only 12 bytes and would fit above 80, yet it has to come out
  // second.
  ASSERT_TRUE(q.InsertData(3, Bytes(76, 3).data(), 76));
  ASSERT_TRUE(q.InsertData(4, Bytes(8, 4).data(), 8));
  ExpectNext(q, 3, Bytes(76, 3));
  ExpectNext(q, 4, Bytes(8, 4));
  EXPECT_EQ(Load(q).dwDataSize, 0u);
  tagDataHead head{};
  // With nothing queued the call must report false even for a null destination.
  EXPECT_FALSE(q.DistillData(head, nullptr, 0));
}

// Traffic shapes checked against a plain first-in-first-out model.
enum class Sizes { Network, Echo, Any };
struct TrafficCase {
  const char* name;
  int drainOneIn;  // a run ends by taking everything, one time in this many
  int burstMax;    // records inserted per run, at most
  Sizes sizes;
  unsigned queues; // fresh queues, one seed each: small young buffers meet exact fits
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
  // bytes.
  friend void PrintTo(const TrafficCase& c, std::ostream* os) { *os << c.name; }
};

class DataQueueModel : public ::testing::TestWithParam<TrafficCase> {};

// One record length as the network engine queues them: bind 8, shut 12, read 12 + data.
// An echo peer repeats one packet size, which makes exact fits common.
WORD RecordSize(Sizes sizes, std::mt19937& rng, WORD echoData, bool first) {
  // Three in four stay below 90 bytes and the rest below 3000; both ranges include 0, so empty
  // records occur too.
  if (sizes == Sizes::Any) return WORD(rng() % 4 == 0 ? rng() % 3000 : rng() % 90);
  if (first) return 8;  // a connection's life starts with its bind
  // An 8 or a 12 comes up one time in eight each for network traffic, but one in sixteen each for
  // echo, where the repeated size should dominate.
  switch (rng() % (sizes == Sizes::Echo ? 16 : 8)) {
    case 0: return 8;
    case 1: return 12;
    default: break;
  }
  if (sizes == Sizes::Echo) return WORD(12 + echoData);
  switch (rng() % 4) {
    case 0: return WORD(12 + 16000);
    case 1: return WORD(12 + 16364);
    case 2: return WORD(12 + rng() % 64);
    default: return WORD(12 + rng() % 16365);
  }
}

TEST_P(DataQueueModel, MatchesAFifo) {
  const TrafficCase& c = GetParam();
  for (unsigned seed = 1; seed <= c.queues; ++seed) {
    SCOPED_TRACE(seed);
    CVoskDataQueue q;
    std::deque<std::pair<WORD, std::vector<BYTE>>> model;
    std::mt19937 rng(seed);
    // Raised for every insert, taken back or not, so 0 marks only the very first record. At most
    // 300 runs of 8 inserts keep it far from wrapping.
    WORD id = 0;
    DWORD bytes = 0;
    // Seed 1 always tries 64 bytes, which makes records of 80 with both headers (64 + 12 + 4); the
    // other seeds draw from 0 to 159.
    const WORD echoData = WORD(seed == 1 ? 64 : rng() % 160);
    std::vector<BYTE> out(70000);
    for (int run = 0; run < 300; ++run) {
      int inserts = 1 + int(rng() % c.burstMax);
      for (int i = 0; i < inserts; ++i) {
        WORD size = RecordSize(c.sizes, rng, echoData, id == 0);
        auto data = Bytes(size, BYTE(rng()));
        ASSERT_TRUE(q.InsertData(++id, data.data(), size));
        // One insert in six is undone at once. The second attempt must fail, as only one step can
        // be taken back, and the model is skipped because the queue should look as if the insert
        // never happened.
        if (rng() % 6 == 0) {
          ASSERT_TRUE(q.TakeBackData());  // the caller's next step failed
          ASSERT_FALSE(q.TakeBackData());
          continue;
        }
        bytes += sizeof(tagDataHead) + size;
        model.emplace_back(id, std::move(data));
      }
      // Either everything or a random part, possibly nothing, so backlogs carry over from run to
      // run.
      std::size_t takes = rng() % c.drainOneIn == 0 ? model.size() : rng() % (model.size() + 1);
      for (std::size_t i = 0; i < takes; ++i) {
        tagDataHead head{};
        ASSERT_TRUE(q.DistillData(head, out.data(), 0xFFFF));
        ASSERT_EQ(head.wIdentifier, model.front().first);
        ASSERT_EQ(head.wDataSize, model.front().second.size());
        ASSERT_TRUE(std::equal(model.front().second.begin(), model.front().second.end(), out.begin()));
        bytes -= sizeof(tagDataHead) + head.wDataSize;
        model.pop_front();
      }
      tagBurthenInfo info = Load(q);
      // Compared after each run, so a miscounted head or a lost record shows up near its cause,
      // with the seed in the trace.
      ASSERT_EQ(info.dwDataPacketCount, model.size());
      ASSERT_EQ(info.dwDataSize, bytes);
      ASSERT_LE(info.dwDataSize, info.dwBufferSize);
    }
  }
}

// A drain value of 1 empties the queue after every run, and a burst of 1 inserts one record per
// run. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Traffic, DataQueueModel,
                         ::testing::Values(TrafficCase{"NetworkDrainingOften", 2, 4, Sizes::Network, 8},
                                           TrafficCase{"NetworkBacklog", 6, 8, Sizes::Network, 8},
                                           TrafficCase{"EchoOneAtATime", 2, 1, Sizes::Echo, 300},
                                           TrafficCase{"EchoAlwaysDrained", 1, 2, Sizes::Echo, 300},
                                           TrafficCase{"EchoDrainingOften", 2, 4, Sizes::Echo, 300},
                                           TrafficCase{"AnyDrainingOften", 2, 5, Sizes::Any, 20}),
                         [](const ::testing::TestParamInfo<TrafficCase>& info) { return info.param.name; });
