/*
 * Runs the input, layout and button states of the table window, and turns clicks into engine
 * messages or frame commands. A press marks a button and the release runs ButtonAction; a chosen
 * chip stays in m_lChipValue until a press on a bet area sends both to the engine. Shown flag,
 * hover flag, state and rectangle sit in parallel arrays indexed by button number, and a click
 * acts on a button that is shown, enabled and hovered. Pictures must be loaded before
 * LayoutViewControls runs, since the button rectangles take their size from them. Table state
 * comes in through setters such as ApplyControls and SetBankerInfo.
 */
#include "CGameClientView.h"

#include <QWidget>

#include <algorithm>

#include "BeastsTexts.h"
#include "CDrovenEngine.h"
#include "module.h"
#include "CGameResource.h"
#include "CDrovenWindow.h"
#include "CGameClientEngine.h"
#include "GameDialogs.h"
#include "text.h"

namespace {

// Indexed by button number, so the order must follow the BT_ constants. No slot may stay empty,
// because LoadImages builds a string from each entry.
constexpr const WCHAR* kButtonImage[BT_CHIP_FIRST] = {
    u"PNG_BT_CLOSE_BUTTON", u"PNG_BT_MAX_BUTTON",  u"PNG_BT_STANDARD",   u"PNG_BT_MINBUTTON",   u"PNG_BT_GAME_OPTION",
    u"PNG_BT_ASK_FOR_BANKER", u"PNG_BT_GIVEUP_BANKER", u"PNG_BT_BANK_HIDE", u"PNG_BT_BANKER_SHOW",
    u"PNG_BT_RESULT_UP", u"PNG_BT_RESULT_DOWN", u"PNG_BT_BANK_HIDE",  u"PNG_BT_BANKER_SHOW", u"PNG_BT_GO_BANK"};
// Also indexed by button number. Where two buttons share one place, such as maximise and standard
// in the second and third slots, one starts shown and the other hidden. The last five entries are
// the chips.
constexpr bool kShownAtStart[BT_COUNT] = {true,  false, true,  true,  true,  true, false, false, true, false,
                                          false, false, false, false, true,  true, true,  true,  true};
constexpr const WCHAR* kChipImage[CHIP_COUNT] = {u"PNG_BT_JETTON_1W", u"PNG_BT_JETTON_10W", u"PNG_BT_JETTON_50W",
                                                 u"PNG_BT_JETTON_100W", u"PNG_BT_JETTON_500W"};
// Runs parallel to kChipValues: UpdateCursor finds the chosen value at index k and takes the
// cursor at the same k, so both tables must keep one order.
constexpr UINT kChipCursor[CHIP_COUNT] = {120, 119, 118, 117, 116};

// A button picture holds four frames side by side, so a picture 240 pixels wide gives a button of
// 60.
int FrameWidth(const CPngImage& image) { return image.GetWidth() / 4; }

// The right and bottom edges are outside: with left 10 and right 20, x counts from 10 to 19. An
// empty rectangle holds no point, so a button that has not been laid out cannot be hit.
bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

CGameClientView::CGameClientView() : m_Ring(*this) {
  for (int i = 0; i < BT_COUNT; ++i) m_bButtonShown[i] = kShownAtStart[i];
}

// The control is released before its module is freed, since Release may run code that lives in
// that module.
CGameClientView::~CGameClientView() {
  if (m_pClientControl) m_pClientControl->Release();
  m_pClientControl = nullptr;
  if (m_hClientControl) win32::FreeModule(m_hClientControl);
  m_hClientControl = nullptr;
}

// Other versions than these two, and unknown ids, give null. Both ids yield the same IDrovenView
// pointer; the cast matters because the result travels as void*, so the caller must get the
// address of exactly that base. No reference is counted here.
void* CGameClientView::QueryInterface(const GUID& guid, DWORD version) {
  if (version != 0x06010000 && version != 0x06010100) return nullptr;
  if (guid == IID_IDrovenView || guid == IID_IUnknownEx) return static_cast<IDrovenView*>(this);
  return nullptr;
}

void CGameClientView::LoadImages() {
  auto load = [](CPngImage& image, const std::u16string& name) { image.LoadImage(nullptr, name.c_str()); };
  load(m_ImageTimer, u"PNG_TIMERNUM");
  load(m_ImageBack, u"IDB_BACK_GROUND");
  load(m_ImageCenter, u"PNG_CENTER");
  // The area pictures are indexed from 1, like the areas themselves, and the number is part of the
  // resource name; slot 0 is left without a picture.
  for (int a = 1; a <= AREA_COUNT; ++a) {
    load(m_ImageBase[a], FormatString(u"BASE_ANIMAL_%d", a));
    load(m_ImageCartoon[a], FormatString(u"CARTOON_ANIMAL_%d", a));
    load(m_ImageLight[a], FormatString(u"LIGHT_ANIMAL_%d", a));
    load(m_ImageEnd[a], FormatString(u"END_ANIMAL_%d", a));
    load(m_ImageEndAll[a], FormatString(u"END_ALL_ANIMAL_%d", a));
    load(m_ImageBetLight[a], FormatString(u"BET_LIGHT_%d", a));
  }
  for (int b = 0; b < BT_CHIP_FIRST; ++b) load(m_ImageButton[b], kButtonImage[b]);
  for (int k = 0; k < CHIP_COUNT; ++k) load(m_ImageButton[BT_CHIP_FIRST + k], kChipImage[k]);
  load(m_ImageEndDial, u"END_DIAL");
  load(m_ImageTopLeft, u"PNG_TOP_LEFT");
  load(m_ImageTopMid, u"PNG_TOP_MID");
  load(m_ImageTopRight, u"PNG_TOP_RIGHT");
  load(m_ImageLeftMid, u"PNG_LEFT_MID");
  load(m_ImageChatBack, u"PNG_CHAT_BACK");
  load(m_ImageRightMid, u"PNG_RIGHT_MID");
  load(m_ImageUserBack, u"PNG_USER_BACK");
  load(m_ImageBaseMid, u"PNG_BASE_MID");
  load(m_ImageUserInfo, u"PNG_USER_INFO");
  load(m_ImageBankerInfo, u"PNG_BANKER_INFO");
  load(m_ImageBankerCount, u"PNG_BANKER_COUNT");
  load(m_ImageSmallAnimal, u"PNG_SMALL_ANIMAL");
  load(m_ImageTotalNum, u"PNG_SMALL_TOTALNUM");
  load(m_ImageSingleNum, u"PNG_SMALL_SINGLENUM");
  load(m_ImageChipSelect, u"PNG_CHIP_SELECT_ANIMAL");
  load(m_ImageBankWaitBack, u"PNG_BANKWAIT_BACK");
  load(m_ImageBankWaitTitle, u"PNG_BANKWAIT_TITLE");
  load(m_ImageFreeGoldDown, u"PNG_FREEGOLD_DOWN");
  load(m_ImageFreeGoldUp, u"PNG_FREEGOLD_UP");
  // Indexed by the tip kind given to ShowGameTip. Kinds 0 and 11 have no picture, and the loop
  // must skip them because a null pointer cannot be made into a string. Kind 0 is also what
  // OnTimer sets when a tip runs out.
  constexpr const WCHAR* kTips[13] = {nullptr, u"TIP_WAITBANKER", u"TIP_BEGIN_BET", u"TIP_BETEND", u"TIP_CHANGE_BANKER",
                                      u"TIP_AREA_OVERFLOW", u"TIP_BANKGOLDLESS", u"TIP_GOLDBETFAIL", u"TIP_GOLDLESS",
                                      u"TIP_OVERFLOW", u"TIP_OVERTHREE", nullptr, u"TIP_BETWILLENDSOON"};
  for (int t = 0; t < 13; ++t)
    if (kTips[t]) load(m_ImageTip[t], kTips[t]);
}

// The child windows get provisional rectangles here; LayoutViewControls moves most of them once
// the view's size is known, and tests IsWindow first because it may meet one that was not created.
int CGameClientView::OnCreate() {
  LoadImages();
  if (m_ApplyUser.Create(this)) {
    m_ApplyUser.ShowWindow(SW_HIDE);
    m_ApplyUser.SetNotifyWnd(this);
  }
  m_ChatInput.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, RECT{0, 0, 164, 16}, this,
                     IDC_CHAT_INPUT);
  if (m_ChatDisplay.Create(RECT{0, 0, 199, 86}, this)) {
    m_ChatDisplay.SetFontFrom(FrameFont{u"Arial", 15, 400});
    m_ChatDisplay.SetTextColour(0x6CA7C1);
    m_ChatDisplay.SetBackgroundColor(0x2B4458);
  }
  m_UserList.Create(LVS_REPORT | LVS_SINGLESEL, RECT{0, 0, 204, 129}, this, IDC_USER_LIST);
  // The first three columns take 24 + 80 + 100 = 204 pixels, the full width of the list, so the
  // fourth starts at its right edge.
  m_UserList.InsertColumn(0, u"", LVCFMT_CENTER, 24);
  m_UserList.InsertColumn(1, u"昵称", LVCFMT_LEFT, 80);
  m_UserList.InsertColumn(2, u"财富", LVCFMT_LEFT, 100);
  m_UserList.InsertColumn(3, u"级别", LVCFMT_LEFT, 100);
  m_UserList.SetBkColor(0x2B4458);
  m_btSendChat.Create(u"发送", WS_CHILD | WS_VISIBLE, RECT{0, 0, 45, 20}, this, IDC_SEND_CHAT);
  m_btAdmin.Create(u"", WS_CHILD, RECT{4, 4, 11, 11}, this, IDC_ADMIN);
  LoadClientControl();
  m_Ring.SetEndPanel(false);
  return 0;
}

// Goes further than ResetGameView, which it ends with: it also drops the limits, the banker, the
// own chair and the tip pair. Between rounds ResetGameView alone keeps those.
void CGameClientView::ResetViewState() {
  m_Areas.ResetLimits();
  m_wBankerChair = NO_BANKER;
  m_wBankerGames = 0;
  m_wMeChair = NO_BANKER;
  m_cbHoverArea = NO_AREA;
  m_Ring.ResetAll();
  m_wTipFirst = m_wTipSecond = 0;
  ResetGameView();
}

void CGameClientView::ResetGameView() {
  m_Areas.Reset();
  m_Ring.ResetGame();
  m_lChipValue = 0;
  // An empty rectangle means that no chip is marked; ButtonDown then treats the next chip press as
  // a new choice even if it is the same chip.
  m_rcChipSelect = RECT{};
  RefreshView();
}

// With timeOut the tip goes after 1.5 seconds, when OnTimer sets the kind back to 0; without it no
// timer is started here.
void CGameClientView::ShowGameTip(int kind, bool timeOut) {
  m_nTipKind = kind;
  if (timeOut) SetTimer(IDI_TIP, 1500);
  RefreshView();
}

// If no seated user has this id, the own chair keeps its previous value.
void CGameClientView::SetMeChair(DWORD userID) {
  for (WORD chair = 0; chair < BEASTS_PLAYERS; ++chair) {
    IClientUserItem* user = GetClientUserItem(chair);
    if (user && user->GetUserID() == userID) {
      m_wMeChair = chair;
      return;
    }
  }
}

// User id 0 skips the search and means that nobody holds the seat; an id not found at the table
// ends the same way, as NO_BANKER.
void CGameClientView::SetBankerInfo(DWORD userID, LONGLONG score) {
  WORD chair = NO_BANKER;
  for (WORD c = 0; userID != 0 && c < BEASTS_PLAYERS; ++c) {
    IClientUserItem* user = GetClientUserItem(c);
    if (user && user->GetUserID() == userID) {
      chair = c;
      break;
    }
  }
  // The game count and the win belong to one banker, so they restart when the chair changes. A
  // repeated call for the same chair leaves them alone and just refreshes the score below.
  if (chair != m_wBankerChair) {
    m_wBankerChair = chair;
    m_wBankerGames = 0;
    SetBankerWin(0, true);
  }
  m_Areas.SetBanker(chair != NO_BANKER, score);
}

// The received value is stored at once, while the shown one follows only with showNow, so a result
// can be known before it is displayed.
void CGameClientView::SetBankerWin(LONGLONG value, bool showNow) {
  m_Ring.SetBankerWinReceived(value);
  if (showNow) m_Ring.SetBankerWinShown(value);
}

void CGameClientView::SetTipPair(WORD first, WORD second) {
  m_wTipFirst = first;
  m_wTipSecond = second;
  RefreshView();
}

void CGameClientView::FlushQueuedBets() {
  // Robot bets are never queued on this side; the timers of a queue are stopped.
  KillTimer(1000);
}

void CGameClientView::ResetChipButtons() {
  for (int k = 0; k < CHIP_COUNT; ++k) {
    CPngImage& image = m_ImageButton[BT_CHIP_FIRST + k];
    image.DestroyImage();
    image.LoadImage(nullptr, kChipImage[k]);
  }
  m_bChipsAvailable = true;
  // The chip rectangles depend on the picture size, so the reload calls for a new layout. A width
  // of 0 means no layout has been done yet, and then there is no size to lay out for.
  if (m_nWidth > 0) LayoutViewControls(m_nWidth, m_nHeight);
}

void CGameClientView::ShowButton(int button, bool shown) {
  m_bButtonShown[button] = shown;
  // OnMouseMove skips hidden buttons and so could not clear the flag later; the button would come
  // back still hovered and ready to take a click.
  if (!shown) m_bButtonHover[button] = false;
}

// Enabling changes a disabled button to normal and leaves hovered and pressed ones as they are, so
// a repeated ApplyControls does not break a press in progress.
void CGameClientView::EnableButton(int button, bool usable) {
  if (!usable) {
    m_cbButtonState[button] = BS_DISABLED;
    m_bButtonHover[button] = false;
  } else if (m_cbButtonState[button] == BS_DISABLED) {
    m_cbButtonState[button] = BS_NORMAL;
  }
}

// An onlooker sees neither the apply nor the give-up button, whatever the state says; the chips
// follow the state in both cases.
void CGameClientView::ApplyControls(const tagControlState& state, bool lookon) {
  for (int k = 0; k < CHIP_COUNT; ++k) EnableButton(BT_CHIP_FIRST + k, state.bChipUsable[k]);
  if (lookon) {
    ShowButton(BT_APPLY, false);
    ShowButton(BT_GIVEUP, false);
  } else {
    EnableButton(BT_APPLY, state.bApplyUsable);
    EnableButton(BT_GIVEUP, state.bGiveUpUsable);
    ShowButton(BT_APPLY, state.bApplyShown);
    ShowButton(BT_GIVEUP, state.bGiveUpShown);
  }
  SyncHistoryButtons();
  InvalidateButton(0, true);
  SetInsureOption(false, state.bInsureSecond);
  RefreshView();
}

void CGameClientView::SyncHistoryButtons() {
  const CResultHistory& history = m_Ring.History();
  if (!history.ButtonsVisible()) return;
  ShowButton(BT_HISTORY_OLDER, true);
  ShowButton(BT_HISTORY_NEWER, true);
  EnableButton(BT_HISTORY_OLDER, history.OlderUsable());
  EnableButton(BT_HISTORY_NEWER, history.NewerUsable());
  InvalidateButton(BT_HISTORY_OLDER, false);
  InvalidateButton(BT_HISTORY_NEWER, false);
}

void CGameClientView::HideBankButton() {
  EnableButton(BT_GO_BANK, false);
  ShowButton(BT_GO_BANK, false);
}

// With all set the button number is ignored, which is why ApplyControls can pass 0.
void CGameClientView::InvalidateButton(int button, bool all) {
  if (all) {
    RefreshView();
    return;
  }
  const RECT& r = m_rcButton[button];
  InvalidGameView(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Buttons that replace one another get the same rectangle: maximise and standard, apply and give
// up, hide and show. ShowButton must therefore keep one of such a pair hidden, or a click would
// meet both. The window buttons hang on the right edge in steps of 27 pixels.
void CGameClientView::LayoutViewControls(INT width, INT height) {
  m_nWidth = width;
  m_nHeight = height;
  auto place = [&](int b, int x, int y, const CPngImage& image) {
    m_rcButton[b] = RECT{x, y, x + FrameWidth(image), y + image.GetHeight()};
  };
  const CPngImage& close = m_ImageButton[BT_CLOSE];
  place(BT_CLOSE, width - 35, 6, close);
  place(BT_MAX, width - 62, 6, close);
  place(BT_STANDARD, width - 62, 6, close);
  place(BT_MIN, width - 89, 6, close);
  place(BT_OPTION, width - 116, 6, close);
  place(BT_APPLY, 22, 139, m_ImageButton[BT_APPLY]);
  place(BT_GIVEUP, 22, 139, m_ImageButton[BT_APPLY]);
  int bankX = 22 + FrameWidth(m_ImageButton[BT_APPLY]) + 5;
  place(BT_BANK_HIDE, bankX, 160, m_ImageButton[BT_BANK_SHOW]);
  place(BT_BANK_SHOW, bankX, 160, m_ImageButton[BT_BANK_SHOW]);
  int h = m_ImageButton[BT_LIST_DOWN].GetHeight();
  place(BT_LIST_UP, 98, 185, m_ImageButton[BT_LIST_DOWN]);
  place(BT_LIST_DOWN, 98, 185 + h + 2, m_ImageButton[BT_LIST_DOWN]);
  h = m_ImageButton[BT_HISTORY_NEWER].GetHeight();
  place(BT_HISTORY_OLDER, 84, 517, m_ImageButton[BT_HISTORY_NEWER]);
  place(BT_HISTORY_NEWER, 84, 517 + h + 8, m_ImageButton[BT_HISTORY_NEWER]);
  const CPngImage& bank = m_ImageButton[BT_GO_BANK];
  m_rcButton[BT_GO_BANK] = RECT{width - FrameWidth(bank) - 20, 138, width - 20, 138 + bank.GetHeight()};
  const CPngImage& chip = m_ImageButton[BT_CHIP_FIRST + 1];
  for (int k = 0; k < CHIP_COUNT; ++k) {
    // The gap grows with the window. With a chip picture 50 high and a view height of 600, the
    // step is 50 + 20 = 70 and the tops are 200, 270, 340, 410 and 480.
    int top = 200 + k * (chip.GetHeight() + height / 30);
    m_rcButton[BT_CHIP_FIRST + k] = RECT{width - FrameWidth(chip) - 20, top, width - 20, top + chip.GetHeight()};
  }
  if (m_UserList.IsWindow()) m_UserList.MoveWindow(10, height - 141, 204, 129, TRUE);
  if (m_ChatInput.IsWindow()) m_ChatInput.MoveWindow(width - 224, height - 32, 164, 16, TRUE);
  if (m_ChatDisplay.IsWindow()) m_ChatDisplay.MoveWindow(width - 226, height - 120, 199, 86, TRUE);
  if (m_btSendChat.IsWindow()) m_btSendChat.MoveWindow(width - 55, height - 33, 45, 20, TRUE);
  if (m_ApplyUser.IsWindow()) m_ApplyUser.MoveWindow(24, 421, 112, 65, TRUE);
  if (width > 0) {
    m_UserList.PlaceList(width, height);
    if (m_ChatDisplay.IsWindow()) m_ChatDisplay.PlaceScrollBar(width, height);
  }
  // Moves the mark along with its chip. ButtonDown compares the two rectangles, so a mark left at
  // the old place would make the same chip look newly chosen.
  if (m_nLastChipButton >= 0 && m_rcChipSelect.right > m_rcChipSelect.left) m_rcChipSelect = m_rcButton[m_nLastChipButton];
}

void CGameClientView::PlayRingSound(UINT kind) { SendEngineMessage(IDM_SOUND, kind, kind); }

void CGameClientView::OnShowResultName() { SendEngineMessage(IDM_SHOW_RESULT, 0, 0); }

// Whether there is a banker stays as it was; just the score changes, to the one the ring has kept
// pending until this moment.
void CGameClientView::OnEndPanel() {
  m_Areas.SetBanker(m_Areas.HasBanker(), m_Ring.GetPendingBankerScore());
  InsertMessageText(BuildEndSummary(m_Ring.GetEndScores(), m_bOwnIsBanker, m_Areas.GetMyTotalBet()), 0);
}

void CGameClientView::OnTimer(UINT_PTR id) {
  // The ring sees each timer first and returns true for those it has dealt with; the rest are
  // handled here or by the base class.
  if (m_Ring.OnTimer(static_cast<UINT>(id))) return;
  switch (id) {
    case IDI_TIP:
      KillTimer(IDI_TIP);
      m_nTipKind = 0;
      RefreshView();
      return;
    case IDI_CHIP_SELECT:
      // The choice animation starts at frame 0 and stops on frame 11, so at 50 ms a tick it takes
      // about 550 ms and then rests on the last frame.
      if (++m_nChipSelectFrame >= 11) {
        m_nChipSelectFrame = 11;
        KillTimer(IDI_CHIP_SELECT);
      }
      RefreshView();
      return;
    case IDI_NOTICE:
      KillTimer(IDI_NOTICE);
      return;
    default:
      CDrovenViewGDI::OnTimer(id);
  }
}

// Returns true for a shown button under the point even when it is disabled, so that the caller
// does not take the press for a click on the table. Chips do not count while they are unavailable.
bool CGameClientView::ButtonDown(POINT point) {
  bool hit = false;
  for (int b = 0; b < BT_COUNT; ++b) {
    if (!m_bButtonShown[b] || !InRect(m_rcButton[b], point)) continue;
    if (b >= BT_CHIP_FIRST && !m_bChipsAvailable) continue;
    hit = true;
    if (m_cbButtonState[b] == BS_DISABLED || !m_bButtonHover[b]) continue;
    m_cbButtonState[b] = BS_PRESSED;
    InvalidateButton(b, false);
    // The animation restarts for a different chip or when no chip is marked, which the empty width
    // detects; pressing the marked chip again leaves it running.
    if (b >= BT_CHIP_FIRST && (m_rcChipSelect.left != m_rcButton[b].left || m_rcChipSelect.top != m_rcButton[b].top ||
                               m_rcChipSelect.right == m_rcChipSelect.left)) {
      m_rcChipSelect = m_rcButton[b];
      m_nLastChipButton = b;
      m_nChipSelectFrame = 0;
      SetTimer(IDI_CHIP_SELECT, 50);
    }
  }
  return hit;
}

// Hover flag and state change together at the border. Leaving a pressed button makes it normal, so
// a release outside does nothing.
void CGameClientView::OnMouseMove(UINT, POINT point) {
  for (int b = 0; b < BT_COUNT; ++b) {
    if (!m_bButtonShown[b] || m_cbButtonState[b] == BS_DISABLED) continue;
    bool inside = InRect(m_rcButton[b], point);
    if (inside && !m_bButtonHover[b]) {
      m_bButtonHover[b] = true;
      m_cbButtonState[b] = BS_HOVER;
      InvalidateButton(b, false);
    } else if (!inside && m_bButtonHover[b]) {
      m_bButtonHover[b] = false;
      m_cbButtonState[b] = BS_NORMAL;
      InvalidateButton(b, false);
    }
  }
  UpdateCursor(point);
}

// Without a chosen chip there is no highlighted area and the cursor is the arrow. With one, the
// area is followed at every stage, but the chip cursor appears only while bets are open.
void CGameClientView::UpdateCursor(POINT point) {
  if (m_lChipValue == 0) {
    m_cbHoverArea = NO_AREA;
    m_uCursorID = IDC_ARROW_CURSOR;
    return;
  }
  BYTE area = CBetAreas::HitTestArea(point.x, point.y, m_nWidth, m_nHeight);
  // Mouse moves come in quick succession, so a repaint is asked for only when the area changes.
  if (area != m_cbHoverArea) {
    m_cbHoverArea = area;
    RefreshView();
  }
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  if (engine == nullptr || engine->GetGameStatus() != GS_BEASTS_BET) {
    m_uCursorID = IDC_ARROW_CURSOR;
    return;
  }
  for (int k = 0; k < CHIP_COUNT; ++k)
    if (kChipValues[k] == m_lChipValue) m_uCursorID = kChipCursor[k];
}

BOOL CGameClientView::OnSetCursor(POINT point) {
  UpdateCursor(point);
  // FALSE leaves the cursor to the default handling; a cursor that fails to load ends the same
  // way.
  if (m_uCursorID == IDC_ARROW_CURSOR) return FALSE;
  HCURSOR cursor = CGameResource::LoadCursor(m_uCursorID);
  if (cursor == nullptr) return FALSE;
  SetWindowCursor(this, cursor);
  return TRUE;
}

void CGameClientView::OnLButtonDown(UINT, POINT point) {
  bool hit = ButtonDown(point);
  bool requested = false;
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  BYTE status = engine ? engine->GetGameStatus() : GS_BEASTS_FREE;
  if (m_lChipValue != 0 && status == GS_BEASTS_BET) {
    BYTE area = CBetAreas::HitTestArea(point.x, point.y, m_nWidth, m_nHeight);
    if (area >= 1 && area <= AREA_COUNT) {
      // A chip that does not fit sends nothing, stays chosen, and the press is not passed on to
      // the frame.
      if (!m_Areas.ChipFits(area, m_lChipValue)) return;
      SendEngineMessage(IDM_PLACE_JETTON, area, static_cast<LPARAM>(m_lChipValue));
      requested = true;
    }
  }
  // While bets are open, a press that hits neither a button nor an area puts the chip back. At
  // other stages the chip stays chosen.
  if (!hit && !requested && status == GS_BEASTS_BET) {
    m_lChipValue = 0;
    m_uCursorID = IDC_ARROW_CURSOR;
    RefreshView();
  }
  // A press beside the buttons also goes to the frame, including one that has just placed a bet.
  if (!hit) {
    CWnd* frame = GetParent();
    if (frame) frame->PostMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
  }
}

// Clears the highlighted area but keeps the chosen chip, so the next mouse move can highlight
// again. At the end stage the highlight is left alone.
void CGameClientView::OnRButtonDown(POINT) {
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  if ((engine == nullptr || engine->GetGameStatus() != GS_BEASTS_END) && m_cbHoverArea != NO_AREA) {
    m_cbHoverArea = NO_AREA;
    RefreshView();
  }
}

void CGameClientView::OnLButtonUp(UINT, POINT point) {
  for (int b = 0; b < BT_COUNT; ++b) {
    if (!m_bButtonShown[b] || !InRect(m_rcButton[b], point)) continue;
    if (b >= BT_CHIP_FIRST && !m_bChipsAvailable) continue;
    if (m_cbButtonState[b] == BS_DISABLED || !m_bButtonHover[b]) continue;
    // The state is put back before the action because ButtonAction may open a modal dialog, and
    // the button would look pressed for as long as it is open.
    if (m_cbButtonState[b] == BS_PRESSED) m_cbButtonState[b] = BS_HOVER;
    InvalidateButton(b, false);
    ButtonAction(b);
    return;
  }
}

void CGameClientView::ButtonAction(int button) {
  CWnd* frame = GetParent();
  auto command = [&](UINT id) {
    // Posted rather than sent, so this click is finished before the frame acts on it, which
    // matters most for closing.
    if (frame) frame->PostMessage(WM_COMMAND, id, 0);
  };
  switch (button) {
    case BT_CLOSE: OnLeave(); break;
    case BT_MAX:
      command(IDC_FRAME_FULL);
      ShowButton(BT_MAX, false);
      ShowButton(BT_STANDARD, true);
      break;
    case BT_STANDARD:
      command(IDC_FRAME_NORMAL);
      ShowButton(BT_MAX, true);
      ShowButton(BT_STANDARD, false);
      break;
    case BT_MIN: command(IDC_FRAME_RESTORE); break;
    case BT_OPTION: SendEngineMessage(IDM_GAME_OPTION, 0, 0); break;
    case BT_APPLY: SendEngineMessage(IDM_APPLY_BANKER, 1, 1); break;
    case BT_GIVEUP: SendEngineMessage(IDM_APPLY_BANKER, 0, 0); break;
    case BT_BANK_HIDE:
    case BT_BANK_SHOW:
      // The hide button and both list arrows appear with the panel, and the show button takes
      // their turn when it is closed.
      m_bApplicantPanel = button == BT_BANK_SHOW;
      for (int b : {BT_BANK_HIDE, BT_LIST_UP, BT_LIST_DOWN}) ShowButton(b, m_bApplicantPanel);
      ShowButton(BT_BANK_SHOW, !m_bApplicantPanel);
      break;
    case BT_LIST_UP: ScrollApplicants(false); break;
    case BT_LIST_DOWN: ScrollApplicants(true); break;
    case BT_HISTORY_OLDER:
    case BT_HISTORY_NEWER:
      if (button == BT_HISTORY_OLDER)
        m_Ring.History().ShowOlder();
      else
        m_Ring.History().ShowNewer();
      EnableButton(BT_HISTORY_OLDER, m_Ring.History().OlderUsable());
      EnableButton(BT_HISTORY_NEWER, m_Ring.History().NewerUsable());
      break;
    case BT_GO_BANK: OnBank(); break;
    default:
      // What remains is a chip: button BT_CHIP_FIRST + 2 gives kChipValues[2]. A new button that
      // is not a chip needs its own case, or it would index outside the table.
      m_lChipValue = kChipValues[button - BT_CHIP_FIRST];
      break;
  }
  RefreshView();
}

void CGameClientView::ScrollApplicants(bool down) {
  CMyListCtrl& list = m_ApplyUser.m_AppyUser;
  int count = list.GetItemCount(), top = list.GetTopIndex();
  if (down) {
    // Asking for the row five below the top moves the list down. With 12 rows, top 0 asks for row
    // 5 and top 7 for row 11, the last one, since 12 is cut back; from top 8 on nothing moves.
    if (!(count > 4 && top > count - 5)) list.EnsureVisible(std::min(count - 1, top + 5), FALSE);
  } else if (top > 0) {
    list.EnsureVisible(top - 1, FALSE);
  }
  RefreshView();
}

void CGameClientView::OnLeave() {
  CWnd* frame = GetParent();
  bool bets = m_Areas.GetMyTotalBet() > 0;
  // The test for NO_BANKER comes first because both chairs hold it when unset, and two unset
  // chairs would otherwise compare as the own seat being the banker's.
  bool banker = m_wMeChair != NO_BANKER && m_wMeChair == m_wBankerChair;
  if (!bets && !banker) {
    if (frame) frame->PostMessage(WM_COMMAND, IDC_FRAME_CLOSE, 0);
    return;
  }
  // With bets on the table or the banker seat held, the player must confirm; another answer than
  // OK leaves the game open.
  CMessageTipDlg dialog(this);
  if (dialog.DoModal() == IDOK && frame) frame->PostMessage(WM_COMMAND, IDC_FRAME_CLOSE, 0);
}

void CGameClientView::OnBank() {
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  IClientKernel* kernel = engine ? engine->GetClientKernel() : nullptr;
  if (kernel == nullptr) return;
  CBankTipsDlg tips;
  POINT at{m_nWidth - 274, 173};
  // The point is measured from the view's right edge, for example 750 at a width of 1024, and
  // becomes a screen position before the dialog gets it.
  ClientToScreen(&at);
  tips.SetShowPosition(at.x, at.y);
  if (tips.DoModal() != IDOK) return;
  POINT bank{m_nWidth - 492, 511};
  if (tips.m_bDeposit)
    ShowInsureSave(kernel, bank);
  else
    ShowInsureGet(kernel, bank);
}

BOOL CGameClientView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_RBUTTONDOWN) {
    OnRButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    *result = 0;
    return TRUE;
  }
  if (message == WM_USER + 1) {  // a screen point from the applicant dialog
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The button rectangles are in view coordinates, so the screen point is converted before it is
    // tested. No press came first, which works because OnLButtonUp asks for the hover flag and not
    // for the pressed state.
    ScreenToClient(&point);
    OnLButtonUp(0, point);
    *result = 0;
    return TRUE;
  }
  return CDrovenViewGDI::OnWndMsg(message, wParam, lParam, result);
}

BOOL CGameClientView::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_ADMIN: OnAdminButton(); return TRUE;
    case 206: SendEngineMessage(IDM_APPLY_BANKER, 1, 1); return TRUE;
    case 207: SendEngineMessage(IDM_APPLY_BANKER, 0, 0); return TRUE;
    // Going through ButtonAction also refreshes which of the two history buttons is still usable.
    case 209: ButtonAction(BT_HISTORY_OLDER); return TRUE;
    case 210: ButtonAction(BT_HISTORY_NEWER); return TRUE;
    case IDC_SEND_CHAT: SendChatMessage(); return TRUE;
    default: return CDrovenViewGDI::OnCommand(wParam, lParam);
  }
}

BOOL CGameClientView::PreTranslateMessage(MSG* msg) {
  // Return sends the chat line only when the input has the focus; TRUE then ends the handling of
  // the key, and other keys go to the base class.
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_ChatInput.IsWindow() &&
      m_ChatInput.GetWidget() && m_ChatInput.GetWidget()->hasFocus()) {
    SendChatMessage();
    return TRUE;
  }
  return CDrovenViewGDI::PreTranslateMessage(msg);
}
