// The users of the game's table: one item per chair (up to 300) and a list of
// lookers-on, items kept for reuse, every change told to a sink. Threads: the
// game's main thread only.
#pragma once

#include <memory>
#include <vector>

#include "GameLinkRecords.h"

// Read-only view of one user.
class IGameUserItem {
 public:
  virtual DWORD GetUserID() = 0;
  virtual DWORD GetGameID() = 0;
  virtual const WCHAR* GetNickName() = 0;
  virtual BYTE GetUserAttribA() = 0;     // gender
  virtual DWORD GetUserCounterE() = 0;   // fifth counter
  virtual BYTE GetUserAttribB() = 0;     // member order
  virtual BYTE GetUserAttribC() = 0;     // master order
  virtual WORD GetTableID() = 0;
  virtual WORD GetChairID() = 0;
  virtual BYTE GetUserStatus() = 0;
  virtual LONGLONG GetUserScore() = 0;
  virtual LONGLONG GetUserScoreB() = 0;  // insure
  virtual LONGLONG GetUserScoreC() = 0;
  virtual const tagUserInfo* GetUserInfo() = 0;
  virtual ~IGameUserItem() = default;
};

class IGameUserManagerSink {
 public:
  virtual void OnUserItemEnter(IGameUserItem* item) = 0;
  virtual void OnUserItemLeave(IGameUserItem* item) = 0;
  virtual void OnUserItemStatus(IGameUserItem* item, const tagUserStatusBlock& previous) = 0;
  virtual void OnUserItemScore(IGameUserItem* item, const tagUserScoreBlock& previous) = 0;

 protected:
  ~IGameUserManagerSink() = default;
};

class GameUserItem final : public IGameUserItem {
 public:
  GameUserItem();
  DWORD GetUserID() override { return m_UserInfo.dwUserID; }
  DWORD GetGameID() override { return m_UserInfo.dwGameID; }
  const WCHAR* GetNickName() override { return m_UserInfo.szNickName; }
  BYTE GetUserAttribA() override { return m_UserInfo.cbGender; }
  DWORD GetUserCounterE() override { return m_UserInfo.dwCounters[4]; }
  BYTE GetUserAttribB() override { return m_UserInfo.cbMemberOrder; }
  BYTE GetUserAttribC() override { return m_UserInfo.cbMasterOrder; }
  WORD GetTableID() override { return m_UserInfo.wTableID; }
  WORD GetChairID() override { return m_UserInfo.wChairID; }
  BYTE GetUserStatus() override { return m_UserInfo.cbUserStatus; }
  LONGLONG GetUserScore() override { return m_UserInfo.lScore; }
  LONGLONG GetUserScoreB() override { return m_UserInfo.lInsure; }
  LONGLONG GetUserScoreC() override;
  const tagUserInfo* GetUserInfo() override { return &m_UserInfo; }

 private:
  friend class GameUserManager;
  tagUserInfo m_UserInfo;
};

class GameUserManager {
 public:
  GameUserManager();
  ~GameUserManager();
  GameUserManager(const GameUserManager&) = delete;
  GameUserManager& operator=(const GameUserManager&) = delete;

  bool SetUserManagerSink(IGameUserManagerSink* sink);
  // Null for a chair of 300 or more.
  IGameUserItem* ActiveUserItem(const tagUserInfo& user);
  bool DeleteUserItem(IGameUserItem* item);
  // Every user leaves, without notices.
  bool ResetUserItems();
  bool UpdateUserScore(IGameUserItem* item, const tagUserScoreBlock& score);
  bool UpdateUserStatus(IGameUserItem* item, const tagUserStatusBlock& status);

  IGameUserItem* GetTableUserItem(WORD chair);
  const std::vector<GameUserItem*>& GetLookonUserList() const { return m_Lookon; }
  IGameUserItem* SearchUserByUserID(DWORD userID);
  IGameUserItem* SearchUserByGameID(DWORD gameID);
  IGameUserItem* SearchUserByNickName(const WCHAR* nickname);

 private:
  template <typename Match>
  IGameUserItem* Search(Match match);
  void Place(GameUserItem* item);
  bool Unplace(GameUserItem* item);
  // Back to the free items, with the leave notice.
  void Release(GameUserItem* item);

  GameUserItem* m_Chairs[MAX_CHAIR] = {};
  std::vector<GameUserItem*> m_Lookon;
  std::vector<GameUserItem*> m_Free;
  std::vector<std::unique_ptr<GameUserItem>> m_Owned;
  IGameUserManagerSink* m_pSink = nullptr;
};
