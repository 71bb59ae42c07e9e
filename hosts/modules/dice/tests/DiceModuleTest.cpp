// The dice module loaded by name as the game server loads it, driven through a table
// frame of this test.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "DiceProtocol.h"
#include "ModuleInterfaces.h"
#include "RoomProtocol.h"
#include "crand.h"
#include "module.h"

namespace {

// Only what the dice table asks of a user.
class SeatedUser : public IServerUserItem {
 public:
  explicit SeatedUser(WORD chair) : chair_(chair) {}
  void Release() override {}
  void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  WORD GetChairID() override { return chair_; }
  WORD GetTableID() override { return 0; }
#define UNUSED(ret, name, ...) \
  ret name(__VA_ARGS__) override { return ret(); }
  UNUSED(WORD, GetBindIndex)
  UNUSED(DWORD, GetClientAddr)
  LPCWSTR GetMachineID() override { return u""; }
  UNUSED(DWORD, GetDBQuestID)
  UNUSED(DWORD, GetLogonTime)
  UNUSED(DWORD, GetInoutIndex)
  tagUserInfo* GetUserInfo() override { return nullptr; }
  tagUserScore* GetUserScoreFormer() override { return nullptr; }
  tagUserRule* GetUserRule() override { return nullptr; }
  tagUserProperty* GetUserProperty() override { return nullptr; }
  tagTimeInfo* GetTimeInfo() override { return nullptr; }
  tagOnlineReward* GetOnlineRewardInfo() override { return nullptr; }
  tagMemberOnlineReward* GetMemberOnlineRewardInfo() override { return nullptr; }
  UNUSED(BYTE, GetGender)
  UNUSED(DWORD, GetUserID)
  UNUSED(DWORD, GetGameID)
  LPCWSTR GetNickName() override { return u""; }
  UNUSED(BYTE, GetUserStatus)
  UNUSED(DWORD, GetUserRight)
  UNUSED(DWORD, GetMasterRight)
  UNUSED(BYTE, GetMemberOrder)
  UNUSED(BYTE, GetMasterOrder)
  UNUSED(SCORE, GetUserScore)
  UNUSED(SCORE, GetUserGrade)
  UNUSED(SCORE, GetUserInsure)
  UNUSED(SCORE, GetWasteScore)
  DWORD& GetUserItemSequence() override { return sequence_; }
  CGameItemContainer* GetUserItemContainer() override { return nullptr; }
  UNUSED(SCORE, GetTrusteeScore)
  UNUSED(SCORE, GetFrozenedScore)
  UNUSED(WORD, GetUserWinRate)
  UNUSED(WORD, GetUserLostRate)
  UNUSED(WORD, GetUserDrawRate)
  UNUSED(WORD, GetUserFleeRate)
  UNUSED(DWORD, GetUserPlayCount)
  UNUSED(bool, ContrastNickName, LPCWSTR)
  UNUSED(bool, ContrastLogonPass, LPCWSTR)
  UNUSED(bool, IsClientReady)
  void SetClientReady(bool) override {}
  UNUSED(bool, IsMobileUser)
  void SetMobileUser(bool) override {}
  UNUSED(bool, IsAndroidUser)
  void SetAndroidUser(bool) override {}
  UNUSED(BYTE, GetUserEnlist)
  void SetUserEnlist(BYTE) override {}
  UNUSED(bool, IsVariation)
  UNUSED(bool, QueryRecordInfo, tagVariationInfo&)
  UNUSED(bool, DistillVariation, tagVariationInfo&)
  UNUSED(bool, SetUserStatus, BYTE, WORD, WORD)
  UNUSED(bool, WriteUserScore, SCORE, SCORE, SCORE, DWORD, BYTE, DWORD)
  UNUSED(bool, WriteWasteScore, SCORE)
  void ModifyUserRight(DWORD, DWORD, bool) override {}
  UNUSED(bool, UpdateOnlineReward, WORD, DWORD, bool, bool)
  UNUSED(bool, WriteUserTask, WORD)
  UNUSED(bool, OnChangeItemCallback, _stItem&, bool, bool)
  UNUSED(bool, FrozenedUserScore, SCORE)
  UNUSED(bool, UnFrozenedUserScore, SCORE)
  UNUSED(bool, ModifyUserProperty, SCORE, LONG)
  UNUSED(bool, DetachBindStatus)
  UNUSED(bool, ModifyUserInsure, SCORE, SCORE, SCORE)
  UNUSED(bool, SetUserParameter, DWORD, WORD, LPCWSTR, bool, bool)
  void QueryAccountStatus() override {}
  UNUSED(WORD, GetMobileUserRule)
  void SetMobileUserRule(WORD) override {}
  UNUSED(WORD, GetMobileUserDeskPos)
  void SetMobileUserDeskPos(WORD) override {}
  UNUSED(WORD, GetMobileUserDeskCount)
  void SetMobileUserDeskCount(WORD) override {}
  UNUSED(DWORD, GetWriteScoreIndex)
  void IncreaseWriteScoreIndex() override {}
  void SetDayWinScore(SCORE) override {}
  UNUSED(SCORE, GetDayWinScore)
  void AddDayWinScore(SCORE) override {}
  void SetUserLogonCode(LPWSTR) override {}
  LPWSTR GetUserLogonCode() override { return nullptr; }
#undef UNUSED

 private:
  WORD chair_;
  DWORD sequence_ = 0;
};

class RecordingTable : public ITableFrame {
 public:
  explicit RecordingTable(WORD seated) {
    std::memset(&option, 0, sizeof option);
    option.lCellScore = 10;
    for (WORD i = 0; i < seated; ++i) users.emplace_back(i);
  }
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITableFrame, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITableFrame, guid, ver);
    return nullptr;
  }
  WORD GetTableID() override { return 0; }
  WORD GetChairCount() override { return DICE_CHAIRS; }
  WORD GetNullChairCount() override { return static_cast<WORD>(DICE_CHAIRS - users.size()); }
  void SetTableBaseScore(LONG) override {}
  bool IsGameRunning() override { return running; }
  BYTE GetTableStatus() override { return running ? GAME_STATUS_PLAY : GAME_STATUS_FREE; }
  bool StartTableGame() override { return running = true; }
  bool DismissTableGame() override { return false; }
  IServerUserItem* GetTableUserItem(WORD chair) override { return chair < users.size() ? &users[chair] : nullptr; }
  bool SendTableMessage(WORD chair, WORD sub, VOID* data, WORD size, WORD main) override {
    sent.push_back({chair, main, sub, std::vector<BYTE>(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size)});
    return true;
  }
  WORD GetSeatedUserCount(tagTableUserInfo&) override { return static_cast<WORD>(users.size()); }
  bool StandUpUser(IServerUserItem*) override { return true; }
  bool SitDownUser(WORD, IServerUserItem*, LPCWSTR, DWORD) override { return true; }
  IGameMatchSink* GetGameMatchSink() override { return nullptr; }
  bool PrepareMatchTable() override { return false; }
  bool ReleaseMatchTable() override { return false; }
  BYTE GetGameStatus() override { return GetTableStatus(); }
  void SetGameStatus(BYTE) override {}
  bool SendTableData(WORD chair, WORD sub, VOID* data, WORD size) override {
    return SendTableMessage(chair, sub, data, size, MDM_GF_GAME);
  }
  bool SendUserItemData(IServerUserItem*, WORD sub, VOID* data, WORD size) override {
    return SendTableMessage(0, sub, data, size, MDM_GF_GAME);
  }
  bool WriteUserScore(WORD chair, const tagScoreInfo& info) override {
    scores[chair] = info;
    return true;
  }
  bool ConcludeGame(BYTE) override {
    running = false;
    ++concluded;
    return true;
  }
  bool SetGameTimer(DWORD id, DWORD, DWORD, DWORD) override {
    timers[id] = true;
    return true;
  }
  bool KillGameTimer(DWORD id) override { return timers.erase(id) != 0; }
  tagOstrelOption* GetOstrelOption() override { return &option; }
  tagOstrelAttrib* GetOstrelAttrib() override { return nullptr; }

  struct Sent {
    WORD chair, main, sub;
    std::vector<BYTE> data;
  };
  tagOstrelOption option;
  std::vector<SeatedUser> users;
  std::vector<Sent> sent;
  std::map<WORD, tagScoreInfo> scores;
  std::map<DWORD, bool> timers;
  bool running = false;
  int concluded = 0;
};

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
  void TearDown() override {
    if (manager) manager->Release();
    if (module_) win32::FreeModule(module_);
  }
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
  EXPECT_EQ(option.lMinTableScore, 3);
  EXPECT_EQ(manager->QueryInterface(IID_IModuleCustomRule, VER_IModuleCustomRule), nullptr);
  EXPECT_EQ(manager->CreateTableFrameSink(IID_IAndroidGameSink, VER_IAndroidGameSink), nullptr);
}

TEST_F(DiceModule, EveryGameIsZeroSumAndTheHighestTotalWins) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    win32::SeedRandom(seed);
    for (WORD players : {WORD(2), WORD(3), WORD(4)}) {
      RecordingTable table(players);
      ITableFrameSink* sink = Table(table);
      table.StartTableGame();
      sink->OnEventGameStart();
      for (WORD i = 0; i < players; ++i) EXPECT_TRUE(sink->OnGameMessage(SUB_C_ROLL, nullptr, 0, &table.users[i]));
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
        if (table.scores[i].cbType != SCORE_TYPE_DRAW) {
          EXPECT_EQ(top, table.scores[i].lScore > 0) << seed;
        }
      }
      EXPECT_EQ(sum, 0) << seed;
      EXPECT_TRUE(table.timers.empty());
      sink->Release();
    }
  }
}

TEST_F(DiceModule, AGameRollsForTheSlowWhenItsTimeRunsOut) {
  RecordingTable table(3);
  ITableFrameSink* sink = Table(table);
  table.StartTableGame();
  sink->OnEventGameStart();
  sink->OnGameMessage(SUB_C_ROLL, nullptr, 0, &table.users[1]);
  EXPECT_TRUE(sink->OnTimerMessage(1, 0));
  EXPECT_EQ(table.concluded, 1);
  EXPECT_EQ(table.scores.size(), 3u);
  EXPECT_FALSE(sink->OnGameMessage(SUB_C_ROLL, nullptr, 1, &table.users[1]));  // a roll carries no data
  sink->Release();
}

TEST_F(DiceModule, APlayerWhoLeavesPaysEveryOtherPlayer) {
  RecordingTable table(3);
  ITableFrameSink* sink = Table(table);
  table.StartTableGame();
  sink->OnEventGameStart();
  EXPECT_TRUE(sink->OnEventGameConclude(2, &table.users[2], 1));
  EXPECT_EQ(table.scores[2].lScore, -20);
  EXPECT_EQ(table.scores[2].cbType, SCORE_TYPE_FLEE);
  EXPECT_EQ(table.scores[0].lScore, 10);
  EXPECT_EQ(table.scores[1].lScore, 10);
  EXPECT_FALSE(sink->OnEventGameConclude(2, &table.users[2], 1));
  sink->Release();
}

}  // namespace
