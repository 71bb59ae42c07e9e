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

std::vector<BYTE> Bytes(std::size_t n, BYTE seed) {
  std::vector<BYTE> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = BYTE(seed + i);
  return v;
}

// Takes the oldest record and checks it is (id, data).
void ExpectNext(CVoskDataQueue& q, WORD id, const std::vector<BYTE>& data) {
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
  const BYTE* raw = reinterpret_cast<const BYTE*>(&head);
  EXPECT_EQ(raw[0], 0x10);
  EXPECT_EQ(raw[1], 0x00);
  EXPECT_EQ(raw[2], 0x03);
  EXPECT_EQ(raw[3], 0x00);
}

TEST(DataQueue, EmptyQueueLeavesTheCallersHeadAlone) {
  CVoskDataQueue q;
  tagDataHead head{7, 9};
  BYTE buf[4];
  EXPECT_FALSE(q.DistillData(head, buf, sizeof(buf)));
  EXPECT_EQ(head.wDataSize, 7);
  EXPECT_EQ(head.wIdentifier, 9);
}

TEST(DataQueue, FirstInsertAllocatesTenTimesTheNeed) {
  CVoskDataQueue q;
  ASSERT_TRUE(q.InsertData(1, Bytes(16, 0).data(), 16));
  EXPECT_EQ(Load(q).dwBufferSize, 200u);
  EXPECT_EQ(Load(q).dwDataSize, 20u);
  ASSERT_TRUE(q.InsertData(2, static_cast<const void*>(nullptr), 0));
  EXPECT_EQ(Load(q).dwDataSize, 24u);
  EXPECT_EQ(q.GetDataPacketCount(), 2u);
  ExpectNext(q, 1, Bytes(16, 0));
  ExpectNext(q, 2, {});
}

// Brings a fresh queue to: buffer 200, read position 100, write position and mark 190.
void PrepareWrapState(CVoskDataQueue& q) {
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
  for (std::size_t i = 0; i < c.pieces.size(); ++i) pieces.push_back({c.pieces[i], storage[i].data()});
  CVoskDataQueue q;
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
  ASSERT_TRUE(q.InsertData(2, Bytes(16, 0).data(), 16));
  ExpectNext(q, 2, Bytes(16, 0));
}

TEST(DataQueue, RandomTrafficComesOutInOrder) {
  CVoskDataQueue q;
  std::deque<std::pair<WORD, std::vector<BYTE>>> model;
  std::mt19937 rng(12345);
  WORD id = 0;
  for (int step = 0; step < 20000; ++step) {
    if (rng() % 3 != 0 || model.empty()) {
      std::size_t size = rng() % 4 == 0 ? rng() % 3000 : rng() % 40;
      auto data = Bytes(size, BYTE(rng()));
      ASSERT_TRUE(q.InsertData(++id, data.data(), WORD(size)));
      model.emplace_back(id, std::move(data));
    } else {
      ExpectNext(q, model.front().first, model.front().second);
      model.pop_front();
    }
    ASSERT_EQ(q.GetDataPacketCount(), model.size());
  }
  while (!model.empty()) {
    ExpectNext(q, model.front().first, model.front().second);
    model.pop_front();
  }
}
