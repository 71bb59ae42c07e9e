// The shark view's small windows offscreen: the help dialog opened from the rule
// picture, the owner-drawn list and its header as they paint, the applicant queue
// and the chip cursor over the areas.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

#include "CApplyUser.h"
#include "CDlgHelp.h"
#include "CGameClientApp.h"
#include "CGameClientView.h"
#include "CGameResource.h"
#include "CRecordingCanvas.h"
#include "Cursors.h"
#include "FrameImageImpl.h"
#include "FrameMessages.h"
#include "UiControls.h"
#include "UiTestEnvironment.h"

namespace {

// A data folder with the rule and help pictures and one chip's cursor.
class SharkWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() / ("shark-windows-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data_ + "/cursor");
    Save(580, 380, QColor(40, 60, 80), "/IDB_IMAGE_HELP.png");
    // Four frames of 24 x 24: red, green, and two more.
    QImage close(96, 24, QImage::Format_ARGB32);
    close.fill(QColor(200, 0, 0));
    for (int y = 0; y < 24; ++y)
      for (int x = 24; x < 48; ++x) close.setPixelColor(x, y, QColor(0, 200, 0));
    close.save(QString::fromStdString(data_ + "/IDB_IMAGE_HELP_CLOSE.png"));
    Save(32, 32, QColor(1, 2, 3), "/cursor/214.png");
    Save(120, 40, QColor(9, 9, 9), "/IDB_BT_RULE.png");
    CGameResource::SetDataFolder(data_);
  }
  void TearDown() override { std::filesystem::remove_all(data_); }
  void Save(int w, int h, QColor colour, const std::string& name) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(QString::fromStdString(data_ + name));
  }
  std::string data_;
};

TEST_F(SharkWindows, TheHelpClosesOnlyFromItsCloseButton) {
  CGameClientView view;
  ASSERT_TRUE(view.CreateGameViewWnd(nullptr, 201));
  view.MoveWindow(0, 0, 1366, 768);
  bool shown = false;
  uitest::OnNextModal([&](QWidget* widget) {
    auto* help = dynamic_cast<CDlgHelp*>(ui::AttachedWnd(widget));
    ASSERT_NE(help, nullptr);
    shown = true;
    RECT window{};
    help->GetWindowRect(&window);
    RECT parent{};
    view.GetWindowRect(&parent);
    // Beside the view's corner (window frames may move both by a pixel or two).
    EXPECT_NEAR(window.left - parent.left, 255, 3);
    EXPECT_NEAR(window.top - parent.top, 140, 3);
    EXPECT_EQ(window.right - window.left, 580);
    const RECT close = help->GetCloseRect();
    EXPECT_EQ(close.left, 580 - 24 - 5);
    EXPECT_EQ(close.top, 5);
    EXPECT_EQ(close.right - close.left, 24);
    const POINT in{close.left + 3, close.top + 3};
    // Hovering lights the button's second frame.
    EXPECT_EQ(QImageOf(help->PaintNow())->pixelColor(in.x, in.y), QColor(200, 0, 0));
    help->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(in.x, in.y));
    EXPECT_TRUE(help->IsHover());
    EXPECT_EQ(QImageOf(help->PaintNow())->pixelColor(in.x, in.y), QColor(0, 200, 0));
    EXPECT_EQ(QImageOf(help->PaintNow())->pixelColor(100, 100), QColor(40, 60, 80));
    // A click elsewhere keeps it open.
    help->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_TRUE(help->GetWidget()->isVisible());
    help->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    EXPECT_FALSE(help->IsHover());
    help->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(in.x, in.y));
  });
  const RECT& rule = view.m_rcRule;
  view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(rule.left + 1, rule.top + 1));
  EXPECT_TRUE(shown);
}

// The standard frame window the game asks for holds the view's whole design screen: every
// ring cell (114 x 76 apart), bet area, chip button and the fixed repeat button inside it.
TEST_F(SharkWindows, TheFrameHoldsTheWholeDesignScreen) {
  const SIZE size = CGameClientApp().GetFrameSize();
  CGameClientView view;
  ASSERT_TRUE(view.CreateGameViewWnd(nullptr, 201));
  view.MoveWindow(0, 0, size.cx, size.cy);
  auto inside = [&](const RECT& r) { return r.left >= 0 && r.top >= 0 && r.right <= size.cx && r.bottom <= size.cy; };
  for (int cell = 0; cell < 28; ++cell) {
    const POINT at = CGameClientView::RingCell(cell);
    EXPECT_TRUE(inside(RECT{at.x, at.y, at.x + 114, at.y + 76})) << "ring cell " << cell;
  }
  for (int area = 1; area <= 11; ++area) EXPECT_TRUE(inside(view.m_rcArea[area])) << "area " << area;
  for (const CPictureButton& chip : view.m_btJetton) EXPECT_TRUE(inside(chip.rect));
  EXPECT_TRUE(inside(RECT{880, 615, 1075, 680}));
  // The own chips fly in from the middle of the bottom edge.
  EXPECT_EQ(size.cx / 2, 683);
  EXPECT_EQ(size.cy, 768);
}

TEST(ListCtrlCl, TheHeaderGradientStopsAtBlackAndTitlesFollowTheirCodes) {
  CListCtrlCl list;
  list.InsertColumn(0, u"左", LVCFMT_LEFT, 50);
  list.InsertColumn(1, u"中", LVCFMT_CENTER, 60);
  list.InsertColumn(2, u"右", LVCFMT_RIGHT, 70);
  const CHeaderCtrlCl& header = list.GetHeader();
  EXPECT_EQ(header.GetAlignCodes(), "012");
  EXPECT_EQ(header.GradientColour(0), RGB(171, 199, 235));
  EXPECT_EQ(header.GradientColour(1), RGB(163, 191, 227));
  // Red reaches 0 first (row 22), blue last (row 30); all stay black from then on.
  EXPECT_EQ(header.GradientColour(22), RGB(0, 23, 59));
  EXPECT_EQ(header.GradientColour(30), RGB(0, 0, 0));
  EXPECT_EQ(header.GradientColour(45), RGB(0, 0, 0));
  EXPECT_EQ(header.Layout(20), 20);

  CRecordingCanvas canvas;
  CDC dc(&canvas);
  header.Paint(&dc, RECT{0, 0, 200, 3}, {50, 60, 70});
  const auto fills = canvas.CallsStartingWith("fill");
  // Three items and the rest right of them, three rows each.
  ASSERT_EQ(fills.size(), 12u);
  EXPECT_EQ(fills[0], "fill 0,0 50x1 #ABC7EB");
  EXPECT_EQ(fills[2], "fill 0,2 50x1 #9BB7DB");
  EXPECT_EQ(fills[9], "fill 180,0 20x1 #ABC7EB");
  const auto texts = canvas.CallsStartingWith("text");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find(" 3,0 47x3 "), std::string::npos) << texts[0];    // left, 3 in
  EXPECT_NE(texts[1].find(" 50,0 60x3 "), std::string::npos) << texts[1];   // centred
  EXPECT_NE(texts[2].find(" 110,0 67x3 "), std::string::npos) << texts[2];  // right, 3 in
}

TEST(ApplyUser, RowsTheQueuePlaceAndHowARowIsDrawn) {
  CApplyUser queue;
  EXPECT_EQ(queue.AddApplicant(u"Ann", 1500), 0);
  EXPECT_EQ(queue.AddApplicant(u"Bo", -20), 1);
  EXPECT_EQ(queue.AddApplicant(u"Ann", 7), 2);
  EXPECT_EQ(queue.GetList().GetItemText(1, 1), u"-20");
  queue.SetOwnNickname(u"Bo");
  EXPECT_EQ(queue.GetOwnPosition(), 2);
  // A removal behind the player, or of a name not queued, leaves the place.
  queue.RemoveApplicant(u"Nobody");
  EXPECT_EQ(queue.GetOwnPosition(), 2);
  // The same name twice: the first row goes.
  queue.RemoveApplicant(u"Ann");
  EXPECT_EQ(queue.GetApplicantCount(), 2);
  EXPECT_EQ(queue.GetList().GetItemText(1, 1), u"7");
  EXPECT_EQ(queue.GetOwnPosition(), 1);
  queue.RemoveApplicant(u"Bo");
  EXPECT_EQ(queue.GetOwnPosition(), 0);

  // No header: the rows start at the top, 15 high, the name cut with an ellipsis.
  CRecordingCanvas canvas;
  CDC dc(&canvas);
  queue.GetList().Paint(&dc, RECT{0, 0, 325, 140});
  EXPECT_TRUE(canvas.CallsStartingWith("fill").empty());
  const auto texts = canvas.CallsStartingWith("text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("text 'Ann' 0,", 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find("#E8F503 宋体 13 fmt 0x8020"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1].rfind("text '7' 125,", 0), 0u) << texts[1];
  EXPECT_NE(texts[1].find("fmt 0x20"), std::string::npos) << texts[1];
}

TEST_F(SharkWindows, TheChosenChipFollowsTheMouseOverTheAreasWhileBetsAreOpen) {
  CGameClientView view;
  ASSERT_TRUE(view.CreateGameViewWnd(nullptr, 201));
  view.MoveWindow(0, 0, 1366, 768);
  const RECT area = view.m_rcArea[3];
  const LPARAM onArea = MAKELPARAM((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  auto cursorAt = [&](LPARAM at) {
    view.SendMessage(WM_SETCURSOR, 0, at);
    return GetWindowCursor(&view);
  };
  // Not betting: the default cursor, whatever is chosen.
  view.SetCurrentChip(10000);
  EXPECT_EQ(cursorAt(onArea), nullptr);
  view.SetViewStatus(GAME_SCENE_BET);
  view.SetClockSeconds(10);
  ASSERT_NE(CGameResource::LoadCursor(214), nullptr);
  EXPECT_EQ(cursorAt(onArea), CGameResource::LoadCursor(214));
  EXPECT_EQ(view.GetHighlightArea(), 3);
  // A chip without its picture: the hand.
  view.SetCurrentChip(1000);
  EXPECT_EQ(cursorAt(onArea), LoadSystemCursor(IDC_HAND));
  // Off the areas the highlight goes and the arrow comes back.
  EXPECT_EQ(cursorAt(MAKELPARAM(2, 2)), nullptr);
  EXPECT_EQ(view.GetHighlightArea(), NO_AREA);
  // No chip: the hand only while an area is still highlighted.
  view.SetCurrentChip(10000);
  cursorAt(onArea);
  view.SetCurrentChip(0);
  EXPECT_EQ(cursorAt(MAKELPARAM(2, 2)), LoadSystemCursor(IDC_HAND));
  view.SetClockSeconds(0);
  EXPECT_EQ(cursorAt(onArea), nullptr);
}

}  // namespace
