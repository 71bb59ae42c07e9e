/*
 * Shows a move record on a board of its own and lets the user step through it. Every command moves
 * m_Replay first and then calls Update, which copies the replay's position into m_Board and brings
 * the mark, list line and buttons into step. FillList is needed only when the record itself
 * changes, and it must run before Update so that the line to select exists. A record comes either
 * from the game set as source or from a file.
 */
#include "CChessManual.h"

#include <QPainter>
#include <QWidget>

#include <ctime>

#include "CFileDialog.h"
#include "CDataExchange.h"
#include "CPainterCanvas.h"
#include "ChessManualFile.h"
#include "FrameImageImpl.h"
#include "text.h"

// The dialog's board: paints the board object into a picture and shows it.
class CChessManual::BoardWidget : public QWidget {
 public:
  // The widget keeps a reference to the dialog's m_Board, so Update only has to ask for a repaint
  // after changing it.
  BoardWidget(QWidget* parent, const CChessBorad& board) : QWidget(parent), board_(board) {
    setFixedSize(CChessBorad::kBoardSize, CChessBorad::kBoardSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    FrameImage picture;
    picture.Create(CChessBorad::kBoardSize, CChessBorad::kBoardSize, RGB(222, 184, 120), "manual-board");
    {
      CPainterCanvas canvas(picture);
      CDC dc(&canvas);
      board_.Draw(&dc, 0, 0);
    }
    if (const QImage* image = QImageOf(picture)) QPainter(this).drawImage(0, 0, *image);
  }

 private:
  const CChessBorad& board_;
};

namespace {

DlgTemplate ManualTemplate() {
  DlgTemplate t{u"五子棋棋谱：", 720, 600, 0, {}};
  const struct {
    UINT id;
    const char16_t* text;
  } buttons[] = {{CChessManual::IDC_OPEN, u"打开"},    {CChessManual::IDC_SAVE, u"保存"},
                 {CChessManual::IDC_CURRENT, u"当前"}, {CChessManual::IDC_FIRST, u"最前"},
                 {CChessManual::IDC_BACK, u"后退"},    {CChessManual::IDC_FORWARD, u"前进"},
                 {CChessManual::IDC_LAST, u"最后"},    {IDCANCEL, u"关闭"}};
  // Eight buttons across the bottom, evenly spaced.
  const int b = 70, h = 26, gap = (720 - 8 * b - 40) / 9;
  int k = 0;
  for (const auto& button : buttons) {
    t.items.push_back({DlgControl::Button, button.id, button.text, 20 + k * b + (k + 1) * gap, 600 - h - 26, b, h,
                       BS_PUSHBUTTON});
    ++k;
  }
  t.items.push_back({DlgControl::ListBox, CChessManual::IDC_LIST, u"", 530, 29, 170, 486, 0});
  return t;
}

}  // namespace

CChessManual::CChessManual() : CSkinDialog(ManualTemplate()) {
  // The default handler captures this, so it is valid only as long as the dialog object.
  m_Error = [this](const WCHAR* text) { MessageBox(text, nullptr, MB_OK | MB_ICONERROR); };
}

CChessManual::~CChessManual() = default;

bool CChessManual::Open(CWnd* owner) {
  // A dialog that is already open is only shown again and keeps its record and step; a new window
  // starts from the current game through OnInitDialog.
  if (!IsWindow() && !Create(owner)) return false;
  ShowWindow(SW_SHOW);
  return true;
}

void CChessManual::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_LIST, m_List);
}

BOOL CChessManual::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(u"五子棋棋谱：");
  // The widget must exist before TakeCurrentGame, whose Update repaints it. The window is its
  // parent and owns it.
  m_pBoardWidget = new BoardWidget(GetWidget(), m_Board);
  m_pBoardWidget->move(27, 29);
  m_pBoardWidget->show();
  TakeCurrentGame();
  return TRUE;
}

void CChessManual::FillList() {
  // The replay can be used without a window, as OpenFile may be; the list is then simply not
  // filled.
  if (!m_List.IsWindow()) return;
  m_List.ResetContent();
  for (const tagChessManual& entry : m_Replay.GetRecord()) m_List.AddString(CChessManualReplay::LineText(entry).c_str());
}

void CChessManual::Update() {
  const CGameLogic& position = m_Replay.GetPosition();
  m_Board.CleanChess();
  m_Board.SetChessBorad(position.GetChessColorArray(), position.GetIdentifierArray());
  if (const tagChessManual* focus = m_Replay.GetFocus()) {
    m_Board.SetChessFocus(focus->cbXPos, focus->cbYPos);
  } else {
    m_Board.SetChessFocus(255, 255);
  }
  // The board above is updated even without a window. Below this line m_pBoardWidget is used, and
  // closing the dialog does not reset that pointer, so the return must stay ahead of it.
  if (!IsWindow()) return;
  // Step n selects line n - 1, the last entry played. At step 0 this is -1, which clears the
  // selection.
  if (m_List.IsWindow()) m_List.SetCurSel(m_Replay.GetStep() - 1);
  const bool back = m_Replay.GetStep() > 0, forward = m_Replay.GetStep() < m_Replay.GetCount();
  for (UINT id : {IDC_FIRST, IDC_BACK})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(back);
  for (UINT id : {IDC_FORWARD, IDC_LAST})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(forward);
  if (m_pBoardWidget) m_pBoardWidget->update();
}

void CChessManual::TakeCurrentGame() {
  if (m_pSource) {
    m_Replay.SetRecord(*m_pSource);
  } else {
    // Without a source the dialog shows an empty record rather than keeping the previous one.
    m_Replay.SetRecord(std::vector<tagChessManual>{});
  }
  FillList();
  // The current game opens at its latest move, whereas OpenFile leaves a loaded record at step 0.
  m_Replay.Last();
  Update();
}

void CChessManual::OpenFile(const std::string& path) {
  std::u16string error;
  // A failed load leaves the replay as it was, so list and board still match and need no update.
  if (!m_Replay.Open(path, error)) {
    if (m_Error) m_Error(error.c_str());
    return;
  }
  FillList();
  Update();
}

void CChessManual::SaveFile(const std::string& path) {
  // The replay position: the moves from the first to the step reached.
  std::u16string error;
  // Only the first GetStep() entries are written: at step 12 of a 30-move record the file gets 12,
  // and at step 0 none.
  if (!ChessManualFile::Save(path, m_Replay.GetRecord().data(), m_Replay.GetStep(), static_cast<DWORD>(std::time(nullptr)),
                             error) &&
      m_Error)
    m_Error(error.c_str());
}

BOOL CChessManual::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(wParam);
  switch (id) {
    case IDC_FIRST: m_Replay.First(); Update(); return TRUE;
    case IDC_BACK: m_Replay.Back(); Update(); return TRUE;
    case IDC_FORWARD: m_Replay.Forward(); Update(); return TRUE;
    case IDC_LAST: m_Replay.Last(); Update(); return TRUE;
    case IDC_CURRENT: TakeCurrentGame(); return TRUE;
    case IDC_OPEN:
    case IDC_SAVE: {
      const bool open = id == IDC_OPEN;
      CFileDialog dialog(open ? TRUE : FALSE, open ? u"WQM" : u"GBM", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         u"五子棋棋谱文件 （*.GBM）|*.GBM||", this);
      // Cancelling counts as handled and changes nothing.
      if (dialog.DoModal() != IDOK) return TRUE;
      const std::string path = win32::Utf16ToUtf8(dialog.GetPathName());
      if (open) {
        OpenFile(path);
      } else {
        SaveFile(path);
      }
      return TRUE;
    }
    case IDC_LIST:
      if (HIWORD(wParam) == LBN_SELCHANGE) {
        // The index is negative when no line is selected, and there is then no entry to go to.
        if (m_List.GetCurSel() >= 0) {
          m_Replay.Select(m_List.GetCurSel());
          Update();
        }
        return TRUE;
      }
      break;
    default: break;
  }
  // Whatever is not handled above goes to the base class, including the close button with
  // IDCANCEL.
  return CSkinDialog::OnCommand(wParam, lParam);
}
