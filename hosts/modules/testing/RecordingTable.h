// A table frame and seated users for module tests: records what the module sends,
// scores it writes and timers it sets. One test thread.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "ModuleInterfaces.h"
#include "RoomProtocol.h"

namespace moduletest {

// Only what a module's table asks of a user: its chair, id, score and rights.
class SeatedUser : public IServerUserItem {
 public:
  explicit SeatedUser(WORD chair, DWORD userID = 0, SCORE score = 0) : chair_(chair), userID_(userID), score_(score) {}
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
  DWORD GetUserID() override { return userID_; }
  UNUSED(DWORD, GetGameID)
  LPCWSTR GetNickName() override { return u""; }
  UNUSED(BYTE, GetUserStatus)
  DWORD GetUserRight() override { return right; }
  UNUSED(DWORD, GetMasterRight)
  UNUSED(BYTE, GetMemberOrder)
  UNUSED(BYTE, GetMasterOrder)
  SCORE GetUserScore() override { return score_; }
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
  // What the module wrote to the user itself (when the chair is left already).
  bool WriteUserScore(SCORE score, SCORE, SCORE, DWORD, BYTE, DWORD) override {
    written += score;
    return true;
  }
  SCORE written = 0;
  DWORD right = 0;  // the user's rights

 private:
  WORD chair_;
  DWORD userID_;
  SCORE score_;
  DWORD sequence_ = 0;
};

class RecordingTable : public ITableFrame {
 public:
  RecordingTable(WORD seated, WORD chairs) : chairs_(chairs) {
    std::memset(&option, 0, sizeof option);
    option.lCellScore = 10;
    for (WORD i = 0; i < seated; ++i) users.emplace_back(i, 1000u + i, 100000);
  }
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITableFrame, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITableFrame, guid, ver);
    return nullptr;
  }
  WORD GetTableID() override { return 0; }
  WORD GetChairCount() override { return chairs_; }
  WORD GetNullChairCount() override { return static_cast<WORD>(chairs_ - users.size()); }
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
  bool StandUpUser(IServerUserItem* user) override {
    stoodUp.push_back(user);
    return true;
  }
  bool SitDownUser(WORD, IServerUserItem*, LPCWSTR, DWORD) override { return true; }
  IGameMatchSink* GetGameMatchSink() override { return nullptr; }
  bool PrepareMatchTable() override { return false; }
  bool ReleaseMatchTable() override { return false; }
  BYTE GetGameStatus() override { return GetTableStatus(); }
  void SetGameStatus(BYTE) override {}
  bool SendTableData(WORD chair, WORD sub, VOID* data, WORD size) override {
    return SendTableMessage(chair, sub, data, size, MDM_GF_GAME);
  }
  bool SendUserItemData(IServerUserItem* user, WORD sub, VOID* data, WORD size) override {
    return SendTableMessage(user ? user->GetChairID() : INVALID_CHAIR, sub, data, size, MDM_GF_GAME);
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
  std::vector<IServerUserItem*> stoodUp;  // the module asked these to stand up
  bool running = false;
  int concluded = 0;

 private:
  WORD chairs_;
};

}  // namespace moduletest
