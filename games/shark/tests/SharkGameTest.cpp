// The shark client in the frame on a scripted lobby, driven through the engine's
// callbacks and the view's input; the table module's own records check that what the
// client shows is what the server wrote.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <map>

#include "CGameClientApp.h"
#include "CGameClientDlg.h"
#include "CGameLogic.h"
#include "CGameResource.h"
#include "CRecordingCanvas.h"
#include "TableRound.h"
#include "ScriptedLobby.h"
#include "UiTestEnvironment.h"
#include "module.h"
#include "text.h"

namespace {

// Timers are recorded, not run: the tests step them.
class TestEngine : public CGameClientDlg {
 public:
  // Holds the last interval of each running timer. StopTimer erases the entry, so a count of 0
  // means that the timer is not running.
  std::map<UINT_PTR, UINT> timers;
  // Every start of the light timer in order, including a restart with an unchanged interval, which
  // the map alone would hide.
  std::vector<UINT> lightIntervals;

 protected:
  // No real timer is started, so the light moves only when a test calls OnTimer itself.
  void StartTimer(UINT_PTR id, UINT ms) override {
    timers[id] = ms;
    if (id == IDI_LIGHT_RUN) lightIntervals.push_back(ms);
  }
  void StopTimer(UINT_PTR id) override { timers.erase(id); }
};

// Puts a TestEngine in place of the real engine and keeps a pointer to it, through which the
// fixture reaches the engine and its view. The pointer is null until the app has asked for its
// engine.
class TestApp : public CGameClientApp {
 public:
  TestEngine* engine = nullptr;
  CDrovenEngine* CreateEngineInstance(DWORD version) override {
    // The real factory is asked first, so a version it refuses is refused here too; its engine is
    // released at once and only the answer is used.
    CDrovenEngine* probe = CGameClientApp::CreateEngineInstance(version);
    if (probe == nullptr) return nullptr;
    probe->Release();
    return engine = new TestEngine();
  }
};

// Collects the summary lines the engine writes. It is a member of the fixture and not a heap
// object, which is why Release does nothing.
class Pane final : public IStringMessage {
 public:
  std::vector<std::u16string> lines;
  void Release() override {}
  void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  bool InsertString(const WCHAR* text, COLORREF colour) override {
    // A line in another colour fails the running test but is still kept, so the checks on the text
    // go on.
    EXPECT_EQ(colour, kSummaryColour);
    lines.emplace_back(text);
    return true;
  }
// Generates the remaining overrides, which accept their text and drop it. Only what goes through
// InsertString reaches lines, so the tests can count back from the end.
#define NO(name, ...) \
  bool name(__VA_ARGS__) override { return true; }
  NO(InsertUserEnter, const WCHAR*)
  NO(InsertUserLeave, const WCHAR*)
  NO(InsertUserOffLine, const WCHAR*)
  NO(InsertNormalString, const WCHAR*)
  NO(InsertSystemString, const WCHAR*)
  NO(InsertPromptString, const WCHAR*)
  NO(InsertAfficheString, const WCHAR*)
  NO(InsertCustomString, const WCHAR*, COLORREF, COLORREF)
  NO(InsertUserTrumpet, const WCHAR*, const WCHAR*, COLORREF)
  NO(InsertUserTyphon, const WCHAR*, const WCHAR*, COLORREF)
  NO(InsertExpression, const WCHAR*, const WCHAR*)
  NO(InsertWhisper, const WCHAR*, const WCHAR*, const WCHAR*, COLORREF)
  NO(InsertUserChat, const WCHAR*, const WCHAR*, COLORREF)
  NO(InsertUserChatTo, const WCHAR*, const WCHAR*, const WCHAR*, COLORREF)
  NO(InsertGift, const WCHAR*, const WCHAR*, UINT)
  NO(InsertBroadcast, const WCHAR*, COLORREF, UINT)
#undef NO
};

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The bytes are read as unsigned so that one above 127 gives a valid index: 0xe8 becomes 14 and
  // 8, written "e8".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Brings up a whole client against the scripted lobby for each test. The user is 1001 in chair 0
// with 1,000,000, and 1002, "Bo", sits in chair 1, so a chair of 0 in a message means an own
// action and 1 somebody else's.
struct SharkGame : ::testing::Test {
  ScriptedLobby lobby;
  TestApp app;
  Pane pane;
  std::string data;

  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    data = std::filesystem::temp_directory_path() / ("shark-game-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data + "/bitmap");
    QImage back(1366, 768, QImage::Format_RGB32);
    // This colour and the red of the cell below are read back from the painted view in
    // ChipsHistoryAndAPaintedRing, so they must change together with that test.
    back.fill(QColor(10, 40, 90));
    back.save(QString::fromStdString(data + "/bitmap/148.bmp"));
    QImage cell(80, 76, QImage::Format_ARGB32);
    cell.fill(QColor(220, 30, 30));
    cell.save(QString::fromStdString(data + "/IDB_IMAGE_DAQIANG.png"));
    QImage shark(20, 20, QImage::Format_ARGB32);
    shark.fill(QColor(200, 200, 0));
    shark.save(QString::fromStdString(data + "/IDB_IMAGE_DABAISHABIG.png"));  // ring cell 7
    // The folder is filled and set before InitInstance, so the client starts with the pictures in
    // place.
    CGameResource::SetDataFolder(data);
    app.SetCommandLine(lobby.CommandLine());
    ASSERT_TRUE(app.InitInstance());
    // The lobby can answer only once it knows the client's link window, which is taken from the
    // kernel after InitInstance. The wait that follows holds the script back until the client has
    // reached the lobby.
    lobby.SetGame(app.GetDrovenService().GetClientKernel()->GetLinkWnd());
    ASSERT_TRUE(uitest::PumpUntil([&] { return !lobby.Records().empty(); }));
    lobby.ServerAttribute(1001, 0);
    lobby.UserEnter(1001, u"Me", 0, US_SIT, 1000000);
    lobby.UserEnter(1002, u"Bo", 1, US_SIT, 500000);
    lobby.ConfigFinish();
    // The lobby's messages arrive while the queue is pumped, so the tests start only when both
    // users are seated.
    ASSERT_TRUE(uitest::PumpUntil([&] { return E().GetTableUserItem(1) != nullptr && E().GetMeChairID() == 0; }));
    E().SetStringMessage(&pane);
  }
  void TearDown() override {
    // The pane is detached before the app shuts down, so the engine cannot write to it during the
    // exit.
    E().SetStringMessage(nullptr);
    app.ExitInstance();
    std::filesystem::remove_all(data);
  }
  TestEngine& E() { return *app.engine; }
  CGameClientView& V() { return E().m_GameClientView; }
  template <typename Record>
  bool Game(WORD sub, const Record& r) {
    // Hands over the record with its exact size, which the engine checks before it takes a
    // message.
    return E().OnGameMessage(sub, &r, sizeof r);
  }
  // Enters the free scene, in which no bets are taken. By default no player is banker and the
  // system banker is on; with both absent the chips stay off.
  void Free(BYTE systemBanker = 1, WORD banker = NO_BANKER) {
    CMD_S_StatusFree s{};
    s.cbFreeSeconds = 5;
    s.lUserLimit = 1000000;
    s.wBankerChair = banker;
    s.cbSystemBanker = systemBanker;
    ASSERT_TRUE(E().OnSceneMessage(0, false, &s, sizeof s));
  }
  // Opens betting through the server's own message, so the status, the limit and the chip buttons
  // change as they do in play.
  void Start(SCORE limit = 1000000, BYTE seconds = 20) {
    CMD_S_GameStart start{};
    start.lUserLimit = limit;
    start.cbBetSeconds = seconds;
    ASSERT_TRUE(Game(SUB_S_GAME_START, start));
    V().SetClockSeconds(seconds);
  }
  // Returns the game messages sent so far as "200/<sub>:<payload in hex>", after a pump that lets
  // pending sends arrive. The list is never cleared, so tests compare sizes or look at the last
  // entry.
  std::vector<std::string> GameSends() {
    uitest::PumpUntil([] { return true; });
    std::vector<std::string> out;
    for (const std::string& s : lobby.SocketSends()) {
      if (s.rfind("200/", 0) != 0) continue;
      // The first colon ends the header; a later one may be a payload byte and must stay in the
      // payload.
      const auto colon = s.find(':');
      out.push_back(s.substr(0, colon) + ":" + Hex(s.substr(colon + 1)));
    }
    return out;
  }
};

TEST_F(SharkGame, BetRequestsFollowTheStatusAndTheBanker) {
  Free();
  E().SendMessage(IDM_PLACE_BET, 3, 0);  // status 0: nothing
  Start();
  EXPECT_EQ(V().GetCurrentChip(), 1000);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(V().m_btJetton[k].enabled) << k;
  E().SendMessage(IDM_PLACE_BET, 3, 0);
  ASSERT_TRUE(uitest::PumpUntil([&] { return !GameSends().empty(); }));
  // The payload is the area in one byte, 03, and then 1000 as eight little-endian bytes, e8 03 and
  // six zeros. A single entry also shows that the request made before Start sent nothing.
  EXPECT_EQ(GameSends(), (std::vector<std::string>{"200/1:03e803000000000000"}));

  // The server's echo: the view's own bet grows, the repeat button goes off.
  V().m_btRepeat.Enable(true);
  // The fields are the chair, the area, the amount and a flag; chair 0 makes this the user's own
  // bet.
  ASSERT_TRUE(Game(SUB_S_PLACE_BET, CMD_S_PlaceBet{0, 3, 1000, 0}));
  EXPECT_EQ(V().GetOwnAreaBet(3), 1000);
  EXPECT_EQ(V().GetTotalBet(3), 1000);
  EXPECT_FALSE(V().m_btRepeat.enabled);
  // An area the table does not have changes nothing (and writes nowhere).
  ASSERT_TRUE(Game(SUB_S_PLACE_BET, CMD_S_PlaceBet{0, 200, 1000, 0}));
  EXPECT_EQ(V().GetOwnTotalBet(), 1000);
  // Both records have the right size, so it is the area, just above and just below 1 to 11, that
  // gets them refused.
  EXPECT_FALSE(Game(SUB_S_PLACE_BET_FAIL, CMD_S_PlaceBetFail{12, 1000}));
  EXPECT_FALSE(Game(SUB_S_PLACE_BET_FAIL, CMD_S_PlaceBetFail{0, 1000}));

  // Own chair on the banker seat: no bet leaves.
  ASSERT_TRUE(Game(SUB_S_CHANGE_BANKER, CMD_S_ChangeBanker{0, 5000000, 0}));
  // Being banker counts as queued as well, until the change to no banker further down clears it.
  EXPECT_TRUE(E().IsQueued());
  const std::size_t before = GameSends().size();
  E().SendMessage(IDM_PLACE_BET, 3, 0);
  EXPECT_EQ(GameSends().size(), before);

  // No banker and no system banker: the chips are off even while betting.
  ASSERT_TRUE(Game(SUB_S_CHANGE_BANKER, CMD_S_ChangeBanker{NO_BANKER, 0, 0}));
  EXPECT_FALSE(E().IsQueued());
  Free(0);
  Start();
  EXPECT_EQ(V().GetCurrentChip(), 0);
}

// The view keeps own bets for areas 1 to 11 only: an echoed own bet naming any other area
// changes none of its tables (own, totals, limit and banker), whatever lies beyond them.
TEST_F(SharkGame, AnOwnBetOnAnAreaTheTableLacksChangesNothing) {
  Free();
  Start();
  // One own bet and one from the other chair leave values in both tables, so that a stray write
  // would be seen against them.
  ASSERT_TRUE(Game(SUB_S_PLACE_BET, CMD_S_PlaceBet{0, 5, 3000, 0}));
  ASSERT_TRUE(Game(SUB_S_PLACE_BET, CMD_S_PlaceBet{1, 9, 7000, 0}));
  // The fields are compared one by one because the struct may hold padding bytes, which a memcmp
  // over the whole of it would read too.
  auto same = [](const shark::BetTables& a, const shark::BetTables& b) {
    return std::memcmp(a.own, b.own, sizeof a.own) == 0 && std::memcmp(a.total, b.total, sizeof a.total) == 0 &&
           a.userLimit == b.userLimit && a.bankerScore == b.bankerScore && a.bankerChair == b.bankerChair;
  };
  const shark::BetTables before = V().GetTables();
  const SCORE chip = V().GetCurrentChip();
  // With twelve slots per table, an unchecked index into own would land in total for 12, 13 and
  // 23, in userLimit for 24, in bankerScore for 25 and in bankerChair for 26.
  for (BYTE area : {0, 12, 13, 23, 24, 25, 26, 200, 255}) {
    ASSERT_TRUE(Game(SUB_S_PLACE_BET, CMD_S_PlaceBet{0, area, 4000, 0})) << +area;
    EXPECT_TRUE(same(V().GetTables(), before)) << "area " << +area;
    EXPECT_EQ(V().GetCurrentChip(), chip) << "area " << +area;
  }
  EXPECT_EQ(V().GetOwnTotalBet(), 3000);
  EXPECT_EQ(V().GetTotalBet(9), 7000);
}

TEST_F(SharkGame, MessagesOfAnyOtherSizeAreRefused) {
  // Each pair is a message and its one valid size. The loop tries one byte less and one byte more,
  // so a change to a record's layout has to be followed here.
  struct Case {
    WORD sub;
    WORD size;
  } cases[] = {{99, 1}, {100, 24}, {101, 12}, {102, 218}, {107, 9}, {109, 556},
               {110, 12}, {111, 6}, {112, 90}, {113, 2}, {114, 64}, {115, 11}};
  // Large enough for the longest call, 556 + 1 bytes, so the sizes passed stay inside the buffer.
  BYTE buffer[600] = {};
  for (const Case& c : cases) {
    EXPECT_FALSE(E().OnGameMessage(c.sub, buffer, c.size - 1)) << c.sub;
    EXPECT_FALSE(E().OnGameMessage(c.sub, buffer, c.size + 1)) << c.sub;
  }
  EXPECT_FALSE(E().OnGameMessage(103, buffer, 0));
  // The free scene takes 47 bytes and the play scenes 276. These three try a short record, the
  // free size under a play scene, and the play size under scene 103.
  EXPECT_FALSE(E().OnSceneMessage(0, false, buffer, 46));
  EXPECT_FALSE(E().OnSceneMessage(100, false, buffer, 47));
  EXPECT_FALSE(E().OnSceneMessage(103, false, buffer, 276));
  buffer[275] = 99;  // the status byte must say 100 to 102 as well
  EXPECT_FALSE(E().OnSceneMessage(100, false, buffer, 276));
  EXPECT_TRUE(E().OnGameMessage(SUB_S_ADMIN_RESULT, buffer, 12));  // no window: taken, ignored
}

TEST_F(SharkGame, TheResultShownIsWhatTheServerWrote) {
  // The table module plays a round with the same bets.
  const TableRound round = PlayTableRound(11, {{4, 2000}, {2, 3000}, {1, 1000}});
  ASSERT_EQ(round.end.size(), sizeof(CMD_S_GameEnd));
  ASSERT_TRUE(round.wrote);

  Free();
  Start();
  // The client gets the bytes the table module produced and not records built here, so both sides
  // must agree on the layout.
  for (const auto& placed : round.placed)
    ASSERT_TRUE(E().OnGameMessage(SUB_S_PLACE_BET, placed.data(), static_cast<WORD>(placed.size())));
  ASSERT_TRUE(E().OnGameMessage(SUB_S_GAME_END, round.end.data(), static_cast<WORD>(round.end.size())));
  ASSERT_FALSE(pane.lines.empty());
  EXPECT_EQ(pane.lines.back(), u"您的竞猜为 :大白鲨 1000， 飞禽 3000， 燕子 2000");
  // The cap of 400 ticks turns a run that never ends into a failed assertion instead of a hang.
  for (int i = 0; i < 400 && E().IsLightRunning(); ++i) E().OnTimer(IDI_LIGHT_RUN);
  ASSERT_FALSE(E().IsLightRunning());
  EXPECT_EQ(E().GetShownResult(), round.written);
  // This is the first round since the client started, so the running total equals the round's own
  // result.
  EXPECT_EQ(E().GetTotalResult(), round.written);
  // The user's line is the third from the end. The plus sign is chosen here because the number
  // format adds one only when told to, and 0 counts as positive.
  EXPECT_EQ(pane.lines[pane.lines.size() - 3], u"本家：\t\t" + FormatString(round.written >= 0 ? u"+%I64d" : u"%I64d",
                                                                      static_cast<long long>(round.written)));
  // Copied out of the byte buffer, which need not be aligned for the record.
  CMD_S_GameEnd sent;
  std::memcpy(&sent, round.end.data(), sizeof sent);
  EXPECT_EQ(V().GetLightPosition(), sent.cbFinalCell);
  EXPECT_TRUE(V().IsAnimationPlaying());
  // The blink timer is present only after its start, so this shows that the end of the run led on
  // to the blinking.
  EXPECT_EQ(E().timers.count(IDI_BLINK), 1u);
}

TEST_F(SharkGame, LightRunOfTenAndTheEmptySummary) {
  Free();
  Start();
  CMD_S_GameEnd end{};
  end.cbEndSeconds = 10;
  end.cbRunLength = 10;
  end.cbStartCell = 25;
  // The ring has 28 cells, so 25 + 10 = 35 comes round to 7.
  end.cbFinalCell = 7;  // 25 + 10 around the ring
  end.cbResultKind = 1;
  ASSERT_TRUE(Game(SUB_S_GAME_END, end));
  EXPECT_EQ(pane.lines.back(), u"您的竞猜为 :0");
  // Drops the interval the run was started with, so that the list holds only the changes made by
  // the ticks.
  E().lightIntervals.clear();
  std::vector<BYTE> cells;
  while (E().IsLightRunning()) {
    E().OnTimer(IDI_LIGHT_RUN);
    cells.push_back(V().GetLightPosition());
  }
  // New intervals only where the schedule changes: 400, 300, 200 (kept), 100, 50, 10 (kept).
  EXPECT_EQ(E().lightIntervals, (std::vector<UINT>{400, 300, 200, 200, 100, 50, 10}));
  // Cells start to start + 9, then the run ends on the final cell (start + 10).
  ASSERT_EQ(cells.size(), 11u);
  // During the run the position is not brought back into the ring, so it reads 34 here and not 6;
  // the final cell is taken from the server's record.
  EXPECT_EQ(cells[9], 25 + 9);
  EXPECT_EQ(cells[10], 7);
  EXPECT_EQ(pane.lines[pane.lines.size() - 6], u"本局选中 : 【大鲨鱼】");
  EXPECT_EQ(pane.lines[pane.lines.size() - 4], u"擂主：\t\t+0");
}

TEST_F(SharkGame, ChipsHistoryAndAPaintedRing) {
  // The amount is one chip of each value, 5000000 + 1000000 + 500000 + 100000 + 10000 + 1000,
  // hence six chips, which all head for the same spot.
  V().PlaceChips(5, 6611000, false, false);
  ASSERT_EQ(V().Chips(5).size(), 6u);
  for (const tagJettonInfo& c : V().Chips(5)) {
    EXPECT_EQ(c.nTargetX, V().Chips(5)[0].nTargetX);
    EXPECT_EQ(c.nTargetY, V().Chips(5)[0].nTargetY);
  }
  // 1500 gives one chip of 1000; the 500 left over has no chip but still counts in the area's
  // total.
  V().PlaceChips(6, 1500, true, true);
  ASSERT_EQ(V().Chips(6).size(), 1u);
  EXPECT_EQ(V().GetTotalBet(6), 1500);
  // The chip starts from the middle of the bottom edge of a 1366 by 768 view.
  EXPECT_EQ(V().Chips(6)[0].fCurrentX, 683.0f);
  EXPECT_EQ(V().Chips(6)[0].fCurrentY, 768.0f);
  V().PlaceChips(12, 1000, true, true);  // no such area
  EXPECT_EQ(CGameClientView::FormatScore(10000000, false), u"10,000,000");
  EXPECT_EQ(CGameClientView::FormatScore(-1234, true), u"-1,234");
  EXPECT_EQ(CGameClientView::FormatScore(5, true), u"+5");

  CMD_S_GameRecord record{};
  for (int i = 0; i < 5; ++i) record.cbHistory[i] = 101;
  ASSERT_TRUE(Game(SUB_S_GAME_RECORD, record));
  // The count is one above the number of entries sent, here and with the 20 below.
  EXPECT_EQ(V().GetHistoryCount(), 6);
  EXPECT_EQ(V().GetHistoryPosition(), 0);
  EXPECT_FALSE(V().m_btHistoryBack.enabled);
  for (int i = 0; i < 20; ++i) record.cbHistory[i] = 104;
  ASSERT_TRUE(Game(SUB_S_GAME_RECORD, record));
  EXPECT_EQ(V().GetHistoryCount(), 21);
  // The longer history no longer fits, so the view stands at its newest end: there is something to
  // go back to and nothing ahead.
  EXPECT_EQ(V().GetHistoryPosition(), 8);
  EXPECT_TRUE(V().m_btHistoryBack.enabled);
  EXPECT_FALSE(V().m_btHistoryForward.enabled);
  EXPECT_EQ(E().timers.count(IDI_BOARD), 0u);  // no board rows

  // Trail marks die at age 4; a light of 30 stands on cell 2.
  V().SetLightPosition(30);
  ASSERT_FALSE(V().Stars().empty());
  for (int i = 0; i < 4; ++i) V().AnimationTick();
  EXPECT_TRUE(V().Stars().empty());
  // 30 is two cells past a full round of 28, and RingCell does the wrapping itself.
  EXPECT_EQ(CGameClientView::RingCell(30).y, CGameClientView::RingCell(2).y);
  EXPECT_EQ(CGameClientView::AnimationFrames(13) * 3, 36);

  // The painted view: the background and the red banker-takes-all cell of the ring.
  V().MoveWindow(0, 0, 1366, 768);
  const FrameImage& shot = V().PaintNow();
  ASSERT_EQ(shot.GetWidth(), 1366);
  // The point is the middle of the 80 by 76 cell whose corner is at 952, 250. The mask drops the
  // top byte, so only the colour is compared.
  EXPECT_EQ(shot.GetPixel(952 + 40, 250 + 38) & 0xFFFFFF, RGB(220, 30, 30));
  EXPECT_EQ(shot.GetPixel(700, 650) & 0xFFFFFF, RGB(10, 40, 90));
}

// The table writes the round's result when betting ends, so from then on the user's score
// holds the bets: they come off the shown score only while betting is open.
TEST_F(SharkGame, TheOwnScoreCountsTheBetsOnce) {
  CRecordingCanvas canvas;
  // The canvas is a local object, so it has to be taken off the view again before the test
  // returns.
  V().SetRecordingCanvas(&canvas);
  V().MoveWindow(0, 0, 1366, 768);
  auto painted = [&](const std::string& text) {
    // Emptied before each paint, so a text left from an earlier frame cannot satisfy the check.
    // The quotes around the text make it match as a whole.
    canvas.Clear();
    V().PaintNow();
    return !canvas.CallsStartingWith("text '" + text + "' ").empty();
  };
  Free();
  Start();
  ASSERT_TRUE(Game(SUB_S_PLACE_BET, CMD_S_PlaceBet{0, 3, 1000, 0}));
  EXPECT_TRUE(painted("999,000"));  // 1,000,000 less the bet on the table

  // The loss is written: the lobby's score already holds it when the result comes.
  lobby.UserScore(1001, 999000);
  // The score must have arrived before the result is sent, as this order is what the test is
  // about.
  ASSERT_TRUE(uitest::PumpUntil([&] { return E().GetMeUserItem()->GetUserScoreValue() == 999000; }));
  CMD_S_GameEnd end{};
  end.cbEndSeconds = 10;
  end.cbRunLength = 30;
  end.cbFinalCell = 2;
  end.cbResultKind = 4;
  end.lOwnResult = -1000;
  // This record starts its bets at area 1, so index 2 is area 3, while the scene record further
  // down is indexed by the area number itself.
  end.lOwnBets[2] = 1000;
  ASSERT_TRUE(Game(SUB_S_GAME_END, end));
  EXPECT_TRUE(painted("999,000"));
  // 998,000 would be the 1000 taken off twice, once in the written score and once as a bet on the
  // table.
  EXPECT_FALSE(painted("998,000"));

  // Joining in the result phase shows the same.
  CMD_S_StatusPlay scene{};
  scene.lOwnBets[3] = 1000;
  scene.lAllBets[3] = 1000;
  scene.lUserLimit = 999000;
  scene.wBankerChair = NO_BANKER;
  scene.cbSystemBanker = 1;
  scene.cbFinalCell = 2;
  scene.cbResultKind = 4;
  scene.lOwnResult = -1000;
  scene.cbSecondsLeft = 5;
  scene.cbStatus = GAME_SCENE_END;
  ASSERT_TRUE(E().OnSceneMessage(GAME_SCENE_END, false, &scene, sizeof scene));
  EXPECT_TRUE(painted("999,000"));
  EXPECT_FALSE(painted("998,000"));
  V().SetRecordingCanvas(nullptr);
}

// Cell 7's picture stands 10 pixels left of the cell; the light's cursor and trail keep
// to the cell.
TEST_F(SharkGame, CellSevenIsDrawnLeftOfWhereTheLightStands) {
  for (const char* name : {"SEL_FRAME", "IDB_IMAGE_STAR0"}) {
    // The two pictures are 20 by 20, and that size is part of the recorded calls which the checks
    // below look for.
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(QColor(200, 200, 0));
    picture.save(QString::fromStdString(data + "/" + name + ".png"));
  }
  EXPECT_EQ(CGameClientView::RingCell(7).x, 496);
  EXPECT_EQ(CGameClientView::RingCell(7).y, 478);
  CRecordingCanvas canvas;
  V().SetRecordingCanvas(&canvas);
  V().MoveWindow(0, 0, 1366, 768);
  V().SetLightPosition(7);
  // A mark appears on a cell only when the light leaves it, so the light goes to 8 and back to get
  // cursor and mark on the same cell.
  V().SetLightPosition(8);  // leaves a trail mark on cell 7
  V().SetLightPosition(7);
  V().ShowLightCursor(true);
  V().PaintNow();
  V().SetRecordingCanvas(nullptr);
  auto drawnAt = [&](const std::string& name, const std::string& at) {
    for (const std::string& call : canvas.CallsStartingWith("image "))
      if (call.find(name) != std::string::npos && call.find(" " + at + " ") != std::string::npos) return true;
    return false;
  };
  // The picture is at 496 - 10 = 486. The cursor keeps its own offset of 2 and 3 from the cell,
  // and the mark sits exactly on it.
  EXPECT_TRUE(drawnAt("IDB_IMAGE_DABAISHABIG", "486,478 20x20")) << ::testing::PrintToString(canvas.Calls());
  EXPECT_TRUE(drawnAt("SEL_FRAME", "498,481 20x20"));
  EXPECT_TRUE(drawnAt("IDB_IMAGE_STAR0", "496,478 20x20"));
}

TEST_F(SharkGame, ApplicantQueueAndQuitTexts) {
  Free();
  // Chair 1 applies first, so the user is second and moves up when "Bo" withdraws. The withdrawal
  // names a nickname and not a chair, and an unknown name removes nobody.
  ASSERT_TRUE(Game(SUB_S_APPLY_BANKER, CMD_S_ApplyBanker{1}));
  ASSERT_TRUE(Game(SUB_S_APPLY_BANKER, CMD_S_ApplyBanker{0}));
  EXPECT_TRUE(E().IsQueued());
  EXPECT_EQ(V().m_ApplyUser.GetApplicantCount(), 2);
  EXPECT_EQ(V().m_ApplyUser.GetOwnPosition(), 2);
  CMD_S_CancelBanker cancel{};
  CopyText(cancel.szNickName, u"Bo");
  ASSERT_TRUE(Game(SUB_S_CANCEL_BANKER, cancel));
  EXPECT_EQ(V().m_ApplyUser.GetOwnPosition(), 1);  // the first in the queue sees 1
  CopyText(cancel.szNickName, u"Nobody");
  ASSERT_TRUE(Game(SUB_S_CANCEL_BANKER, cancel));
  EXPECT_EQ(V().m_ApplyUser.GetOwnPosition(), 1);

  WCHAR text[128] = u"frame";
  // With no bets in the free phase the caller's text is left as it was; own bets during betting
  // replace it with the warning.
  E().GetQuitConfirmText(0, text, 128);
  EXPECT_EQ(std::u16string(text), u"frame");
  Start();
  V().SetOwnAreaBet(2, 1000);
  E().GetQuitConfirmText(0, text, 128);
  EXPECT_EQ(std::u16string(text), u"游戏还没有开始，如果退出，您的竞猜将会全部取消，确定要退出吗？");
}

TEST_F(SharkGame, TheAdministratorWindowHearsBetsAndAsksTheServer) {
  ASSERT_TRUE(V().LoadClientControl("Ternholm"));
  // The library is opened a second time to reach its record function, which reports what the
  // window has been told so far.
  HMODULE library = win32::LoadModule("Ternholm");
  ASSERT_NE(library, nullptr);
  using RecordFn = void (*)(int*, int*, BYTE*, SCORE*, BYTE*);
  auto record = win32::FindFunction<RecordFn>(library, "TernholmRecord");
  ASSERT_NE(record, nullptr);
  int shown = 0, bets = 0;
  BYTE area = 0, answer[12] = {};
  SCORE amount = 0;

  Free();
  Start();
  ASSERT_TRUE(Game(SUB_S_PLACE_BET, CMD_S_PlaceBet{1, 4, 2000, 1}));  // flag 1: not the window's
  ASSERT_TRUE(Game(SUB_S_PLACE_BET, CMD_S_PlaceBet{1, 4, 3000, 0}));
  record(&shown, &bets, &area, &amount, answer);
  // Two bets were placed, but the one with flag 1 was not passed on, so the count is 1 and the
  // amount is that of the second bet.
  EXPECT_EQ(bets, 1);
  EXPECT_EQ(area, 4);
  EXPECT_EQ(amount, 3000);

  // Shown by the hidden command: the window's request reaches the server unchanged.
  V().SendMessage(WM_COMMAND, 226, 0);
  ASSERT_TRUE(uitest::PumpUntil([&] { return !GameSends().empty(); }));
  // Twelve bytes, the first 1 and the rest 0.
  EXPECT_EQ(GameSends().back(), "200/16:010000000000000000000000");
  V().SendMessage(WM_COMMAND, 226, 0);  // hidden again: no new request
  record(&shown, &bets, &area, &amount, answer);
  // The value counts how often the window was shown, so hiding it leaves 1.
  EXPECT_EQ(shown, 1);

  CMD_S_AdminResult result{{7, 7, 7}};
  ASSERT_TRUE(Game(SUB_S_ADMIN_RESULT, result));
  record(&shown, &bets, &area, &amount, answer);
  // The server's answer reaches the window as raw bytes; the third one is the last that was set to
  // 7.
  EXPECT_EQ(answer[2], 7);
  // Gives back only the test's own hold on the library; the view gives back its hold in the next
  // call.
  win32::FreeModule(library);
  V().UnloadClientControl();
}

}  // namespace
