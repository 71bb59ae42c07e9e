// A queue whose buffer cannot grow: the append fails and AddToQueue says so. The test
// program runs with the address checker told to refuse allocations above 1 MiB.
#include <gtest/gtest.h>

#include <vector>

#include "CQueueService.h"

TEST(QueueService, AnAppendThatCannotGrowTheBufferIsReportedAndLosesNothing) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs the address checker's allocation limit";
#else
  CQueueService queue;  // stopped: records stay in the buffer
  std::vector<BYTE> record(16000, 7);
  DWORD kept = 0;
  bool refused = false;
  for (int i = 0; i < 200 && !refused; ++i) {
    if (queue.AddToQueue(1, record.data(), WORD(record.size()))) ++kept;
    else refused = true;
  }
  ASSERT_TRUE(refused) << "the buffer grew past the limit";
  tagBurthenInfo info{};
  queue.GetBurthenInfo(info);
  EXPECT_EQ(info.dwDataPacketCount, kept);
  EXPECT_EQ(info.dwDataSize, kept * (sizeof(tagDataHead) + record.size()));
#endif
}
