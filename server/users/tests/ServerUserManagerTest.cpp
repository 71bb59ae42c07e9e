/*
 * Checks how the manager keeps its users: inserting, searching by ID and by name, deleting, and
 * reusing the objects of deleted users. The fixture connects a recording sink, and its Insert
 * helper adds users with a chosen score and limit. Deleted items go to a free list and come back
 * on a later insert, so pointers and counts are compared across both steps.
 */
#include <gtest/gtest.h>

#include "CServerUserManager.h"
#include "RecordingUserItemSink.h"

namespace {

class UserManager : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(manager.SetServerUserItemSink(&sink)); }
  IServerUserItem* Insert(DWORD id, const char16_t* nick, SCORE score = 0, SCORE restrict = 0) {
    tagUserInfo info = MakeUserInfo(id, nick, score);
    tagUserInfoPlus plus = MakeUserInfoPlus(restrict);
    IServerUserItem* item = nullptr;
    EXPECT_TRUE(manager.InsertUserItem(&item, info, plus));
    return item;
  }
  // Members are destroyed in reverse order, so the sink outlives the manager that was given its
  // address.
  RecordingUserItemSink sink;
  CServerUserManager manager;
};

TEST_F(UserManager, AnItemIsReusedAndKeepsCountingItsWriteScoreIndex) {
  IServerUserItem* first = Insert(1, u"one");
  first->IncreaseWriteScoreIndex();
  first->IncreaseWriteScoreIndex();
  // One game before the delete makes the later play count of 0 a proof that it is reset, while the
  // write index of 2 carries over.
  first->WriteUserScore(10, 0, 0, 0, SCORE_TYPE_WIN, 0);
  EXPECT_TRUE(manager.DeleteUserItem(first));
  EXPECT_EQ(manager.GetFreeItemCount(), 1u);
  IServerUserItem* second = Insert(2, u"two");
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->GetWriteScoreIndex(), 2u);
  EXPECT_EQ(second->GetUserPlayCount(), 0u);
  EXPECT_EQ(manager.SearchUserItem(DWORD{1}), nullptr);
  EXPECT_EQ(manager.SearchUserItem(DWORD{2}), second);
  second->WriteUserScore(1, 0, 0, 0, SCORE_TYPE_WIN, 0);
  EXPECT_EQ(sink.scoreReasons.size(), 2u);  // the kept item keeps its sink
}

TEST_F(UserManager, RestrictScoreSplitsTheEnteringScore) {
  // With a limit above 0 the item keeps the smaller of score and limit, and the rest is trustee:
  // 5000 against 3000 gives 3000 and 2000. A limit of 0 or -1 splits nothing.
  struct Case {
    SCORE score, restrict, kept, trustee;
  } cases[] = {{5000, 3000, 3000, 2000}, {3000, 3000, 3000, 0}, {100, 3000, 100, 0}, {5000, 0, 5000, 0}, {5000, -1, 5000, 0}};
  DWORD id = 10;
  for (const Case& c : cases) {
    IServerUserItem* item = Insert(++id, u"x", c.score, c.restrict);
    EXPECT_EQ(item->GetUserScore(), c.kept) << c.score << "/" << c.restrict;
    EXPECT_EQ(item->GetTrusteeScore(), c.trustee);
    EXPECT_EQ(+(item->GetUserScoreFormer()->lScore), c.score);
  }
}

TEST_F(UserManager, SearchesByIdAndByNameWithoutCase) {
  Insert(1, u"Élodie");
  IServerUserItem* bob = Insert(2, u"BOB");
  Insert(3, u"bob");
  EXPECT_EQ(manager.SearchUserItem(u"bOb"), bob);  // the first in entry order
  EXPECT_NE(manager.SearchUserItem(u"ÉLODIE"), nullptr);
  EXPECT_NE(manager.SearchUserItem(u"élodie"), nullptr);
  EXPECT_EQ(manager.SearchUserItem(u"bo"), nullptr);
  EXPECT_EQ(manager.SearchUserItem(DWORD{99}), nullptr);
  EXPECT_EQ(manager.EnumUserItem(2)->GetUserID(), 3u);
  EXPECT_EQ(manager.EnumUserItem(3), nullptr);
}

TEST_F(UserManager, OnlyAnIdleItemThatIsPresentCanBeDeleted) {
  IServerUserItem* item = Insert(1, u"one");
  item->SetUserStatus(US_SIT, 0, 0);
  EXPECT_FALSE(manager.DeleteUserItem(item));
  EXPECT_FALSE(manager.DeleteUserItem(nullptr));
  CServerUserItem stranger;
  EXPECT_FALSE(manager.DeleteUserItem(&stranger));
  // A seated user cannot be deleted, so the status goes to US_NULL first. After the delete the
  // object is no longer in the table, which is why deleting it a second time fails.
  item->SetUserStatus(US_NULL, INVALID_TABLE, INVALID_CHAIR);
  EXPECT_TRUE(manager.DeleteUserItem(item));
  EXPECT_FALSE(manager.DeleteUserItem(item));
  EXPECT_EQ(manager.GetUserItemCount(), 0u);
}

TEST_F(UserManager, DeletingAllEmptiesTheTable) {
  Insert(1, u"one");
  Insert(2, u"two");
  EXPECT_TRUE(manager.DeleteUserItem());
  EXPECT_EQ(manager.GetUserItemCount(), 0u);
  EXPECT_EQ(manager.SearchUserItem(DWORD{1}), nullptr);
  EXPECT_EQ(manager.GetFreeItemCount(), 2u);
  EXPECT_EQ(Insert(3, u"three")->GetUserID(), 3u);
}

TEST_F(UserManager, ASinkMustAnswerItsInterface) {
  CServerUserManager other;
  CServerUserItem notASink;
  EXPECT_FALSE(other.SetServerUserItemSink(static_cast<IServerUserItem*>(&notASink)));
  EXPECT_TRUE(other.SetServerUserItemSink(nullptr));
  // The same interface is answered for 0x06010000 but not for 0x06010200, so the version asked for
  // counts as well as the ID.
  EXPECT_EQ(other.QueryInterface(IID_IServerUserManager, 0x06010200), nullptr);
  EXPECT_NE(other.QueryInterface(IID_IServerUserManager, 0x06010000), nullptr);
}

}  // namespace
