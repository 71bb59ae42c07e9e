/*
 * Tests the client from its parts up to the running frame window: which frame versions get an
 * engine, which lines the text sink sends to that engine, and how the window starts, resizes and
 * closes. The window tests share a fixture that starts the whole application against a scripted
 * lobby, with screen and work area sizes set by the test. Commands go in as window messages, and
 * results are read from Qt geometry, grabbed pixels and the lobby's records.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "CDrovenWindow.h"
#include "CGameClientApp.h"
#include "CGameClientEngine.h"
#include "CGameResource.h"
#include "CStringMessage.h"
#include "ScriptedLobby.h"
#include "SystemMetrics.h"
#include "UiTestEnvironment.h"
#include "text.h"

namespace {

// By these cases the top byte must be 6, the second 0 and the lowest 0, while the third must not
// be 0: 0x0600FF00 is accepted, 0x06000000 and 0x06000101 are not.
TEST(BeastsApp, EngineOnlyForFrameSixZeroXZero) {
  struct Case {
    DWORD version;
    bool made;
  } cases[] = {{0x06000000, false}, {0x06010100, false}, {0x06000101, false}, {0x05000100, false},
               {0x06000100, true},  {0x0600FF00, true}};
  CGameClientApp app;
  for (const Case& c : cases) {
    CDrovenEngine* engine = app.CreateEngineInstance(c.version);
    EXPECT_EQ(engine != nullptr, c.made) << std::hex << c.version;
    // The caller owns the engine it receives and gives it up through Release.
    if (engine) engine->Release();
  }
}

// An engine that keeps the lines the text sink sends it.
class LineEngine : public CGameClientEngine {
 public:
  std::vector<std::pair<std::string, LPARAM>> lines;

 protected:
  // wParam carries a pointer to the text and lParam its kind: 0 for normal lines, 1 for system and
  // notice lines, 2 for chat. The text is copied during the call, so the stored line does not
  // depend on the sender's buffer. Other messages keep the engine's normal handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == IDM_INSERT_MESSAGE) {
      lines.emplace_back(win32::Utf16ToUtf8(reinterpret_cast<const WCHAR*>(wParam)), lParam);
      return 0;
    }
    return CGameClientEngine::WindowProc(message, wParam, lParam);
  }
};

TEST(BeastsTextSink, LinesAndKinds) {
  CStringMessage sink;
  EXPECT_TRUE(sink.InsertUserEnter(u"A"));  // no engine: nothing sent, still true
  auto* engine = new LineEngine;
  // The sink is not handed the engine; it finds it by itself. Lines arrive as window messages, so
  // the engine needs its window first.
  ASSERT_TRUE(engine->CreateEngineWindow());
  EXPECT_TRUE(sink.InsertUserEnter(u"A"));
  EXPECT_TRUE(sink.InsertUserLeave(u"B"));
  EXPECT_TRUE(sink.InsertUserOffLine(u"C"));
  EXPECT_TRUE(sink.InsertNormalString(u"n"));
  EXPECT_TRUE(sink.InsertSystemString(u"s"));
  EXPECT_TRUE(sink.InsertAfficheString(u"a"));
  EXPECT_TRUE(sink.InsertString(u"t", 0));
  // Reports success but sends no line, which is why the expected list goes straight from "t" to
  // the chat line.
  EXPECT_TRUE(sink.InsertCustomString(u"nothing", 0, 0));
  EXPECT_TRUE(sink.InsertUserChat(u"A", u"hi", 0));
  EXPECT_EQ(engine->lines, (std::vector<std::pair<std::string, LPARAM>>{{"A进来了", 0},
                                                                       {"B离开了", 0},
                                                                       {"C断线了", 0},
                                                                       {"n", 0},
                                                                       {"s", 1},
                                                                       {"a", 1},
                                                                       {"t", 0},
                                                                       {"[A]:hi", 2}}));
  engine->Release();
}

struct BeastsFrame : ::testing::Test {
  ScriptedLobby lobby;
  CGameClientApp app;
  std::string data;

  // The order matters: picture, data folder, screen sizes and command line must be in place before
  // InitInstance builds the window from them. The link window exists only afterwards, so the lobby
  // is told of it last.
  void SetUp() override {
    data = linktest::PrivateRuntimeDir::Path() + "/Skellan";
    std::filesystem::create_directories(data);
    QImage back(8, 8, QImage::Format_ARGB32);
    back.fill(QColor(200, 120, 40));
    back.save(QString::fromStdString(data + "/IDB_BACK_GROUND.png"));
    CGameResource::SetDataFolder(data);
    ui::SetScreenMetrics(SIZE{1920, 1080}, RECT{0, 0, 1280, 720});
    app.SetCommandLine(lobby.CommandLine());
    ASSERT_TRUE(app.InitInstance());
    lobby.SetGame(app.GetDrovenService().GetClientKernel()->GetLinkWnd());
    ASSERT_TRUE(uitest::PumpUntil([&] { return Frame()->isVisible() && !lobby.Records().empty(); }));
  }
  void TearDown() override {
    // The application ends before the screen sizes are cleared, so the live window does not see
    // the reset, and later tests do not inherit these sizes.
    app.ExitInstance();
    ui::SetScreenMetrics(SIZE{0, 0}, RECT{});
  }
  CDrovenWindow* Window() { return app.GetFrameWindow(); }
  QWidget* Frame() { return Window()->GetWidget(); }
  CGameClientView& View() { return static_cast<CGameClientEngine*>(app.GetEngine())->m_GameClientView; }
  QRect Geometry() { return Frame()->geometry(); }
};

TEST_F(BeastsFrame, StartsOnTheLinkBorderlessWithTheViewInside) {
  EXPECT_EQ(lobby.Records()[0].sub, IPC_SUB_CLIENT_START);
  EXPECT_FALSE(Window()->GetStyle() & WS_CAPTION);
  EXPECT_EQ(Geometry(), QRect(0, 0, 1280, 720));  // the screen size, limited to the work area
  EXPECT_EQ(Window()->GetTargetWidth(), 1920);    // not stored by the creation
  ASSERT_TRUE(View().IsWindow());
  EXPECT_EQ(View().GetWidget()->geometry(), QRect(0, 0, 1280, 720));
  EXPECT_EQ(Window()->GetControl().GetWidget()->size(), QSize(0, 0));
  // A point in the picture answers as a caption, so Windows-style dragging works on a window
  // without a title bar.
  EXPECT_EQ(Window()->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(640, 600)), HTCAPTION);

  // Users the lobby reports reach the user list.
  lobby.UserEnter(5, u"Ann", 0, US_SIT, 300);
  lobby.UserEnter(6, u"Bo", 1, US_SIT, 20);
  ASSERT_TRUE(uitest::PumpUntil([&] { return View().m_UserList.GetItemCount() == 2; }));
  EXPECT_EQ(View().m_UserList.GetItemText(0, 2), u"300");

  // The window as it shows: the view's picture, and the user list's place.
  QImage shot = Frame()->grab().toImage();
  EXPECT_EQ(shot.size(), QSize(1280, 720));
  EXPECT_EQ(shot.pixelColor(300, 300), QColor(200, 120, 40));
  EXPECT_EQ(shot.pixelColor(5, 715), QColor(200, 120, 40));
  QRect list = View().m_UserList.GetWidget()->geometry();
  // The list hangs from the bottom edge: its top is 720 - 141 = 579, and with a height of 129 it
  // ends 12 pixels above the edge.
  EXPECT_EQ(list, QRect(10, 720 - 141, 204, 129));
  EXPECT_NE(shot.pixelColor(list.center()), QColor(200, 120, 40));
}

// A size is first cut to the work area, then centred in it. 1024x768 on 1280x720 becomes 1024x720
// with a left edge of (1280 - 1024) / 2 = 128; a work area starting at 100,50 moves that to
// 228,50.
TEST_F(BeastsFrame, SizeCommands) {
  struct Case {
    const char* what;
    RECT work;
    UINT command;
    QRect placed;
    int targetWidth, targetHeight;
  } cases[] = {
      {"1024 x 768 on a 1280 x 720 work area", {0, 0, 1280, 720}, IDC_FRAME_NORMAL, {128, 0, 1024, 720}, 1024, 720},
      {"screen size fills the work area", {0, 0, 1280, 720}, IDC_FRAME_FULL, {0, 0, 1280, 720}, 1280, 720},
      {"work area offset by a panel", {100, 50, 1380, 770}, IDC_FRAME_NORMAL, {228, 50, 1024, 720}, 1024, 720},
  };
  for (const Case& c : cases) {
    ui::SetScreenMetrics(SIZE{1920, 1080}, c.work);
    Window()->SendMessage(WM_COMMAND, c.command, 0);
    uitest::PumpUntil([] { return true; });
    EXPECT_EQ(Geometry(), c.placed) << c.what;
    EXPECT_EQ(Window()->GetTargetWidth(), c.targetWidth) << c.what;
    EXPECT_EQ(Window()->GetTargetHeight(), c.targetHeight) << c.what;
    EXPECT_EQ(View().GetWidget()->size(), QSize(c.targetWidth, c.targetHeight)) << c.what;
  }
  // Other commands are not the window's; a size with a zero side moves nothing.
  QRect before = Geometry();
  EXPECT_EQ(Window()->SendMessage(WM_COMMAND, 102, 0), 0);
  EXPECT_EQ(Geometry(), before);
  QRect view = View().GetWidget()->geometry();
  Window()->SendMessage(WM_SIZE, 0, MAKELPARAM(0, 500));
  EXPECT_EQ(View().GetWidget()->geometry(), view);
}

TEST_F(BeastsFrame, CloseCommandClosesTheWindow) {
  Window()->SendMessage(WM_COMMAND, IDC_FRAME_CLOSE, 0);
  // The window may be hidden only after events have run, so the test waits for it.
  EXPECT_TRUE(uitest::PumpUntil([&] { return !Frame()->isVisible(); }));
}

}  // namespace
