/*
 * Paints the table and turns mouse and button input into engine messages. Setters store a value
 * and ask for a repaint; PaintGameView then draws everything from the stored values, so no setter
 * draws by itself. Mouse points are shifted to board coordinates and given to m_ChessBorad, whose
 * choose handler sends the picked cell on to the engine. View seats are 0 and 1, and INVALID_CHAIR
 * stands for no seat. OnCreate loads the images and makes the buttons, LayoutViewControls places
 * them, and ResetViewState returns the view to an empty table, also when no window exists yet.
 */
#include "CGameClientView.h"

#include <algorithm>
#include <cstring>

#include "CDFontEx.h"
#include "CGameResource.h"
#include "text.h"

CGameClientView::CGameClientView() {
  m_PeaceRequest.SetRequest(u"对家请求 [ 和棋 ] 你是否同意？", IDM_PEACE_ANSWER);
  m_RegretRequest.SetRequest(u"对家请求 [ 悔棋 ] 你是否同意？", IDM_REGRET_ANSWER);
  m_PayTuition.SetText(u"支付学费");
  m_PayTuition.SetTimeout(50);
  m_PayTuition.SetBounds(0, 0, 0, 0);
  // The chosen cell travels as the two message parameters, x first, so the engine must read them
  // in that order.
  m_ChessBorad.SetChooseHandler([this](BYTE x, BYTE y) { SendEngineMessage(IDM_PLACE_CHESS, x, y); });
  // Selection can be switched off while there is no window, hence the IsWindow test before the
  // cursor is touched.
  m_ChessBorad.SetSelectOffHandler([this] {
    if (IsWindow()) SetWindowCursor(this, nullptr);
    InvalidGameView(0, 0, 0, 0);
  });
}

CGameClientView::~CGameClientView() = default;

int CGameClientView::OnCreate() {
  m_ImageBack.LoadImage(nullptr, u"VIEW_BACK");
  m_ImageFocus.LoadImage(nullptr, u"FOCUS_USER");
  m_ImageReady.LoadImage(nullptr, u"USER_READY");
  m_ImageBoard.LoadFromResource(nullptr, 170);
  m_ImageStones.LoadFromResource(nullptr, 171);
  m_ImagePanel.LoadFromResource(nullptr, 164);
  m_ImageMarker.LoadFromResource(nullptr, 167);
  m_ImageDigits.LoadFromResource(nullptr, 174);
  m_ImageCodePanel.LoadFromResource(nullptr, 190);
  m_ImageScore.LoadFromResource(nullptr, 180);
  // The board is given addresses of images that this view owns, so those image members must
  // outlive any drawing by the board.
  m_ChessBorad.SetImages(&m_ImageBoard.GetImage(), &m_ImageStones.GetImage(), &m_ImageReady.GetImage());
  // The new-code button is the odd one out: it starts hidden but enabled, because SetPayCode and
  // ClearPayCode only show and hide it. The others start visible but disabled.
  struct Button {
    CSkinButton& button;
    UINT id, bitmap;
    const WCHAR* text;
    bool shown, enabled;
  } buttons[] = {{m_btStart, IDC_START, 152, u"开始", true, false},   {m_btRegret, IDC_REGRET, 155, u"悔棋", true, false},
                 {m_btPeace, IDC_PEACE, 153, u"和棋", true, false},   {m_btGiveUp, IDC_GIVEUP, 154, u"认输", true, false},
                 {m_btKick, IDC_KICK, 188, u"踢人", true, false},     {m_btNewCode, IDC_NEW_CODE, 189, u"更新密码", false, true},
                 {m_btEnd, IDC_END, 191, u"结束", true, false}};
  for (Button& b : buttons) {
    // The 80 by 30 rectangle at the origin is only a starting place; LayoutViewControls moves the
    // buttons to their spots.
    b.button.Create(b.text, WS_CHILD | (b.shown ? WS_VISIBLE : 0) | (b.enabled ? 0 : WS_DISABLED), RECT{0, 0, 80, 30},
                    this, b.id);
    b.button.SetButtonImage(b.bitmap, nullptr, false);
  }
  return 0;
}

void CGameClientView::ResetViewState() {
  m_wGameClock = 0;
  m_wCurrentView = m_wBlackView = INVALID_CHAIR;
  m_wUserClock[0] = m_wUserClock[1] = 0;
  // m_btNewCode is left out on purpose of this list: disabling it here would leave it dead when
  // SetPayCode shows it again. ClearPayCode below hides it instead.
  for (CSkinButton* b : {&m_btStart, &m_btEnd, &m_btRegret, &m_btPeace, &m_btGiveUp, &m_btKick})
    if (b->IsWindow()) b->EnableWindow(FALSE);
  m_ChessBorad.CleanChess();
  m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
  m_bShowScore = false;
  m_PeaceRequest.Close();
  m_RegretRequest.Close();
  m_PayTuition.Close();
  m_InputPassword.Close();
  // Closing the dialog and wiping what was typed are separate steps, so the digest here and the
  // code below are each wiped explicitly, even if the dialog was not open.
  m_InputPassword.WipeDigest();
  m_DlgPayCode.Close();
  m_DlgPayCode.WipeCode();
  ClearPayCode();
  m_PayTuitionHint.Close();
  m_GainTuitionHint.Close();
}

// The payer shown is the user in view seat 0. The service fee comes from m_dwServiceFee, so
// SetServiceFee has to run before this, otherwise the dialog shows 0.
void CGameClientView::ShowPayConfirm(SCORE amount) {
  m_InputPassword.SetTimeout(50);
  m_InputPassword.Open(this);
  if (IClientUserItem* user = GetClientUserItem(0))
    m_InputPassword.Fill(user->GetUserNickname(), user->GetGameID(), amount, m_dwServiceFee);
}

void CGameClientView::ShowPayCode(SCORE fee, DWORD attempts) {
  m_DlgPayCode.Open(this);
  if (IClientUserItem* user = GetClientUserItem(0)) m_DlgPayCode.Fill(user->GetUserNickname(), user->GetGameID(), fee, attempts);
}

void CGameClientView::ShowTuitionHint(CDlgTuitionHint& hint, const std::u16string& text) {
  // A hint already on screen keeps its text and its running timeout; a second call changes nothing
  // until it is closed.
  if (hint.IsWindow()) return;
  hint.SetText(text);
  hint.SetTimeout(50);
  hint.Open(this);
}

// Ignores the window size, since all positions are fixed offsets. For the first panel at (5, 40)
// the avatar lands at (30, 60), the timer at (79, 139) and the name at (30, 110). The name is
// derived from the avatar, so the avatar must be set first.
void CGameClientView::LayoutViewControls(INT, INT) {
  for (WORD i = 0; i < 2; ++i) {
    m_ptAvatar[i] = {m_ptPanel[i].x + 25, m_ptPanel[i].y + 20};
    m_ptTimer[i] = {m_ptPanel[i].x + 74, m_ptPanel[i].y + 99};
    m_ptNickName[i] = {m_ptAvatar[i].x, m_ptAvatar[i].y + 50};
    m_ptClock[i] = {70, 600};
  }
  // The points above are needed for painting in any case; only the button moves depend on the
  // windows having been created.
  if (!m_btStart.IsWindow()) return;
  RECT r;
  m_btStart.GetClientRect(&r);
  // The start button's size is used for every button. At a width of 80 the bottom row begins at
  // 260, 340, 420, 500 and 580.
  const INT w = r.right - r.left;
  m_btRegret.MoveWindow(260, 555, w, r.bottom - r.top);
  m_btPeace.MoveWindow(260 + w, 555, w, r.bottom - r.top);
  m_btGiveUp.MoveWindow(260 + 2 * w, 555, w, r.bottom - r.top);
  m_btStart.MoveWindow(260 + 3 * w, 555, w, r.bottom - r.top);
  m_btEnd.MoveWindow(260 + 4 * w, 555, w, r.bottom - r.top);
  m_btKick.MoveWindow(45, 395, w, r.bottom - r.top);
  m_btNewCode.MoveWindow(45, 535, w, r.bottom - r.top);
}

// Cell 10 is the colon in the digit strip. For 754 seconds (12:34) the cells are 1, 2, 10, 3, 4.
// The last line can skip the modulo by 60 because 60 is a multiple of 10. The first cell is a
// digit only below 6000 seconds.
void CGameClientView::TimeCells(UINT seconds, int cells[5]) {
  cells[0] = static_cast<int>(seconds / 600);
  cells[1] = static_cast<int>(seconds / 60 % 10);
  cells[2] = 10;
  cells[3] = static_cast<int>(seconds % 60 / 10);
  cells[4] = static_cast<int>(seconds % 10);
}

// Reads the code as a number and splits it again, which keeps leading zeros: "042917" becomes
// 42917 and then 0, 4, 2, 9, 1, 7. The largest value, 999999, fits in a UINT. On false the array
// is left untouched, so callers must not read it.
bool CGameClientView::CodeDigits(const std::u16string& code, int digits[6]) {
  if (code.size() != 6) return false;
  UINT n = 0;
  for (char16_t c : code) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + (c - u'0');
  }
  digits[0] = static_cast<int>(n / 100000 % 10);
  for (int k = 1; k < 6; ++k) {
    UINT div = 1;
    // Builds the divisor for place k: 10000 for k = 1, down to 1 for k = 5, where the loop does
    // not run.
    for (int j = k; j < 5; ++j) div *= 10;
    digits[k] = static_cast<int>(n / div % 10);
  }
  return true;
}

void CGameClientView::DrawTime(CDC* dc, UINT seconds, INT x, INT y) {
  int cells[5];
  TimeCells(seconds, cells);
  if (m_ImageDigits.IsNull()) {
    WCHAR text[16];
    FormatText(text, u"%02u:%02u", seconds / 60, seconds % 60);
    dc->TextOut(x, y, text);
    return;
  }
  // The strip is twelve equal cells wide, and a cell number times d is its left edge. Magenta is
  // the transparent colour. The text branch above covers a strip that did not load.
  const INT d = m_ImageDigits.GetWidth() / 12;
  for (int i = 0; i < 5; ++i)
    m_ImageDigits.TransDrawImage(dc, x + i * (d + 3), y, d, m_ImageDigits.GetHeight(), cells[i] * d, 0, RGB(255, 0, 255));
}

// Later drawing covers earlier drawing, so the order matters: background, panels, code, turn
// frame, player details, board, and the score window last, on top of the board. Each missing
// picture that has a fallback is replaced by a plain shape.
void CGameClientView::PaintGameView(CDC* dc, INT cx, INT cy) {
  if (!m_ImageBack.IsNull()) {
    m_ImageBack.DrawImage(dc, 0, 0);
  } else {
    dc->FillSolidRect(0, 0, cx, cy, RGB(36, 70, 52));
  }
  for (int i = 0; i < 2; ++i) {
    if (!m_ImagePanel.IsNull()) {
      m_ImagePanel.TransDrawImage(dc, m_ptPanel[i].x, m_ptPanel[i].y, m_ImagePanel.GetWidth(), m_ImagePanel.GetHeight(), 0,
                                  0, RGB(255, 0, 255));
    } else {
      dc->FillSolidRect(m_ptPanel[i].x, m_ptPanel[i].y, 190, 160, RGB(70, 50, 30));
    }
  }
  if (!m_ImageCodePanel.IsNull()) m_ImageCodePanel.BitBlt(dc, 10, 440);
  int digits[6];
  // With an empty or malformed code CodeDigits returns false and digits stays unset; the && keeps
  // the loop from reading it.
  if (CodeDigits(m_PayCode, digits) && !m_ImageDigits.IsNull()) {
    const INT d = m_ImageDigits.GetWidth() / 12;
    for (int k = 0; k < 6; ++k)
      m_ImageDigits.TransDrawImage(dc, 10 + 30 + 15 * k, 440 + 42, d, m_ImageDigits.GetHeight(), digits[k] * d, 0,
                                   RGB(255, 0, 255));
  }
  if (m_wCurrentView < 2) {
    if (!m_ImageFocus.IsNull()) {
      m_ImageFocus.DrawImage(dc, m_ptPanel[m_wCurrentView].x, m_ptPanel[m_wCurrentView].y - 5);
    } else {
      dc->Draw3dRect(m_ptPanel[m_wCurrentView].x, m_ptPanel[m_wCurrentView].y - 5, 190, 170, RGB(255, 215, 0),
                     RGB(255, 215, 0));
    }
  }
  for (WORD i = 0; i < 2; ++i) {
    // Until SetBlackUser names a seat, neither panel gets a marker. The left half of the marker
    // picture is for black, the right half for the other player.
    if (m_wBlackView < 2) {
      const bool black = i == m_wBlackView;
      const POINT at{m_ptAvatar[i].x + 66, m_ptAvatar[i].y + 5};
      if (!m_ImageMarker.IsNull()) {
        const INT half = m_ImageMarker.GetWidth() / 2;
        m_ImageMarker.TransDrawImage(dc, at.x, at.y, half, m_ImageMarker.GetHeight(), black ? 0 : half, 0, RGB(255, 0, 255));
      } else {
        dc->FillSolidRect(at.x, at.y, 20, 20, black ? RGB(0, 0, 0) : RGB(255, 255, 255));
      }
    }
    IClientUserItem* user = GetClientUserItem(i);
    // An empty seat still keeps its panel and marker, but has no name, clocks or avatar.
    if (user == nullptr) continue;
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    RECT name{m_ptNickName[i].x, m_ptNickName[i].y, m_ptNickName[i].x + 102, m_ptNickName[i].y + 12};
    CDFontEx::DrawTextW(this, dc, 12, 400, user->GetUserNickname(), &name, RGB(255, 255, 255),
                        DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The game clock is shared, so both panels show the same value, with the player's own clock 25
    // pixels below it.
    DrawTime(dc, m_wGameClock, m_ptTimer[i].x, m_ptTimer[i].y);
    DrawTime(dc, m_wUserClock[i], m_ptTimer[i].x, m_ptTimer[i].y + 25);
    if (UINT left = GetUserClock(i); left > 0) DrawTime(dc, left, m_ptClock[i].x, m_ptClock[i].y);
    DrawUserAvatar(dc, m_ptAvatar[i].x, m_ptAvatar[i].y, user);
  }
  // The ready picture shows while either player is ready.
  bool ready = false;
  for (WORD i = 0; i < 2; ++i)
    if (IClientUserItem* user = GetClientUserItem(i); user && user->GetUserState() == 3) ready = true;
  // Has to come before Draw, so that the board paints with the ready state of this pass.
  m_ChessBorad.ShowReady(ready);
  m_ChessBorad.Draw(dc, kBoardAt.x, kBoardAt.y);
  if (m_bShowScore) {
    const INT w = m_ImageScore.IsNull() ? 335 : m_ImageScore.GetWidth(), h = m_ImageScore.IsNull() ? 181 : m_ImageScore.GetHeight();
    // Centres the window on the board; the fallback size of 335 by 181 keeps the text rows inside
    // when the picture is absent.
    const INT x = kBoardAt.x + (CChessBorad::kBoardSize - w) / 2, y = kBoardAt.y + (CChessBorad::kBoardSize - h) / 2;
    if (!m_ImageScore.IsNull()) {
      m_ImageScore.BitBlt(dc, x, y);
    } else {
      dc->FillSolidRect(x, y, w, h, RGB(250, 240, 200));
    }
    dc->SetTextColor(RGB(0, 0, 0));
    for (int i = 0; i < 2; ++i) {
      WCHAR score[32];
      FormatText(score, u"%I64d", m_ScoreInfo.lScore[i]);
      RECT name{x + 40, y + 70 + i * 40, x + 200, y + 90 + i * 40};
      dc->DrawText(m_ScoreInfo.szNickName[i], &name, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
      RECT value{x + 210, y + 70 + i * 40, x + w - 20, y + 90 + i * 40};
      dc->DrawText(score, &value, DT_RIGHT | DT_SINGLELINE);
    }
  }
}

void CGameClientView::SetCurrentUser(WORD viewChair) {
  m_wCurrentView = viewChair;
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::SetBlackUser(WORD viewChair) {
  m_wBlackView = viewChair;
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::SetGameClock(WORD seconds) {
  m_wGameClock = seconds;
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::SetUserClock(WORD viewChairID, UINT seconds) {
  // An invalid seat is ignored rather than written past the two entries. The value is kept in 16
  // bits.
  if (viewChairID < 2) m_wUserClock[viewChairID] = static_cast<WORD>(seconds);
  InvalidGameView(0, 0, 0, 0);
}

// Any text is stored and the button appears, but only a code of exactly six decimal digits is
// painted.
void CGameClientView::SetPayCode(const std::u16string& code) {
  m_PayCode = code;
  if (m_btNewCode.IsWindow()) m_btNewCode.ShowWindow(SW_SHOW);
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::ClearPayCode() {
  // Overwrites the characters before clear(), which only resets the length and may leave the old
  // text in the buffer.
  std::fill(m_PayCode.begin(), m_PayCode.end(), u'\0');
  m_PayCode.clear();
  if (m_btNewCode.IsWindow()) m_btNewCode.ShowWindow(SW_HIDE);
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::SetStakeBounds(SCORE lower, SCORE upper) {
  m_lStakeLower = lower;
  m_lStakeUpper = upper;
}

void CGameClientView::ShowScore(const tagScoreInfo2& score) {
  // Takes a copy, so the caller's structure need not live until the repaint.
  m_ScoreInfo = score;
  m_bShowScore = true;
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::HideScore() {
  m_bShowScore = false;
  InvalidGameView(0, 0, 0, 0);
}

// Maps control ids to engine messages; the numbers do not run in parallel (IDC_KICK is 109,
// IDM_KICK is WM_USER + 117), so a new button needs its own row. Only the low word is compared,
// and unknown ids go to the base class.
BOOL CGameClientView::OnCommand(WPARAM wParam, LPARAM lParam) {
  static constexpr struct {
    UINT command, message;
  } kCommands[] = {{IDC_START, IDM_START},   {IDC_REGRET, IDM_REGRET}, {IDC_PEACE, IDM_PEACE},
                   {IDC_GIVEUP, IDM_GIVEUP}, {IDC_KICK, IDM_KICK},     {IDC_NEW_CODE, IDM_NEW_CODE},
                   {IDC_END, IDM_END},       {104, IDM_SHOW_ID},       {105, IDM_TRADE},
                   {106, IDM_SAVE_MANUAL},   {107, WM_USER + 107}};
  for (const auto& c : kCommands)
    if (LOWORD(wParam) == c.command) {
      SendEngineMessage(c.message, 0, 0);
      return TRUE;
    }
  return CDrovenViewGDI::OnCommand(wParam, lParam);
}

void CGameClientView::OnLButtonDown(UINT, POINT point) {
  // Moves the hover to the click point first, so the click does not depend on an earlier
  // mouse-move message having arrived.
  m_ChessBorad.OnMouseMove(ToBoard(point));
  m_ChessBorad.OnLButtonDown(ToBoard(point));
}

void CGameClientView::OnLButtonDblClk(UINT, POINT point) {
  m_ChessBorad.OnMouseMove(ToBoard(point));
  m_ChessBorad.OnLButtonDblClk(ToBoard(point));
}

void CGameClientView::OnMouseMove(UINT, POINT point) { TrackHover(point); }

// Compares the hover cell before and after the move, so moving within one cell causes no repaint.
void CGameClientView::TrackHover(POINT point) {
  BYTE oldX = 255, oldY = 255, x = 255, y = 255;
  bool had = m_ChessBorad.GetHover(oldX, oldY);
  m_ChessBorad.OnMouseMove(ToBoard(point));
  bool has = m_ChessBorad.GetHover(x, y);
  if (had != has || x != oldX || y != oldY) InvalidGameView(0, 0, 0, 0);
}

BOOL CGameClientView::OnSetCursor(POINT point) {
  const POINT at = ToBoard(point);
  // The far edges are exclusive: view point (210, 45) is board point (0, 0), and kBoardSize itself
  // is already outside.
  const bool onBoard = at.x >= 0 && at.y >= 0 && at.x < CChessBorad::kBoardSize && at.y < CChessBorad::kBoardSize;
  // FALSE reports the cursor as not set here, which applies off the board and while no selection
  // is active.
  if (!onBoard || m_ChessBorad.GetSelectMode() == CChessBorad::SELECT_NONE) return FALSE;
  TrackHover(point);
  const UINT id = m_ChessBorad.GetCursorResource();
  HCURSOR cursor = CGameResource::LoadCursor(id);
  // If the resource cursor cannot be loaded, a system hand stands in for IDC_CURSOR_ON and an
  // arrow for the rest.
  if (cursor == nullptr) cursor = LoadSystemCursor(id == CChessBorad::IDC_CURSOR_ON ? IDC_HAND : IDC_ARROW);
  SetWindowCursor(this, cursor);
  return TRUE;
}
