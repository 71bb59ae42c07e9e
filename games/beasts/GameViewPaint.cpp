// Drawing of the beasts view, in the table's order.
#include "BeastsTexts.h"
#include "CDrovenEngine.h"
#include "CGameClientView.h"
#include "text.h"

namespace {

// Offset of a ring cell's top left corner from the view centre. Cells count from 1, so entry 0 of
// the table is a filler.
struct CellPos { int dx, dy; };
constexpr CellPos kCellPos[CELL_COUNT + 1] = {{0, 0},      {-58, -349}, {51, -329},  {140, -266}, {202, -172}, {226, -57},
                                              {202, 47},   {140, 140},  {51, 202},   {-58, 226},  {-185, 202}, {-267, 140},
                                              {-331, 47},  {-350, -57}, {-331, -172}, {-262, -266}, {-170, -329}};

// Layout of one betting area around the view centre: the rectangle for its numbers, the corner of
// its hover light, and whether the hint hangs above or below the numbers, shifted sideways by
// hintShift. The table is not in area order, so take the area from the field and never from the
// index.
struct Slot {
  BYTE area;
  RECT number;  // offsets from the centre
  POINT light;
  bool above;
  int hintShift;
};
constexpr Slot kSlots[AREA_COUNT] = {
    {5, {-168, -167, -8, -142}, {-230, -249}, true, 20},  {6, {15, -167, 175, -142}, {0, -249}, true, 0},
    {1, {-203, -103, -43, -78}, {-230, -124}, false, -15}, {2, {52, -103, 212, -78}, {0, -124}, false, 30},
    {3, {-199, 77, -39, 102}, {-228, 0}, true, -20},      {4, {20, 77, 180, 102}, {0, 0}, true, 70},
    {7, {-176, 125, -16, 150}, {-230, 121}, false, 27},    {8, {15, 125, 175, 150}, {0, 121}, false, 0}};
// Image index of the hover light by area number, entry 0 unused: area 5 takes m_ImageBetLight[8].
constexpr int kBetLight[AREA_COUNT + 1] = {0, 4, 1, 3, 2, 8, 5, 7, 6};
// Row in the history strip by area number: area 1 is row 3, area 2 is row 0.
constexpr int kHistoryRow[AREA_COUNT + 1] = {0, 3, 0, 2, 1, 7, 4, 6, 5};

const FrameFont kPanelFont{u"宋体", 18, 400};

// Frame n of a strip of equal frames side by side.
void DrawFrame(CDC* dc, const CPngImage& image, int frames, int n, int x, int y) {
  // The frame count is checked before the division below. The frame number n is not, so callers
  // keep it from 0 to frames - 1.
  if (image.IsNull() || frames <= 0) return;
  int w = image.GetWidth() / frames;
  image.DrawImage(dc, x, y, w, image.GetHeight(), n * w, 0);
}

}  // namespace

void CGameClientView::DrawText(CDC* dc, const std::u16string& text, COLORREF colour, int x, int y, const FrameFont& font) {
  // The former font is put back, so a call leaves the device context as it found it for the
  // drawing that follows.
  FrameFont old = dc->SelectFont(font);
  DrawTextString(dc, text, colour, 0, x, y);
  dc->SelectFont(old);
}

// Paints back to front, so moving a step changes what covers what. The background stretches at
// most the top left 402 by 219 pixels of its image over the view, or fills a plain colour without
// one. Some helpers lay out by m_nWidth and m_nHeight instead of these arguments, so both pairs
// must agree for the parts to line up.
void CGameClientView::PaintGameView(CDC* dc, INT width, INT height) {
  int cx = width / 2, cy = height / 2;
  // 1. Background and centre.
  if (!m_ImageBack.IsNull())
    m_ImageBack.DrawImage(dc, 0, 0, width, height, 0, 0, std::min(402, m_ImageBack.GetWidth()),
                          std::min(219, m_ImageBack.GetHeight()));
  else
    dc->FillSolidRect(0, 0, width, height, 0x2B4458);
  m_ImageCenter.DrawImage(dc, cx - m_ImageCenter.GetWidth() / 2, cy - m_ImageCenter.GetHeight() / 2);
  // 2. Frame art, title and the ring at rest.
  DrawFrameArt(dc, cx, cy);
  DrawRing(dc, cx, cy);
  // 4. Clock; 5. tip.
  DrawClock(dc, cx, cy);
  DrawTip(dc, cx, cy);
  // 6. Hover and area numbers.
  DrawAreas(dc, cx, cy);
  // 7. Blinking and warning lights.
  DrawWarningLights(dc, cx, cy);
  // 8. Panels and history.
  DrawBankerPanel(dc);
  DrawOwnPanel(dc);
  DrawHistory(dc);
  // 9. Dial and winner; 10. end panel.
  DrawAnimations(dc, cx, cy);
  DrawEndPanel(dc, cx, cy);
  // 11. Chip highlight, applicant panel; 12. buttons.
  if (m_rcChipSelect.right > m_rcChipSelect.left)
    DrawFrame(dc, m_ImageChipSelect, 12, m_nChipSelectFrame, m_rcChipSelect.left, m_rcChipSelect.top);
  DrawApplicantPanel(dc);
  DrawButtons(dc);
}

// Corners and panels are drawn at their own size, and the edge strips are stretched to fill what
// lies between them.
void CGameClientView::DrawFrameArt(CDC* dc, int, int) {
  int width = m_nWidth, height = m_nHeight;
  // In a small view the length left for an edge can be zero or negative; such a strip is skipped.
  auto stretch = [&](const CPngImage& image, int x, int y, int cx, int cy) {
    if (!image.IsNull() && cx > 0 && cy > 0)
      image.DrawImage(dc, x, y, cx, cy, 0, 0, image.GetWidth(), image.GetHeight());
  };
  m_ImageTopLeft.DrawImage(dc, 0, 0);
  // With a width of 800 and corners of 300 each, the strip is 800 - 300 - 300 + 10 = 210 wide. The
  // extra 10 pixels run under the right corner, which must therefore be drawn after it.
  stretch(m_ImageTopMid, m_ImageTopLeft.GetWidth(), 0,
          width - m_ImageTopLeft.GetWidth() - m_ImageTopRight.GetWidth() + 10, m_ImageTopMid.GetHeight());
  m_ImageTopRight.DrawImage(dc, width - m_ImageTopRight.GetWidth(), 0);
  stretch(m_ImageBaseMid, 0, height - m_ImageBaseMid.GetHeight(), width - 20, m_ImageBaseMid.GetHeight());
  // The side strips reach below the top of the user and chat panels, so each panel is drawn after
  // its strip to lie over the overlap.
  stretch(m_ImageLeftMid, 0, m_ImageTopLeft.GetHeight(), m_ImageLeftMid.GetWidth(),
          height - m_ImageTopLeft.GetHeight() - m_ImageUserBack.GetHeight() + 200);
  m_ImageUserBack.DrawImage(dc, 9, height - m_ImageUserBack.GetHeight() - 13);
  stretch(m_ImageRightMid, width - m_ImageRightMid.GetWidth() + 2, m_ImageTopRight.GetHeight(),
          m_ImageRightMid.GetWidth() + 1, height - m_ImageTopRight.GetHeight() - m_ImageChatBack.GetHeight() + 200);
  m_ImageChatBack.DrawImage(dc, width - m_ImageChatBack.GetWidth() - 10, height - m_ImageChatBack.GetHeight() - 14);
  // DrawOwnPanel repeats this expression for its texts; change both together or the texts leave
  // their panel.
  int ownX = width - m_ImageUserInfo.GetWidth() - m_ImageRightMid.GetWidth() - 10;
  m_ImageUserInfo.DrawImage(dc, ownX, 41 + 10);
  m_ImageBankerInfo.DrawImage(dc, 31, 41 + 10);
  DrawText(dc, m_strTitle, 0x6CA7C1, 138, 16, kPanelFont);
}

void CGameClientView::DrawRing(CDC* dc, int cx, int cy) {
  for (BYTE cell = 1; cell <= CELL_COUNT; ++cell)
    m_ImageBase[CGameLogic::GetCellArea(cell)].DrawImage(dc, cx + kCellPos[cell].dx, cy + kCellPos[cell].dy);
  // 3. The running light.
  if (m_Ring.IsRunning()) {
    // The light position counts from 0 and cells from 1: position 0 lights cell 1, at (-58, -349)
    // from the centre. The position must stay below CELL_COUNT to remain inside the table.
    BYTE cell = static_cast<BYTE>(m_Ring.GetLightPosition() + 1);
    m_ImageLight[CGameLogic::GetCellArea(cell)].DrawImage(dc, cx + kCellPos[cell].dx, cy + kCellPos[cell].dy);
  }
}

void CGameClientView::DrawClock(CDC* dc, int cx, int cy) {
  // Without an own chair there is no clock to ask for, and the display shows 0.
  UINT seconds = m_wMeChair != NO_BANKER ? GetUserClock(m_wMeChair) : 0;
  if (m_ImageTimer.IsNull()) return;
  // The strip holds the digits 0 to 9 in equal widths, so a digit's value times the glyph width is
  // its source x.
  int glyph = m_ImageTimer.GetWidth() / 10, h = m_ImageTimer.GetHeight();
  std::u16string digits = FormatString(u"%u", seconds);
  int n = static_cast<int>(digits.size());
  // Half the text width is taken off to centre it: two digits of 20 pixels start at cx - 6 - 20 =
  // cx - 26.
  int x = cx - 6 - n * glyph / 2;
  if (n >= 4) x += (glyph - 8) * (n / 4) / 2;
  for (int i = 0; i < n; ++i)
    m_ImageTimer.DrawImage(dc, x + i * glyph, cy - 13 - h / 2, glyph, h, (digits[i] - u'0') * glyph, 0);
}

void CGameClientView::DrawTip(CDC* dc, int cx, int cy) {
  // Only kinds 1 to 12 have a tip; other values draw nothing and never reach the array.
  if (m_nTipKind <= 0 || m_nTipKind >= 13 || m_ImageTip[m_nTipKind].IsNull()) return;
  // The height of tip 1 places every kind, so all tips share one top edge even if their images
  // differ in height.
  m_ImageTip[m_nTipKind].DrawImage(dc, cx - 172, cy + m_ImageTip[1].GetHeight() - 24);
}

// Draws a value with digit images, centred in the rectangle, or from its left edge when it is too
// wide. Negative values draw nothing, because only digits are taken from the strip.
void CGameClientView::DrawNumber(CDC* dc, const CPngImage& strip, int glyphs, LONGLONG value, const RECT& rect) {
  if (strip.IsNull() || value < 0) return;
  std::u16string digits = FormatString(u"%I64d", value);
  // Neighbouring glyphs overlap by 6 pixels, so a 16 pixel glyph advances by 10.
  int w = strip.GetWidth() / glyphs, step = w - 6, n = static_cast<int>(digits.size());
  int groups = (n - 1) / 3;
  int total = step * (n + groups) + 6;
  int left = total <= rect.right - rect.left ? rect.left + (rect.right - rect.left - total) / 2 : rect.left;
  int x = left + step * (n + groups - 1);
  // Runs from the last digit to the first, so each digit is painted over the left edge of the one
  // after it.
  for (int i = n - 1; i >= 0; --i, x -= step)
    strip.DrawImage(dc, x, rect.top, w, strip.GetHeight(), (digits[i] - u'0') * w, 0);
}

// Works in two passes: the hover light and hint come first, then the numbers of all areas, so a
// hint never hides a neighbour's number.
void CGameClientView::DrawAreas(CDC* dc, int cx, int cy) {
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  // Hovering shows only while bets are open; without an engine the numbers are still drawn.
  bool betting = engine && engine->GetGameStatus() == GS_BEASTS_BET;
  for (int s = 0; s < AREA_COUNT; ++s) {
    const Slot& slot = kSlots[s];
    RECT r{cx + slot.number.left, cy + slot.number.top, cx + slot.number.right, cy + slot.number.bottom};
    if (betting && m_cbHoverArea == slot.area) {
      m_ImageBetLight[kBetLight[slot.area]].DrawImage(dc, cx + slot.light.x, cy + slot.light.y);
      int hx = r.left + slot.hintShift;
      // A hint above ends 20 pixels over the numbers: for area 5 the rectangle starts at cy - 167,
      // so a 60 pixel image starts at cy - 247. A hint below starts 22 pixels under the
      // rectangle's top.
      int hy = slot.above ? r.top - m_ImageFreeGoldDown.GetHeight() - 20 : r.top + 22;
      (slot.above ? m_ImageFreeGoldDown : m_ImageFreeGoldUp).DrawImage(dc, hx, hy);
      DrawText(dc, FormatString(u"%I64d", m_Areas.GetHintAmount(slot.area)), 0x0000FF, hx + 50, hy + 15, kPanelFont);
    }
  }
  for (int s = 0; s < AREA_COUNT; ++s) {
    const Slot& slot = kSlots[s];
    RECT r{cx + slot.number.left, cy + slot.number.top, cx + slot.number.right, cy + slot.number.bottom};
    if (m_Areas.GetAreaTotal(slot.area) != 0) DrawNumber(dc, m_ImageTotalNum, 11, m_Areas.GetAreaTotal(slot.area), r);
    if (m_Areas.GetMyAreaBet(slot.area) > 0) {
      // The own bet uses the same rectangle moved down 20 pixels, less than its height of 25, so
      // the two bands overlap by 5.
      RECT own{r.left, r.top + 20, r.right, r.bottom + 20};
      DrawNumber(dc, m_ImageSingleNum, 11, m_Areas.GetMyAreaBet(slot.area), own);
    }
  }
}

void CGameClientView::DrawWarningLights(CDC* dc, int cx, int cy) {
  // Blinking starts only after the light has stopped, and the nonzero result keeps a ring that has
  // no result yet dark.
  if (!m_Ring.IsRunning() && m_Ring.IsBlinkOn() && m_Ring.GetResultCell() != 0) {
    BYTE cell = static_cast<BYTE>(m_Ring.GetLightPosition() + 1);
    m_ImageLight[CGameLogic::GetCellArea(cell)].DrawImage(dc, cx + kCellPos[cell].dx, cy + kCellPos[cell].dy);
  }
  // The warning lights every cell at once, whether or not the ring is running.
  if (m_Ring.IsWarningOn())
    for (BYTE cell = 1; cell <= CELL_COUNT; ++cell)
      m_ImageLight[CGameLogic::GetCellArea(cell)].DrawImage(dc, cx + kCellPos[cell].dx, cy + kCellPos[cell].dy);
}

void CGameClientView::DrawBankerPanel(CDC* dc) {
  const int X = 31, Y = 41;
  // A null banker covers both no chair and no user found; the name then depends on m_bSysBanker
  // and the score shows 0.
  IClientUserItem* banker = m_wBankerChair != NO_BANKER ? GetClientUserItem(m_wBankerChair) : nullptr;
  std::u16string name = banker ? banker->GetUserNickname() : (m_bSysBanker ? u"系统守擂" : u"擂主离场");
  DrawText(dc, name, 0xC1F1FF, X + 70, Y + 23, kPanelFont);
  DrawText(dc, FormatScore(banker ? m_Areas.GetBankerScore() : 0), 0xC1F1FF, X + 42, Y + 46, kPanelFont);
  DrawText(dc, FormatScore(m_Ring.GetBankerWinShown()), 0xC1F1FF, X + 23, Y + 72, kPanelFont);
  // The count of games is left out only when the system holds the bank and no user does.
  if (!m_bSysBanker || banker) {
    int xc = m_ImageBankerInfo.GetWidth() + 36, yc = 44;
    m_ImageBankerCount.DrawImage(dc, xc, yc + 10);
    DrawText(dc, FormatString(u"%d", m_wBankerGames), 0xC1F1FF, xc + 29, yc + 16, kPanelFont);
  }
}

void CGameClientView::DrawOwnPanel(CDC* dc) {
  IClientUserItem* me = m_wMeChair != NO_BANKER ? GetClientUserItem(m_wMeChair) : nullptr;
  if (me == nullptr) return;
  const int X = m_nWidth - m_ImageUserInfo.GetWidth() - m_ImageRightMid.GetWidth() - 10, Y = 41;
  DrawText(dc, me->GetUserNickname(), 0xC1F1FF, X + 80, Y + 19, kPanelFont);
  LONGLONG left;
  // Stakes are taken off the score held at the start. The builtin returns true when the result
  // does not fit in 64 bits, and 0 is shown then.
  if (__builtin_sub_overflow(m_lOwnStartScore, m_Areas.GetMyTotalBet(), &left)) left = 0;
  DrawText(dc, FormatScore(left), 0xC1F1FF, X + 86, Y + 42, kPanelFont);
  DrawText(dc, FormatScore(m_Ring.GetOwnTotalResult()), 0xC1F1FF, X + 96, Y + 68, kPanelFont);
}

void CGameClientView::DrawHistory(CDC* dc) {
  if (m_ImageSmallAnimal.IsNull()) return;
  // The strip stacks eight rows of equal height, one per area, and kHistoryRow picks the row.
  int rowH = m_ImageSmallAnimal.GetHeight() / 8, w = m_ImageSmallAnimal.GetWidth();
  std::vector<BYTE> shown = m_Ring.History().GetShown();
  for (size_t i = 0; i < shown.size(); ++i) {
    int row = kHistoryRow[CGameLogic::GetCellArea(shown[i])];
    // Entries go downwards 44 pixels apart, so the third one (i = 2) is at 209 + 88 = 297.
    m_ImageSmallAnimal.DrawImage(dc, 34, 209 + 44 * static_cast<int>(i), w, rowH, 0, row * rowH);
  }
}

void CGameClientView::DrawAnimations(CDC* dc, int cx, int cy) {
  if (m_Ring.IsDialShown()) DrawFrame(dc, m_ImageEndDial, 6, m_Ring.GetDialFrame(), cx - 236, cy - 233);
  // Winner frames count from 1 while strip frames count from 0, so frame 0 means nothing to draw
  // yet. The winner is drawn after the dial and lies over it.
  if (m_Ring.IsWinnerShown() && m_Ring.GetWinnerFrame() >= 1) {
    BYTE area = CGameLogic::GetCellArea(m_Ring.GetResultCell());
    // Area 0 stands for no area and has no picture to show.
    if (area != 0) DrawFrame(dc, m_ImageEndAll[area], 6, m_Ring.GetWinnerFrame() - 1, cx - 236, cy - 233);
  }
}

void CGameClientView::DrawEndPanel(CDC* dc, int cx, int cy) {
  if (!m_Ring.IsEndPanelShown()) return;
  const FrameFont big{u"宋体", 24, 700};
  DrawText(dc, FormatString(u"擂主:%I64d", m_Ring.GetEndScores().lBankerScore), 0xC1F1FF, cx - 70, cy - 30, big);
  DrawText(dc, FormatString(u"本家:%I64d", m_Ring.GetEndScores().lUserScore), 0xC1F1FF, cx - 70, cy + 30, big);
}

void CGameClientView::DrawApplicantPanel(CDC* dc) {
  if (!m_bApplicantPanel) return;
  int bottom = m_rcButton[BT_GIVEUP].bottom;
  // The panel art follows the give-up button, but the rows below use fixed positions from y = 201.
  // Moving the button means moving the rows too.
  m_ImageBankWaitBack.DrawImage(dc, 22, bottom + 3);
  m_ImageBankWaitTitle.DrawImage(dc, 26, bottom + 5);
  const FrameFont small{u"微软雅黑", 11, 400};
  // At most five applicants fit; the last row is at 201 + 18 * 4 = 273.
  int rows = std::min(5, m_ApplyUser.GetApplicantCount());
  for (int r = 0; r < rows; ++r) {
    std::u16string name, score;
    m_ApplyUser.GetApplicantRow(r, name, score);
    DrawText(dc, name, 0xC1F1FF, 22, 201 + 18 * r, small);
    DrawText(dc, GroupDigits(score), 0xC1F1FF, 104, 201 + 18 * r, small);
  }
}

void CGameClientView::DrawButtons(CDC* dc) {
  // The strip's frame order differs from the state numbers: state 1 uses frame 2 and state 2 uses
  // frame 1. Masking with 3 keeps the index inside the four entries.
  static constexpr int kFrameOfState[4] = {0, 2, 1, 3};
  for (int b = 0; b < BT_COUNT; ++b) {
    // Every button from BT_CHIP_FIRST on counts as a chip and disappears when chips are
    // unavailable, so a button of another sort must be numbered before it.
    if (!m_bButtonShown[b] || (b >= BT_CHIP_FIRST && !m_bChipsAvailable)) continue;
    DrawFrame(dc, m_ImageButton[b], 4, kFrameOfState[m_cbButtonState[b] & 3], m_rcButton[b].left, m_rcButton[b].top);
  }
}
