/*
 * Checks the item container of a user, the item model table and two small lookup tables. The Bag
 * fixture registers three models, puts a user with a score of 1000 into a real user manager and
 * works on that user's container, while a recording sink collects the reported item changes. Items
 * are built with a serial number taken from the user's item sequence and then placed in a slot.
 * Models are inserted through an object but found through a static lookup, so the fixture's table
 * has to exist before a bag call needs a model.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CGameItemInfo.h"
#include "CGamePropertyManager.h"
#include "COnlineRewardManager.h"
#include "CServerUserManager.h"
#include "RecordingTraceService.h"
#include "RecordingUserItemSink.h"

namespace {

_stItemModel Model(WORD id, WORD maxStack, DWORD price = 0, DWORD validity = 0) {
  _stItemModel m;
  std::memset(&m, 0, sizeof m);
  m.wItemID = id;
  m.wMaxStack = maxStack;
  m.cbItemType = 1;
  m.dwUnitPrice = price;
  m.dwValidity = validity;
  return m;
}

// The trace, the models and the sink are declared before the manager and so outlive it, as members
// are destroyed in reverse order. Model 1 stacks to 10 at a price of 100, model 2 has a maximum
// stack of 0, and model 3 is priced high enough to overflow a 32-bit product.
class Bag : public ::testing::Test {
 protected:
  void SetUp() override {
    for (_stItemModel m : {Model(1, 10, 100), Model(2, 0), Model(3, 10, 0x20000000)}) models.insertGameItemInfo(&m);
    manager.SetServerUserItemSink(&sink);
    tagUserInfo info = MakeUserInfo(7, u"owner", 1000);
    // The first serial made for this user therefore ends in 42.
    info.dwItemSequence = 41;
    tagUserInfoPlus plus = MakeUserInfoPlus();
    manager.InsertUserItem(&user, info, plus);
    bag = user->GetUserItemContainer();
  }
  CGameItem* Place(BYTE slot, WORD id, WORD count) {
    // The third value is the serial. With 0, buildItem makes a new one from the user's sequence,
    // which it also moves on.
    _stItem item{id, count, 0, 0};
    CGameItem* built = bag->buildItem(user->GetUserID(), user->GetUserItemSequence(), item, nullptr);
    EXPECT_TRUE(bag->setGameItem(slot, built));
    return built;
  }

  RecordingTraceService trace;
  CGameItemInfo models;
  RecordingUserItemSink sink;
  CServerUserManager manager;
  IServerUserItem* user = nullptr;
  CGameItemContainer* bag = nullptr;
};

// Slot 3 holds 7 of 10, so it takes 3 of the 5 units and the other 2 open slot 0, the first empty
// one.
TEST_F(Bag, AddingFillsAStackFirstThenAnEmptySlot) {
  Place(3, 1, 7);
  _stItem add{1, 5, 0, 0};
  EXPECT_TRUE(bag->newItemToBag(CGameItemInfo::findItem(1), add));
  EXPECT_EQ(bag->getGameItem(3)->getItemNum(), 10);
  ASSERT_NE(bag->getGameItem(0), nullptr);
  EXPECT_EQ(bag->getGameItem(0)->getItemNum(), 2);
  EXPECT_EQ(bag->getItemCountByID(1), 12);
  // One change for the filled stack and one for the new slot. Place reports none, otherwise there
  // would be more.
  EXPECT_EQ(sink.changes.size(), 2u);
}

TEST_F(Bag, BuyingSplitsIntoWholeStacks) {
  EXPECT_TRUE(bag->buyItem(1, 25));
  std::vector<WORD> counts;
  // Looks one slot beyond the three expected stacks, so a spilled fourth stack would be noticed.
  for (BYTE s = 0; s < 4; ++s)
    if (CGameItem* item = bag->getGameItem(s)) counts.push_back(item->getItemNum());
  EXPECT_EQ(counts, (std::vector<WORD>{10, 10, 5}));
  EXPECT_EQ(CGameItemContainer::getPlayerID(bag->getGameItem(0)->getItemSN()), 7u);
}

TEST_F(Bag, AFullBagRefusesInsteadOfDroppingUnits) {
  // Fills the 64 slots with a different item, which leaves neither an empty slot nor a stack that
  // item 1 could join.
  for (BYTE s = 0; s < 64; ++s) Place(s, 2, 1);
  BYTE reason = 0;
  EXPECT_FALSE(bag->canAddItem(1, 1, reason, false));
  EXPECT_EQ(reason, ITEM_REASON_NO_ROOM);
  _stItem add{1, 3, 0, 0};
  sink.changes.clear();
  EXPECT_FALSE(bag->newItemToBag(CGameItemInfo::findItem(1), add));
  // The refusal is complete: the record still asks for 3 units and the sink hears nothing.
  EXPECT_EQ(add.wItemCount, 3);
  EXPECT_TRUE(sink.changes.empty());
  EXPECT_EQ(bag->getFirstEmptySlot(), -1);
}

// The order of the checks shows in the reasons: a count of 0 is reported before an unknown id.
// With a score of 1000 and a price of 100, 10 units cost exactly 1000 and pass, while 11 cost 1100
// and fail. A success also ends with ITEM_REASON_NO_OWNER, so callers must test the result and not
// the reason.
TEST_F(Bag, CanAddItemNamesItsReason) {
  struct Case {
    WORD id, count;
    bool checkScore;
    bool ok;
    BYTE reason;
  } cases[] = {
      {1, 0, false, false, ITEM_REASON_ZERO_COUNT}, {99, 0, false, false, ITEM_REASON_ZERO_COUNT},
      {99, 1, false, false, ITEM_REASON_UNKNOWN},   {0, 1, false, false, ITEM_REASON_NO_OWNER},
      {1, 11, true, false, ITEM_REASON_NO_SCORE},   {1, 10, true, true, ITEM_REASON_NO_OWNER},
      // 8 x 0x20000000 wraps to 0 in 32 bits; the price must still be too high.
      {3, 8, true, false, ITEM_REASON_NO_SCORE},
  };
  for (const Case& c : cases) {
    BYTE reason = 0;
    EXPECT_EQ(bag->canAddItem(c.id, c.count, reason, c.checkScore), c.ok) << c.id << "x" << c.count;
    EXPECT_EQ(reason, c.reason) << c.id << "x" << c.count;
  }
}

TEST_F(Bag, UsingMoreThanAStackUsesItAndFreesIt) {
  CGameItem* item = Place(5, 1, 3);
  // Read before the use, since the item is freed once its stack is empty.
  ULONGLONG sn = item->getItemSN();
  EXPECT_FALSE(bag->useTo(item, 0));
  EXPECT_TRUE(trace.Has(u"使用道具的数量为0!", TraceLevel_Warning));
  // Only 3 units are there; asking for 5 uses those 3 and still succeeds. The slot is then empty,
  // the serial is gone from the registry and the last change carries a count of 0.
  EXPECT_TRUE(bag->useTo(item, 5));
  EXPECT_EQ(bag->getGameItem(5), nullptr);
  EXPECT_EQ(CGameItemContainer::serials().count(sn), 0u);
  ASSERT_FALSE(sink.changes.empty());
  EXPECT_EQ(sink.changes.back().wItemCount, 0);
}

TEST_F(Bag, ASerialLoadedTwiceIsRefused) {
  _stItem item{1, 1, (7ULL << 32) + 500, 0};
  CGameItem* first = bag->buildItem(7, user->GetUserItemSequence(), item, nullptr);
  ASSERT_NE(first, nullptr);
  // The first item is not in a slot yet, so it is building that registers a serial, not placing.
  EXPECT_EQ(bag->buildItem(7, user->GetUserItemSequence(), item, nullptr), nullptr);
  EXPECT_TRUE(trace.Has(u"道具装载重复!", TraceLevel_Warning));
  bag->setGameItem(0, first);
}

TEST_F(Bag, SerialsCarryTheOwnerAndWithoutOneNoneIsMade) {
  UINT sequence = 41;
  // The owner's id fills the upper 32 bits and the raised sequence the lower ones: 41 becomes 42.
  EXPECT_EQ(CGameItemContainer::buildItemSN(7, sequence), (7ULL << 32) + 42);
  EXPECT_EQ(sequence, 42u);
  // Owner 0 yields serial 0 and does not use up a sequence number.
  EXPECT_EQ(CGameItemContainer::buildItemSN(0, sequence), 0u);
  EXPECT_EQ(sequence, 42u);
  _stItem item{1, 1, 0, 0};
  EXPECT_EQ(bag->buildItem(0, sequence, item, nullptr), nullptr);
  // The user's own sequence moves on and is handed back in the record.
  Place(0, 1, 1);
  EXPECT_EQ(user->GetUserItemSequence(), 42u);
  EXPECT_EQ(+(user->GetUserInfo()->dwItemSequence), 42u);
}

TEST_F(Bag, TheFirstModelOfAnIdIsKept) {
  _stItemModel second = Model(1, 99);
  // A repeated id counts as success, but the model already there stays: the maximum stack is still
  // 10, not 99.
  EXPECT_TRUE(models.insertGameItemInfo(&second));
  EXPECT_EQ(+(CGameItemInfo::findItem(1)->wMaxStack), 10);
  EXPECT_FALSE(models.insertGameItemInfo(nullptr));
  EXPECT_EQ(CGameItemInfo::findItem(77), nullptr);
}

TEST_F(Bag, RoomAndCountsAreCappedAtTheirWordInsteadOfWrapping) {
  _stItemModel wide = Model(9, 0xFFFF);
  models.insertGameItemInfo(&wide);
  EXPECT_EQ(bag->getCanBuildCount(CGameItemInfo::findItem(9)), 0xFFFF);  // 64 x 65535 in 16 bits would be 65472
  Place(0, 9, 0xFFFF);
  Place(1, 9, 2);
  // The two stacks hold 65537 units, which would wrap to 1 in a WORD.
  EXPECT_EQ(bag->getItemCountByID(9), 0xFFFF);
}

// The flag of changeItemStack chooses between adding (false) and taking away (true). Both ends are
// clamped, at 0xFFFF and at 0, and the model's maximum stack of 10 plays no part here. An item
// without a model counts as full, so nothing is stacked on it.
TEST(ItemStack, CountsStayWithinTheirWord) {
  CGameItem item;
  _stItemModel model = Model(1, 10);
  item.build(1, &model);
  item.changeItemStack(0xFFFF, false);
  EXPECT_EQ(item.getItemNum(), 0xFFFF);
  item.changeItemStack(0xFFFF, true);
  EXPECT_EQ(item.getItemNum(), 0);
  CGameItem bare;
  EXPECT_TRUE(bare.isTotalFull());
  EXPECT_EQ(bare.getItemType(), 3);
}

TEST(PropertiesAndRewards, SearchTablesByKey) {
  CGamePropertyManager properties;
  EXPECT_EQ(properties.SearchPropertyItem(1), nullptr);
  tagPropertyInfo p[3] = {};
  // Index 1 appears twice; the search returns the first match, with the discount of 10.
  p[0].wIndex = 1, p[0].wDiscount = 10, p[1].wIndex = 2, p[2].wIndex = 1, p[2].wDiscount = 20;
  properties.SetGamePropertyInfo(p, 3);
  EXPECT_EQ(+(properties.SearchPropertyItem(1)->wDiscount), 10);
  // Setting zero entries empties the table, so earlier properties cannot be found any more.
  properties.SetGamePropertyInfo(p, 0);
  EXPECT_EQ(properties.SearchPropertyItem(2), nullptr);

  COnlineRewardManager first;
  {
    // The first manager stays the registered instance. Creating the second does not replace it,
    // and destroying the second at the end of this block does not clear it.
    COnlineRewardManager second;
    tagOnlineRewardInfo r[2] = {{5, 60, 10}, {5, 120, 20}};
    second.SetOnlineRewardInfo(r, 2);
    EXPECT_EQ(+(second.SearchRewardItem(5)->dwOnlineSeconds), 60u);
    EXPECT_EQ(COnlineRewardManager::GetInstance(), &first);
  }
  EXPECT_EQ(COnlineRewardManager::GetInstance(), &first);
}

TEST(PropertiesAndRewards, DestroyingTheRegisteredTableClearsTheInstance) {
  // Made on the heap so that it can be destroyed while the second one lives. The survivor does not
  // take its place: GetInstance returns null.
  auto* first = new COnlineRewardManager;
  COnlineRewardManager second;
  EXPECT_EQ(COnlineRewardManager::GetInstance(), first);
  delete first;
  EXPECT_EQ(COnlineRewardManager::GetInstance(), nullptr);
}

}  // namespace
