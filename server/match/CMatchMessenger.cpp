/*
 * Fills the match service's fixed-layout client records and hands them to the service frame stored
 * in m_pFrame. The two system-message senders share BuildSystemMessage, which also works out how
 * many bytes go on the wire. The senders return false when the frame is unset, and those aimed at
 * one user also when the user is null; otherwise the result is the frame's own, save where a send
 * is skipped.
 */
#include "CMatchMessenger.h"

#include <cstring>

#include "text.h"

// The copy limit of 1024 includes the terminator, and wLength counts it too. For "abc", wLength is
// 4 and the result is 4 + 2 * 4 = 12 bytes; the longest text gives 1024 and 2052. A null text goes
// out as an empty one, with length 1 and 6 bytes.
WORD CMatchMessenger::BuildSystemMessage(CMD_CM_SystemMessage& message, LPCWSTR pszText, WORD wType) {
  std::memset(&message, 0, sizeof message);
  message.wType = wType;
  lstrcpynW(message.szString, pszText != nullptr ? pszText : u"", 1024);
  message.wLength = static_cast<WORD>(lstrlenW(message.szString) + 1);
  return static_cast<WORD>(4 + 2 * message.wLength);
}

bool CMatchMessenger::SendGameMessage(IServerUserItem* pUser, LPCWSTR pszText, WORD wType) {
  if (pUser == nullptr || m_pFrame == nullptr) return false;
  // Only this sender looks at readiness; SendRoomMessage sends the same record whether or not the
  // client is ready.
  if (!pUser->IsClientReady() && (wType & 0x200) == 0) return false;
  CMD_CM_SystemMessage message;
  WORD size = BuildSystemMessage(message, pszText, wType);
  return m_pFrame->SendUserData(pUser, MDM_GF_FRAME, SUB_GF_SYSTEM_MESSAGE, &message, size);
}

bool CMatchMessenger::SendRoomMessage(IServerUserItem* pUser, LPCWSTR pszText, WORD wType) {
  if (pUser == nullptr || m_pFrame == nullptr) return false;
  CMD_CM_SystemMessage message;
  WORD size = BuildSystemMessage(message, pszText, wType);
  return m_pFrame->SendUserData(pUser, MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, &message, size);
}

bool CMatchMessenger::SendUserMessage(IServerUserItem* pUser, LPCWSTR pszText, WORD wType) {
  if (pUser == nullptr || m_pFrame == nullptr) return false;
  return m_pFrame->SendUserMessage(pUser, pszText, wType);
}

bool CMatchMessenger::SendData(IServerUserItem* pUser, WORD wMain, WORD wSub, void* pData, WORD wSize) {
  if (pUser == nullptr || m_pFrame == nullptr) return false;
  return m_pFrame->SendUserData(pUser, wMain, wSub, pData, wSize);
}

bool CMatchMessenger::SendRoomData(WORD wMain, WORD wSub, void* pData, WORD wSize) {
  if (m_pFrame == nullptr) return false;
  return m_pFrame->SendRoomData(BG_ALL_CLIENT, wMain, wSub, pData, wSize);
}

bool CMatchMessenger::SendUserScore(IServerUserItem* pUser) {
  if (pUser == nullptr) return false;
  // This test comes before SendData checks the frame, so a robot yields true even with no frame
  // set.
  if (pUser->IsAndroidUser()) return true;
  CMD_GR_MobileUserScore score;
  std::memset(&score, 0, sizeof score);
  score.dwUserID = pUser->GetUserID();
  score.lScore = pUser->GetUserScoreFormer()->lScore;
  return SendData(pUser, MDM_GR_USER, SUB_GR_MOBILE_USER_SCORE, &score, sizeof score);
}

// Unlike the senders, the two builders dereference pUser unchecked, so the caller must pass a
// user. Clearing the record first means any field not assigned here goes out as zero.
void CMatchMessenger::BuildUserScore(IServerUserItem* pUser, CMD_GR_UserScore& score) {
  std::memset(&score, 0, sizeof score);
  const tagUserInfo* info = pUser->GetUserInfo();
  score.dwUserID = info->dwUserID;
  score.UserScore.lScore = info->lScore;
  score.UserScore.lGrade = info->lGrade;
  score.UserScore.lInsure = info->lInsure;
  score.UserScore.dwWinCount = info->dwWinCount;
  score.UserScore.dwLostCount = info->dwLostCount;
  score.UserScore.dwDrawCount = info->dwDrawCount;
  score.UserScore.dwFleeCount = info->dwFleeCount;
  score.UserScore.dwMedal = info->dwMedal;
  score.UserScore.dwExperience = info->dwExperience;
  score.UserScore.lLoveLiness = info->lLoveLiness;
}

void CMatchMessenger::BuildUserStatus(IServerUserItem* pUser, CMD_GR_UserStatus& status) {
  std::memset(&status, 0, sizeof status);
  status.dwUserID = pUser->GetUserID();
  status.wTableID = pUser->GetTableID();
  status.wChairID = pUser->GetChairID();
  status.cbUserStatus = pUser->GetUserStatus();
}
