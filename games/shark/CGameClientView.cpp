/*
 * Keeps the table's bets, chips and button states, and turns mouse and command input into messages
 * for the engine window. The engine's calls change m_Tables, m_Chips and the status fields and ask
 * for a redraw, while a click on an area only sends a request and leaves the bets as they are.
 * Layout has to run before chips are placed, because their targets come from the area rectangles.
 * The player's chair has to be set before the banker or status is, because the button states
 * depend on comparing the two chairs. Betting needs both the bet status and a clock above zero.
 */
#include "CGameClientView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CDlgHelp.h"
#include "CFrameWnd.h"
#include "CGameResource.h"
#include "CGameLogic.h"
#include "crand.h"
#include "module.h"

namespace {

// Ordered by button index. What a button is worth comes from shark::kChipValues at the same index,
// not from the number in the picture name.
constexpr const char16_t* kChipButtons[6] = {u"IDB_IMAGE_JETTON_10000000", u"IDB_IMAGE_JETTON_10000",
                                             u"IDB_IMAGE_JETTON_100000",   u"IDB_IMAGE_JETTON_1000",
                                             u"IDB_IMAGE_JETTON_1000000",  u"IDB_IMAGE_JETTON_100"};
constexpr int kDesignWidth = CGameClientView::kDesignWidth, kDesignHeight = CGameClientView::kDesignHeight;
// Distance a chip covers in one AdvanceChips call, and also how close on each axis counts as
// landed. The two must stay equal for chips to stop cleanly.
constexpr float kFlightStep = 60.0f;

}  // namespace

CGameClientView::CGameClientView() {
  for (int k = 0; k < 6; ++k) m_btJetton[k].picture = kChipButtons[k];
  m_btRepeat.picture = u"IDB_BT_AGAIN_JETTON";
  m_btHistoryBack.picture = u"IDB_BT_UP";
  m_btHistoryForward.picture = u"IDB_BT_DOWN";
  m_btApply.picture = u"IDB_BT_APPLY_BANKER";
  m_btCancel.picture = u"IDB_BT_CANCEL_APPLY";
  // Apply and cancel share one spot on the table, so one of them starts hidden; Hit fails for a
  // hidden button.
  m_btApply.Enable(true);
  m_btCancel.Enable(false);
  m_btCancel.visible = false;
  m_Background.LoadFromResource(nullptr, 148);
  const CPngImage& rule = Picture(u"IDB_BT_RULE");
  // Only half the picture's width is clickable: a picture 100 wide gives a rectangle from 240 to
  // 290.
  m_rcRule = RECT{240, 610, 240 + rule.GetWidth() / 2, 610 + rule.GetHeight()};
}

CGameClientView::~CGameClientView() { UnloadClientControl(); }

// The load result is dropped on purpose of the return value: without the library the control
// pointer stays null and creation still succeeds.
int CGameClientView::OnCreate() {
  LoadClientControl(kClientControlLibrary);
  return 0;
}

// Ends with the module and the control both set, or both null. Unloading first keeps a second call
// from leaking the earlier pair.
bool CGameClientView::LoadClientControl(const std::string& library) {
  UnloadClientControl();
  // From the program's own folder only, by absolute path.
  m_hClientControl = win32::LoadModule(library);
  if (m_hClientControl == nullptr) return false;
  auto create = win32::FindFunction<CreateClientControlFn>(m_hClientControl, kClientControlFactory);
  m_pClientControl = create ? create(this) : nullptr;
  // A library without the factory, or a factory that returns null, is of no use, so the module is
  // freed again before reporting failure.
  if (m_pClientControl == nullptr) {
    win32::FreeModule(m_hClientControl);
    m_hClientControl = nullptr;
    return false;
  }
  return true;
}

// Clears both fields, so it can run repeatedly: before each load and again from the destructor.
void CGameClientView::UnloadClientControl() {
  // The window goes before the code it runs.
  if (m_pClientControl) m_pClientControl->Release();
  m_pClientControl = nullptr;
  if (m_hClientControl) win32::FreeModule(m_hClientControl);
  m_hClientControl = nullptr;
}

void CGameClientView::ToggleClientControl() {
  if (m_pClientControl == nullptr) return;
  const bool show = !m_pClientControl->IsShown();
  m_pClientControl->Show(show);
  if (show) m_pClientControl->OnShown();
}

// Loads on first use and keeps the entry even if loading fails, so each name is tried once. Map
// entries don't move, so a returned reference stays valid as more pictures are added.
const CPngImage& CGameClientView::Picture(const std::u16string& name) {
  auto it = m_Pictures.find(name);
  if (it == m_Pictures.end()) {
    it = m_Pictures.emplace(name, CPngImage()).first;
    it->second.LoadImage(nullptr, name.c_str());
  }
  return it->second;
}

void CGameClientView::Sound(int kind) { SendEngineMessage(IDM_PLAY_SOUND, kind, kind); }

// Chips and bet tables are not touched here; ClearAllChips is what empties those.
void CGameClientView::ResetViewState() {
  m_ApplyUser.ClearApplicants();
  m_wMeChair = NO_BANKER;
  m_cbViewStatus = 0;
}

// Places the areas around the window's centre. At 1366 by 768 the centre is (683, 384), so area 1
// spans 558 to 808 across and 306 to 442 down, and its text point is (673, 342).
void CGameClientView::LayoutViewControls(INT width, INT height) {
  const INT cx = width / 2, cy = height / 2;
  const RECT areas[AREA_SLOTS] = {
      {},
      {cx - 125, cy - 78, cx + 125, cy + 58},
      {cx - 388, cy - 36, cx - 136, cy + 61},
      {cx + 136, cy - 36, cx + 388, cy + 61},
      {cx - 388, cy - 135, cx - 263, cy - 38},
      {cx + 136, cy - 135, cx + 261, cy - 38},
      {cx - 261, cy - 234, cx - 136, cy - 137},
      {cx + 136, cy - 234, cx + 261, cy - 137},
      {cx - 388, cy - 234, cx - 263, cy - 137},
      {cx + 263, cy - 234, cx + 388, cy - 137},
      {cx - 261, cy - 135, cx - 136, cy - 38},
      {cx + 263, cy - 135, cx + 388, cy - 38},
  };
  for (BYTE a = 1; a <= AREA_COUNT; ++a) {
    m_rcArea[a] = areas[a];
    m_ptAreaText[a] = POINT{(areas[a].left + areas[a].right) / 2 - 10, (areas[a].top + areas[a].bottom) / 2 - 32};
  }
  m_ptOwnInfo = POINT{cx - 370, cy + 260};
  m_ptBankerInfo = POINT{cx, cy};
  m_ptClock = POINT{cx + 75, cy - 120};
  // Buttons are 80 wide at a pitch of 85, leaving 5 between them: with cx at 683 the first spans
  // 463 to 543 and the second starts at 548.
  for (int k = 0; k < 6; ++k) m_btJetton[k].rect = RECT{cx - 220 + 85 * k, cy + 255, cx - 140 + 85 * k, cy + 336};
  m_btRepeat.rect = RECT{880, 615, 1075, 680};
  // Divides the width by four because the picture holds four frames side by side. Button pictures
  // must be named before this runs.
  auto sized = [this](CPictureButton& b, INT x, INT y) {
    const CPngImage& p = Picture(b.picture);
    b.rect = RECT{x, y, x + p.GetWidth() / 4, y + p.GetHeight()};
  };
  sized(m_btHistoryBack, 165, 418);
  sized(m_btHistoryForward, 890, 418);
  sized(m_btApply, cx - 111, cy - 116);
  sized(m_btCancel, cx - 111, cy - 116);
}

void CGameClientView::SetMeChair(WORD viewChair) {
  m_wMeChair = viewChair;
  InvalidGameView(0, 0, 0, 0);
}

// Finds the chair holding the user id. An id of 0, or one not seated, gives NO_BANKER and leaves
// the old name in place. Returns true only when the chair changes, so a new score alone returns
// false.
bool CGameClientView::SetBankerInfo(DWORD userID, SCORE score) {
  WORD chair = NO_BANKER;
  if (userID != 0) {
    for (WORD c = 0; c < GAME_PLAYER; ++c) {
      IClientUserItem* user = GetClientUserItem(c);
      if (user == nullptr || user->GetUserID() != userID) continue;
      m_BankerName = std::u16string(user->GetUserNickname()).substr(0, 31);
      chair = c;
      break;
    }
  }
  bool changed = false;
  // A new banker must not inherit the previous one's result. The chair is stored before the
  // buttons are set below, because IsOwnBanker reads it.
  if (chair != m_Tables.bankerChair) {
    m_Tables.bankerChair = chair;
    m_lBankerResult = 0;
    changed = true;
  }
  m_Tables.bankerScore = score;
  m_btApply.Enable(!IsOwnBanker());
  m_btCancel.Enable(m_cbViewStatus == GAME_SCENE_FREE);
  return changed;
}

void CGameClientView::SetBankerScores(SCORE score, SCORE result) {
  m_Tables.bankerScore = score;
  m_lBankerResult = result;
}

// Sets every betting button from the status, so it must follow any change to the chairs, own bets
// or last bets that should count.
void CGameClientView::SetViewStatus(BYTE status) {
  m_cbViewStatus = status;
  if (status == GAME_SCENE_BET) {
    SCORE last = 0, own = 0;
    for (BYTE a = 1; a <= AREA_COUNT; ++a) {
      last += m_lLastBets[a];
      // Counts areas that hold a bet; it is not a sum of money. One is enough to rule out
      // repeating.
      own += m_Tables.own[a] > 0 ? 1 : 0;
    }
    bool repeat = std::any_of(m_lLastBets + 1, m_lLastBets + AREA_SLOTS, [](SCORE v) { return v > 0; });
    if (own > 0) repeat = false;
    // Repeating needs a score that covers the whole last round: bets of 1000 and 5000 need 6000,
    // and exactly 6000 is enough. If the user can't be found, this check is skipped.
    if (IClientUserItem* me = m_wMeChair != NO_BANKER ? GetClientUserItem(m_wMeChair) : nullptr)
      if (last > me->GetUserScoreValue()) repeat = false;
    m_btRepeat.Enable(repeat);
    for (CPictureButton& b : m_btJetton) b.Enable(true);
    m_btApply.Enable(!IsOwnBanker());
    m_btCancel.Enable(false);
    if (IsOwnBanker()) {
      m_lCurrentChip = 0;
      for (CPictureButton& b : m_btJetton) b.Enable(false);
    }
  } else {
    m_btRepeat.Enable(false);
    for (CPictureButton& b : m_btJetton) b.Enable(false);
    m_btApply.Enable(!IsOwnBanker());
    m_btCancel.Enable(status == GAME_SCENE_FREE);
  }
  InvalidGameView(0, 0, 0, 0);
}

// Only switches chip and repeat buttons off; turning them on is left to SetViewStatus. The stored
// seconds also gate TryPlaceBet and the chip cursor, so zero ends betting before the status
// changes.
void CGameClientView::SetClockSeconds(BYTE seconds) {
  m_cbSeconds = seconds;
  if (m_cbViewStatus == GAME_SCENE_BET && seconds == 0) {
    m_btRepeat.Enable(false);
    for (CPictureButton& b : m_btJetton) b.Enable(false);
    m_btApply.Enable(!IsOwnBanker());
    m_btCancel.Enable(!IsOwnBanker());
  } else if (m_cbViewStatus == GAME_SCENE_FREE) {
    m_btRepeat.Enable(false);
    for (CPictureButton& b : m_btJetton) b.Enable(false);
  }
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::SetOwnAreaBet(BYTE area, SCORE amount) {
  if (area < 1 || area > AREA_COUNT) return;
  m_Tables.own[area] = amount;
  InvalidGameView(0, 0, 0, 0);
}

SCORE CGameClientView::GetOwnTotalBet() const {
  SCORE total = 0;
  for (BYTE a = 1; a <= AREA_COUNT; ++a) total += m_Tables.own[a];
  return total;
}

void CGameClientView::AddOwnBet(BYTE area, SCORE amount) {
  if (area < 1 || area > AREA_COUNT) return;
  m_Tables.own[area] += amount;
  InvalidGameView(0, 0, 0, 0);
}

// Leaves area totals and drawn chips alone, unlike ClearAllChips.
void CGameClientView::ClearOwnBets() {
  std::fill(std::begin(m_Tables.own), std::end(m_Tables.own), 0);
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::ClearAllChips() {
  for (auto& list : m_Chips) list.clear();
  std::fill(std::begin(m_Tables.own), std::end(m_Tables.own), 0);
  std::fill(std::begin(m_Tables.total), std::end(m_Tables.total), 0);
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::SetAllBets(const SCORE totals[AREA_SLOTS]) {
  // PlaceChips adds to the totals, so they start from zero here. Chips already in the lists stay
  // until ClearAllChips.
  std::fill(std::begin(m_Tables.total), std::end(m_Tables.total), 0);
  for (BYTE a = 1; a <= AREA_COUNT; ++a) PlaceChips(a, totals[a], false, false);
}

// Adds the full amount to the area's total, then splits it into chips, largest value first. If
// 10000 and 1000 were the only values that fit, 23500 would give two and three chips; the last 500
// counts in the total but gets no chip. Chips from one call share a single target and start point.
void CGameClientView::PlaceChips(BYTE area, SCORE amount, bool mine, bool flying) {
  if (area < 1 || area > AREA_COUNT) return;
  m_Tables.total[area] += amount;
  const RECT& r = m_rcArea[area];
  // Keeps 80 free for the chip itself, so an area 250 wide gives offsets up to 175. The floor of 1
  // prevents a modulo by zero for small or empty rectangles.
  const int w = std::max<int>(1, r.right - r.left - 80), h = std::max<int>(1, r.bottom - r.top - 80);
  const INT x = r.left + win32::Random() % w + 6;
  const INT y = r.top + win32::Random() % h + 6;
  float sx = kDesignWidth / 2, sy = kDesignHeight;
  // Own chips start at the bottom centre. Others start at a random height on the left or right
  // edge, or along the top edge when that height comes out as 0.
  if (!mine) {
    sy = static_cast<float>(win32::Random() % kDesignHeight);
    if (sy > 0)
      sx = win32::Random() % 2 == 0 ? 0.0f : static_cast<float>(kDesignWidth);
    else
      sx = static_cast<float>(win32::Random() % kDesignWidth);
  }
  SCORE remaining = amount;
  bool added = false;
  for (int k = 5; k >= 0; --k) {
    const SCORE n = remaining / shark::kChipValues[k];
    for (SCORE i = 0; i < n; ++i) {
      m_Chips[area].push_back({x, y, static_cast<BYTE>(k), static_cast<BYTE>(flying), sx, sy, 0});
      added = true;
    }
    remaining -= n * shark::kChipValues[k];
  }
  if (added) InvalidGameView(0, 0, 0, 0);
}

// The amounts are zero-based while areas start at 1, so amounts[0] belongs to area 1. For the
// player's own repeat, the old bets are replaced, not added to.
void CGameClientView::ApplyRepeatBets(const SCORE amounts[AREA_COUNT], bool mine) {
  if (mine) std::fill(std::begin(m_Tables.own), std::end(m_Tables.own), 0);
  for (BYTE a = 1; a <= AREA_COUNT; ++a) {
    if (amounts[a - 1] <= 0) continue;
    if (mine) m_Tables.own[a] = amounts[a - 1];
    PlaceChips(a, amounts[a - 1], mine, false);
  }
  if (mine) {
    // Runs after the tables hold the new bets, because the allowed bet is worked out from them.
    shark::ChipChoice c = shark::ChooseChip(m_lCurrentChip, shark::AllowedBet(m_Tables), true);
    m_lCurrentChip = c.chip;
    for (int k = 0; k < 6; ++k) m_btJetton[k].Enable(c.enabled[k]);
    InvalidGameView(0, 0, 0, 0);
  }
}

// Has to run before the own bets are cleared, or zeros are saved and SetViewStatus will not offer
// a repeat.
void CGameClientView::SaveLastBets() {
  for (BYTE a = 1; a <= AREA_COUNT; ++a) m_lLastBets[a] = m_Tables.own[a];
}

// Adds a flying chip for show only: neither totals nor own bets change.
void CGameClientView::AddPhantomChip() {
  const int a = win32::Random() % AREA_COUNT + 1;
  const int b = win32::Random();
  const RECT& r = m_rcArea[a];
  tagJettonInfo chip{};
  // Remainders 70 to 99 pick index 1 and the rest index 0, so 169 gives 0 and 170 gives 1.
  chip.cbIndex = b % 100 > 69 ? 1 : 0;
  chip.nTargetX = r.left + (r.right - r.left - 80) / 2 + 6;
  chip.nTargetY = r.top + (r.bottom - r.top - 80) / 2 + 6;
  // The 50 is taken off after the modulo, so a start can lie just above the screen.
  chip.fCurrentY = static_cast<float>(win32::Random() % kDesignHeight - 50);
  chip.fCurrentX = static_cast<float>(win32::Random() % kDesignWidth);
  chip.cbFlying = 1;
  chip.cbPhantom = 1;
  m_Chips[a].push_back(chip);
  CFrameWnd* main = CFrameWnd::GetMainWnd();
  // A minimised window has nothing to repaint, so the chips are moved one step directly.
  if (main && main->IsIconic())
    AdvanceChips();
  else
    InvalidGameView(0, 0, 0, 0);
}

// Moves each flying chip 60 along the straight line to its target. A chip 120 across and 160 down
// from it is 200 away, moves by 36 and 48 a step, and lands on the third, when 12 and 16 remain.
void CGameClientView::AdvanceChips() {
  for (auto& list : m_Chips)
    for (tagJettonInfo& chip : list) {
      if (!chip.cbFlying) continue;
      const float dx = chip.nTargetX - chip.fCurrentX, dy = chip.nTargetY - chip.fCurrentY;
      const float len = std::sqrt(dx * dx + dy * dy);
      // A chip already on its target has length zero, and dividing by it would spoil the position.
      if (len > 0) {
        chip.fCurrentX += dx / len * kFlightStep;
        chip.fCurrentY += dy / len * kFlightStep;
      }
      if (std::fabs(chip.fCurrentX - chip.nTargetX) <= kFlightStep && std::fabs(chip.fCurrentY - chip.nTargetY) <= kFlightStep)
        chip.cbFlying = 0;
    }
}

void CGameClientView::SetTotalResult(SCORE amount) {
  m_lTotalResult = amount;
  InvalidGameView(0, 0, 0, 0);
}

// Shares its field with the mouse highlight, so OnSetCursor can overwrite it while a chip is
// chosen. NO_AREA turns the highlight off.
void CGameClientView::SetBlinkArea(BYTE area) {
  m_cbHighlightArea = area;
  InvalidGameView(0, 0, 0, 0);
}

// Right and bottom edges are outside the area. Before layout the rectangles are empty, so nothing
// is hit.
BYTE CGameClientView::HitTestArea(POINT p) const {
  for (BYTE a = 1; a <= AREA_COUNT; ++a) {
    const RECT& r = m_rcArea[a];
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return a;
  }
  return NO_AREA;
}

std::u16string CGameClientView::FormatScore(SCORE amount, bool plus) {
  // Negating as unsigned keeps the most negative score from overflowing.
  const unsigned long long magnitude =
      amount < 0 ? 0ULL - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
  std::string digits = std::to_string(magnitude);
  std::u16string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 has six left at
    // index 1 and three at index 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
    out += static_cast<char16_t>(digits[i]);
  }
  if (amount < 0) return u"-" + out;
  if (plus && amount > 0) return u"+" + out;
  return out;
}

// Also ends the pressed look, since state 1 is replaced by hover or normal. Disabled wins over
// hover.
void CGameClientView::UpdateHoverStates(POINT p) {
  CPictureButton* buttons[] = {&m_btJetton[0], &m_btJetton[1], &m_btJetton[2], &m_btJetton[3],
                               &m_btJetton[4], &m_btJetton[5], &m_btRepeat,    &m_btHistoryBack,
                               &m_btHistoryForward, &m_btApply, &m_btCancel};
  for (CPictureButton* b : buttons) {
    if (!b->visible) continue;
    b->state = !b->enabled ? 3 : b->Hit(p) ? 2 : 0;
  }
}

void CGameClientView::OnMouseMove(UINT, POINT p) {
  UpdateHoverStates(p);
  m_bRepeatHover = m_btRepeat.enabled && m_btRepeat.Hit(p);
}

HCURSOR CGameClientView::ChipCursor(SCORE chip) {
  // Cursor resources in the order of kChipValues; both tables must be changed together.
  static constexpr UINT kCursors[6] = {217, 214, 215, 216, 219, 220};
  for (int k = 0; k < 6; ++k)
    if (shark::kChipValues[k] == chip) {
      HCURSOR cursor = CGameResource::LoadCursor(kCursors[k]);
      return cursor ? cursor : LoadSystemCursor(IDC_HAND);
    }
  return LoadSystemCursor(IDC_HAND);
}

BOOL CGameClientView::OnSetCursor(POINT p) {
  const bool betting = m_cbViewStatus == GAME_SCENE_BET && m_cbSeconds > 0;
  // With a chip chosen the highlight follows the mouse in any status, but the cursor changes only
  // while betting is open. FALSE means no cursor was set here.
  if (m_lCurrentChip != 0) {
    // The chosen chip follows the mouse over the areas.
    m_cbHighlightArea = HitTestArea(p);
    if (m_cbHighlightArea != NO_AREA && betting) {
      InvalidGameView(0, 0, 0, 0);
      SetWindowCursor(this, ChipCursor(m_lCurrentChip));
      return TRUE;
    }
  } else if (m_cbHighlightArea != NO_AREA && betting) {
    SetWindowCursor(this, LoadSystemCursor(IDC_HAND));
    return TRUE;
  }
  return FALSE;
}

void CGameClientView::OnLButtonUp(UINT, POINT p) { UpdateHoverStates(p); }

// Sends only the area, and only with a chip chosen, while betting is open, and when the player
// isn't banker.
void CGameClientView::TryPlaceBet(POINT p) {
  const BYTE area = HitTestArea(p);
  if (m_lCurrentChip == 0 || IsOwnBanker() || area == NO_AREA || m_cbViewStatus != GAME_SCENE_BET || m_cbSeconds == 0)
    return;
  Sound(20);
  SendEngineMessage(IDM_PLACE_BET, area, 0);
}

// Tests targets in order and stops at the first action, except for chips: choosing one falls
// through. The chip row starts at cy + 255, below the lowest area edge at cy + 61, so the same
// click can't also bet.
void CGameClientView::OnLButtonDown(UINT, POINT p) {
  for (int k = 0; k < 6; ++k) {
    CPictureButton& b = m_btJetton[k];
    if (!b.visible) continue;
    if (!b.enabled) {
      b.state = 3;
    } else if (b.Hit(p)) {
      b.state = 1;
      m_lCurrentChip = shark::kChipValues[k];
    }
  }
  if (m_btRepeat.visible) {
    if (!m_btRepeat.enabled) {
      m_btRepeat.state = 3;
    } else if (m_btRepeat.Hit(p)) {
      m_btRepeat.state = 1;
      Sound(27);
      // A banker hears the click but sends no request. For others the button is disabled at once,
      // so one press gives one request.
      if (!IsOwnBanker()) {
        SendEngineMessage(IDM_REPEAT_BETS, 0, 0);
        Sound(20);
        m_btRepeat.Enable(false);
      }
      return;
    }
  }
  for (CPictureButton* b : {&m_btHistoryBack, &m_btHistoryForward}) {
    if (!b->visible) continue;
    if (!b->enabled) {
      b->state = 3;
    } else if (b->Hit(p)) {
      b->state = 1;
      if (b == &m_btHistoryBack)
        ScrollHistoryBack();
      else
        ScrollHistoryForward();
      return;
    }
  }
  // Banker buttons take no clicks while the board or the animation is up.
  if (!m_bShowBoard && !m_bAnimation) {
    if (m_btApply.enabled && m_btApply.Hit(p)) {
      SendEngineMessage(IDM_BANKER, 1, 0);
      Sound(27);
      return;
    }
    if (m_btCancel.enabled && m_btCancel.Hit(p)) {
      SendEngineMessage(IDM_BANKER, 0, 0);
      Sound(27);
      return;
    }
  }
  if (p.x >= m_rcRule.left && p.x < m_rcRule.right && p.y >= m_rcRule.top && p.y < m_rcRule.bottom) {
    Sound(27);
    CDlgHelp help(this);
    help.DoModal();
    return;
  }
  TryPlaceBet(p);
}

// Windows reports the second press of a quick pair as a double click, so without this, fast
// betting would lose every other click.
void CGameClientView::OnLButtonDblClk(UINT, POINT p) { TryPlaceBet(p); }

// Drops the highlight but keeps the chosen chip; in the two end states the highlight is left
// alone.
void CGameClientView::OnRButtonUp(UINT, POINT) {
  if (m_cbViewStatus != GAME_SCENE_END && m_cbViewStatus != GAME_SCENE_END2) {
    m_cbHighlightArea = NO_AREA;
    InvalidGameView(0, 0, 0, 0);
  }
}

BOOL CGameClientView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      // Commands 207 to 212 set chip amounts directly. ChipCursor matches by value, so an amount
      // not in kChipValues would show the plain hand.
      case 207: m_lCurrentChip = 5000000; return TRUE;
      case 208: m_lCurrentChip = 500000; return TRUE;
      case 209: m_lCurrentChip = 10000; return TRUE;
      case 210: m_lCurrentChip = 100000; return TRUE;
      case 211: m_lCurrentChip = 1000000; return TRUE;
      case 212: m_lCurrentChip = 1000; return TRUE;
      case 216: SendEngineMessage(IDM_REQUEST_FOUR, 0, 0); return TRUE;
      case 221: SendEngineMessage(IDM_BANKER, 1, 0); return TRUE;
      case 222: SendEngineMessage(IDM_BANKER, 0, 0); return TRUE;
      case 226: ToggleClientControl(); return TRUE;
      default: break;
    }
  }
  return CDrovenViewGDI::OnWndMsg(message, wParam, lParam, result);
}
