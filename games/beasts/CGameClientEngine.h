// The beasts game's engine: turns the server's messages into table state and
// view updates, the player's clicks (window messages from the view and its
// dialogs) into requests, keeps the banker seat and the own bets, and decides
// which buttons are usable. Threads: the user-interface thread.
#pragma once

#include "BeastsProtocol.h"
#include "CDrovenEngine.h"
#include "CGameClientView.h"
#include "CGameLogic.h"

inline constexpr WORD KIND_ID = BEASTS_KIND_ID;
inline constexpr WORD GAME_PLAYER = BEASTS_PLAYERS;
inline constexpr DWORD VERSION_CLIENT = BEASTS_VERSION_CLIENT;
// The window icon among the game's resources.
inline constexpr UINT IDI_GAME_ICON = 102;

// Engine window messages.
inline constexpr UINT IDM_PLACE_JETTON = WM_USER + 200;
// The first parameter is 1 to ask for the banker seat and 0 to give it up; the view puts the same
// number in both parameters.
inline constexpr UINT IDM_APPLY_BANKER = WM_USER + 201;
inline constexpr UINT IDM_SHOW_RESULT = WM_USER + 202;
// The view repeats the sound kind in both parameters; OnPlaySound takes it as an LPARAM.
inline constexpr UINT IDM_SOUND = WM_USER + 206;
inline constexpr UINT IDM_GAME_OPTION = WM_USER + 209;
// Engine timers.
inline constexpr UINT IDI_ENGINE_FLASH = 331;
inline constexpr UINT IDI_TIP_PAIR = 320;

class CGameClientEngine : public CDrovenEngine {
 public:
  CGameClientEngine();

  // Held by value and declared ahead of the private fields, so it is built before them and
  // destroyed after them.
  CGameClientView m_GameClientView;

  bool OnEngineInit() override;
  bool OnEngineReset() override;
  bool OnClockStopped() override { return true; }
  bool OnClockTick(WORD chairID, UINT secondsLeft, WORD clockID) override;
  bool OnLookonChange() override { return true; }
  bool OnGameMessage(WORD subCmdID, const void* data, WORD dataSize) override;
  bool OnSceneMessage(BYTE gameStatus, bool lookon, const void* data, WORD dataSize) override;
  bool OnEventUserEnter(IClientUserItem* user, bool lookon) override;
  bool OnEventUserLeave(IClientUserItem* user, bool lookon) override;
  // A null user or a user state of 0 gives false; other states are accepted without further work.
  bool OnEventUserStatus(IClientUserItem* user, bool) override { return user && user->GetUserState() != 0; }
  bool GetUserForceQuitScoreTips(IClientUserItem*, WCHAR*, WORD) override { return true; }
  bool OnBackGroundSoundSwitch(bool allow) override;

  // The table state, for the view and tests.
  WORD GetBankerChair() const { return m_wBankerUser; }
  LONGLONG GetBankerScore() const { return m_lBankerScore; }
  // Areas are numbered from 1, so 0 and numbers above AREA_COUNT give 0 and the array is not
  // touched.
  LONGLONG GetMyAreaBet(BYTE area) const { return area >= 1 && area <= AREA_COUNT ? m_lUserJettonScore[area] : 0; }
  LONGLONG GetUserLimit() const { return m_lMeMaxScore; }
  LONGLONG GetBankerCondition() const { return m_lApplyBankerCondition; }
  bool IsQueued() const { return m_bMeApplyBanker; }
  bool IsValid() const { return m_bValid; }
  BYTE GetResultCell() const { return m_cbResultCell; }

  // Recomputes the usable buttons.
  void UpdateControls();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The OnSub handlers take raw bytes with their length, in the form OnGameMessage receives them,
  // whereas the two scene handlers below get a typed structure.
  bool OnSubGameFree(const void* data, WORD size);
  bool OnSubGameStart(const void* data, WORD size);
  bool OnSubPlaceBet(const void* data, WORD size);
  bool OnSubGameEnd(const void* data, WORD size);
  bool OnSubApplyBanker(const void* data, WORD size);
  bool OnSubChangeBanker(const void* data, WORD size);
  bool OnSubCancelBanker(const void* data, WORD size);
  bool OnSubBetBatch(const void* data, WORD size);
  bool OnSceneFree(const CMD_S_StatusFree& scene);
  bool OnScenePlay(const CMD_S_StatusPlay& scene);

  // The parameters keep the order of IDM_PLACE_JETTON: the area number, then the chip's value. The
  // view sends that message after its own check of the area range and of ChipFits.
  LRESULT OnBetRequest(WPARAM area, LPARAM chip);
  LRESULT OnBankerRequest(WPARAM apply);
  LRESULT OnShowResultName();
  LRESULT OnPlaySound(LPARAM kind);
  LRESULT OnGameOptionDialog();
  LRESULT OnAdminRequest(const void* record);

  void SetBankerUser(WORD chair, LONGLONG score);
  void UpdateUserList();
  LONGLONG OwnScore();
  bool HasControlRight();
  void StoreTitle(const void* field, std::size_t units);

  CGameLogic m_GameLogic;
  LONGLONG m_lMeMaxScore = 0;
  LONGLONG m_lAreaLimitScore = 0;
  LONGLONG m_lApplyBankerCondition = 0;
  bool m_bValid = false;
  // Indexed by area number, with one extra slot so that area AREA_COUNT has a place; slot 0
  // belongs to no area and GetMyAreaBet does not hand it out.
  LONGLONG m_lUserJettonScore[AREA_COUNT + 1] = {};
  DWORD m_dwLastBetTick = 0;
  bool m_bBetSent = false;
  // Starts as NO_BANKER rather than 0, because 0 is a valid chair number.
  WORD m_wBankerUser = NO_BANKER;
  LONGLONG m_lBankerScore = 0;
  bool m_bEnableSysBanker = false;
  bool m_bMeApplyBanker = false;
  BYTE m_cbResultCell = 0;
};
