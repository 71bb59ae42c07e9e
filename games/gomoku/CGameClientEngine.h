// The gomoku client's engine: turns the table's messages into the position, the view and
// the dialogs, and the player's actions into game requests. Never touches the network.
// UI thread only.
#pragma once

#include <functional>

#include "CDrovenEngine.h"
#include "CGameClientView.h"
#include "CGameLogic.h"
#include "GameProtocol.h"

class CGameClientEngine : public CDrovenEngine {
 public:
  static constexpr UINT_PTR IDI_GAME_TIME = 100;
  static constexpr WORD IDI_START_GAME = 101;
  static constexpr UINT IDI_GAME_ICON = 128;

  CGameClientEngine();
  ~CGameClientEngine() override;

  bool OnEngineInit() override;
  bool OnEngineReset() override;
  bool OnClockStopped() override { return true; }
  bool OnClockTick(WORD chairID, UINT secondsLeft, WORD clockID) override;
  bool OnLookonChange() override { return true; }
  bool OnGameMessage(WORD subCmdID, const void* data, WORD dataSize) override;
  bool OnSceneMessage(BYTE gameStatus, bool lookon, const void* data, WORD dataSize) override;
  bool OnEventUserEnter(IClientUserItem* user, bool lookon) override;
  bool OnEventUserLeave(IClientUserItem* user, bool lookon) override;
  bool OnEventUserStatus(IClientUserItem* user, bool lookon) override;
  bool OnBackGroundSoundSwitch(bool) override { return true; }
  // The options dialog; on OK the switches reach the board and the profile.
  bool OnGameOptionSet() override;

  // The Yes/No questions (the timed box, 30 s) and the plain notes; tests answer them.
  void SetConfirmHandler(std::function<bool(const WCHAR*)> confirm) { m_Confirm = std::move(confirm); }
  void SetNoteHandler(std::function<void(const WCHAR*)> note) { m_Note = std::move(note); }

  CGameClientView& GetView() { return m_GameClientView; }
  const CGameLogic& GetGameLogic() const { return m_GameLogic; }
  WORD GetCurrentChair() const { return m_wCurrentChair; }
  WORD GetBlackChair() const { return m_wBlackChair; }
  WORD GetLeftTime(WORD chair) const { return chair < 2 ? m_wLeftTime[chair] : 0; }
  bool IsMovePending() const { return m_bMovePending; }
  bool IsQuickSurrender() const { return m_bQuickSurrender; }
  SCORE GetStakeLimit() const { return m_lStakeLimit; }
  bool IsShowChessID() const { return m_bShowChessID; }
  bool IsDoubleMouse() const { return m_bDoubleMouse; }
  // One tick of the game timer (what WM_TIMER 100 does).
  void OnGameTimer();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BYTE ColorOf(WORD chair) const { return chair == m_wBlackChair ? BLACK_CHESS : WHITE_CHESS; }
  WORD ViewOf(WORD chair) const { return chair < 2 ? SwitchViewChairID(chair) : INVALID_CHAIR; }
  bool IsPlayer() const { return !IsLookonMode(); }
  bool Confirm(const WCHAR* text) { return m_Confirm ? m_Confirm(text) : false; }
  void AcceptClicks();
  void ShowClocks();
  void ResetGameState();

  void OnStart();
  void OnPlaceChess(BYTE x, BYTE y);
  void OnRegret();
  void OnPeace();
  void OnGiveUp();
  void OnTrade();
  void OnShowChessID();
  void OnSaveManual();
  void OnKick();

  bool OnSubGameStart(const void* data, WORD size);
  bool OnSubPlaceChess(const void* data, WORD size);
  bool OnSubRegretResult(const void* data, WORD size);
  bool OnSubGameEnd(const void* data, WORD size);
  bool OnSubChessManual(const void* data, WORD size);

  SCORE m_lPayAmount = 0;
  bool m_bPlayerLeft = false;
  BYTE m_cbFlag[3] = {1, 1, 1};
  bool m_bDoubleMouse = false;
  bool m_bShowChessID = false;
  bool m_bMovePending = false;
  WORD m_wBlackChair = INVALID_CHAIR;
  WORD m_wCurrentChair = INVALID_CHAIR;
  WORD m_wLeftTime[2] = {};
  bool m_bQuickSurrender = false;
  SCORE m_lStakeLimit = 0;
  bool m_bGameTimer = false;
  CGameLogic m_GameLogic;
  CGameClientView m_GameClientView;
  std::function<bool(const WCHAR*)> m_Confirm;
  std::function<void(const WCHAR*)> m_Note;
};
