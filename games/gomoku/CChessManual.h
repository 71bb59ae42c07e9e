// The move-record dialog: replays the game in progress or a record file step by step on a
// board of its own, lists the moves and saves the replay position. Modeless, made again each
// time it is opened. UI thread only.
#pragma once

#include <memory>

#include "CChessBorad.h"
#include "CChessManualReplay.h"
#include "CListBox.h"
#include "CSkinDialog.h"

class CChessManual : public CSkinDialog {
 public:
  static constexpr UINT IDC_FIRST = 1000, IDC_LAST = 1001, IDC_FORWARD = 1002, IDC_BACK = 1003;
  static constexpr UINT IDC_OPEN = 1004, IDC_CURRENT = 1005, IDC_LIST = 1006, IDC_SAVE = 1007;

  CChessManual();
  ~CChessManual() override;
  // The game in progress, taken with the current-game button and on opening.
  void SetSource(const CGameLogic* source) { m_pSource = source; }
  // Makes the window when there is none, then shows it.
  bool Open(CWnd* owner);

  // The error texts go here (a box with the error icon by default); tests read them.
  void SetErrorHandler(std::function<void(const WCHAR*)> handler) { m_Error = std::move(handler); }
  void OpenFile(const std::string& path);
  void SaveFile(const std::string& path);
  const CChessManualReplay& GetReplay() const { return m_Replay; }
  const CChessBorad& GetBoard() const { return m_Board; }
  CListBox& GetList() { return m_List; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Closing destroys the window; the engine makes the dialog again next time.
  void OnCancel() override { DestroyWindow(); }

 private:
  class BoardWidget;
  void TakeCurrentGame();
  void FillList();
  // The board from the replay position, the mark, the list's line and the buttons.
  void Update();

  const CGameLogic* m_pSource = nullptr;
  CChessManualReplay m_Replay;
  CChessBorad m_Board;
  CListBox m_List;
  BoardWidget* m_pBoardWidget = nullptr;  // a child of the dialog's window
  std::function<void(const WCHAR*)> m_Error;
};
