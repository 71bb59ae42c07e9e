// The beasts game's engine as far as the frame needs it: its registration
// with the frame kernel, the background-music switch and the view it owns.
#pragma once

#include "CDrovenEngine.h"
#include "CGameClientView.h"

inline constexpr WORD KIND_ID = 124;
inline constexpr WORD GAME_PLAYER = 300;
inline constexpr DWORD VERSION_CLIENT = 0x06070001;

class CGameClientEngine : public CDrovenEngine {
 public:
  CGameClientView m_GameClientView;

  bool OnEngineInit() override;
  bool OnEngineReset() override { return true; }
  bool OnClockStopped() override { return true; }
  bool OnClockTick(WORD, UINT, WORD) override { return true; }
  bool OnLookonChange() override { return true; }
  bool OnGameMessage(WORD, const void*, WORD) override { return true; }
  bool OnSceneMessage(BYTE, bool, const void*, WORD) override { return true; }
  bool OnEventUserEnter(IClientUserItem* user, bool lookon) override;
  bool OnEventUserLeave(IClientUserItem* user, bool lookon) override;
  bool OnEventUserStatus(IClientUserItem* user, bool) override { return user && user->GetUserState() != 0; }
  bool OnBackGroundSoundSwitch(bool allow) override;
};
