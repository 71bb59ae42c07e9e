/*
 * Runs the whole game frame with real Qt windows and checks what a player would see and cause. A
 * test app makes an engine with a picture view inside it, a scripted lobby supplies the command
 * line, and InitInstance brings up the window. The tests then paint into a recording canvas or
 * grab the window, send messages and key presses, or answer message boxes through a handler set
 * beforehand. Counters in the engine and the view show what reached them. Windows appear and
 * queued messages arrive only while events are pumped, so most checks follow a PumpUntil.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CBitImage.h"
#include "CDFontEx.h"
#include "CDrovenApp.h"
#include "CDrovenEngine.h"
#include "CDrovenFrameWnd.h"
#include "CDrovenView.h"
#include "CGameResource.h"
#include "CInformation.h"
#include "CPainterCanvas.h"
#include "CScriptedInput.h"
#include "FrameImageImpl.h"
#include "CSkinButton.h"
#include "CSkinResourceManager.h"
#include "CPngImage.h"
#include "CRecordingCanvas.h"
#include "ScriptedLobby.h"
#include "UiTestEnvironment.h"

namespace {

class PictureView : public CDrovenViewGDI {
 public:
  CPngImage back;
  CBitImage keyed;
  int layouts = 0;
  // Starts outside the window, so a click that never arrives cannot pass for one at a valid point.
  POINT lastClick{-1, -1};

 protected:
  void ResetViewState() override {
    // The names match the files written by MakeData: png_back finds PNG_BACK.png whatever the
    // case, and 123 finds bitmap/123.bmp.
    back.LoadImage(nullptr, u"png_back");
    keyed.LoadFromResource(nullptr, 123);
  }
  void LayoutViewControls(INT, INT) override { ++layouts; }
  void PaintGameView(CDC* dc, INT cx, INT cy) override {
    // The order matters: blue covers the whole view, the red picture then covers the left half,
    // and the keyed picture goes on top at the right edge. The pixel checks rely on the blue
    // showing through the key colour.
    dc->FillSolidRect(0, 0, cx, cy, RGB(0, 0, 255));
    back.DrawImage(dc, 0, 0, cx / 2, cy, 0, 0, back.GetWidth(), back.GetHeight());
    keyed.TransDrawImage(dc, cx - 20, 0, 20, 18, 0, 0, RGB(255, 0, 255));
    CDFontEx::DrawTextW(this, dc, 12, 400, u"你好", cx / 2, cy - 20, RGB(255, 255, 0), DT_CENTER);
  }
  void OnLButtonDown(UINT, POINT point) override { lastClick = point; }
};

// A game that leaves the frame's options to the frame.
class BareEngine : public CDrovenEngine {
 public:
  // The view is a member, so it lives exactly as long as its engine, and tests must not keep a
  // reference past that.
  PictureView view;
  bool OnEngineInit() override { return m_pIClientKernel->SetGameAttribute(402, 2, 0x06010000, nullptr, u"Wendle"); }
  bool OnEngineReset() override { return true; }
  bool OnClockStopped() override { return true; }
  bool OnClockTick(WORD, UINT, WORD) override { return true; }
  bool OnLookonChange() override { return true; }
  bool OnGameMessage(WORD, const void*, WORD) override { return true; }
  bool OnSceneMessage(BYTE, bool, const void*, WORD) override { return true; }
  bool OnEventUserEnter(IClientUserItem*, bool) override { return true; }
  bool OnEventUserLeave(IClientUserItem*, bool) override { return true; }
  bool OnEventUserStatus(IClientUserItem*, bool) override { return true; }
};

class PictureEngine : public BareEngine {
 public:
  bool GetQuitConfirmText(LONGLONG, WCHAR* text, WORD size) override {
    if (askToQuit && size >= 5) std::copy_n(u"Quit?", 6, text);
    return true;
  }
  // Counts the call and returns true in one expression, as the count is at least 1 after it.
  bool OnGameOptionSet() override { return ++optionsShown > 0; }
  bool askToQuit = false;
  int optionsShown = 0;
};

class PictureApp : public CDrovenApp {
 public:
  bool failEngine = false;
  bool bareEngine = false;
  PictureEngine* engine = nullptr;
  CDrovenEngine* CreateEngineInstance(DWORD) override {
    if (failEngine) return nullptr;
    // The engine pointer stays null in this case, so a test of the bare engine has to get it from
    // CDrovenEngine::GetInstance.
    if (bareEngine) return new BareEngine;
    return engine = new PictureEngine;
  }
};

// Small pictures in a data folder of this test program.
std::string MakeData() {
  std::string folder = linktest::PrivateRuntimeDir::Path() + "/gamedata";
  std::filesystem::create_directories(folder + "/bitmap");
  QImage back(4, 4, QImage::Format_ARGB32);
  back.fill(QColor(255, 0, 0));
  back.save(QString::fromStdString(folder + "/PNG_BACK.png"));
  QImage icons(20, 18, QImage::Format_RGB32);
  icons.fill(QColor(255, 0, 255));
  // One green column at x 10 on a ground of the key colour. A drawn pixel and a left-out pixel can
  // then be checked in the same row.
  for (int y = 0; y < 18; ++y) icons.setPixelColor(10, y, QColor(0, 255, 0));
  icons.save(QString::fromStdString(folder + "/bitmap/123.bmp"));
  return folder;
}

// Text at a point is drawn whole, however its format asks to cut the end: the text's own
// extent is its box. Vertically centred formats centre it on the point's y.
TEST(DrovenFont, TextAtAPointIsDrawnWholeAndCentredOnItsLine) {
  const struct {
    const char16_t* text;
    int size;
    UINT format;
  } cases[] = {{u"10,000,000", 20, 0x8026}, {u"擂主:系统守擂", 13, 0x8025}, {u"+1,500", 20, 0x8024},
               {u"擂主:无人守擂", 13, 0x8024}};
  // Draws one text at (200, 50) on a black picture of 400 by 100, which leaves room on both sides
  // for every alignment.
  auto draw = [](const std::u16string& text, int size, UINT format) {
    FrameImage image;
    image.Create(400, 100, RGB(0, 0, 0), "text");
    {
      CPainterCanvas canvas(image);
      CDC dc(&canvas);
      CDFontEx::DrawTextW(nullptr, &dc, size, 400, text, 200, 50, RGB(255, 255, 255), format);
    }
    // The canvas has ended with its block, so painting is finished before the picture is read. The
    // QImage returned shares or copies the pixels and stays valid after the local image is gone.
    return *QImageOf(image);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QString::fromStdU16String(c.text).toUtf8().constData()));
    const QImage cut = draw(c.text, c.size, c.format);
    // Both pictures are compared pixel for pixel. If the ellipsis bit changed anything in the
    // text, they would differ.
    EXPECT_TRUE(cut == draw(c.text, c.size, c.format & ~DT_END_ELLIPSIS)) << "the end was cut";
    // The limits start crossed over, so a picture without any bright pixel fails the check of
    // bottom against top and does not yield a false middle.
    int top = 100, bottom = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 400; ++x)
        if (qGray(cut.pixel(x, y)) > 128) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(bottom, top);
    // Glyphs do not fill their line evenly, so a third of the size is allowed: about 4.3 pixels at
    // size 13 and 6.7 at size 20.
    EXPECT_NEAR((top + bottom) / 2.0, 50.0, c.size / 3.0);
  }
}

TEST(DrovenFrame, StartsOnTheLinkAndPaintsItsView) {
  // Set before the app starts, so the folder is there when the view loads its pictures.
  CGameResource::SetDataFolder(MakeData());
  ScriptedLobby lobby;
  PictureApp app;
  app.SetCommandLine(lobby.CommandLine());
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(app.GetMainWnd(), nullptr);
  QWidget* frame = app.GetMainWnd()->GetWidget();
  // Waits for both the window and the lobby's first record, since the two need not come in the
  // same round of events.
  ASSERT_TRUE(uitest::PumpUntil([&] { return frame->isVisible() && !lobby.Records().empty(); }));
  EXPECT_EQ(lobby.Records()[0].sub, IPC_SUB_CLIENT_START);

  PictureView& view = app.engine->view;
  ASSERT_TRUE(view.IsWindow());
  EXPECT_EQ(view.GetControlID(), 201u);
  EXPECT_EQ(view.GetWidget()->size(), frame->size());  // the view fills the frame
  EXPECT_GT(view.layouts, 0);

  CRecordingCanvas recording;
  view.SetRecordingCanvas(&recording);
  view.PaintNow();
  // Taken away again so that the grab below paints to the window and not into the recording.
  view.SetRecordingCanvas(nullptr);
  int cx = frame->width(), cy = frame->height();
  // The calls are compared in paint order. The 4x4 picture is stretched over the left half, and
  // the keyed one is drawn at its own size, 20 pixels in from the right edge.
  EXPECT_EQ(recording.CallsStartingWith("image"),
            (std::vector<std::string>{
                "image png_back 0,0 " + std::to_string(cx / 2) + "x" + std::to_string(cy) + " from 0,0 4x4 alpha",
                "image bitmap123 " + std::to_string(cx - 20) + ",0 20x18 from 0,0 20x18 key #FF00FF"}));
  ASSERT_EQ(recording.CallsStartingWith("text").size(), 1u);
  EXPECT_NE(recording.CallsStartingWith("text")[0].find("'你好'"), std::string::npos);

  // The window as it shows: red left half, blue right half, the key colour left out.
  QImage shot = frame->grab().toImage();
  // The sample points below are in window units, so they are right only if the grab has one pixel
  // for each unit.
  ASSERT_EQ(shot.width(), cx);
  EXPECT_EQ(shot.pixelColor(cx / 4, cy / 2), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(cx * 3 / 4, cy / 2), QColor(0, 0, 255));
  // x 10 of the keyed picture is its green column. x 3, checked next, has the key colour, so the
  // blue ground must show there.
  EXPECT_EQ(shot.pixelColor(cx - 20 + 10, 5), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(cx - 20 + 3, 5), QColor(0, 0, 255));

  app.ExitInstance();
}

TEST(DrovenFrame, TheEngineMayHaveTheUserConfirmTheClose) {
  ScriptedLobby lobby;
  PictureApp app;
  app.SetCommandLine(lobby.CommandLine());
  ASSERT_TRUE(app.InitInstance());
  QWidget* frame = app.GetMainWnd()->GetWidget();
  ASSERT_TRUE(uitest::PumpUntil([&] { return frame->isVisible(); }));
  app.engine->askToQuit = true;
  // No comes first because Yes closes the window and there would be nothing left to ask about.
  for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    std::string asked;
    // The handler must be set before WM_CLOSE is sent: the box runs its own event loop inside
    // SendMessage, which does not return until a button is clicked.
    uitest::OnNextModal([&](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(message, nullptr);
      asked = message->text().toStdString();
      message->button(answer)->click();
    });
    app.GetMainWnd()->SendMessage(WM_CLOSE);
    // The string is new in each round, so this also shows that the second close asked again.
    EXPECT_EQ(asked, "Quit?");
    EXPECT_EQ(frame->isVisible(), answer == QMessageBox::No);
  }
  app.ExitInstance();
}

TEST(DrovenFrame, TheOptionsCommandReachesTheEngineAndAViewWithoutCursorShowsTheArrow) {
  ScriptedLobby lobby;
  PictureApp app;
  app.SetCommandLine(lobby.CommandLine());
  ASSERT_TRUE(app.InitInstance());
  app.GetMainWnd()->SendMessage(WM_COMMAND, IDM_DROVEN_OPTION, 0);
  EXPECT_EQ(app.engine->optionsShown, 1);
  // Other commands are not the options.
  app.GetMainWnd()->SendMessage(WM_COMMAND, IDM_DROVEN_OPTION + 1, 0);
  EXPECT_EQ(app.engine->optionsShown, 1);
  PictureView& view = app.engine->view;
  // The hand is set first, so the null cursor checked below must come from handling WM_SETCURSOR
  // and not from the view's starting state.
  SetWindowCursor(&view, LoadSystemCursor(IDC_HAND));
  view.SendMessage(WM_SETCURSOR, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(GetWindowCursor(&view), nullptr);
  app.ExitInstance();
}

// Counts the presses of letter keys that reach a widget.
class LetterCounter : public QObject {
 public:
  int letters = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      int key = static_cast<QKeyEvent*>(event)->key();
      // Only letters count, so the press of Ctrl, Shift or Alt itself does not disturb the
      // numbers.
      if (key >= Qt::Key_A && key <= Qt::Key_Z) ++letters;
    }
    // False lets the event go on to the widget; the counter only watches.
    return false;
  }
};

void Settle() {
  int rounds = 0;
  // The condition turns true at its ninth check. Several rounds are needed because handling one
  // message may queue another.
  uitest::PumpUntil([&] { return ++rounds > 8; });
}

TEST(DrovenFrame, CtrlOInTheViewOpensTheOptionsAndNeverReachesTheView) {
  ScriptedLobby lobby;
  PictureApp app;
  app.SetCommandLine(lobby.CommandLine());
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(uitest::PumpUntil([&] { return app.GetMainWnd()->GetWidget()->isVisible(); }));
  QWidget* view = app.engine->view.GetWidget();
  LetterCounter counter;
  view->installEventFilter(&counter);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool options;
  } cases[] = {
      {Qt::Key_O, Qt::ControlModifier, true},
      {Qt::Key_O, Qt::NoModifier, false},
      {Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, false},
      {Qt::Key_O, Qt::ControlModifier | Qt::AltModifier, false},
      {Qt::Key_P, Qt::ControlModifier, false},
  };
  for (const auto& c : cases) {
    const int shown = app.engine->optionsShown;
    const int letters = counter.letters;
    QTest::keyClick(view, c.key, c.modifiers);
    Settle();
    // Both counts are differences from before the key. Ctrl+O alone must give one option call and
    // no letter; with Shift or Alt added, without Ctrl, or with P, the key must reach the view as
    // a letter and open nothing.
    EXPECT_EQ(app.engine->optionsShown - shown, c.options ? 1 : 0) << c.key << " " << c.modifiers;
    EXPECT_EQ(counter.letters - letters, c.options ? 0 : 1) << c.key << " " << c.modifiers;
  }
  view->removeEventFilter(&counter);
  app.ExitInstance();
}

// An input script plays into the frame's windows as a person's input: the mouse scaled
// from the script's space to the main window, the click to the view under it, Ctrl+O
// through the window's key handling, a shot of the window to a file.
TEST(DrovenFrame, AnInputScriptClicksTypesAndShoots) {
  ScriptedLobby lobby;
  PictureApp app;
  app.SetCommandLine(lobby.CommandLine());
  ASSERT_TRUE(app.InitInstance());
  QWidget* frame = app.GetMainWnd()->GetWidget();
  ASSERT_TRUE(uitest::PumpUntil([&] { return frame->isVisible(); }));
  // The name has a space in it, so the shot command has to take the rest of its line as the path.
  const std::string shot = linktest::PrivateRuntimeDir::Path() + "/script shot.png";
  const std::string file = linktest::PrivateRuntimeDir::Path() + "/play.script";
  // The stream is a temporary and closes at the end of the statement, so the script is complete on
  // disk before it is played.
  std::ofstream(file) << "size 2048 1536\n0 mouse 200 300\n1 button left down\n2 button left up\n"
                         "3 key Ctrl down\n4 key O down\n5 key O up\n6 key Ctrl up\n7 shot " + shot + "\n"
                         "8 jump\n";
  ::setenv("HALVIK_INPUT_SCRIPT", file.c_str(), 1);
  CScriptedInput input;
  // The variable is read during this call, so it can be removed right after and does not reach
  // later tests.
  ASSERT_TRUE(input.PlayFromEnvironment());
  ::unsetenv("HALVIK_INPUT_SCRIPT");
  // The last line of the script stands at tick 8, so by then every line has had its turn.
  ASSERT_TRUE(uitest::PumpUntil([&] { return input.GetTick() > 9; }));
  // The script's 2048 by 1536 space is twice the window in each direction, so its point 200,300
  // becomes 100,150. The view fills the frame, so no offset is added.
  EXPECT_EQ(app.engine->view.lastClick.x, 100);
  EXPECT_EQ(app.engine->view.lastClick.y, 150);
  EXPECT_EQ(app.engine->optionsShown, 1);
  const QImage picture(QString::fromStdString(shot));
  EXPECT_EQ(picture.size(), frame->size());
  input.Stop();
  app.ExitInstance();
}

TEST(DrovenFrame, CtrlOIsTakenQuietlyByAGameWithoutOptions) {
  ScriptedLobby lobby;
  PictureApp app;
  app.bareEngine = true;
  app.SetCommandLine(lobby.CommandLine());
  ASSERT_TRUE(app.InitInstance());
  QWidget* frame = app.GetMainWnd()->GetWidget();
  ASSERT_TRUE(uitest::PumpUntil([&] { return frame->isVisible(); }));
  auto* engine = static_cast<BareEngine*>(CDrovenEngine::GetInstance());
  ASSERT_NE(engine, nullptr);
  auto visibleWindows = [] {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) count += widget->isVisible() ? 1 : 0;
    return count;
  };
  // Counted before the key press. The same number afterwards shows that Ctrl+O opened no window or
  // message box, while the letter count of 0 shows that the key was still taken.
  const int windows = visibleWindows();
  LetterCounter counter;
  engine->view.GetWidget()->installEventFilter(&counter);
  QTest::keyClick(engine->view.GetWidget(), Qt::Key_O, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(counter.letters, 0);
  EXPECT_EQ(visibleWindows(), windows);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(frame->isVisible());
  engine->view.GetWidget()->removeEventFilter(&counter);
  app.ExitInstance();
}

TEST(DrovenFrame, StartFailureIsShownInABox) {
  PictureApp app;
  app.failEngine = true;
  std::string shown;
  uitest::OnNextModal([&](QWidget* box) {
    if (auto* message = qobject_cast<QMessageBox*>(box)) shown = message->text().toStdString();
    // Every dialog is accepted, even one that is not a message box. InitInstance would otherwise
    // never return and the test would hang where it should fail.
    static_cast<QDialog*>(box)->accept();
  });
  EXPECT_FALSE(app.InitInstance());
  // The text between the brackets is the reason, here that no engine object was made; the rest
  // says that the game could not start.
  EXPECT_EQ(shown, "由于 [ 游戏引擎对象创建失败 ] 游戏程序启动失败。");
  app.ExitInstance();
}

TEST(DrovenBoxes, TimedMessageBoxAnswers) {
  struct Case {
    UINT type;
    UINT seconds;
    QMessageBox::StandardButton click;  // NoButton: let it time out
    INT answer;
  } cases[] = {
      {MB_YESNO, 0, QMessageBox::No, IDNO},
      {MB_OKCANCEL, 0, QMessageBox::Cancel, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, 1, QMessageBox::NoButton, IDYES},  // the first button after a second
  };
  for (const Case& c : cases) {
    // With NoButton no handler is set and the box is left to its one-second time-out, which
    // answers with the first button, Yes.
    if (c.click != QMessageBox::NoButton)
      uitest::OnNextModal([&](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(c.click)->click(); });
    EXPECT_EQ(CInformation::ShowMessageBox(nullptr, u"提示", u"text", c.type, c.seconds), c.answer);
  }
}

TEST(DrovenSkin, StripButtonShowsItsFrames) {
  CFrameWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, u"p", WS_VISIBLE, RECT{0, 0, 200, 100}));
  CSkinButton button;
  ASSERT_TRUE(button.Create(u"OK", BS_PUSHBUTTON, RECT{0, 0, 40, 20}, &parent, 1));
  FrameImage strip;
  ASSERT_TRUE(strip.Create(160, 30, RGB(1, 2, 3), "strip"));
  EXPECT_TRUE(button.SetButtonImage(strip));
  // The strip holds four frames, so 160 pixels give a width of 40. The height goes from the 20 of
  // Create to the picture's 30, so the button takes the size of one frame.
  EXPECT_EQ(button.GetWidget()->size(), QSize(40, 30));
  EXPECT_EQ(button.GetShownFrame(), 0);
  // The shown frame follows the state of the window, so disabling is enough and no new picture has
  // to be set.
  button.EnableWindow(FALSE);
  EXPECT_EQ(button.GetShownFrame(), 3);
  EXPECT_FALSE(button.SetButtonImage(u"missing", nullptr, false));
  EXPECT_EQ(CSkinResourceManager::GetDefaultFont().face, u"宋体");
}

}  // namespace
