// The gomoku client's engine: turns the table's messages into the position, the view and
// the dialogs. The player's actions (CPlayerActions) it owns turn his clicks into game
// requests through it (IGomokuPlayerSink). Never touches the network. UI thread only.
#pragma once

#include <functional>

#include "CDrovenEngine.h"
#include "CGameClientView.h"
#include "CPlayerActions.h"
#include "GameProtocol.h"
#include "GomokuTableState.h"
#include "IGomokuPlayerSink.h"

// Joins the table state, the view and the player's actions, all held as members. The actions
// object is built on the same m_State that the engine's getters read and the same view that
// GetView hands out, so both sides work on one position. The IGomokuPlayerSink base is private:
// outside code cannot use the engine as a sink, while the engine itself can pass *this to
// m_Actions. Sending, the ready signal, seat lookup and sounds forward to CDrovenEngine functions,
// and questions and notes leave through two handlers set from outside.
class CGameClientEngine : public CDrovenEngine, private IGomokuPlayerSink {
 public:
  static constexpr UINT_PTR IDI_GAME_TIME = 100;
  // Doubles as the clock id that StopStartClock passes to KillGameClock, so the clock must be
  // started under the same number.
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
  const CGameLogic& GetGameLogic() const { return m_State.logic; }
  WORD GetCurrentChair() const { return m_State.wCurrentChair; }
  WORD GetBlackChair() const { return m_State.wBlackChair; }
  // A chair other than 0 or 1, INVALID_CHAIR included, reads as 0 instead of indexing past the two
  // entries.
  WORD GetLeftTime(WORD chair) const { return chair < 2 ? m_State.wLeftTime[chair] : 0; }
  bool IsMovePending() const { return m_State.bMovePending; }
  bool IsQuickSurrender() const { return m_State.bQuickSurrender; }
  SCORE GetStakeLimit() const { return m_State.lStakeLimit; }
  bool IsShowChessID() const { return m_Actions.IsShowChessID(); }
  bool IsDoubleMouse() const { return m_Actions.IsDoubleMouse(); }
  // One tick of the game timer (what WM_TIMER 100 does).
  void OnGameTimer() { m_Actions.OnGameTimer(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // IGomokuPlayerSink
  bool SendGameRequest(WORD subCmdID, const void* data, WORD dataSize) override {
    return SendSocketData(subCmdID, data, dataSize);
  }
  bool SendReady() override { return SendUserReady(); }
  bool IsLookon() const override { return IsLookonMode(); }
  IClientUserItem* MeUser() const override { return GetMeUserItem(); }
  WORD MeChair() const override { return GetMeChairID(); }
  WORD ViewChair(WORD chair) const override { return ViewOf(chair); }
  void StopStartClock() override { KillGameClock(IDI_START_GAME); }
  void PlaySound(const WCHAR* waveName) override { PlayGameSound(nullptr, waveName); }
  // With no handler set the answer is No, so an action that needs consent does not get it by
  // default.
  bool Confirm(const WCHAR* text) override { return m_Confirm ? m_Confirm(text) : false; }
  void Note(const WCHAR* text) override {
    if (m_Note) m_Note(text);
  }

  BYTE ColorOf(WORD chair) const { return m_State.ColorOf(chair); }
  // Filters the chair first, so SwitchViewChairID sees only 0 or 1 and INVALID_CHAIR passes
  // through as INVALID_CHAIR.
  WORD ViewOf(WORD chair) const { return chair < 2 ? SwitchViewChairID(chair) : INVALID_CHAIR; }
  bool IsPlayer() const { return !IsLookonMode(); }
  void AcceptClicks();
  void ShowClocks();

  bool OnSubGameStart(const void* data, WORD size);
  bool OnSubPlaceChess(const void* data, WORD size);
  bool OnSubRegretResult(const void* data, WORD size);
  bool OnSubGameEnd(const void* data, WORD size);
  bool OnSubChessManual(const void* data, WORD size);

  bool m_bGameTimer = false;
  GomokuTableState m_State;
  CGameClientView m_GameClientView;
  // Must stay declared after m_State and m_GameClientView: members are built in declaration order
  // and destroyed in reverse, so both exist for its whole life. The two handlers below are built
  // later, so its constructor must not call Confirm or Note.
  CPlayerActions m_Actions{*this, m_State, m_GameClientView};
  std::function<bool(const WCHAR*)> m_Confirm;
  std::function<void(const WCHAR*)> m_Note;
};
