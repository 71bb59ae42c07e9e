// The beasts engine and view together in the frame, driven by the table's
// messages and the mouse, offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BeastsProtocol.h"
#include "CDrovenWindow.h"
#include "CGameClientApp.h"
#include "CGameClientEngine.h"
#include "CGameResource.h"
#include "ScriptedLobby.h"
#include "SystemMetrics.h"
#include "CRecordingCanvas.h"
#include "UiControls.h"
#include "UiTestEnvironment.h"
#include "clock.h"
#include "text.h"

namespace {

// The player under test. SetUp hands both values to the scripted lobby, so a table message
// carrying chair 3 counts as the client's own and one carrying chair 7 as somebody else's.
constexpr DWORD kOwnUser = 5;
constexpr WORD kOwnChair = 3;

// Writes a picture of one flat colour, so a test can recognise it on screen from any single pixel
// inside it. The folder must exist already, because QImage::save does not create it.
void SaveStrip(const std::string& path, int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  image.save(QString::fromStdString(path));
}

// Runs the real application against a lobby played by the test. Two routes lead in: users and
// scores arrive through the lobby link and need pumping, while Free, Start and Message call the
// engine directly and return whether it took the record. Outgoing requests are read back from the
// lobby with Sends.
struct BeastsTable : ::testing::Test {
  ScriptedLobby lobby;
  CGameClientApp app;
  win32::ManualClock clock;
  win32::ClockSource* previous = nullptr;
  // Read once, in SetUp, when the lobby announces the player's attributes. A derived fixture must
  // therefore set it in its constructor; a change in the test body comes too late.
  DWORD masterRight = 0;

  // The order matters: pictures, data folder, screen size, clock and command line are all in place
  // before InitInstance starts the program, and the lobby can address the game window only
  // afterwards.
  void SetUp() override {
    std::string data = linktest::PrivateRuntimeDir::Path() + "/Skellan";
    std::filesystem::create_directories(data);
    // This colour and those of the close button, the chips and the animals are compared again in
    // the screenshot part of the mouse test, so change them together.
    SaveStrip(data + "/IDB_BACK_GROUND.png", 8, 8, QColor(200, 120, 40));
    SaveStrip(data + "/PNG_BT_CLOSE_BUTTON.png", 4 * 25, 25, QColor(10, 10, 200));
    SaveStrip(data + "/PNG_BT_ASK_FOR_BANKER.png", 4 * 70, 24, QColor(90, 90, 90));
    SaveStrip(data + "/PNG_BT_BANKER_SHOW.png", 4 * 40, 20, QColor(90, 90, 90));
    for (const char* chip : {"PNG_BT_JETTON_1W", "PNG_BT_JETTON_10W", "PNG_BT_JETTON_50W", "PNG_BT_JETTON_100W",
                             "PNG_BT_JETTON_500W"})
      SaveStrip(data + "/" + chip + ".png", 4 * 60, 40, QColor(20, 200, 20));
    for (int a = 1; a <= 8; ++a)
      SaveStrip(data + "/BASE_ANIMAL_" + std::to_string(a) + ".png", 40, 40, QColor(0, 0, 0));
    // The 100,000 chip's cursor and the window icon.
    std::filesystem::create_directories(data + "/cursor");
    std::filesystem::create_directories(data + "/icon");
    SaveStrip(data + "/cursor/119.png", 32, 32, QColor(20, 200, 20));
    SaveStrip(data + "/icon/102.png", 32, 32, QColor(10, 10, 200));
    CGameResource::SetDataFolder(data);
    // Fixes the layout. The literal pixel positions in the tests, such as the centre at 512, 384,
    // hold for this screen size.
    ui::SetScreenMetrics(SIZE{1024, 768}, RECT{0, 0, 1024, 768});
    // The clock source is global to the process, so the former one is kept for TearDown to put
    // back.
    previous = win32::SetClockSource(&clock);
    clock.SetTick(100000);
    app.SetCommandLine(lobby.CommandLine());
    ASSERT_TRUE(app.InitInstance());
    // The link window exists only once InitInstance has succeeded, and the lobby needs it as the
    // target of everything it sends below.
    lobby.SetGame(app.GetDrovenService().GetClientKernel()->GetLinkWnd());
    lobby.ServerAttribute(kOwnUser, kOwnChair, masterRight);
    // 30,000,000 is above the 10,000,000 that Free sets as the default banker condition, so this
    // player may apply until a test lowers the score.
    lobby.UserEnter(kOwnUser, u"Ann", kOwnChair, US_SIT, 30000000);
    lobby.UserEnter(6, u"Bob", 7, US_SIT, 900000000);
    // The lobby's messages arrive asynchronously. Without this wait a test could run before the
    // engine knows its own user, and later calls dereference GetMeUserItem.
    ASSERT_TRUE(uitest::PumpUntil([&] { return View().m_UserList.GetItemCount() == 2 && Engine().GetMeUserItem(); }));
    Window()->SendMessage(WM_COMMAND, 104, 0);
    uitest::PumpUntil([] { return true; });
  }
  // The application ends while the manual clock is still installed. The clock is a member of the
  // fixture, so the global source must stop pointing at it before the fixture is destroyed.
  void TearDown() override {
    app.ExitInstance();
    win32::SetClockSource(previous);
    ui::SetScreenMetrics(SIZE{0, 0}, RECT{});
  }
  CDrovenWindow* Window() { return app.GetFrameWindow(); }
  // The cast is unchecked and relies on the application having created a CGameClientEngine.
  CGameClientEngine& Engine() { return *static_cast<CGameClientEngine*>(app.GetEngine()); }
  CGameClientView& View() { return Engine().m_GameClientView; }

  // Puts the table into the free phase by handing the engine a snapshot. The size parameter lets a
  // test send a record of the wrong length; the result tells whether the engine accepted it.
  bool Free(WORD banker, bool sysBanker, LONGLONG condition = 10000000, WORD size = sizeof(CMD_S_StatusFree)) {
    CMD_S_StatusFree scene{};
    scene.cbTimeLeave = 5;
    scene.lUserMaxScore = 20000000;
    scene.wBankerUser = banker;
    scene.lBankerScore = 800000000;
    scene.bEnableSysBanker = sysBanker;
    scene.lApplyBankerCondition = condition;
    scene.lAreaLimitScore = 100000000;
    // Eleven characters and the terminator make 12 UTF-16 units of two bytes each.
    std::memcpy(scene.szGameRoomName, u"Beasts room", 12 * 2);
    // The buffer has exactly the requested size. A shorter record is cut off and a longer one ends
    // in zeros, so the engine is never told of more bytes than really exist.
    std::vector<BYTE> bytes(size, 0);
    std::memcpy(bytes.data(), &scene, std::min<size_t>(size, sizeof(scene)));
    return Engine().OnSceneMessage(GS_BEASTS_FREE, false, bytes.data(), size);
  }
  // Sends the raw bytes of a record with its own sizeof as the length, so T must be the plain wire
  // structure that belongs to the sub command.
  template <typename T>
  bool Message(WORD sub, const T& record) {
    return Engine().OnGameMessage(sub, &record, sizeof(record));
  }
  // Opens the betting phase. Tests call Free first, since the banker condition and the system
  // banker switch come with that snapshot and not with this record.
  bool Start(WORD banker = NO_BANKER) {
    CMD_S_GameStart start{};
    start.wBankerUser = banker;
    start.lBankerScore = 800000000;
    start.lUserMaxScore = 20000000;
    start.cbTimeLeave = 15;
    return Message(SUB_S_GAME_START, start);
  }
  // The game's requests, once at least that many arrived.
  std::vector<std::string> Sends(size_t atLeast = 0) {
    // The result of the wait is not looked at: if too few requests arrive, the shorter list is
    // returned and the caller's comparison fails. Callers clear the lobby's records first to count
    // only their own requests.
    uitest::PumpUntil([&] { return lobby.SocketSends().size() >= atLeast; });
    return lobby.SocketSends();
  }
  // The move comes first so that the view already knows what lies under the pointer when the
  // button goes down, as with a real mouse. Coordinates are relative to the view.
  void Click(POINT p) {
    LPARAM at = MAKELPARAM(p.x, p.y);
    View().SendMessage(WM_MOUSEMOVE, 0, at);
    View().SendMessage(WM_LBUTTONDOWN, 0, at);
    View().SendMessage(WM_LBUTTONUP, 0, at);
  }
  static POINT Centre(RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  std::string MessageBoxText() { return win32::Utf16ToUtf8(View().m_ChatDisplay.GetWindowText()); }
};

// Builds the text the lobby records for a bet: main and sub command, a colon, then the raw record.
// The length is passed explicitly because the record contains zero bytes, which would otherwise
// end the string early.
std::string BetRecord(BYTE area, LONGLONG score) {
  CMD_C_PlaceJetton bet{area, score};
  return "200/11:" + std::string(reinterpret_cast<const char*>(&bet), sizeof(bet));
}

// Feeds snapshots of wrong length or status first and checks that the chips are still unavailable,
// then sends a good one to show that the same table accepts it.
TEST_F(BeastsTable, SnapshotsAreCheckedBeforeTheyChangeAnything) {
  EXPECT_FALSE(Free(NO_BANKER, true, 0, 680));
  EXPECT_FALSE(Free(NO_BANKER, true, 0, 682));
  std::vector<BYTE> play(sizeof(CMD_S_StatusPlay), 0);
  // The byte at offset 232 is the record's own status. With it set to 100 the buffer fits a frame
  // status of 100 only, so the calls below with 102 and GS_BEASTS_END must fail despite the right
  // length.
  play[232] = GS_BEASTS_BET;
  for (WORD size : {866, 868}) {
    std::vector<BYTE> wrong(size, 0);
    EXPECT_FALSE(Engine().OnSceneMessage(GS_BEASTS_BET, false, wrong.data(), size));
  }
  EXPECT_FALSE(Engine().OnSceneMessage(102, false, play.data(), static_cast<WORD>(play.size())));
  EXPECT_FALSE(Engine().OnSceneMessage(GS_BEASTS_END, false, play.data(), static_cast<WORD>(play.size())));  // 232 says 100
  EXPECT_FALSE(View().ChipsAvailable());

  // A result snapshot: the light stands on the cell, settles without history, clock 302.
  CMD_S_StatusPlay scene{};
  scene.lAllJettonScore[2] = 700000;
  scene.lUserJettonScore[2] = 100000;
  scene.lUserMaxScore = 20000000;
  // Result cells count from 1 and light positions from 0, so cell 9 is expected as position 8
  // below.
  scene.cbResultCell = 9;
  scene.wBankerUser = NO_BANKER;
  scene.bEnableSysBanker = 1;
  scene.lEndUserScore = 2000000;
  scene.cbTimeLeave = 7;
  scene.cbGameStatus = GS_BEASTS_END;
  ASSERT_TRUE(Engine().OnSceneMessage(GS_BEASTS_END, false, &scene, sizeof(scene)));
  EXPECT_EQ(View().Ring().GetLightPosition(), 8);
  EXPECT_FALSE(View().Ring().IsRunning());
  EXPECT_EQ(View().Ring().History().GetCount(), 0);
  EXPECT_EQ(View().Ring().GetOwnTotalResult(), 2000000);  // this game's score, not the one before
  EXPECT_FALSE(View().Ring().IsEndPanelShown());
  EXPECT_EQ(Engine().GetClockChairID(), kOwnChair);
  EXPECT_EQ(View().Areas().GetAreaTotal(2), 700000);
  EXPECT_EQ(Engine().GetMyAreaBet(2), 100000);
}

// The status the frame gives and the record's own status byte must agree and be 100 or
// 101; a snapshot that fails leaves the table as it was.
TEST_F(BeastsTable, APlayingSnapshotMustCarryTheStatusItCameWith) {
  // Two separate checks are needed. The pairs of 100 and 101 contain only valid values but
  // disagree, while 102/102 and 99/99 agree on a value that is not allowed; neither check alone
  // would refuse them all.
  const struct {
    BYTE frame, record;
  } cases[] = {{GS_BEASTS_END, GS_BEASTS_BET}, {GS_BEASTS_BET, GS_BEASTS_END}, {GS_BEASTS_END, 102},
               {GS_BEASTS_BET, 102},           {102, 102},                   {102, GS_BEASTS_END},
               {99, 99},                       {GS_BEASTS_BET, GS_BEASTS_FREE}};
  for (const auto& c : cases) {
    CMD_S_StatusPlay scene{};
    scene.lAllJettonScore[2] = 700000;
    scene.lUserJettonScore[2] = 100000;
    scene.lUserMaxScore = 20000000;
    scene.cbResultCell = 9;  // a good cell: only the status is wrong
    scene.wBankerUser = NO_BANKER;
    scene.bEnableSysBanker = 1;
    scene.cbTimeLeave = 7;
    scene.cbGameStatus = c.record;
    // The unary plus turns the BYTE into an int, so a failure prints the number and not a
    // character.
    EXPECT_FALSE(Engine().OnSceneMessage(c.frame, false, &scene, sizeof(scene))) << +c.frame << "/" << +c.record;
    // No snapshot has been accepted in this test, so the starting status and empty totals must
    // survive each refusal.
    EXPECT_EQ(Engine().GetGameStatus(), GS_BEASTS_FREE) << +c.frame << "/" << +c.record;
    EXPECT_EQ(View().Areas().GetAreaTotal(2), 0) << +c.frame << "/" << +c.record;
    EXPECT_EQ(Engine().GetMyAreaBet(2), 0) << +c.frame << "/" << +c.record;
  }
  EXPECT_FALSE(View().ChipsAvailable());
}

// One bet request per 300 ms on the stepped clock: the wait counts from the last request
// sent, a dropped one does not restart it.
TEST_F(BeastsTable, BetRequestsAreHeldToOnePer300Ms) {
  ASSERT_TRUE(Free(NO_BANKER, true));
  ASSERT_TRUE(Start());
  lobby.Records().clear();
  // On a running clock the bets fall at 0, 299, 300, 500, 600, 600 and 5600 ms. Those at 0, 300,
  // 600 and 5600 go out. If the dropped bet at 500 restarted the wait, the one at 600 would be
  // lost.
  const struct {
    std::uint64_t advance;
    LONGLONG chip;
    bool sent;
  } steps[] = {{0, 1000, true},  {299, 2000, false}, {1, 3000, true},    {200, 4000, false},
               {100, 5000, true}, {0, 6000, false},   {5000, 7000, true}};
  std::vector<std::string> expected;
  for (const auto& s : steps) {
    clock.Advance(s.advance);
    // The area travels in wParam and the chip value in lParam. Each step uses a different chip, so
    // the expected list shows exactly which request got through.
    Engine().SendMessage(IDM_PLACE_JETTON, 3, static_cast<LPARAM>(s.chip));
    if (s.sent) expected.push_back(BetRecord(3, s.chip));
  }
  // A banker request after them: once it is through, every bet sent is through.
  Engine().SendMessage(IDM_APPLY_BANKER, 1, 0);
  expected.push_back("200/12:");
  // Waits for the banker request to be the last record, not for a number of records, so a bet sent
  // by mistake still shows up in the comparison.
  ASSERT_TRUE(uitest::PumpUntil([&] { return !lobby.SocketSends().empty() && lobby.SocketSends().back() == "200/12:"; }));
  EXPECT_EQ(lobby.SocketSends(), expected);
}

// Goes through the banker's life at one table: nobody, the player itself, nobody again, then a
// place in the queue that is cancelled.
TEST_F(BeastsTable, NoBankerAndNoSystemBankerMeansNoBets) {
  ASSERT_TRUE(Free(NO_BANKER, false));
  EXPECT_EQ(View().GetGameTip(), 1);
  ASSERT_TRUE(Start());
  // The betting phase has begun, yet the chips stay disabled because there is nobody to bet
  // against. Applying is still possible, as the own score meets the condition.
  for (int k = 0; k < CHIP_COUNT; ++k) EXPECT_EQ(View().GetButtonState(BT_CHIP_FIRST + k), BS_DISABLED);
  EXPECT_EQ(View().GetButtonState(BT_APPLY), BS_NORMAL);

  // Sitting as the banker: no chips, no apply, give-up only in the free phase, bank switch off.
  CMD_S_ChangeBanker change{kOwnChair, 30000000};
  ASSERT_TRUE(Message(SUB_S_CHANGE_BANKER, change));
  EXPECT_TRUE(Engine().IsQueued());
  EXPECT_FALSE(View().IsButtonShown(BT_APPLY));
  EXPECT_TRUE(View().IsButtonShown(BT_GIVEUP));
  // The give-up button is shown but disabled, because Start has moved the table out of the free
  // phase.
  EXPECT_EQ(View().GetButtonState(BT_GIVEUP), BS_DISABLED);
  for (int k = 0; k < CHIP_COUNT; ++k) EXPECT_EQ(View().GetButtonState(BT_CHIP_FIRST + k), BS_DISABLED);
  // The banker bets nothing and gives up with sub 13 even below the condition.
  lobby.Records().clear();
  // Neither this bet nor the application after it may send anything. Requests go out in order, so
  // one that slipped through would stand before the give-up record and break the comparison below.
  Engine().SendMessage(IDM_PLACE_JETTON, 1, 10000);
  Engine().SendMessage(IDM_APPLY_BANKER, 1, 1);
  lobby.UserScore(kOwnUser, 5);
  // The new score comes through the lobby link, so the give-up must wait until the engine has it;
  // otherwise it would be tried with the old score, which is above the condition.
  uitest::PumpUntil([&] { return Engine().GetMeUserItem()->GetUserScoreValue() == 5; });
  Engine().SendMessage(IDM_APPLY_BANKER, 0, 0);
  EXPECT_EQ(Sends(1), std::vector<std::string>{"200/13:"});

  // A cancel under the own name in other letter case leaves the queue as the list does.
  CMD_S_ChangeBanker none{NO_BANKER, 0};
  // Takes the player off the banker's seat, so that being queued afterwards can only come from the
  // application that follows.
  ASSERT_TRUE(Message(SUB_S_CHANGE_BANKER, none));
  CMD_S_ApplyBanker apply{kOwnChair};
  ASSERT_TRUE(Message(SUB_S_APPLY_BANKER, apply));
  EXPECT_TRUE(Engine().IsQueued());
  EXPECT_EQ(View().m_ApplyUser.GetApplicantCount(), 1);
  CMD_S_CancelBanker cancel{};
  // Three letters and the terminator, in UTF-16 units of two bytes. The user entered as Ann, so
  // only a comparison that ignores case finds the name.
  std::memcpy(cancel.szCancelUser, u"ann", 4 * 2);
  ASSERT_TRUE(Message(SUB_S_CANCEL_BANKER, cancel));
  EXPECT_FALSE(Engine().IsQueued());
  EXPECT_EQ(View().m_ApplyUser.GetApplicantCount(), 0);
  // Below the condition the apply button stays disabled.
  EXPECT_EQ(View().GetButtonState(BT_APPLY), BS_DISABLED);
}

TEST_F(BeastsTable, MessagesOfTheWrongSizeOrValueAreRefused) {
  ASSERT_TRUE(Free(NO_BANKER, true));
  // Larger than the longest size in the table, 74, so each case stays inside the buffer.
  BYTE buffer[100] = {};
  struct Case { WORD sub, size; } wrong[] = {{99, 8}, {100, 25}, {101, 11}, {102, 63}, {103, 1}, {104, 9},
                                             {107, 74}, {108, 63}, {113, 65}, {121, 11}, {500, 3}};
  for (auto c : wrong) EXPECT_FALSE(Engine().OnGameMessage(c.sub, buffer, c.size)) << c.sub;
  // Unlike the subs above, 777 is answered with true whatever its length: only a known sub can
  // have a wrong size.
  EXPECT_TRUE(Engine().OnGameMessage(777, buffer, 3));
  // Each record has one fault: here area 9 with a good score, in the next a good area with a score
  // of 0.
  CMD_S_PlaceJetton bad{0, 9, 100, 0};
  EXPECT_FALSE(Message(SUB_S_PLACE_JETTON, bad));
  CMD_S_PlaceJetton zero{0, 1, 0, 0};
  EXPECT_FALSE(Message(SUB_S_PLACE_JETTON, zero));
  CMD_S_GameEnd end{};
  end.cbResultCell = 17;
  EXPECT_FALSE(Message(SUB_S_GAME_END, end));
  // The refused result with cell 17 must not have moved the table to the end phase, so the cell is
  // checked before the status changes.
  EXPECT_EQ(Engine().GetGameStatus(), GS_BEASTS_FREE);
  CMD_S_PlaceJettonFail fail{};
  fail.cbJettonArea = 0;
  EXPECT_FALSE(Message(SUB_S_PLACE_JETTON_FAIL, fail));
  fail.cbJettonArea = 3;
  // With the own chair and a valid area the same record is accepted and the tip changes.
  fail.wPlaceUser = kOwnChair;
  EXPECT_TRUE(Message(SUB_S_PLACE_JETTON_FAIL, fail));
  EXPECT_EQ(View().GetGameTip(), 7);
}

// Follows one whole round: choosing a chip, betting on an area, the server's echoes, the drawn
// picture, the result and the return to the free phase.
TEST_F(BeastsTable, ARoundOfBettingThroughTheMouse) {
  ASSERT_TRUE(Free(NO_BANKER, true));
  ASSERT_TRUE(Start());
  EXPECT_EQ(View().GetButtonRect(BT_CLOSE).left, 989);
  EXPECT_EQ(View().GetButtonRect(BT_CHIP_FIRST).right, 1004);
  for (int k = 0; k < CHIP_COUNT; ++k) EXPECT_EQ(View().GetButtonState(BT_CHIP_FIRST + k), BS_NORMAL) << k;

  Click(Centre(View().GetButtonRect(BT_CHIP_FIRST + 1)));  // 100,000
  EXPECT_EQ(View().GetChipValue(), 100000);
  // Offset from the centre of the 1024 by 768 screen, which gives 362, 474, a point inside area 3.
  POINT area3{512 - 150, 384 + 90};
  lobby.Records().clear();
  View().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(area3.x, area3.y));
  EXPECT_EQ(View().GetHoveredArea(), 3);
  EXPECT_EQ(View().GetCursorID(), 119u);
  View().SendMessage(WM_SETCURSOR, 0, MAKELPARAM(area3.x, area3.y));
  // Makes sure the cursor was really loaded; otherwise the comparison below could succeed with
  // null on both sides.
  ASSERT_NE(CGameResource::LoadCursor(119), nullptr);
  EXPECT_EQ(GetWindowCursor(&View()), CGameResource::LoadCursor(119));  // the chip follows the mouse
  ASSERT_NE(CGameResource::LoadIcon(102), nullptr);
  EXPECT_EQ(GetProgramIcon(), CGameResource::LoadIcon(102));
  View().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(area3.x, area3.y));
  // One millisecond short of the limit, so the second press is dropped. The step of 1 below
  // completes the 300 and the third press goes out, which makes two requests from three presses.
  clock.Advance(299);
  View().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(area3.x, area3.y));  // within 300 ms
  clock.Advance(1);
  View().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(area3.x, area3.y));
  EXPECT_EQ(Sends(2), (std::vector<std::string>{BetRecord(3, 100000), BetRecord(3, 100000)}));
  View().SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(area3.x, area3.y));
  EXPECT_EQ(View().GetChipValue(), 100000);  // a right click keeps the chip

  CMD_S_PlaceJetton echo{kOwnChair, 3, 100000, 0};
  ASSERT_TRUE(Message(SUB_S_PLACE_JETTON, echo));
  CMD_S_PlaceJetton other{7, 7, 5000000, 0};
  ASSERT_TRUE(Message(SUB_S_PLACE_JETTON, other));
  // Two requests of 100,000 went out but only one was echoed, and the total shows one: bets count
  // when the server confirms them, not when they are sent.
  EXPECT_EQ(Engine().GetMyAreaBet(3), 100000);
  EXPECT_EQ(View().Areas().GetAreaTotal(3), 100000);
  EXPECT_EQ(View().Areas().GetAreaTotal(7), 5000000);

  // A screenshot: the background, the close button's first frame, a chip.
  QImage shot = View().GetWidget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(400, 30), QColor(200, 120, 40));
  // The close button starts at 989, so x = 1000 lies inside it. The expected colour is the one
  // SetUp painted its strip with.
  EXPECT_EQ(shot.pixelColor(1000, 15), QColor(10, 10, 200));
  EXPECT_EQ(shot.pixelColor(980, 220), QColor(20, 200, 20));
  EXPECT_EQ(shot.pixelColor(512 - 58 + 5, 384 - 349 + 5), QColor(0, 0, 0));  // cell 1 at rest

  CMD_S_GameEnd end{};
  end.cbTimeLeave = 20;
  // Cell 13 belongs to the animal of area 3, on which the player has bet, as the two message texts
  // below show by naming the same one.
  end.cbResultCell = 13;
  end.lUserScore = 2000000;
  end.lBankerScore = -2000000;
  end.lRevenue = 3;
  ASSERT_TRUE(Message(SUB_S_GAME_END, end));
  EXPECT_EQ(Engine().GetGameStatus(), GS_BEASTS_END);
  EXPECT_TRUE(View().Ring().IsWarningOn());
  EXPECT_NE(MessageBoxText().find("您的竞猜为：朱雀 100000，"), std::string::npos);
  // The timers are fired by hand in the order the show needs them, so the test does not wait for
  // the animation. The result texts and the end panel are checked only after the last one.
  for (UINT id : {IDI_WARN_END, IDI_LIGHT_SAFETY, IDI_RESULT_START, IDI_WINNER_START, IDI_WINNER_STOP, IDI_END_PANEL})
    View().Ring().OnTimer(id);
  EXPECT_NE(MessageBoxText().find("本局选中【朱雀】"), std::string::npos);
  EXPECT_NE(MessageBoxText().find("本家:                +2000000"), std::string::npos);
  EXPECT_NE(MessageBoxText().find("您的总竞猜额：100000"), std::string::npos);
  EXPECT_TRUE(View().Ring().IsEndPanelShown());

  CMD_S_GameFree free{};
  free.cbTimeLeave = 5;
  ASSERT_TRUE(Message(SUB_S_GAME_FREE, free));
  // The history keeps the cell number as the server sent it, counted from 1, not the light
  // position.
  EXPECT_EQ(View().Ring().History().GetAll(), std::vector<BYTE>{13});
  EXPECT_EQ(View().Ring().GetOwnTotalResult(), 2000000);
  // The new free phase clears the bets, the chosen chip and the end panel, while the total won,
  // checked above, is kept.
  EXPECT_EQ(Engine().GetMyAreaBet(3), 0);
  EXPECT_EQ(View().GetChipValue(), 0);
  EXPECT_FALSE(View().Ring().IsEndPanelShown());
}

TEST_F(BeastsTable, LeavingWithoutBetsClosesAtOnce) {
  ASSERT_TRUE(Free(NO_BANKER, true));
  Click(Centre(View().GetButtonRect(BT_CLOSE)));
  // The window closes through the message loop, so its disappearance is awaited.
  EXPECT_TRUE(uitest::PumpUntil([&] { return !Window()->GetWidget()->isVisible(); }));
}

// With masterRight left at 0 there is no control object, the command returns 0 and nothing reaches
// the lobby.
TEST_F(BeastsTable, AdminRequestsNeedTheRight) {
  ASSERT_TRUE(Free(NO_BANKER, true));
  EXPECT_EQ(View().GetClientControl(), nullptr);
  BYTE request[12] = {5, 1, 2, 3};
  lobby.Records().clear();
  EXPECT_EQ(Engine().SendMessage(IDM_ADMIN_COMMDN, reinterpret_cast<WPARAM>(request), 0), 0);
  EXPECT_TRUE(Sends().empty());
}

struct BeastsTableAdmin : BeastsTable {
  // Set in the constructor because SetUp, which passes it to the lobby, runs right after
  // construction.
  BeastsTableAdmin() { masterRight = 1; }
};

TEST_F(BeastsTableAdmin, TheControlLibraryLoadsAndItsRequestsGoOut) {
  ASSERT_TRUE(Engine().GetMeUserItem()->HasControlRight());
  ASSERT_TRUE(Free(NO_BANKER, true));
  IClientControl* control = View().GetClientControl();
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(control->IsControlVisible());
  // A child of a hidden window does not count as visible, so the button is only required to be
  // visible when the view itself is.
  EXPECT_TRUE(View().m_btAdmin.IsWindowVisible() || !View().IsWindowVisible());
  lobby.Records().clear();
  View().SendMessage(WM_COMMAND, IDC_ADMIN, 0);  // shown: it asks with kind 6
  EXPECT_TRUE(control->IsControlVisible());
  BYTE request[12] = {5, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1};
  EXPECT_EQ(Engine().SendMessage(IDM_ADMIN_COMMDN, reinterpret_cast<WPARAM>(request), 0), 1);
  std::vector<std::string> sends = Sends(2);
  ASSERT_EQ(sends.size(), 2u);
  // The kind byte and eleven zeros fill the 12-byte request. Explicit lengths keep the zeros in
  // the expected text.
  EXPECT_EQ(sends[0], "200/124:" + std::string("\x06", 1) + std::string(11, '\0'));
  EXPECT_EQ(sends[1], "200/123:" + std::string(reinterpret_cast<const char*>(request), 12));
  // The same command switches the panel off again.
  View().SendMessage(WM_COMMAND, IDC_ADMIN, 0);
  EXPECT_FALSE(control->IsControlVisible());
  // Answers reach it also rewrapped; bets of robots do not.
  BYTE answer[12] = {9, 9, 9, 9, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(Engine().OnGameMessage(SUB_S_ADMIN_ANSWER, answer, 12));
  EXPECT_FALSE(Engine().OnGameMessage(SUB_S_ADMIN_ANSWER, answer, 11));
  EXPECT_TRUE(Engine().OnGameMessage(SUB_S_ADMIN_RESULT, answer, 12));
}


TEST_F(BeastsTable, ChatRulesAndTheSharedButtonPlaces) {
  ASSERT_TRUE(Free(NO_BANKER, true));
  auto chat = [&](const std::u16string& text) {
    View().m_ChatInput.SetWindowText(text);
    View().SendChatMessage();
  };
  auto chats = [&] {
    int n = 0;
    // rfind with position 0 tests for a prefix, so only chat records are counted and other
    // requests are left out.
    for (const std::string& s : lobby.SocketSends()) n += s.rfind("100/10:", 0) == 0;
    return n;
  };
  // The chat limit runs on the clock's seconds. The refused text of 64 characters does not start
  // the wait, since the one of 63 passes in the same second; from 1000 on, 1003 is too early and
  // 1004 is accepted.
  clock.SetUnixSeconds(1000);
  chat(std::u16string(64, u'x'));
  EXPECT_NE(MessageBoxText().find("抱歉，您输入的聊天内容过长"), std::string::npos);
  EXPECT_EQ(View().m_ChatInput.GetWindowText().size(), 64u);  // the typed text stays
  chat(std::u16string(63, u'x'));
  EXPECT_TRUE(View().m_ChatInput.GetWindowText().empty());
  clock.SetUnixSeconds(1003);
  chat(u"again");
  EXPECT_NE(MessageBoxText().find("您的说话速度太快了"), std::string::npos);
  clock.SetUnixSeconds(1004);
  chat(u"again");
  Sends(2);
  EXPECT_EQ(chats(), 2);

  // Message kinds: a system line, a chat line split at its first colon, a plain line.
  View().InsertMessageText(u"hello", 1);
  View().InsertMessageText(u"Bob:hi:there", 2);
  View().InsertMessageText(u"no colon", 2);
  std::string box = MessageBoxText();
  EXPECT_NE(box.find("[系统消息]:hello"), std::string::npos);
  EXPECT_NE(box.find("Bob:hi:there"), std::string::npos);
  // Kind 2 needs a colon to separate the name from the words; a line without one does not appear
  // in the box.
  EXPECT_EQ(box.find("no colon"), std::string::npos);

  // Buttons 1 and 2 share a place: the shown one answers.
  RECT standard = View().GetButtonRect(BT_STANDARD);
  RECT max = View().GetButtonRect(BT_MAX);
  // Pressing one hides it and shows the other in its place, so at any time a click there must
  // reach the visible one.
  EXPECT_EQ(standard.left, max.left);
  EXPECT_TRUE(View().IsButtonShown(BT_STANDARD));
  Click(Centre(standard));
  EXPECT_TRUE(View().IsButtonShown(BT_MAX));
  EXPECT_FALSE(View().IsButtonShown(BT_STANDARD));
}


TEST_F(BeastsTable, LeavingWithABetAsksFirstAndTheQueueShowsFiveRows) {
  ASSERT_TRUE(Free(NO_BANKER, true));
  ASSERT_TRUE(Start());
  CMD_S_PlaceJetton echo{kOwnChair, 3, 10000, 0};
  ASSERT_TRUE(Message(SUB_S_PLACE_JETTON, echo));
  bool asked = false;
  // The handler is installed before the click, because a modal dialog holds the click until it is
  // answered. The flag proves that the question really came.
  uitest::OnNextModal([&](QWidget* dialog) {
    asked = true;
    ui::AttachedWnd(dialog)->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  Click(Centre(View().GetButtonRect(BT_CLOSE)));
  EXPECT_TRUE(asked);
  uitest::PumpUntil([] { return true; });
  EXPECT_TRUE(Window()->GetWidget()->isVisible());  // cancelled: the game stays

  // Seven applicants: the open panel draws five rows, scores grouped.
  for (int i = 0; i < 7; ++i)
    View().m_ApplyUser.AddApplicant(u"p" + std::u16string(1, static_cast<char16_t>(u'0' + i)), 1234567 + i);
  // The queue holds seven entries by now, with scores from 1,234,567 to 1,234,573, two more than
  // the panel has rows.
  Click(Centre(View().GetButtonRect(BT_BANK_SHOW)));
  EXPECT_TRUE(View().IsButtonShown(BT_BANK_HIDE));
  CRecordingCanvas canvas;
  View().SetRecordingCanvas(&canvas);
  View().PaintNow();
  // The canvas is a local object, so the view must let go of it before the test ends.
  View().SetRecordingCanvas(nullptr);
  int rows = 0;
  // All seven scores begin with the same digits, and the colour singles out the list's rows from
  // the same numbers drawn elsewhere.
  for (const std::string& call : canvas.CallsStartingWith("text '1,234,5")) rows += call.find("#FFF1C1") != std::string::npos;
  EXPECT_EQ(rows, 5);
}

}  // namespace
