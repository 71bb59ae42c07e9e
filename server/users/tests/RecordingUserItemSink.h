// A user item sink for tests: counts and remembers what the items report.
#pragma once

#include <vector>

#include "HostInterfaces.h"

// Accepts every event by returning true, so a test sees what was reported without disturbing the
// code that reports it.
class RecordingUserItemSink : public IServerUserItemSink {
 public:
  // Does nothing, because the sink is a plain member of its fixture or room and must not delete
  // itself.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IServerUserItemSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IServerUserItemSink, guid, ver);
    return nullptr;
  }
  bool OnEventUserItemScore(IServerUserItem*, BYTE cbReason) override {
    scoreReasons.push_back(cbReason);
    return true;
  }
  bool OnEventUserItemWaste(IServerUserItem*, SCORE lWasteScore) override {
    wastes.push_back(lWasteScore);
    return true;
  }
  // Keeps the old place only; the new one can be read from the user.
  bool OnEventUserItemStatus(IServerUserItem*, WORD wOldTableID, WORD wOldChairID) override {
    statusOld.push_back({wOldTableID, wOldChairID});
    return true;
  }
  bool OnEventUserItemRight(IServerUserItem*, DWORD, DWORD, bool) override { ++rights; return true; }
  bool OnEventUserItemReward(IServerUserItem*, bool, bool) override { ++rewards; return true; }
  bool OnEventUserItemTask(IServerUserItem*, WORD) override { ++tasks; return true; }
  bool OnEventUserItemChange(IServerUserItem*, _stItem& Item, bool, bool) override {
    // Stores a copy, so later changes to the item do not alter the record.
    changes.push_back(Item);
    return true;
  }
  bool OnEventUserItemAccount(IServerUserItem*) override { ++accounts; return true; }

  std::vector<BYTE> scoreReasons;
  std::vector<SCORE> wastes;
  std::vector<std::pair<WORD, WORD>> statusOld;
  std::vector<_stItem> changes;
  int rights = 0, rewards = 0, tasks = 0, accounts = 0;
};

// A user record and its extras with the fields tests set.
inline tagUserInfo MakeUserInfo(DWORD userId, const char16_t* nick, SCORE score) {
  tagUserInfo info{};
  info.dwUserID = userId;
  // Stops after 31 characters; the zeroed record supplies the terminator.
  for (int i = 0; nick[i] && i < 31; ++i) info.szNickName[i] = nick[i];
  info.lScore = score;
  // Without a table and chair the user starts unseated.
  info.wTableID = INVALID_TABLE;
  info.wChairID = INVALID_CHAIR;
  return info;
}

inline tagUserInfoPlus MakeUserInfoPlus(SCORE restrict = 0, bool robot = false,
                                        const char16_t* password = u"0C9A8074F8640985DA6ABE73BA57ACCD") {
  tagUserInfoPlus plus{};
  plus.dwLogonTime = 1000;
  plus.dwInoutIndex = 7;
  plus.wBindIndex = 3;
  plus.lRestrictScore = restrict;
  plus.bAndroidUser = robot ? 1 : 0;
  // Copies at most 32 characters, the length of the default text; the rest of the field stays
  // zero.
  for (int i = 0; password[i] && i < 32; ++i) plus.szPassword[i] = password[i];
  return plus;
}
