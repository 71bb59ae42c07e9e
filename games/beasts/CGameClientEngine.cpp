#include "CGameClientEngine.h"

#include "CGlobalUnits.h"

bool CGameClientEngine::OnEngineInit() {
  CGlobalUnits::GetInstance()->SetOptionFlag(false);
  return m_pIClientKernel && m_pIClientKernel->SetGameAttribute(KIND_ID, GAME_PLAYER, VERSION_CLIENT, nullptr, u"Skellan");
}

bool CGameClientEngine::OnEventUserEnter(IClientUserItem* user, bool lookon) {
  if (user == nullptr) return true;
  m_GameClientView.m_UserList.AddOrUpdateUser(
      {user->GetUserNickname(), user->GetUserScoreValue(), m_GameClientView.GetLevelDescribe(user), 12});
  if (!lookon) m_GameClientView.InvalidGameView(0, 0, 0, 0);
  return true;
}

bool CGameClientEngine::OnEventUserLeave(IClientUserItem* user, bool lookon) {
  if (user == nullptr) return true;
  m_GameClientView.m_UserList.RemoveUserByName(user->GetUserNickname());
  if (!lookon) m_GameClientView.InvalidGameView(0, 0, 0, 0);
  return true;
}

bool CGameClientEngine::OnBackGroundSoundSwitch(bool allow) {
  if (allow)
    PlayBackGroundSound(nullptr, u"BACK_GROUND");
  else
    CDrovenEngine::OnBackGroundSoundSwitch(false);
  return true;
}
