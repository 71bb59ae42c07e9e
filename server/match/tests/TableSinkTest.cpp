// The table sink unbound and bound, and the interfaces it answers.
#include <gtest/gtest.h>

#include "CGameMatchSink.h"
#include "MatchFakes.h"

namespace {

// Stands in for a match group. Its fixed answers for game start and table check are the opposite
// of what the unbound sink returns, so a changed result proves that the call was forwarded.
class RecordingEvents : public IGameEventSink {
 public:
  // Empty because the test keeps the object on the stack.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IGameEventSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IGameEventSink, guid, ver);
    return nullptr;
  }
  bool OnEventGameStart(ITableFrame*, WORD) override { return true; }
  bool OnEventGameEnd(ITableFrame*, WORD, IServerUserItem*, BYTE) override { return true; }
  bool OnEventTableCheck(DWORD) override { return false; }
  void OnEventTableUser(WORD table, IServerUserItem*, DWORD value) override { calls.push_back({table, value}); }
  bool OnEventUserAction(WORD, DWORD, IServerUserItem*, BYTE) override { return true; }
  bool OnEventUserLeaveTable(WORD table, DWORD chair, IServerUserItem*, BYTE) override {
    calls.push_back({table, chair});
    return true;
  }
  bool OnEventUserActionData(WORD, DWORD, IServerUserItem*, void*, WORD) override { return true; }
  // Notes both numbers as separate entries, so one scene event adds two to calls.
  bool OnEventUserScene(WORD table, DWORD first, IServerUserItem*, DWORD fourth) override {
    calls.push_back({table, first});
    calls.push_back({table, fourth});
    return false;
  }
  std::vector<std::pair<WORD, DWORD>> calls;
};

TEST(TableSink, UnboundAnswersAndForwarding) {
  CGameMatchSink sink;
  FakeTable table(6, 3);
  EXPECT_FALSE(sink.SetTableFrame(nullptr));
  // A valid object that is no table: binding must refuse it and leave the sink without a table.
  NullNetworkEvent notATable;
  EXPECT_FALSE(sink.SetTableFrame(&notATable));
  EXPECT_EQ(sink.GetTableFrame(), nullptr);
  ASSERT_TRUE(sink.SetTableFrame(&table));
  // With a table but no group the sink answers by itself: false for start, end and user action,
  // true for table check and scene.
  EXPECT_FALSE(sink.OnEventGameStart(&table, 3));
  EXPECT_FALSE(sink.OnEventGameEnd(&table, 0, nullptr, 0));
  EXPECT_TRUE(sink.OnEventTableCheck(0));
  EXPECT_TRUE(sink.OnEventUserScene(1, nullptr, 2, 3));
  EXPECT_FALSE(sink.OnEventUserAction(0, nullptr, 0));
  EXPECT_FALSE(sink.OnEventIgnored1(0, 0));

  RecordingEvents group;
  EXPECT_TRUE(sink.SetMatchEventSink(&group));
  EXPECT_TRUE(sink.OnEventGameStart(&table, 3));
  EXPECT_FALSE(sink.OnEventTableCheck(0));
  EXPECT_TRUE(sink.OnEventUserScene(11, nullptr, 22, 33));  // true whatever the group says
  EXPECT_TRUE(sink.OnEventUserLeaveTable(2, nullptr, 0));
  sink.OnEventTableUser(1, 44);
  // The 6 is the bound table's own number, which the sink adds, as its callers do not pass it. Of
  // the scene's values 11, 22 and 33 the group receives the first and the last.
  EXPECT_EQ(group.calls, (std::vector<std::pair<WORD, DWORD>>{{6, 11}, {6, 33}, {6, 2}, {6, 44}}));
  sink.ClearMatchEventSink();
  EXPECT_TRUE(sink.OnEventTableCheck(0));
  EXPECT_TRUE(sink.SetMatchEventSink(&group));
  // Null is accepted and unbinds the group, just as ClearMatchEventSink does.
  EXPECT_TRUE(sink.SetMatchEventSink(nullptr));
  EXPECT_EQ(sink.GetGameEventSink(), nullptr);
}

TEST(TableSink, InterfacesAndVersions) {
  CGameMatchSink sink;
  EXPECT_NE(sink.QueryInterface(IID_ITableUserAction, 0x06010000), nullptr);
  // The identifier is the same as above; only the higher version makes the query fail.
  EXPECT_EQ(sink.QueryInterface(IID_ITableUserAction, 0x06010200), nullptr);
  // Compared through a cast because a class with several interfaces can hold each at a different
  // address, and the returned void pointer must be that of the interface asked for.
  EXPECT_EQ(sink.QueryInterface(IID_IGameMatchSink, VER_KERNEL), static_cast<IGameMatchSink*>(&sink));
  EXPECT_EQ(sink.QueryInterface(IID_ITableFrame, VER_KERNEL), nullptr);
  auto* manager = static_cast<IGameTarnelManager*>(CreateGameTarnelManager(IID_IGameTarnelManager, VER_KERNEL));
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->QueryInterface(IID_IChampionshipMatchSink, VER_KERNEL), nullptr);
  // Both factories return null when asked for an interface that their object does not offer.
  EXPECT_EQ(CreateGameTarnelManager(IID_ITableFrame, VER_KERNEL), nullptr);
  EXPECT_EQ(manager->CreateGameMatchSink(IID_ITableFrame, VER_KERNEL), nullptr);
}

}  // namespace
