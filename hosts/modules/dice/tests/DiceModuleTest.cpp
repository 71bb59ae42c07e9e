// The dice module loaded by name as the game server loads it, driven through a table
// frame of this test.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "DiceProtocol.h"
#include "ModuleInterfaces.h"
#include "RoomProtocol.h"
#include "RecordingTable.h"
#include "crand.h"
#include "module.h"

namespace {

using moduletest::RecordingTable;
using moduletest::SeatedUser;

// Each test gets a freshly loaded module and a manager made through its exported factory, so the
// export and the interface queries are exercised too. Tests drive the sink's events by hand and
// read the outcome from the RecordingTable.
class DiceModule : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    module_ = win32::LoadModule("DiceServer", &error);
    ASSERT_NE(module_, nullptr) << error;
    auto create = win32::FindFunction<CreateOstrelManagerFn>(module_, kCreateOstrelManager, &error);
    ASSERT_NE(create, nullptr) << error;
    manager = static_cast<IOstrelManager*>(create(IID_IOstrelManager, VER_IOstrelManager));
    ASSERT_NE(manager, nullptr);
  }
  // Runs even when an assertion in SetUp failed, hence the null checks. The manager's code lives
  // in the module, so it must be released before the module is freed.
  void TearDown() override {
    if (manager) manager->Release();
    if (module_) win32::FreeModule(module_);
  }
  // The caller owns the sink and releases it before the test ends, while the module is still
  // loaded. The sink keeps a pointer to the table, which must outlive its use.
  ITableFrameSink* Table(RecordingTable& table) {
    auto* sink = static_cast<ITableFrameSink*>(manager->CreateTableFrameSink(IID_ITableFrameSink, VER_ITableFrameSink));
    EXPECT_NE(sink, nullptr);
    EXPECT_TRUE(sink->InitializeSink(&table));
    return sink;
  }
  IOstrelManager* manager = nullptr;

 private:
  HMODULE module_ = nullptr;
};

TEST_F(DiceModule, FillsItsAttributesAndRectifiesTheRoom) {
  tagOstrelAttrib attrib{};
  EXPECT_TRUE(manager->GetOstrelAttrib(attrib));
  EXPECT_EQ(attrib.wKindID, DICE_KIND_ID);
  EXPECT_EQ(attrib.wChairCount, DICE_CHAIRS);
  EXPECT_EQ(attrib.cbAndroidUser, 1);
  EXPECT_EQ(attrib.dwServerVersion, 0x06010100u);
  tagOstrelOption option{};
  option.lCellScore = 0;
  manager->RectifyServiceOption(option);
  EXPECT_EQ(option.lCellScore, 1);
  // The cell score was first raised from 0 to 1, and a player may have to pay three others: 1 * 3
  // = 3.
  EXPECT_EQ(option.lMinTableScore, 3);
  EXPECT_EQ(manager->QueryInterface(IID_IModuleCustomRule, VER_IModuleCustomRule), nullptr);
  // A table sink does not answer for the robot interface, so asking for the wrong one gives null.
  EXPECT_EQ(manager->CreateTableFrameSink(IID_IAndroidGameSink, VER_IAndroidGameSink), nullptr);
}

// Plays 40 seeds with two, three and four players, 120 games in all, so that ties and uneven pots
// have a chance to occur. Failed score checks print the seed.
TEST_F(DiceModule, EveryGameIsZeroSumAndTheHighestTotalWins) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    win32::SeedRandom(seed);
    for (WORD players : {WORD(2), WORD(3), WORD(4)}) {
      RecordingTable table(players, DICE_CHAIRS);
      ITableFrameSink* sink = Table(table);
      table.StartTableGame();
      sink->OnEventGameStart();
      for (WORD i = 0; i < players; ++i) EXPECT_TRUE(sink->OnGameMessage(SUB_C_ROLL, nullptr, 0, &table.users[i]));
      // The last player's roll has already concluded the game, so this one returns true but must
      // not add a second conclusion or more scores.
      EXPECT_TRUE(sink->OnGameMessage(SUB_C_ROLL, nullptr, 0, &table.users[0]));  // late: ignored
      ASSERT_EQ(table.concluded, 1);
      ASSERT_EQ(table.scores.size(), players);
      CMD_S_GameEnd end;
      ASSERT_EQ(table.sent.back().sub, SUB_S_GAME_END);
      std::memcpy(&end, table.sent.back().data.data(), sizeof end);
      SCORE sum = 0;
      int best = 0;
      for (WORD i = 0; i < players; ++i) best = std::max(best, end.cbDice[i][0] + end.cbDice[i][1]);
      for (WORD i = 0; i < players; ++i) {
        sum += table.scores[i].lScore;
        bool top = end.cbDice[i][0] + end.cbDice[i][1] == best;
        // In a draw every player has the best total and a score of 0, so the rule that the top
        // total wins something holds only for the other results.
        if (table.scores[i].cbType != SCORE_TYPE_DRAW) {
          EXPECT_EQ(top, table.scores[i].lScore > 0) << seed;
        }
      }
      EXPECT_EQ(sum, 0) << seed;
      // The game ended by rolls, before the auto-roll time, so FinishGame must have killed that
      // timer.
      EXPECT_TRUE(table.timers.empty());
      sink->Release();
    }
  }
}

TEST_F(DiceModule, AGameRollsForTheSlowWhenItsTimeRunsOut) {
  RecordingTable table(3, DICE_CHAIRS);
  ITableFrameSink* sink = Table(table);
  table.StartTableGame();
  sink->OnEventGameStart();
  sink->OnGameMessage(SUB_C_ROLL, nullptr, 0, &table.users[1]);
  // Timer 1 is IDI_AUTO_ROLL. Chair 1 has rolled, so the sink rolls for chairs 0 and 2 and then
  // settles all three.
  EXPECT_TRUE(sink->OnTimerMessage(1, 0));
  EXPECT_EQ(table.concluded, 1);
  EXPECT_EQ(table.scores.size(), 3u);
  // The size is checked before the game state, so this is refused even though the game is over; an
  // empty roll would be ignored with true.
  EXPECT_FALSE(sink->OnGameMessage(SUB_C_ROLL, nullptr, 1, &table.users[1]));  // a roll carries no data
  sink->Release();
}

TEST_F(DiceModule, APlayerWhoLeavesPaysEveryOtherPlayer) {
  RecordingTable table(3, DICE_CHAIRS);
  ITableFrameSink* sink = Table(table);
  table.StartTableGame();
  sink->OnEventGameStart();
  EXPECT_TRUE(sink->OnEventGameConclude(2, &table.users[2], 1));
  // The leaver pays 10 to each of two others, hence -20.
  EXPECT_EQ(table.scores[2].lScore, -20);
  EXPECT_EQ(table.scores[2].cbType, SCORE_TYPE_FLEE);
  EXPECT_EQ(table.scores[0].lScore, 10);
  EXPECT_EQ(table.scores[1].lScore, 10);
  // The first call concluded the game, so a second leave finds none running and must not charge
  // the player again.
  EXPECT_FALSE(sink->OnEventGameConclude(2, &table.users[2], 1));
  sink->Release();
}

}  // namespace
