// The match service's texts and records to clients, through the host's service frame:
// system messages sized by their characters, user scores and status records. Dispatch
// thread only.
#pragma once

#include "MatchInterfaces.h"

class CMatchMessenger {
 public:
  // Texts the manager formats are cut to this many characters.
  static constexpr std::size_t TEXT_CHARS = 127;

  void SetServiceFrame(IMainServiceFrame* pFrame) { m_pFrame = pFrame; }
  IMainServiceFrame* GetServiceFrame() const { return m_pFrame; }

  // A text message record: the text cut to 1023 characters; 4 + 2 x (characters + 1) bytes.
  static WORD BuildSystemMessage(CMD_CM_SystemMessage& message, LPCWSTR pszText, WORD wType);

  // Main 100 sub 200; false when the client is not ready and the type lacks 0x200.
  bool SendGameMessage(IServerUserItem* pUser, LPCWSTR pszText, WORD wType);
  // Main 1000 sub 1.
  bool SendRoomMessage(IServerUserItem* pUser, LPCWSTR pszText, WORD wType);
  bool SendUserMessage(IServerUserItem* pUser, LPCWSTR pszText, WORD wType);
  bool SendData(IServerUserItem* pUser, WORD wMain, WORD wSub, void* pData, WORD wSize);
  bool SendRoomData(WORD wMain, WORD wSub, void* pData, WORD wSize);
  // Main 3 sub 105: the score on entry; true without sending for a robot.
  bool SendUserScore(IServerUserItem* pUser);
  // Main 3 sub 101 / 102 records of a user.
  static void BuildUserScore(IServerUserItem* pUser, CMD_GR_UserScore& score);
  static void BuildUserStatus(IServerUserItem* pUser, CMD_GR_UserStatus& status);

 private:
  IMainServiceFrame* m_pFrame = nullptr;
};
