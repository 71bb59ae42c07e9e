// The gomoku player's side: his clicks on the board and buttons, the answers of his
// dialogs, his options and his clock running out, each turned into a game request
// through the engine (IGomokuPlayerSink). Reads the table state the engine keeps and
// gives the turn away when a stone is placed. UI thread only.
#pragma once

#include "CGameClientView.h"
#include "GomokuTableState.h"
#include "IGomokuPlayerSink.h"

class CPlayerActions {
 public:
  CPlayerActions(IGomokuPlayerSink& sink, GomokuTableState& table, CGameClientView& view)
      : m_Sink(sink), m_Table(table), m_View(view) {}

  // The view's commands and the dialogs' answers; false for a message that is none of them.
  bool OnCommand(UINT message, WPARAM wParam, LPARAM lParam);
  // One second of the turn's clock; the player's own running out gives up.
  void OnGameTimer();
  // Ready for the next game (the start button or the table's automatic start).
  void OnStart();
  // The options dialog; on OK the switches reach the board and the profile.
  void OnGameOptionSet();
  // The switches from the profile, then onto the board.
  void ReadOptions();
  void ShowOptions();

  bool IsShowChessID() const { return m_bShowChessID; }
  bool IsDoubleMouse() const { return m_bDoubleMouse; }

 private:
  void OnPlaceChess(BYTE x, BYTE y);
  void OnRegret();
  void OnPeace();
  void OnGiveUp();
  void OnTrade();
  void OnShowChessID();
  void OnSaveManual();
  void OnKick();
  void OnOpenManual();
  void DisableTurn();

  IGomokuPlayerSink& m_Sink;
  GomokuTableState& m_Table;
  CGameClientView& m_View;
  bool m_bDoubleMouse = false;
  bool m_bShowChessID = false;
};
