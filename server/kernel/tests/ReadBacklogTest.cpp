// The pause rule of the network engine's read backlog.
#include <gtest/gtest.h>

#include "CReadBacklog.h"

namespace {

struct Backlog : ::testing::Test {
  CReadBacklog backlog{1000};
  void SetUp() override { backlog.SetCounting(true); }
};

TEST_F(Backlog, OnlyTheBusiestConnectionsPausePastTheLimit) {
  EXPECT_FALSE(backlog.OnPosted(1, 7, 600));
  EXPECT_FALSE(backlog.OnPosted(2, 3, 20));  // an honest one
  EXPECT_TRUE(backlog.OnPosted(1, 7, 600));  // 1220 > 1000, and 1200 above the average
  EXPECT_FALSE(backlog.OnPosted(2, 3, 20));  // 40 is below the average: it goes on
  EXPECT_EQ(backlog.GetWaitingBytes(), 1240u);
  EXPECT_EQ(backlog.GetWaitingBytes(1), 1200u);
}

TEST_F(Backlog, ResumeIsToldOnceWhenDrainedToHalf) {
  ASSERT_FALSE(backlog.OnPosted(1, 7, 900));
  ASSERT_TRUE(backlog.OnPosted(1, 7, 200));
  EXPECT_FALSE(backlog.OnTaken(1, 7, 200));  // 900 left
  EXPECT_FALSE(backlog.IsDrained());
  EXPECT_TRUE(backlog.OnTaken(1, 7, 500));  // 400 left
  EXPECT_FALSE(backlog.OnTaken(1, 7, 100));  // already told
  EXPECT_TRUE(backlog.IsDrained());
}

TEST_F(Backlog, QueuedSendsCountTowardsTheLimit) {
  backlog.OnSendQueued(990);
  EXPECT_TRUE(backlog.OnPosted(1, 7, 20));
  EXPECT_FALSE(backlog.OnTaken(1, 7, 20));  // the sends still wait
  EXPECT_TRUE(backlog.OnSendDone(990));
}

TEST_F(Backlog, ClosedOrReusedConnectionsNoLongerCount) {
  ASSERT_FALSE(backlog.OnPosted(1, 7, 800));
  backlog.OnClosed(1);
  EXPECT_EQ(backlog.GetWaitingBytes(), 0u);
  EXPECT_FALSE(backlog.OnTaken(1, 7, 800));  // a late report of the old connection
  EXPECT_EQ(backlog.GetWaitingBytes(), 0u);
  ASSERT_FALSE(backlog.OnPosted(1, 8, 300));  // the item's next connection
  ASSERT_FALSE(backlog.OnPosted(1, 9, 100));  // and the one after, without a close seen
  EXPECT_EQ(backlog.GetWaitingBytes(), 100u);
  EXPECT_FALSE(backlog.OnTaken(1, 8, 300));
  EXPECT_EQ(backlog.GetWaitingBytes(), 100u);
}

// However many connections an episode stops, it is told once; the next episode again.
TEST_F(Backlog, APauseIsToldOncePerEpisode) {
  EXPECT_FALSE(backlog.TakePauseNotice());  // nothing paused yet
  ASSERT_FALSE(backlog.OnPosted(1, 7, 500));
  ASSERT_TRUE(backlog.OnPosted(2, 7, 600));
  EXPECT_TRUE(backlog.TakePauseNotice());
  ASSERT_TRUE(backlog.OnPosted(3, 7, 700));  // a second connection of the same episode
  EXPECT_FALSE(backlog.TakePauseNotice());
  ASSERT_FALSE(backlog.OnTaken(2, 7, 600));
  ASSERT_TRUE(backlog.OnTaken(3, 7, 700));  // drained to half: the episode is over
  ASSERT_TRUE(backlog.OnPosted(1, 7, 600));
  EXPECT_TRUE(backlog.TakePauseNotice());
}

// Past its share of connections the limit grows with each one counted, up to a bound,
// and shrinks again as they close.
TEST(BacklogLimit, GrowsWithTheConnectionsBeyondItsShare) {
  constexpr DWORD kShare = CReadBacklog::kSharedConnections;
  CReadBacklog backlog(kShare * 100);  // each connection past the share brings 100 bytes
  backlog.SetCounting(true);
  const WORD connections = WORD(2 * kShare);
  for (WORD i = 1; i <= connections; ++i) EXPECT_FALSE(backlog.OnPosted(i, 1, 100)) << i;
  EXPECT_EQ(backlog.GetCurrentLimit(), 2 * kShare * 100);
  EXPECT_TRUE(backlog.OnPosted(1, 1, 100));  // past the grown limit, and above the average
  for (WORD i = 1; i <= connections; ++i) backlog.OnClosed(i);
  EXPECT_EQ(backlog.GetCurrentLimit(), kShare * 100);
  for (WORD i = 1; i <= WORD(20 * kShare); ++i) backlog.OnPosted(i, 2, 1);
  EXPECT_EQ(backlog.GetCurrentLimit(), CReadBacklog::kMostGrowth * kShare * 100);
}

TEST_F(Backlog, WithoutReportsNothingPauses) {
  backlog.SetCounting(false);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(backlog.OnPosted(1, 7, 16000));
  EXPECT_EQ(backlog.GetWaitingBytes(), 0u);
}

}  // namespace
