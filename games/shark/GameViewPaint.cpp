// The view's painting, ring light, result animation, history strip and board.
#include <algorithm>
#include <cstring>

#include "CDFontEx.h"
#include "CGameClientView.h"
#include "text.h"

namespace {

struct RingCell {
  POINT at;  // where the light, its cursor and trail stand
  const char16_t* picture;
  INT drawnLeft = 0;  // the picture stands this much left of the cell
};
// Clockwise from the middle of the right side, 76 pixels per step down or up and 114 across. The
// order must agree with CGameLogic's kinds per cell: cell 7 is kind 1 there and carries kind 1's
// small picture here.
constexpr RingCell kRing[RING_CELLS] = {
    {{952, 250}, u"IDB_IMAGE_DAQIANG"},     {{952, 326}, u"IDB_IMAGE_YANZIBIG"},    {{952, 402}, u"IDB_IMAGE_YANZIBIG"},
    {{952, 478}, u"IDB_IMAGE_YANZIBIG"},    {{838, 478}, u"IDB_IMAGE_YANZIBIG"},    {{724, 478}, u"IDB_IMAGE_LAOYINGBIG"},
    {{610, 478}, u"IDB_IMAGE_LAOYINGBIG"},  {{496, 478}, u"IDB_IMAGE_DABAISHABIG", 10}, {{382, 478}, u"IDB_IMAGE_SHIZIBIG"},
    {{268, 478}, u"IDB_IMAGE_SHIZIBIG"},    {{154, 478}, u"IDB_IMAGE_TUZIBIG"},     {{40, 478}, u"IDB_IMAGE_TUZIBIG"},
    {{40, 402}, u"IDB_IMAGE_TUZIBIG"},      {{40, 326}, u"IDB_IMAGE_TUZIBIG"},      {{40, 250}, u"IDB_IMAGE_CAIJIN"},
    {{40, 174}, u"IDB_IMAGE_HOUZIBIG"},     {{40, 98}, u"IDB_IMAGE_HOUZIBIG"},      {{40, 22}, u"IDB_IMAGE_HOUZIBIG"},
    {{154, 22}, u"IDB_IMAGE_XIONGMAOBIG"},  {{268, 22}, u"IDB_IMAGE_XIONGMAOBIG"},  {{382, 22}, u"IDB_IMAGE_XIONGMAOBIG"},
    {{496, 22}, u"IDB_IMAGE_DABAISHA1"},    {{610, 22}, u"IDB_IMAGE_KONGQUEBIG"},   {{724, 22}, u"IDB_IMAGE_KONGQUEBIG"},
    {{838, 22}, u"IDB_IMAGE_KONGQUEBIG"},   {{952, 22}, u"IDB_IMAGE_GEZIBIG"},      {{952, 98}, u"IDB_IMAGE_GEZIBIG"},
    {{952, 174}, u"IDB_IMAGE_GEZIBIG"},
};

struct KindPictures {
  int frames;
  const char16_t* animation;  // with %d
  const char16_t* small;
  const char16_t* board;
};
// Indexed by result kind. Kinds 2 and 3 occur on no ring cell and have no pictures, so users of
// this table test the pointer first; their frame count of 1 keeps the animation length above zero.
constexpr KindPictures kKinds[RESULT_KINDS] = {
    {9, u"IDB_IMAGE_TONGCHI_%d", u"IDB_IMAGE_DAQIANG", u"IDB_IMAGE_TONGCHI_SELECTED"},
    {10, u"IDB_IMAGE_SHARK_%d", u"IDB_IMAGE_DABAISHABIG", u"IDB_IMAGE_BAISHA_SELECTED"},
    {1, nullptr, nullptr, nullptr},
    {1, nullptr, nullptr, nullptr},
    {6, u"IDB_IMAGE_XIAO_NIAO_%d", u"IDB_IMAGE_YANZIBIG", u"IDB_IMAGE_YANZI_SELECTED"},
    {7, u"IDB_IMAGE_TUZI_%d", u"IDB_IMAGE_TUZIBIG", u"IDB_IMAGE_TUZI_SELECTED"},
    {7, u"IDB_IMAGE_GEZI_%d", u"IDB_IMAGE_GEZIBIG", u"IDB_IMAGE_GEZI_SELECTED"},
    {7, u"IDB_IMAGE_XIONGMAO_%d", u"IDB_IMAGE_XIONGMAOBIG", u"IDB_IMAGE_XIONGMAO_SELECTED"},
    {9, u"IDB_IMAGE_KONGQUE_%d", u"IDB_IMAGE_KONGQUEBIG", u"IDB_IMAGE_KONGQUE_SELECTED"},
    {8, u"IDB_IMAGE_HOUZI_%d", u"IDB_IMAGE_HOUZIBIG", u"IDB_IMAGE_HOUZI_SELECTED"},
    {6, u"IDB_IMAGE_LAOYING_%d", u"IDB_IMAGE_LAOYINGBIG", u"IDB_IMAGE_LAOYING_SELECTED"},
    {6, u"IDB_IMAGE_SHIZI_%d", u"IDB_IMAGE_SHIZIBIG", u"IDB_IMAGE_SHIZI_SELECTED"},
    {8, u"IDB_IMAGE_TONGPEI_%d", u"IDB_IMAGE_CAIJIN", u"IDB_IMAGE_TONGPEI_SELECTED"},
    {12, u"IDB_IMAGE_SHARK_KING_%d", u"IDB_IMAGE_DABAISHA1", u"IDB_IMAGE_JINSHA_SELECTED"},
};
// Slot 0 is null and must not reach Picture; the drawing loop starts at area 1.
constexpr const char16_t* kAreaPictures[AREA_SLOTS] = {
    nullptr,          u"IDB_IMAGE_SHARKBACK", u"IDB_IMAGE_FEIQIN", u"IDB_IMAGE_ZOUSHOU", u"IDB_IMAGE_YANZI",
    u"IDB_IMAGE_TUZI", u"IDB_IMAGE_GEZI",     u"IDB_IMAGE_XIONGMAO", u"IDB_IMAGE_KONGQUE", u"IDB_IMAGE_HOUZI",
    u"IDB_IMAGE_LAOYING", u"IDB_IMAGE_SHIZI"};

constexpr COLORREF kTextColour = 0x5088B2;
constexpr UINT kLeft = 0x8024, kCentre = 0x8025, kRight = 0x8026;
constexpr int kShownHistory = 13;

// Pads to two characters: 0 gives "--", 7 gives "07" and 12 gives "12".
std::u16string QueueText(int value) {
  if (value < 1) return u"--";
  return FormatString(value > 9 ? u"%d" : u"0%d", value);
}

// Only a gain needs its sign added; a loss brings its own minus and zero stays bare.
std::u16string SignedBoardScore(SCORE v) {
  return FormatString(v > 0 ? u"+%I64d" : u"%I64d", static_cast<long long>(v));
}

}  // namespace

// cell must not be negative, since the remainder keeps the sign and would index before the table.
POINT CGameClientView::RingCell(int cell) { return kRing[cell % RING_CELLS].at; }

// An unknown kind counts as one frame, so AnimationTick never divides by zero.
int CGameClientView::AnimationFrames(BYTE kind) { return kind < RESULT_KINDS ? kKinds[kind].frames : 1; }

// Call this before StartResultAnimation, which picks its sound by the kind stored here;
// AnimationTick takes its length from it.
void CGameClientView::SetResultInfo(BYTE kind, BYTE finalCell) {
  m_cbResultKind = kind;
  m_cbFinalCell = finalCell;
}

void CGameClientView::SetLightPosition(BYTE cell) {
  if (cell != m_cbLightPosition) {
    const POINT at = RingCell(m_cbLightPosition);
    // The cell being left gets a star of age 0, which makes the trail. Setting the same cell again
    // adds none but still repaints.
    m_Stars.push_back({at.x, at.y, 0});
  }
  m_cbLightPosition = cell;
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::StartResultAnimation(bool on) {
  // A repeated start neither rewinds the animation nor plays the sound again.
  if (on == m_bAnimation) return;
  m_bAnimation = on;
  if (on) {
    m_cbFrame = 0;
    m_cbHold = 0;
    Sound(m_cbResultKind);
  }
}

void CGameClientView::AnimationTick() {
  // Each picture lasts three ticks. Kind 4 has 6 frames, so n is 18: the count climbs to 17, stays
  // there for 51 ticks while m_cbHold grows to 51, then wraps to 0 and ends, 69 ticks in all.
  const int n = 3 * AnimationFrames(m_cbResultKind);
  if (m_cbFrame == n - 1 && m_cbHold <= 50)
    ++m_cbHold;
  else
    ++m_cbFrame;
  m_cbFrame = static_cast<BYTE>(m_cbFrame % n);
  // Frame 0 alone is also the start; only a hold above 0 tells that the run has finished.
  if (m_cbHold > 0 && m_cbFrame == 0) {
    m_bAnimation = false;
    m_cbHold = 0;
  }
  // The stars age here whether or not an animation is on. Removal at age 4 leaves ages 0 to 3,
  // which the painting turns into picture numbers.
  for (tagStarInfo& s : m_Stars) ++s.nAge;
  m_Stars.erase(std::remove_if(m_Stars.begin(), m_Stars.end(), [](const tagStarInfo& s) { return s.nAge >= 4; }),
                m_Stars.end());
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::SetGameRecord(const CMD_S_GameRecord& record) {
  m_Record = record;
  m_cbBoardKind = record.cbBoardKind;
  m_nHistoryCount = 0;
  for (int k = 0; k < HISTORY_COUNT; ++k) {
    // Each entry starts as the empty mark and is replaced only by a code of 100 or more, so 104
    // becomes 4. The entry that ends the list is counted too, and the painting skips it.
    m_cbHistory[k] = HISTORY_COUNT;
    m_nHistoryCount = k + 1;
    if (record.cbHistory[k] >= 100) m_cbHistory[k] = record.cbHistory[k] % 100;
    if (m_cbHistory[k] == HISTORY_COUNT) break;
  }
  for (int k = m_nHistoryCount; k < HISTORY_COUNT; ++k) m_cbHistory[k] = HISTORY_COUNT;
  if (m_nHistoryCount <= kShownHistory) {
    m_nHistoryPosition = 0;
    m_bHistoryBack = m_bHistoryForward = false;
  } else {
    // Opens on the newest entries: with 50 of them the position is 37 and entries 37 to 49 show.
    m_nHistoryPosition = m_nHistoryCount - kShownHistory;
    m_bHistoryBack = true;
    m_bHistoryForward = false;
  }
  // A new record cuts short a running animation.
  if (m_bAnimation) {
    m_bAnimation = false;
    m_cbFrame = m_cbHold = 0;
  }
  CopyHistoryFlags();
}

// The scroll methods and SetGameRecord change only the flags; this passes them to the buttons and
// repaints, so call it after any change to them.
void CGameClientView::CopyHistoryFlags() {
  m_btHistoryBack.Enable(m_bHistoryBack);
  m_btHistoryForward.Enable(m_bHistoryForward);
  InvalidGameView(0, 0, 0, 0);
}

void CGameClientView::ScrollHistoryBack() {
  if (--m_nHistoryPosition <= 0) {
    m_nHistoryPosition = 0;
    m_bHistoryBack = false;
  }
  // True once the window has left the last full page: with 50 entries, stepping from 37 to 36
  // turns forward on.
  if (m_nHistoryPosition < m_nHistoryCount - kShownHistory) m_bHistoryForward = true;
  CopyHistoryFlags();
}

void CGameClientView::ScrollHistoryForward() {
  ++m_nHistoryPosition;
  if (m_nHistoryPosition > m_nHistoryCount - kShownHistory) {
    m_bHistoryForward = false;
    m_nHistoryPosition = m_nHistoryCount - kShownHistory;
    // With 13 entries or fewer the difference above is zero or negative (5 - 13 = -8), so the
    // position returns to 0 and both directions go off.
    if (m_nHistoryCount <= kShownHistory) {
      m_bHistoryBack = m_bHistoryForward = false;
      m_nHistoryPosition = 0;
    }
  } else {
    m_bHistoryForward = true;
  }
  if (m_nHistoryPosition > 0) m_bHistoryBack = true;
  CopyHistoryFlags();
}

void CGameClientView::ShowResultBoard(bool on) {
  m_bShowBoard = on;
  InvalidGameView(0, 0, 0, 0);
}

// Replaces the kind that SetGameRecord stored, and is itself replaced by the next record; the
// later call wins. name must not be null, and at most 31 characters of it are taken.
void CGameClientView::SetBoardResult(BYTE kind, const WCHAR* name, SCORE ownResult) {
  m_cbBoardKind = kind;
  m_BoardName.assign(name, std::find(name, name + 31, u'\0'));
  m_lBoardResult = ownResult;
}

void CGameClientView::DrawNumber(CDC* dc, SCORE value, INT x, INT y, bool own, bool clock) {
  const CPngImage& digits = Picture(clock ? u"TIME_NUM" : own ? u"ME_SCORE_NUM" : u"SCORE_NUMBER");
  if (digits.IsNull()) return;
  // The sheet is one row of equal glyphs, ten for the clock and eleven for the others, with digit
  // d starting at d * glyph.
  const int glyph = digits.GetWidth() / (clock ? 10 : 11), height = digits.GetHeight();
  // Negative values are drawn as 0, so the text holds digits only and can index the sheet.
  std::string text = std::to_string(value < 0 ? 0 : value);
  const int count = static_cast<int>(text.size());
  int w = glyph, h = height;
  if (clock) {
    w = static_cast<int>(glyph / 1.5);
    h = static_cast<int>(height / 1.5);
  }
  // This is the left edge of the last digit, as drawing runs right to left. For scores the number
  // is centred on x + 10: three 20-pixel digits start at x + 20, x and x - 20.
  int left = clock ? x + glyph : x + glyph * count / 2 - glyph + 10;
  for (int i = count - 1; i >= 0; --i, left -= (clock ? w : glyph))
    digits.DrawImage(dc, left, y - h / 2, w, h, (text[i] - '0') * glyph, 0, glyph, height);
  // After the loop left is one place before the digit, so a lone 7 on the clock becomes 07.
  if (clock && count == 1) digits.DrawImage(dc, left, y - h / 2, w, h, 0, 0, glyph, height);
}

void CGameClientView::DrawBoard(CDC* dc, INT x, INT y) {
  // The count comes from the message, so it is capped to keep the loop inside Winners.
  const int rows = std::min<int>(m_Record.cbBoardRows, BOARD_ROWS);
  for (int r = 1; r <= rows; ++r) {
    const tagWinnerRow& row = m_Record.Winners[r - 1];
    // Rows are 38 pixels apart: the third is at y + 346.
    const int ry = y + 270 + 38 * (r - 1);
    CDFontEx::DrawTextW(this, dc, 20, 400, FormatString(u"%d", r), x + 115, ry, kTextColour, kLeft);
    CDFontEx::DrawTextW(this, dc, 20, 400, std::u16string(row.szName, std::find(row.szName, row.szName + 32, u'\0')),
                        x + 420, ry, kTextColour, kRight);
    CDFontEx::DrawTextW(this, dc, 20, 400, FormatString(u"%I64d", static_cast<long long>(row.lScore)), x + 590, ry,
                        kTextColour, kRight);
  }
  Picture(u"IDB_IMAGE_KAIJIANG").DrawImage(dc, x + 280, y + 224);
  if (m_cbBoardKind < RESULT_KINDS && kKinds[m_cbBoardKind].board)
    Picture(kKinds[m_cbBoardKind].board).DrawImage(dc, x + 250, y + 70);
  Picture(u"IDB_IMAGE_ZHUANG").DrawImage(dc, x + 90, y + 168);
  const WCHAR* banker = m_Record.szBankerName;
  CDFontEx::DrawTextW(this, dc, 20, 400, std::u16string(banker, std::find(banker, banker + 32, u'\0')), x + 115,
                      y + 174, kTextColour, kLeft);
  CDFontEx::DrawTextW(this, dc, 20, 400, SignedBoardScore(m_Record.lBankerResult), x + 115, y + 233, kTextColour, kLeft);
  if (m_Record.lBankerResult != 0)
    Picture(m_Record.lBankerResult > 0 ? u"IDB_IMAGE_YING" : u"IDB_IMAGE_SHU").DrawImage(dc, x + 140, y + 180);
  CDFontEx::DrawTextW(this, dc, 20, 400, m_BoardName, x + 592, y + 174, kTextColour, kRight);
  CDFontEx::DrawTextW(this, dc, 20, 400, SignedBoardScore(m_lBoardResult), x + 592, y + 233, kTextColour, kRight);
  if (m_lBoardResult != 0)
    Picture(m_lBoardResult > 0 ? u"IDB_IMAGE_YING" : u"IDB_IMAGE_SHU").DrawImage(dc, x + 505, y + 180);
}

// Later drawing covers earlier drawing, so the order of the blocks is the stacking order. Painting
// also changes state: it calls AdvanceChips and counts m_nBanner, so both go by the number of
// paints, not by time.
void CGameClientView::PaintGameView(CDC* dc, INT width, INT height) {
  if (!m_Background.IsNull()) DrawViewImage(dc, m_Background.GetImage(), 1);

  for (int i = m_nHistoryPosition; i < std::min(m_nHistoryCount, m_nHistoryPosition + kShownHistory); ++i) {
    const BYTE kind = m_cbHistory[i];
    // Skips the empty mark, 50, and kinds without a small picture; the place in the strip stays
    // blank.
    if (kind >= RESULT_KINDS || !kKinds[kind].small) continue;
    Picture(kKinds[kind].small).DrawImage(dc, 210 + 52 * (i - m_nHistoryPosition), 420, 52, 43, 0, 0, 105, 86);
  }
  // The light and the stars come before the ring's pictures, so they lie beneath them.
  if (m_bLightCursor) {
    const POINT at = RingCell(m_cbLightPosition);
    Picture(u"SEL_FRAME").DrawImage(dc, at.x + 2, at.y + 3);
  }
  for (const tagStarInfo& s : m_Stars) Picture(FormatString(u"IDB_IMAGE_STAR%d", s.nAge)).DrawImage(dc, s.nX, s.nY);
  for (const auto& c : kRing) Picture(c.picture).DrawImage(dc, c.at.x - c.drawnLeft, c.at.y);

  auto drawButton = [&](const CPictureButton& b) {
    if (!b.visible) return;
    const CPngImage& p = Picture(b.picture);
    // The sheet's four frames are not in state order: state 1 uses frame 2 and state 2 uses frame
    // 1. The mask below keeps the index within the table.
    static constexpr int kFrameOfState[4] = {0, 2, 1, 3};
    const int w = p.GetWidth() / 4;
    p.DrawImage(dc, b.rect.left, b.rect.top, w, p.GetHeight(), w * kFrameOfState[b.state & 3], 0);
  };
  for (const CPictureButton& b : m_btJetton) drawButton(b);
  // Area pictures need a banker, either a seated player or the system, as well as time left to
  // bet.
  const bool betting = (m_bSystemBanker || m_Tables.bankerChair != NO_BANKER) && m_cbViewStatus == GAME_SCENE_BET &&
                       m_cbSeconds > 0;
  if (betting)
    for (BYTE a = 1; a <= AREA_COUNT; ++a) Picture(kAreaPictures[a]).DrawImage(dc, m_rcArea[a].left, m_rcArea[a].top);
  drawButton(m_btRepeat);
  drawButton(m_btHistoryBack);
  drawButton(m_btHistoryForward);
  drawButton(m_btCancel);
  drawButton(m_btApply);

  if (IClientUserItem* me = m_wMeChair != NO_BANKER ? GetClientUserItem(m_wMeChair) : nullptr) {
    // The table settles at the end of betting: from then on the score holds the bets.
    const bool unsettled = m_cbViewStatus == GAME_SCENE_BET;
    // With a score of 1000 and 300 in bets, 700 is shown while betting; later scenes take the
    // score as it is.
    SCORE shown = me->GetUserScoreValue() - (unsettled ? GetOwnTotalBet() : 0);
    if (shown <= 0) shown = me->GetUserScoreValue();
    CDFontEx::DrawTextW(this, dc, 20, 400, FormatScore(shown, false), m_ptOwnInfo.x + 50, m_ptOwnInfo.y + 37,
                        kTextColour, kRight);
    CDFontEx::DrawTextW(this, dc, 20, 400, FormatScore(m_lOwnResult, true), m_ptOwnInfo.x + 50, m_ptOwnInfo.y + 6,
                        kTextColour, kRight);
    std::u16string banker;
    SCORE bankerScore = m_Tables.bankerScore;
    // A seated banker takes precedence even when the system flag is set.
    if (m_Tables.bankerChair != NO_BANKER)
      banker = u"擂主:" + m_BankerName;
    else if (m_bSystemBanker)
      banker = u"擂主:系统守擂", bankerScore = 10000000;  // shown only: the capacity keeps the stored score
    else
      banker = u"擂主:无人守擂", bankerScore = 0;
    const POINT b = m_ptBankerInfo;
    CDFontEx::DrawTextW(this, dc, 13, 400, QueueText(m_ApplyUser.GetApplicantCount()), b.x - 40, b.y - 152, kTextColour,
                        kCentre);
    CDFontEx::DrawTextW(this, dc, 13, 400, QueueText(m_ApplyUser.GetOwnPosition()), b.x - 40, b.y - 135, kTextColour,
                        kCentre);
    CDFontEx::DrawTextW(this, dc, 13, 400, banker, b.x, b.y - 215, kTextColour, kCentre);
    CDFontEx::DrawTextW(this, dc, 20, 400, FormatScore(bankerScore, false), b.x, b.y - 191, kTextColour, kCentre);
    SCORE all = 0;
    for (BYTE a = 1; a <= AREA_COUNT; ++a) all += m_Tables.total[a];
    CDFontEx::DrawTextW(this, dc, 13, 400, FormatString(u"%I64d", static_cast<long long>(all)), b.x + 105, b.y - 114,
                        kTextColour, kRight);
  }

  for (BYTE a = 1; a <= AREA_COUNT; ++a) {
    SCORE shownTotal = 0;
    for (tagJettonInfo& chip : m_Chips[a]) {
      const CPngImage& p = Picture(FormatString(u"IDB_BT_JETTON_INDEX_%d", chip.cbIndex));
      // A chip in flight is drawn but not yet counted, so the area's total rises as chips land. A
      // phantom is seen only in flight: once landed it is neither drawn nor counted.
      if (chip.cbFlying) {
        p.DrawImage(dc, static_cast<INT>(chip.fCurrentX), static_cast<INT>(chip.fCurrentY), 60, 60, 0, 0, 80, 81);
      } else if (!chip.cbPhantom) {
        p.DrawImage(dc, chip.nTargetX, chip.nTargetY, 60, 60, 0, 0, 80, 81);
        shownTotal += shark::kChipValues[chip.cbIndex];
      }
    }
    if (shownTotal > 0) DrawNumber(dc, shownTotal, m_ptAreaText[a].x, m_ptAreaText[a].y, false, false);
  }
  // Comes after the chips are drawn, so this paint and its totals use one unchanged set of
  // positions.
  AdvanceChips();
  for (BYTE a = 1; a <= AREA_COUNT; ++a)
    if (m_Tables.own[a] > 0) DrawNumber(dc, m_Tables.own[a], m_ptAreaText[a].x, m_ptAreaText[a].y + 20, true, false);

  const char16_t* caption = nullptr;
  if (m_cbViewStatus == GAME_SCENE_BET) caption = m_cbSeconds > 0 ? u"正在竞猜" : u"请稍后...";
  if (m_cbViewStatus == GAME_SCENE_FREE && m_cbSeconds > 0) caption = u"准备开始";
  if (m_cbViewStatus == GAME_SCENE_END || m_cbViewStatus == GAME_SCENE_END2) caption = u"正在开奖";
  if (caption) CDFontEx::DrawTextW(this, dc, 13, 400, caption, 655, 200, kTextColour, kRight);

  if (m_cbViewStatus == GAME_SCENE_BET && m_cbSeconds > 0) {
    const int T = m_cbBetSeconds, s = m_cbSeconds;
    const CPngImage& begin = Picture(u"IDB_IMAGE_BEGIN_BET");
    // With 20 seconds to bet, the banner is reset at 20. At 19 it rises 20 pixels per paint for 11
    // paints, from 0 to 200, and then rests there through 18. The count of 11 marks the rise as
    // complete.
    if (T == s) m_nBanner = 0;
    if (T == s + 1 && m_nBanner <= 10) {
      begin.DrawImage(dc, (width - begin.GetWidth()) / 2, (height - begin.GetHeight()) / 2 - 20 * m_nBanner);
      ++m_nBanner;
    }
    if ((s == T - 1 || s == T - 2) && m_nBanner > 10)
      begin.DrawImage(dc, (width - begin.GetWidth()) / 2, (height - begin.GetHeight()) / 2 - 200);
    if (s == 1) {
      const CPngImage& stop = Picture(u"IDB_IMAGE_STOP_BET");
      stop.DrawImage(dc, (width - stop.GetWidth()) / 2, (height - stop.GetHeight()) / 2 - 200);
    }
    DrawNumber(dc, s, m_ptClock.x, m_ptClock.y, false, true);
  } else if (m_cbViewStatus == GAME_SCENE_FREE && m_cbSeconds > 0) {
    DrawNumber(dc, m_cbSeconds, m_ptClock.x, m_ptClock.y, false, true);
  }
  if (m_bRepeatHover) {
    dc->SetTextColor(RGB(0, 0, 0));
    CDFontEx::DrawTextW(this, dc, 14, 400, u"使用上局的竞猜", width / 2 - 378, height / 2 - 48, RGB(0, 0, 0), kCentre);
  }
  // The board is centred and raised by 50 pixels. The animation is drawn after it and so covers it
  // where they overlap.
  if (m_bShowBoard) {
    const CPngImage& board = Picture(u"IDB_IMAGE_RESULT");
    const INT x = (width - board.GetWidth()) / 2, y = (height - board.GetHeight()) / 2 - 50;
    board.DrawImage(dc, x, y);
    DrawBoard(dc, x, y);
  }
  // Dividing by 3 undoes AnimationTick's three ticks per picture: counts 15 to 17 show picture 5.
  if (m_bAnimation && m_cbResultKind < RESULT_KINDS && kKinds[m_cbResultKind].animation)
    Picture(FormatString(kKinds[m_cbResultKind].animation, m_cbFrame / 3)).DrawImage(dc, 0, 0);
  const CPngImage& rule = Picture(u"IDB_BT_RULE");
  // Only the left half of the sheet is drawn.
  rule.DrawImage(dc, m_rcRule.left, m_rcRule.top, rule.GetWidth() / 2, rule.GetHeight(), 0, 0);
}
