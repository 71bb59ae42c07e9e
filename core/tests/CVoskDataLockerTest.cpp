/*
 * Checks that a locker leaves its critical section as often as it entered it, whether by scope
 * exit, a manual UnLock or an exception. A probe from a second thread tells whether the section is
 * still held.
 */
#include <gtest/gtest.h>

#include <thread>

#include "CVoskDataLocker.h"

namespace {
// The question must come from a new thread: the owner may re-enter its own section, so its TryLock
// would succeed. The join makes the result ready to read.
bool HeldByAnother(CCriticalSection& section) {
  bool free = false;
  std::thread t([&] {
    free = section.TryLock();
    if (free) section.Unlock();
  });
  t.join();
  return !free;
}
}  // namespace

TEST(DataLocker, CountsAndReleasesExactlyAsOften) {
  CCriticalSection section;
  {
    CVoskDataLocker idle(section, false);
    EXPECT_EQ(idle.GetLockCount(), 0);
    idle.UnLock();  // nothing to leave
    EXPECT_EQ(idle.GetLockCount(), 0);
  }
  EXPECT_FALSE(HeldByAnother(section));
  {
    CVoskDataLocker locker(section);
    EXPECT_EQ(locker.GetLockCount(), 1);
    locker.Lock();
    EXPECT_EQ(locker.GetLockCount(), 2);
    CVoskDataLocker nested(section);  // re-entry on the same thread
    // Three entries are open here, two through locker and one through nested, and the closing
    // brace must undo them all.
    EXPECT_TRUE(HeldByAnother(section));
  }
  EXPECT_FALSE(HeldByAnother(section));
  {
    CVoskDataLocker locker(section);
    locker.UnLock();
    EXPECT_EQ(locker.GetLockCount(), 0);
    EXPECT_FALSE(HeldByAnother(section));
  }
}

TEST(DataLocker, ReleasesOnTheWayOutOfAnException) {
  CCriticalSection section;
  try {
    CVoskDataLocker locker(section);
    locker.Lock();
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(HeldByAnother(section));
}

TEST(DataLocker, TryLockEntersOnlyAFreeSectionAndCountsIt) {
  CCriticalSection section;
  {
    CVoskDataLocker locker(section, false);
    EXPECT_TRUE(locker.TryLock());
    EXPECT_EQ(locker.GetLockCount(), 1);
    EXPECT_TRUE(HeldByAnother(section));
    // Starts as true so that only a refused TryLock can satisfy the check after the join.
    bool entered = true;
    std::thread other([&] {
      CVoskDataLocker theirs(section, false);
      entered = theirs.TryLock();
      EXPECT_EQ(theirs.GetLockCount(), entered ? 1 : 0);
    });
    other.join();
    EXPECT_FALSE(entered);
  }
  EXPECT_FALSE(HeldByAnother(section));
}
