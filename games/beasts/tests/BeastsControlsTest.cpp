/*
 * Checks the list, scroll bar, applicant queue, dialogs, message box and off-screen drawing.
 * Before the tests run, a global environment writes small bitmaps to a temporary folder and points
 * CGameResource at it, so controls created later load them; googletest owns that environment once
 * it is registered. Painting is checked by giving a CDC a recording canvas and comparing its call
 * strings in drawing order. Behaviour is checked through the controls and the Qt widgets behind
 * them, with PumpUntil where a result arrives through the event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QHeaderView>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "CApplyUser.h"
#include "CFrameWnd.h"
#include "CGameResource.h"
#include "CRecordingCanvas.h"
#include "CMemDC.h"
#include "CMyEdit.h"
#include "CSkinListCtrlEx.h"
#include "GameDialogs.h"
#include "SkinScrollBar.h"
#include "UiTestEnvironment.h"
#include "text.h"

namespace {

std::string U8(const std::u16string& text) { return win32::Utf16ToUtf8(text); }

// The game's bitmaps the controls load, as small fixtures.
class GameData : public ::testing::Environment {
 public:
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files. The files are written before SetDataFolder, so the folder is complete when a
  // control first looks in it.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("beasts-data-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_ / "bitmap");
    auto save = [&](int id, int w, int h, QColor colour) {
      QImage image(w, h, QImage::Format_RGB32);
      image.fill(colour);
      image.save(QString::fromStdString((folder_ / "bitmap" / (std::to_string(id) + ".bmp")).string()));
    };
    // The size matters: 53x19 is the source rectangle in the header drawing strings expected
    // further down.
    save(114, 53, 19, QColor(60, 30, 10));
    save(122, 256, 48, QColor(90, 90, 90));
    // 480 pixels make 24 icon cells of 20. The strip starts as pure magenta, the colour the list
    // leaves out, so a cell without other pixels draws nothing.
    QImage icons(480, 18, QImage::Format_RGB32);
    icons.fill(QColor(255, 0, 255));
    // The band covers columns 5 to 14 of cell 1, leaving magenta on both sides so that one icon
    // can show both a drawn and a left-out pixel.
    for (int y = 0; y < 18; ++y)
      for (int x = 25; x < 35; ++x) icons.setPixelColor(x, y, QColor(0, 200, 0));  // icon 1
    icons.save(QString::fromStdString((folder_ / "bitmap" / "123.bmp").string()));
    CGameResource::SetDataFolder(folder_.string());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

 private:
  std::filesystem::path folder_;
};
::testing::Environment* const g_data = ::testing::AddGlobalTestEnvironment(new GameData);

// A fresh list in its own frame for each test. The parent is declared first, so it is destroyed
// after the list that is its child.
struct UserList : ::testing::Test {
  CFrameWnd parent;
  CSkinListCtrlEx list;
  // The parent needs its window before the list can be created in it. A failed ASSERT here makes
  // googletest skip the test body. Column 0 is the narrow icon column and carries no text; the
  // user's fields follow in columns 1 to 3.
  void SetUp() override {
    ASSERT_TRUE(parent.Create(nullptr, u"list", 0, RECT{0, 0, 400, 300}));
    ASSERT_TRUE(list.Create(LVS_REPORT, RECT{0, 0, 300, 200}, &parent, 241));
    list.InsertColumn(0, u"", LVCFMT_LEFT, 20);
    list.InsertColumn(1, u"昵称", LVCFMT_LEFT, 80);
    list.InsertColumn(2, u"财富", LVCFMT_LEFT, 80);
    list.InsertColumn(3, u"级别", LVCFMT_RIGHT, 60);
  }
  // Reads from the top row down, so the result also shows the current sort order.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(U8(list.GetItemText(i, column)));
    return out;
  }
};

TEST_F(UserList, RowsByNickname) {
  // The four values end up as column 1, column 2, column 3 and the row's icon number.
  list.AddOrUpdateUser({u"Ann", 10, u"新手", 12});
  list.AddOrUpdateUser({u"Bob", -5, u"", 20});
  list.AddOrUpdateUser({u"Ann", 99, u"高手", 14});  // listed: updated in place, icon kept
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"99", "-5"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"高手", ""}));
  EXPECT_EQ(list.GetItemIcon(0), 12);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"", ""}));

  // The list matches names exactly, unlike the applicant queue, where "BOB" finds "Bob".
  list.RemoveUserByName(u"ann");  // letter case differs: nothing
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_FALSE(list.FindUserByName(u"BOB"));
  list.RemoveUserByName(u"Bob");
  EXPECT_EQ(Column(1), std::vector<std::string>{"Ann"});

  // Names are cut to 127 characters. The row is number 1 because removing Bob left Ann alone at
  // row 0.
  std::u16string longName(200, u'名');
  list.AddOrUpdateUser({longName, 1, u"", 0});
  EXPECT_EQ(list.GetItemText(1, 1), longName.substr(0, 127));
}

// One direction is shared by the columns and flips with every click, whichever column is hit. The
// values tell number order from text order: as text, 9 would come before 100 when descending, and
// "12" before "3" when ascending.
TEST_F(UserList, ColumnClicksAlternateAndNumbersSortAsNumbers) {
  list.AddOrUpdateUser({u"b", 9, u"3", 0});
  list.AddOrUpdateUser({u"a", 10, u"12", 0});
  list.AddOrUpdateUser({u"c", 100, u"-1", 0});
  struct Click {
    int column;
    std::vector<std::string> names;
  } clicks[] = {
      {2, {"c", "a", "b"}},  // first click: descending, 100 > 10 > 9
      {2, {"b", "a", "c"}},  // second: ascending
      {1, {"c", "b", "a"}},  // another column goes on alternating: descending
      {3, {"c", "b", "a"}},  // ascending by leading number: -1, 3, 12
      {1, {"c", "b", "a"}},
  };
  for (const Click& click : clicks) {
    // Emitting the header's own signal reaches the list's click handling without a visible window
    // or a mouse position.
    emit qobject_cast<QTreeWidget*>(list.GetWidget())->header()->sectionClicked(click.column);
    EXPECT_EQ(Column(1), click.names) << "column " << click.column;
  }
}

// Covers the skin in three stages: what creation installs, what the header draws, and what a row
// looks like once the list is really on screen.
TEST_F(UserList, SkinnedHeaderAndBars) {
  EXPECT_TRUE(list.GetHeader().IsSubclassed());
  auto* tree = qobject_cast<QTreeWidget*>(list.GetWidget());
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(HasSkinScrollBars(&list));
  EXPECT_FALSE(InstallSkinScrollBars(&list, list.GetIcons().GetBitmapHandle()));  // already there
  EXPECT_FALSE(InstallSkinScrollBars(&parent, list.GetIcons().GetBitmapHandle()));  // does not scroll

  // What the header draws, and in which colours.
  CRecordingCanvas canvas;
  // The CDC forwards drawing to the canvas, which keeps one string per call and needs no real
  // picture.
  CDC dc(&canvas);
  list.GetHeader().Paint(&dc, 240, 19, {{RECT{0, 0, 80, 19}, u"昵称", LVCFMT_LEFT}, {RECT{80, 0, 140, 19}, u"级别", LVCFMT_RIGHT}});
  // First the bitmap is stretched over the full 240 pixels, then each column gets its own copy,
  // four edge lines and its text. The text is inset by 6 at the sides and 2 above and below: 80x19
  // leaves 68x15, and 60x19 leaves 48x15. The two format values differ by 2, set for the
  // right-aligned column.
  std::vector<std::string> expected = {
      "image bitmap114 0,0 240x19 from 0,0 53x19 copy",
      "image bitmap114 0,0 80x19 from 0,0 53x19 copy",
      "fill 0,0 79x1 #040000", "fill 0,0 1x18 #040000", "fill 79,0 1x19 #100000", "fill 0,18 80x1 #100000",
      "text '昵称' 6,2 68x15 #C1A76C 宋体 13 fmt 0x8025",
      "image bitmap114 80,0 60x19 from 0,0 53x19 copy",
      "fill 80,0 59x1 #040000", "fill 80,0 1x18 #040000", "fill 139,0 1x19 #100000", "fill 80,18 60x1 #100000",
      "text '级别' 86,2 48x15 #C1A76C 宋体 13 fmt 0x8027",
  };
  EXPECT_EQ(canvas.Calls(), expected);

  // Row icons: the cell of the strip, magenta left out.
  list.AddOrUpdateUser({u"Ann", 1, u"", 1});
  // The counter-check: icon 0 is a wholly magenta cell, so this row must show no green.
  list.AddOrUpdateUser({u"Bob", 1, u"", 0});
  list.SetBkColor(RGB(10, 10, 10));
  parent.ShowWindow(SW_SHOW);
  // Row rectangles and pixels mean something only after the window is shown, which takes a turn of
  // the event loop.
  ASSERT_TRUE(uitest::PumpUntil([&] { return tree->isVisible(); }));
  // The viewport is grabbed without the header, so its pixels share the coordinates visualItemRect
  // returns.
  QImage shot = tree->viewport()->grab().toImage();
  QRect first = tree->visualItemRect(tree->topLevelItem(0));
  QRect second = tree->visualItemRect(tree->topLevelItem(1));
  int middle = first.top() + first.height() / 2;
  // Icon 1 is the strip's cell 20..39; its green band 25..34 lands at 6..15.
  EXPECT_EQ(shot.pixelColor(1 + 10, middle), QColor(0, 200, 0));
  // Pixel 3 falls on column 2 of the icon cell, which is magenta in the strip; another colour
  // there proves the transparency.
  EXPECT_NE(shot.pixelColor(1 + 2, middle), QColor(255, 0, 255));
  EXPECT_NE(shot.pixelColor(1 + 10, second.top() + second.height() / 2), QColor(0, 200, 0));

  COLORREF text = 0, back = 0;
  CSkinListCtrlEx::OwnerDrawColours(false, &text, &back);
  EXPECT_EQ(text, RGB(128, 15, 12));
  EXPECT_EQ(back, RGB(227, 241, 238));
}

// A bar of 200 pixels over a list of 100 rows, 10 in view, at row 45.
struct StillHost : ISkinScrollHost {
  // Order: minimum 0, maximum 99, page 10, position 45, track position 0. The other methods do
  // nothing, since this host serves painting only.
  tagScrollState GetScrollState(int) override { return {0, 99, 10, 45, 0}; }
  void SendScroll(int, WORD, int) override {}
  void SetTimer(UINT_PTR, UINT) override {}
  void KillTimer(UINT_PTR) override {}
  void Redraw(int) override {}
};

TEST(SkinnedBars, PaintedFromTheSkinCells) {
  FrameImage skin;
  ASSERT_TRUE(skin.Create(256, 48, RGB(9, 9, 9), "skin"));
  StillHost host;
  CSkinScrollBarModel model(&host);
  // The arrows take 16 at both ends, leaving a track of 168. The thumb is 168 * 10 / 100 = 16.8,
  // rounded to 17. It can travel 151 over 90 positions, so 45 gives 75.5, rounded to 76, and 16 +
  // 76 = 92.
  model.SetBarRange(SB_VERT, 0, 200);  // thumb 92..109, 17 long
  CRecordingCanvas canvas;
  CDC dc(&canvas);
  PaintSkinScrollBar(&dc, skin, model, SB_VERT, 16, 200);
  // The order counts, as later images cover earlier ones: track, thumb body, thumb ends, arrows.
  // The 17-pixel thumb is 4 + 9 + 4, and the 9 body rows need a full 8-row tile plus 1 row.
  EXPECT_EQ(canvas.Calls(), (std::vector<std::string>{
                                "image skin 0,16 16x76 from 224,0 16x16 halftone",   // track before the thumb
                                "image skin 0,109 16x75 from 224,0 16x16 halftone",  // and after it
                                "image skin 0,96 16x8 from 128,4 16x8 copy",         // body rows 4-11 tiled
                                "image skin 0,104 16x1 from 128,4 16x1 copy",
                                "image skin 0,92 16x4 from 128,0 16x4 copy",          // top rows 0-3
                                "image skin 0,105 16x4 from 128,12 16x4 copy",        // bottom rows 12-15
                                "image skin 0,0 16x16 from 0,0 16x16 copy",           // up arrow, normal
                                "image skin 0,184 16x16 from 64,0 16x16 copy",        // down arrow, normal
                            }));
  // The down arrow spans 184 to 200. Hover only changes the model's state, and the host's Redraw
  // is empty, so the test paints again itself. The hot cell lies 16 pixels right of the normal one
  // in the skin.
  model.MouseHover(SB_VERT, 190);  // the down arrow turns hot
  canvas.Clear();
  PaintSkinScrollBar(&dc, skin, model, SB_VERT, 16, 200);
  EXPECT_EQ(canvas.Calls().back(), "image skin 0,184 16x16 from 80,0 16x16 copy");
}

// Rows keep the order of arrival. Adding "bob" after "Bob" makes a second row, while update and
// remove ignore letter case and act on the first match.
TEST(ApplyUser, QueueRules) {
  CFrameWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, u"view", 0, RECT{0, 0, 600, 400}));
  CApplyUser apply;
  ASSERT_TRUE(apply.Create(&parent));
  apply.ShowWindow(SW_HIDE);
  apply.AddApplicant(u"Bob", -5);
  // The largest 64-bit score must come out with all its digits.
  apply.AddApplicant(u"bob", INT64_MAX);
  apply.AddApplicant(u"Cy", 7);
  apply.UpdateApplicantScore(u"BOB", 1);  // case ignored: the first row
  apply.UpdateApplicantScore(u"nobody", 2);
  apply.RemoveApplicant(u"nobody");
  std::u16string name, score;
  apply.GetApplicantRow(0, name, score);
  EXPECT_EQ(U8(name) + " " + U8(score), "Bob 1");
  apply.GetApplicantRow(1, name, score);
  EXPECT_EQ(U8(name) + " " + U8(score), "bob 9223372036854775807");
  // Only the first match goes, so "bob" moves up to row 0 and Cy to row 1.
  apply.RemoveApplicant(u"BOB");
  EXPECT_EQ(apply.GetApplicantCount(), 2);
  apply.GetApplicantRow(0, name, score);
  EXPECT_EQ(U8(name), "bob");
  // Both strings still hold the previous row, so this also proves that a row number past the end
  // empties them.
  apply.GetApplicantRow(5, name, score);
  EXPECT_TRUE(name.empty() && score.empty());
  apply.AddApplicant(u"Neg", -5);
  apply.GetApplicantRow(2, name, score);
  EXPECT_EQ(U8(score), "-5");

  // WM_USER + 1 goes on to the notify window.
  struct Notified : CFrameWnd {
    int got = 0;
    // Counts the message and still passes it to the base class, so the frame behaves as usual.
    BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
      if (m == WM_USER + 1) ++got;
      return CFrameWnd::OnWndMsg(m, w, l, r);
    }
  } notified;
  ASSERT_TRUE(notified.Create(nullptr, u"n", 0, RECT{0, 0, 10, 10}));
  apply.SetNotifyWnd(&notified);
  // SendMessage is synchronous: the notify window has already counted the message when it returns,
  // without pumping events.
  EXPECT_EQ(apply.SendMessage(WM_USER + 1, 3, 4), 1);
  EXPECT_EQ(notified.got, 1);
}

// Runs the dialog modally; the action works the open dialog and closes it.
template <typename Dialog>
INT_PTR RunModal(Dialog& dialog, std::function<void(Dialog&)> action) {
  // The action must be registered first, because DoModal blocks until the dialog closes. It must
  // also close the dialog, or DoModal would not return. Capturing by reference is fine, since both
  // objects outlive that call.
  uitest::OnNextModal([&](QWidget*) { action(dialog); });
  return dialog.DoModal();
}

TEST(GameDialogs, OptionSwitches) {
  struct Case {
    const char* what;
    int sound, music;
    UINT command;
    bool clearBoth;
    int soundAfter, musicAfter;
  } cases[] = {
      {"cancel keeps both", 1, 0, IDCANCEL, true, 1, 0},
      {"OK with both cleared", 1, 1, IDOK, true, 0, 0},
      {"OK as shown", 0, 1, IDOK, false, 0, 1},
  };
  for (const Case& c : cases) {
    CGameOption option;
    option.m_bEnableSound = c.sound;
    option.m_bEnableBGSound = c.music;
    std::u16string title;
    // 9 is neither BST_CHECKED nor BST_UNCHECKED, so the later comparison fails if the action did
    // not run.
    UINT shownSound = 9;
    // The dialog type is spelled out because a lambda cannot be used to deduce it through
    // std::function.
    INT_PTR result = RunModal<CGameOption>(option, [&](CGameOption& d) {
      title = d.GetWindowText();
      shownSound = d.IsDlgButtonChecked(IDC_ENABLE_SOUND);
      if (c.clearBoth) {
        d.CheckDlgButton(IDC_ENABLE_SOUND, BST_UNCHECKED);
        d.CheckDlgButton(IDC_ENABLE_BG_SOUND, BST_UNCHECKED);
      }
      d.SendMessage(WM_COMMAND, c.command, 0);
    });
    EXPECT_EQ(result, static_cast<INT_PTR>(c.command)) << c.what;
    EXPECT_EQ(U8(title), "游戏配置") << c.what;
    EXPECT_EQ(shownSound, c.sound == 1 ? BST_CHECKED : BST_UNCHECKED) << c.what;
    // The members change on OK alone. In the cancel case both boxes are cleared, yet sound stays 1
    // and music 0.
    EXPECT_EQ(option.m_bEnableSound, c.soundAfter) << c.what;
    EXPECT_EQ(option.m_bEnableBGSound, c.musicAfter) << c.what;
  }
}

TEST(GameDialogs, BankTipsAndQuitConfirmation) {
  CBankTipsDlg tips;
  // The position is set before the dialog opens and read back while it is open.
  tips.SetShowPosition(40, 30);
  RECT at{};
  EXPECT_EQ(RunModal<CBankTipsDlg>(tips, [&](CBankTipsDlg& d) {
              d.GetWindowRect(&at);
              d.SendMessage(WM_COMMAND, IDOK, 0);
            }),
            IDOK);
  EXPECT_TRUE(tips.m_bDeposit);  // untouched radios: deposit
  EXPECT_EQ(at.left, 40);
  EXPECT_EQ(at.top, 30);

  CBankTipsDlg withdraw;
  RunModal<CBankTipsDlg>(withdraw, [](CBankTipsDlg& d) {
    d.CheckDlgButton(IDC_WITHDRAW, BST_CHECKED);
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_FALSE(withdraw.m_bDeposit);

  CMessageTipDlg quit(nullptr);
  std::u16string title;
  EXPECT_EQ(RunModal<CMessageTipDlg>(quit, [&](CMessageTipDlg& d) {
              title = d.GetWindowText();
              d.SendMessage(WM_COMMAND, IDCANCEL, 0);
            }),
            IDCANCEL);
  EXPECT_EQ(U8(title), "提示");
}

// Typing must leave the text as it was, and the skinned bar must follow the edit's scrolling.
TEST(MessageBox, KeysChangeNothingAndTheBarFollows) {
  CFrameWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, u"view", WS_VISIBLE, RECT{0, 0, 400, 300}));
  CMyEdit box;
  ASSERT_TRUE(box.Create(RECT{10, 10, 210, 110}, &parent));
  std::u16string many;
  // Sixty lines are far more than a box 100 pixels high can show, so there is something to scroll.
  for (int i = 0; i < 60; ++i) many += u"line\n";
  box.SetWindowText(many);
  box.SetTextColour(RGB(255, 0, 0));
  auto* edit = qobject_cast<QTextEdit*>(box.GetWidget());
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "typed");
  EXPECT_EQ(box.GetWindowText(), many);
  EXPECT_EQ(box.GetTextColour(), RGB(255, 0, 0));
  ASSERT_TRUE(box.GetScrollBar().IsWindow());
  // The scroll limit depends on the text layout, so events are pumped until it is known; a page
  // down before that would have nowhere to go.
  EXPECT_TRUE(uitest::PumpUntil([&] { return box.GetScrollLimit() > 0; }));
  box.GetScrollBar().GetModel()->SetClientHeight(100);
  box.SendVScroll(SB_PAGEDOWN);
  EXPECT_GT(box.GetScrollPos(), 0);
  EXPECT_GT(box.GetScrollBar().GetModel()->GetThumbTop(), 15);
}

TEST(MemoryDC, DrawsOffScreenThenCopies) {
  CRecordingCanvas target;
  CDC dc(&target);
  {
    // The memory DC takes the target's coordinates: the rectangle from 20,10 to 60,30 becomes a
    // 40x20 picture. Its destructor does the copy, hence the inner block, and the fill itself does
    // not reach the target.
    CMemDC memory(&dc, RECT{20, 10, 60, 30});
    memory.FillSolidRect(20, 10, 40, 20, RGB(1, 2, 3));
    EXPECT_TRUE(target.Calls().empty());
  }
  EXPECT_EQ(target.Calls(), std::vector<std::string>{"image memdc 20,10 40x20 from 0,0 40x20 copy"});
}

}  // namespace
