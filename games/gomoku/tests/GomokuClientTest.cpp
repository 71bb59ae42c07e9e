// The gomoku client on the frame, fed by a scripted lobby on the link: the table's messages,
// the player's actions and what reaches the server.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CGameClientApp.h"
#include "CGameClientEngine.h"
#include "CDrovenFrameWnd.h"
#include "CD3DSound.h"
#include "CGameResource.h"
#include "DataGenerator.h"
#include "LinkTestSupport.h"
#include "GameOptionProfile.h"
#include "profile.h"
#include "CListBox.h"
#include "ScriptedLobby.h"
#include "UiControls.h"
#include "UiTestEnvironment.h"
#include "clock.h"
#include "text.h"

namespace {

// The explicit length keeps zero bytes, which a string built from a plain pointer would stop at.
template <typename T>
std::string Body(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

TEST(GomokuApp, EngineOnlyForFrameSixZeroXZeroFromOne) {
  // The last two values differ from the accepted ones only in the upper word, and 0x06000000 fails
  // because its lower word is below 0x0100.
  const struct {
    DWORD version;
    bool made;
  } cases[] = {{0x06000100, true}, {0x06000500, true}, {0x06000000, false}, {0x06010100, false}, {0x07000100, false}};
  CGameClientApp app;
  for (const auto& c : cases) {
    CDrovenEngine* engine = app.CreateEngineInstance(c.version);
    EXPECT_EQ(engine != nullptr, c.made) << std::hex << c.version;
    // The caller owns the engine it was given, so each one is released before the next version is
    // tried.
    if (engine) engine->Release();
  }
}

// Me at chair 0 with 100 beans, Bob at chair 1; the game started or not.
class GomokuTable : public ::testing::Test {
 protected:
  // The order matters: the engine and the link window exist only after InitInstance, and the lobby
  // needs that window before it can send the users and the configuration.
  void SetUp() override {
    // No such folder exists, so these tests run without the game's data files. The sound test sets
    // a folder of its own.
    CGameResource::SetDataFolder("/nonexistent-gomoku-data");
    app.SetCommandLine(lobby.CommandLine());
    ASSERT_TRUE(app.InitInstance());
    engine = static_cast<CGameClientEngine*>(CDrovenEngine::GetInstance());
    ASSERT_NE(engine, nullptr);
    lobby.SetGame(app.GetDrovenService().GetClientKernel()->GetLinkWnd());
    // Stands in for the question box. The question is stored first, then duringQuestion may let
    // messages arrive while the engine is still waiting for the answer.
    engine->SetConfirmHandler([this](const WCHAR* text) {
      questions.push_back(win32::Utf16ToUtf8(text));
      if (duringQuestion) duringQuestion();
      return answer;
    });
    engine->SetNoteHandler([this](const WCHAR* text) { notes.push_back(win32::Utf16ToUtf8(text)); });
    // Makes user 7 the local one. It comes before the users enter, so that Me in chair 0 is known
    // as the own player.
    lobby.ServerAttribute(7, 0);
    lobby.UserEnter(7, u"Me", 0, US_SIT, 100);
    lobby.UserEnter(8, u"Bob", 1, US_SIT, 900);
    lobby.ConfigFinish();
    Settle();
    // What was sent while connecting is skipped, so NewSends starts with the test's own actions.
    sent = lobby.SocketSends().size();
  }
  void TearDown() override { app.ExitInstance(); }
  // A few rounds of events: the link's records and the posted messages have arrived.
  void Settle() {
    // Counts calls of the condition, not time: the ninth call ends the pump. Timers on a stepped
    // clock therefore move only when the test advances it.
    int rounds = 0;
    uitest::PumpUntil([&] { return ++rounds > 8; });
  }
  // Takes the whole way through the link and returns after the engine has handled the message, so
  // a test can check the state at once.
  void Game(WORD sub, const std::string& body) {
    lobby.ServerMessage(MDM_GF_GAME, sub, body);
    Settle();
  }
  // The arguments are in the opposite order to the record, which holds the clock before the black
  // chair.
  void Start(WORD black = 0, WORD clock = 600) { Game(SUB_S_GAME_START, Body(CMD_S_GameStart{clock, black, {1, 1, 1}})); }
  // Both clocks are always 500 here, which lets a test tell the server's time from the 600 of the
  // start.
  void Stone(BYTE x, BYTE y, WORD mover, WORD next) { Game(SUB_S_PLACE_CHESS, Body(CMD_S_PlaceChess{x, y, mover, next, {500, 500}})); }
  void Post(UINT message, WPARAM w = 0, LPARAM l = 0) {
    engine->PostMessage(message, w, l);
    Settle();
  }
  // What the game sent since the last call.
  std::vector<std::string> NewSends() {
    // SocketSends returns everything since the beginning. Only the part past the remembered count
    // is given back, so a second call without new traffic is empty. An entry reads main/sub:body.
    std::vector<std::string> all = lobby.SocketSends();
    std::vector<std::string> fresh(all.begin() + static_cast<long>(sent), all.end());
    sent = all.size();
    return fresh;
  }

  // Declared before app and so destroyed after it: the lobby outlives the client that talks to it.
  ScriptedLobby lobby;
  CGameClientApp app;
  CGameClientEngine* engine = nullptr;
  std::vector<std::string> questions, notes;
  std::function<void()> duringQuestion;
  bool answer = true;
  std::size_t sent = 0;
};

TEST_F(GomokuTable, MessagesOfTheWrongSizeOrKindAreRefused) {
  // Fixed records must have their exact size, one byte more or less is refused. Sub 109 has a
  // variable length: 0 and 6 bytes pass, 5 do not, as fits entries of three bytes. The numbers 99
  // and 122 are refused whatever they carry.
  const struct {
    WORD sub;
    std::size_t size;
    bool taken;
  } cases[] = {{9, 15, true},    {9, 14, false},   {100, 7, true},   {100, 8, false},  {101, 10, true},
               {101, 9, false},  {103, 1, true},   {103, 0, false},  {104, 10, true},  {104, 11, false},
               {108, 18, true},  {108, 17, false}, {109, 0, true},   {109, 6, true},   {109, 5, false},
               {110, 3, true},   {111, 14, true},  {111, 15, false}, {112, 256, true}, {112, 255, false},
               {114, 9, true},   {114, 8, false},  {115, 4, true},   {115, 3, false},  {116, 256, true},
               {117, 1, true},   {117, 2, false},  {118, 5, true},   {1000, 3, true},  {99, 0, false},
               {122, 0, false}};
  for (const auto& c : cases) {
    // For size 0 the vector's data pointer may be null, so the handler must not read the body
    // before it has checked the size.
    std::vector<BYTE> body(c.size, 0);
    EXPECT_EQ(engine->OnGameMessage(c.sub, body.data(), static_cast<WORD>(c.size)), c.taken) << c.sub << "/" << c.size;
  }
  // One buffer serves both scenes. Scene 0 takes exactly 30 bytes and scene 100 exactly 50; a
  // length valid for one is refused for the other.
  std::vector<BYTE> snapshot(50, 0);
  EXPECT_TRUE(engine->OnSceneMessage(0, false, snapshot.data(), 30));
  EXPECT_FALSE(engine->OnSceneMessage(0, false, snapshot.data(), 31));
  EXPECT_TRUE(engine->OnSceneMessage(100, false, snapshot.data(), 50));
  EXPECT_FALSE(engine->OnSceneMessage(100, false, snapshot.data(), 30));
  EXPECT_FALSE(engine->OnSceneMessage(101, false, snapshot.data(), 50));
}

TEST_F(GomokuTable, StonesTurnsAndTheOwnEcho) {
  Start(0);
  EXPECT_EQ(engine->GetCurrentChair(), 0);
  EXPECT_EQ(engine->GetView().m_ChessBorad.GetSelectMode(), CChessBorad::SELECT_EMPTY);
  Post(IDM_PLACE_CHESS, 7, 7);
  // The body is the two coordinates and nothing else. The length is given because a zero
  // coordinate would end the string.
  EXPECT_EQ(NewSends(), std::vector<std::string>{"200/1:" + std::string("\x07\x07", 2)});
  EXPECT_TRUE(engine->IsMovePending());
  // The turn is closed by the click itself, not by the echo, so a second click cannot send another
  // stone while the first is under way.
  EXPECT_EQ(engine->GetCurrentChair(), INVALID_CHAIR);
  Post(IDM_PLACE_CHESS, 8, 8);  // not the local turn
  EXPECT_TRUE(NewSends().empty());
  Stone(7, 7, 0, 1);  // the echo of the own move adds nothing
  EXPECT_FALSE(engine->IsMovePending());
  // The stone was already recorded at the click. Adding it again on the echo would be refused by
  // the rules or counted twice.
  EXPECT_EQ(engine->GetGameLogic().GetMoveCount(), 1);
  // The clocks in the stone message replace the local ones, which began at 600.
  EXPECT_EQ(engine->GetLeftTime(0), 500);
  Stone(7, 8, 1, 0);
  EXPECT_EQ(engine->GetGameLogic().GetMoveCount(), 2);
  EXPECT_EQ(engine->GetCurrentChair(), 0);
  // A click on a taken cell is refused locally and sends nothing.
  Post(IDM_PLACE_CHESS, 7, 8);
  EXPECT_TRUE(NewSends().empty());
  EXPECT_EQ(engine->GetCurrentChair(), 0);
  // The opponent's stone that the local rules refuse is drawn with number 0.
  Stone(7, 7, 1, 0);
  // Board view and record part here: the view follows the server and turns the black stone white,
  // while the record keeps its two moves.
  EXPECT_EQ(engine->GetView().m_ChessBorad.GetColor(7, 7), WHITE_CHESS);
  EXPECT_EQ(engine->GetGameLogic().GetMoveCount(), 2);
}

TEST_F(GomokuTable, ARegretWhileTheOwnStoneIsOnItsWayTakesOneMore) {
  Start(0);
  Post(IDM_PLACE_CHESS, 7, 7);
  Stone(7, 7, 0, 1);
  Stone(3, 3, 1, 0);
  Post(IDM_PLACE_CHESS, 9, 9);  // pending
  ASSERT_TRUE(engine->IsMovePending());
  // Drops the stones sent so far, so the later comparison sees only the regret messages.
  NewSends();
  Game(SUB_S_REGRET_RESULT, Body(CMD_S_RegretResult{1, 1, 1, {400, 300}}));
  // Three stones are on the board: (7, 7), (3, 3) and the unconfirmed (9, 9). The server counts
  // one stone to take back, but it has not seen (9, 9), so the client removes 1 + 1 and leaves 3 -
  // 2 = 1.
  EXPECT_EQ(engine->GetGameLogic().GetMoveCount(), 1);
  EXPECT_EQ(engine->GetView().m_ChessBorad.GetColor(9, 9), NO_CHESS);
  EXPECT_EQ(engine->GetView().m_ChessBorad.GetColor(3, 3), NO_CHESS);
  EXPECT_EQ(engine->GetCurrentChair(), 1);
  // The pending mark must go with the stone, or a later stone message could be taken for its echo.
  EXPECT_FALSE(engine->IsMovePending());
  // A count past the record empties it and nothing breaks.
  Game(SUB_S_REGRET_RESULT, Body(CMD_S_RegretResult{0, 0, 60000, {400, 300}}));
  // One stone was left and 60000 are asked for. The count stops at the record's size.
  EXPECT_EQ(engine->GetGameLogic().GetMoveCount(), 0);
  EXPECT_FALSE(engine->GetView().m_btRegret.IsWindowEnabled());
  // The own request and the answer to the opponent's.
  Post(IDM_REGRET);
  Post(IDM_REGRET_ANSWER, 1, 1);
  // The request has an empty body and the consent one byte. The length 7 is six characters of
  // prefix plus that byte.
  EXPECT_EQ(NewSends(), (std::vector<std::string>{"200/2:", std::string("200/3:\x01", 7)}));
  EXPECT_EQ(engine->GetCurrentChair(), INVALID_CHAIR);
}

TEST_F(GomokuTable, GivingUpChecksTheStakeUnlessQuick) {
  Start(0);
  // Me holds 100 beans, fewer than the 5000 set here, so giving up ends in a note before any
  // question is asked.
  Game(SUB_S_STAKE_STATE, Body(CMD_S_StakeState{STAKE_KIND_LIMIT, 5000}));
  EXPECT_EQ(engine->GetStakeLimit(), 5000);
  Post(IDM_GIVEUP);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "您乐豆小于设定的额度:5000");
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(NewSends().empty());
  // With the quick flag set neither the stake nor the player is asked, though the limit of 5000
  // still stands.
  Game(SUB_S_QUICK_SURRENDER, Body(CMD_S_QuickSurrender{1}));
  Post(IDM_GIVEUP);
  EXPECT_TRUE(questions.empty());
  // Giving up and running out of time share sub 6. The byte tells them apart: 1 here, 2 for the
  // timeout.
  EXPECT_EQ(NewSends(), std::vector<std::string>{std::string("200/6:\x01", 7)});
  EXPECT_FALSE(engine->GetView().m_btGiveUp.IsWindowEnabled());
  // Cleared: the stake is checked again, then the question is asked.
  Game(SUB_S_CLEAR_SURRENDER, "");
  // With a limit of 0 the 100 beans are enough, so the next attempt gets as far as the question.
  EXPECT_EQ(engine->GetStakeLimit(), 0);
  answer = false;
  Post(IDM_GIVEUP);
  EXPECT_EQ(questions, std::vector<std::string>{"你确实要 [ 认输 ] 吗？"});
  EXPECT_TRUE(NewSends().empty());
}

TEST_F(GomokuTable, YesAfterTheGameHasEndedSendsNothing) {
  Start(0);
  // The end arrives while the question is open.
  duringQuestion = [this] {
    CMD_S_GameEnd end{1, {-10, 10}};
    // Called directly rather than through the lobby, so the game ends inside the question, before
    // the engine gets its yes. The engine has to look at the game's state again after the answer.
    engine->OnGameMessage(SUB_S_GAME_END, &end, sizeof end);
  };
  Post(IDM_PEACE);
  Post(IDM_TRADE);
  // The second command meets a game that is already over. It still asks, and still sends nothing.
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_TRUE(NewSends().empty());
  EXPECT_TRUE(engine->GetView().IsScoreShown());
}

TEST_F(GomokuTable, TheEndShowsScoresBlackFirstEvenWithAnEmptyChair) {
  Start(1);
  lobby.UserStatus(8, 1, US_FREE);  // Bob leaves
  Settle();
  Game(SUB_S_GAME_END, Body(CMD_S_GameEnd{0, {10, -10}}));
  const tagScoreInfo2& score = engine->GetView().GetScore();
  // The message lists scores by chair, {10, -10}, while the view lists black first. With black at
  // chair 1 the two change places.
  EXPECT_EQ(score.lScore[0], -10);  // black: chair 1
  // Bob's chair is empty by now, so his name is blank, but his score stays in its place.
  EXPECT_EQ(score.szNickName[0][0], 0);
  EXPECT_EQ(score.lScore[1], 10);
  EXPECT_EQ(std::u16string(score.szNickName[1]), u"Me");
  EXPECT_EQ(engine->GetCurrentChair(), INVALID_CHAIR);
  EXPECT_TRUE(engine->GetView().m_btStart.IsWindowEnabled());
}

TEST_F(GomokuTable, TimeRunningOutSaysSoEverySecondUntilTheEnd) {
  // The game timer on a stepped clock: four seconds.
  win32::ManualClock clock;
  win32::ClockSource* before = win32::SetClockSource(&clock);
  // The clock reads 1 after the first step and 0 after the second. The timeout goes out at steps
  // two, three and four, which gives the three messages expected below.
  Start(0, 2);
  for (int i = 0; i < 4; ++i) {
    clock.Advance(1000);
    Settle();
  }
  const std::string timeout("200/6:\x02", 7);
  EXPECT_EQ(NewSends(), (std::vector<std::string>{timeout, timeout, timeout}));
  // Stays at 0 through the further ticks instead of wrapping round to a large value.
  EXPECT_EQ(engine->GetLeftTime(0), 0);
  Game(SUB_S_GAME_END, Body(CMD_S_GameEnd{1, {-10, 10}}));
  // One more second after the end shows that the game timer has stopped and no fourth timeout
  // follows.
  clock.Advance(1000);
  Settle();
  EXPECT_TRUE(NewSends().empty());
  // The clock is a local variable, so the earlier source goes back before it is destroyed.
  win32::SetClockSource(before);
}

// The game clock warns on each tick from 30 seconds left down to 1, and only on the own
// turn; the frame's sound device counts what it played.
TEST_F(GomokuTable, TheGameClockWarnsFromThirtySecondsOnTheOwnTurn) {
  const std::string root = linktest::PrivateRuntimeDir::Path() + "/gomoku-warn";
  DataFolder folder(root);
  // Real sound files are needed here, since the test counts what the device has played. They are
  // generated into a private folder.
  ASSERT_TRUE(FindGenerator("gomoku")->Generate(folder)) << folder.Error();
  CGameResource::SetDataFolder(root + "/data/Wendle");
  CD3DSound* sound = CD3DSound::GetInstance();
  ASSERT_TRUE(sound->IsReady());
  win32::ManualClock clock;
  win32::ClockSource* before = win32::SetClockSource(&clock);
  // Returns the sounds played during one second only, so the sound of a game start does not count
  // as a warning.
  auto tick = [&] {
    const DWORD played = sound->GetPlayedCount();
    clock.Advance(1000);
    Settle();
    return sound->GetPlayedCount() - played;
  };
  // 25 seconds is already inside the warning range, so the silence of these three ticks is due to
  // the turn alone.
  Start(1, 25);  // the opponent is black and to move
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tick(), 0u) << "opponent's turn";
  EXPECT_EQ(engine->GetLeftTime(1), 22);
  // Starts above the range: 32 and 31 are silent, 30 down to 1 warn once each, and 0 is silent
  // again.
  Start(0, 33);
  for (int left = 32; left >= 0; --left) {
    const DWORD warnings = tick();
    // Ties each tick to the expected second. If the two drifted apart, the counts below would mean
    // nothing.
    ASSERT_EQ(engine->GetLeftTime(0), left);
    EXPECT_EQ(warnings, left >= 1 && left <= 30 ? 1u : 0u) << left << " s left";
  }
  win32::SetClockSource(before);
}

// The table decides when giving up becomes possible: neither the start nor a playing
// snapshot enables the button, sub 121 does.
TEST_F(GomokuTable, OnlyTheTableEnablesGivingUp) {
  CSkinButton& giveUp = engine->GetView().m_btGiveUp;
  Start(0);
  EXPECT_FALSE(giveUp.IsWindowEnabled());
  // The other button is on, so the game has really started and only giving up is held back.
  EXPECT_TRUE(engine->GetView().m_btPeace.IsWindowEnabled());
  Game(SUB_S_ENABLE_GIVEUP, "");
  EXPECT_TRUE(giveUp.IsWindowEnabled());
  Game(SUB_S_GAME_END, Body(CMD_S_GameEnd{1, {-10, 10}}));
  // The end takes the permission away again, so the snapshot below starts from a disabled button.
  EXPECT_FALSE(giveUp.IsWindowEnabled());

  CMD_S_StatusPlay play{};
  play.wGameClock = 600;
  play.wBlackUser = 0;
  play.wCurrentUser = 0;
  play.wLeftClock[0] = play.wLeftClock[1] = 300;
  // The body is the status 100 as a little-endian word. It goes before the scene, which can then
  // be read as the 50-byte playing snapshot.
  lobby.ServerMessage(MDM_GF_FRAME, SUB_GF_GAME_STATUS, std::string("\x64\x00", 2));
  lobby.ServerMessage(MDM_GF_FRAME, SUB_GF_GAME_SCENE, Body(play));
  Settle();
  ASSERT_EQ(engine->GetCurrentChair(), 0);
  // Shows that the snapshot was applied, so the disabled button in the next check is not just left
  // over from the game's end.
  EXPECT_TRUE(engine->GetView().m_btEnd.IsWindowEnabled());
  EXPECT_FALSE(giveUp.IsWindowEnabled());
  Game(SUB_S_ENABLE_GIVEUP, "");
  EXPECT_TRUE(giveUp.IsWindowEnabled());
}

TEST_F(GomokuTable, APlayingSnapshotRebuildsTheGameAndOpensPendingRequests) {
  // Three bytes a move: x, y, colour. The third move names the taken cell (7, 7) again and is
  // dropped without losing the two before it.
  const std::string moves("\x07\x07\x01\x07\x08\x02\x07\x07\x02", 9);  // the last one is refused
  // The record comes before the snapshot and must survive it, which the count of 2 checks after
  // the scene has been handled.
  Game(SUB_S_CHESS_MANUAL, moves);
  CMD_S_StatusPlay play{};
  play.wGameClock = 600;
  play.wBlackUser = 0;
  play.wCurrentUser = 0;
  // The two clocks differ, so mixing up the chairs would be noticed.
  play.wLeftClock[0] = 321;
  play.wLeftClock[1] = 123;
  // The flags are kept by chair. Set for chair 1, they are Bob's open requests, and each one opens
  // its dialog for the local player.
  play.wRequestFlags[1] = REQUEST_PEACE | REQUEST_REGRET;
  play.cbQuickSurrender = 1;
  play.lStakeLimit = 777;
  lobby.ServerMessage(MDM_GF_FRAME, SUB_GF_GAME_STATUS, std::string("\x64\x00", 2));
  lobby.ServerMessage(MDM_GF_FRAME, SUB_GF_GAME_SCENE, Body(play));
  Settle();
  EXPECT_EQ(engine->GetGameLogic().GetMoveCount(), 2);
  EXPECT_EQ(engine->GetView().m_ChessBorad.GetColor(7, 8), WHITE_CHESS);
  EXPECT_TRUE(engine->IsQuickSurrender());
  EXPECT_EQ(engine->GetStakeLimit(), 777);
  EXPECT_EQ(engine->GetLeftTime(0), 321);
  EXPECT_TRUE(engine->GetView().m_PeaceRequest.IsWindow());
  EXPECT_TRUE(engine->GetView().m_RegretRequest.IsWindow());
  EXPECT_EQ(engine->GetView().m_ChessBorad.GetSelectMode(), CChessBorad::SELECT_EMPTY);
  EXPECT_TRUE(engine->GetView().m_btRegret.IsWindowEnabled());
}

TEST_F(GomokuTable, ARequestDialogThatRunsOutRefusesOnceOnTheSteppedClock) {
  win32::ManualClock clock;
  win32::ClockSource* before = win32::SetClockSource(&clock);
  Start(0);
  Game(SUB_S_PEACE_REQ, "");
  CDlgUserRequest& dialog = engine->GetView().m_PeaceRequest;
  ASSERT_TRUE(dialog.IsWindow());
  // No countdown is in the title until the first tick.
  EXPECT_EQ(dialog.GetWindowText(), u"用户请求");
  // The first tick shows 15, so the fifteenth would show 1 with the dialog still open. Running on
  // to 20 gives a second refusal time to appear, should there be one.
  for (int second = 1; second <= 20; ++second) {
    clock.Advance(1000);
    Settle();
    if (second == 1) {
      EXPECT_EQ(dialog.GetWindowText(), u"用户请求 -- 15 秒");
    }
    if (second == 15) {
      EXPECT_TRUE(dialog.IsWindow());
    }
  }
  EXPECT_FALSE(dialog.IsWindow());
  // The single zero byte is the refusal. Without the length 7 it would be lost as the string's
  // end.
  EXPECT_EQ(NewSends(), std::vector<std::string>{std::string("200/5:\x00", 7)});
  win32::SetClockSource(before);
}

TEST_F(GomokuTable, TheStakeDialogTakesItsBoundsOnly) {
  Game(SUB_S_SHOW_STAKE, "");
  CDlgTransactionSet& dialog = engine->GetView().m_TransactionSet;
  ASSERT_TRUE(dialog.IsWindow());
  // An empty field, one below the lowest stake, one too high, and 200 itself, which is still
  // allowed.
  const struct {
    const char16_t* text;
    bool closes;
  } cases[] = {{u"", false}, {u"199", false}, {u"200000001", false}, {u"200", true}};
  for (const auto& c : cases) {
    // A refused entry leaves the dialog open for the next try, so it is opened only if it is
    // closed.
    if (!dialog.IsWindow()) dialog.Open(&engine->GetView());
    dialog.SetDlgItemText(CDlgTransactionSet::IDC_LIMIT, c.text);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    Settle();
    EXPECT_EQ(!dialog.IsWindow(), c.closes) << std::string(c.text, c.text + 3);
    if (!c.closes && c.text[0] != 0) {
      EXPECT_EQ(dialog.GetDlgItemText(CDlgTransactionSet::IDC_WORDS), u"您输入的额度错误!");
    }
  }
  CMD_C_StakeLimit limit{200};
  // A single message for four attempts: the refused amounts sent nothing.
  EXPECT_EQ(NewSends(), std::vector<std::string>{"200/12:" + Body(limit)});
}

TEST_F(GomokuTable, TheSecurityCodeIsSentOnceAndNotKept) {
  Start(0);
  Game(SUB_S_ASK_VERIFY, Body(CMD_S_AskVerify{0}));
  CDlgVerifyTransCode& dialog = engine->GetView().m_VerifyTransCode;
  ASSERT_TRUE(dialog.IsWindow());
  // The message carries 0 and the text offers two chances.
  EXPECT_EQ(dialog.GetDlgItemText(CDlgVerifyTransCode::IDC_CHANCES), u"您还有2次机会!");
  dialog.SetDlgItemText(CDlgVerifyTransCode::IDC_CODE, u"4321");
  dialog.SendMessage(WM_COMMAND, IDOK, 0);
  Settle();
  CMD_C_VerifyCode code{u"4321"};
  // The whole fixed-size record is sent, the unused characters after the code being zero.
  EXPECT_EQ(NewSends(), std::vector<std::string>{"200/14:" + Body(code)});
  // The code is wiped from the dialog once it has been sent.
  EXPECT_EQ(dialog.GetCode()[0], 0);
  // Cancelling sends the empty answer.
  Game(SUB_S_ASK_VERIFY, Body(CMD_S_AskVerify{1}));
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  Settle();
  EXPECT_EQ(NewSends(), std::vector<std::string>{"200/14:"});
}

TEST_F(GomokuTable, TheRecordDialogReplaysSavesAndRefusesABadFile) {
  Start(0);
  Post(IDM_PLACE_CHESS, 7, 7);
  Stone(7, 7, 0, 1);
  Stone(0, 14, 1, 0);
  Post(IDM_PLACE_CHESS, 8, 8);
  Stone(8, 8, 0, 1);
  // Opens the record dialog. The view makes it on demand, which is why the pointer is checked
  // before use.
  Post(WM_USER + 107);
  ASSERT_TRUE(engine->GetView().m_pChessManual);
  CChessManual& dialog = *engine->GetView().m_pChessManual;
  ASSERT_TRUE(dialog.IsWindow());
  // The replay opens at the last move. The list's selection is the step less one: step 3 selects
  // row 2.
  EXPECT_EQ(dialog.GetReplay().GetStep(), 3);
  CListBox* list = &dialog.GetList();
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_FALSE(dialog.GetBoard().IsShowReady());
  // One step back takes only the third stone off the board. The stone at (0, 14) belongs to step 2
  // and stays.
  dialog.SendMessage(WM_COMMAND, CChessManual::IDC_BACK, 0);
  EXPECT_EQ(dialog.GetReplay().GetStep(), 2);
  EXPECT_EQ(dialog.GetBoard().GetColor(8, 8), NO_CHESS);
  EXPECT_EQ(dialog.GetBoard().GetColor(0, 14), WHITE_CHESS);
  EXPECT_TRUE(dialog.GetDlgItem(CChessManual::IDC_FORWARD)->IsWindowEnabled());
  // At the first position there is nothing to go back to. Two steps forward then lead to step 2,
  // the position that is saved below.
  dialog.SendMessage(WM_COMMAND, CChessManual::IDC_FIRST, 0);
  EXPECT_FALSE(dialog.GetDlgItem(CChessManual::IDC_BACK)->IsWindowEnabled());
  dialog.SendMessage(WM_COMMAND, CChessManual::IDC_FORWARD, 0);
  dialog.SendMessage(WM_COMMAND, CChessManual::IDC_FORWARD, 0);

  // Saving the replay position writes its two moves; a damaged file changes nothing.
  std::vector<std::u16string> errors;
  dialog.SetErrorHandler([&](const WCHAR* text) { errors.push_back(text); });
  const std::string path = linktest::PrivateRuntimeDir::Path() + "/replay.GBM";
  dialog.SaveFile(path);
  // Only the moves up to the replay position are written: two moves make 18 bytes, and the third
  // is left out.
  EXPECT_EQ(std::filesystem::file_size(path), 18u);
  // Cutting off one byte leaves a length that no whole number of moves has.
  std::filesystem::resize_file(path, 17);
  dialog.OpenFile(path);
  EXPECT_EQ(errors, std::vector<std::u16string>{u"棋谱文件长度错误，棋谱打开失败！"});
  // The length is checked before the replay is touched, so both the moves and the position stay as
  // they were.
  EXPECT_EQ(dialog.GetReplay().GetCount(), 3);
  EXPECT_EQ(dialog.GetReplay().GetStep(), 2);
  // Restores the length only; the byte that was cut off comes back as zero. The file opens again
  // with its two moves.
  std::filesystem::resize_file(path, 18);
  dialog.OpenFile(path);
  EXPECT_EQ(dialog.GetReplay().GetCount(), 2);
  EXPECT_EQ(list->GetCount(), 2);
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  Settle();
  EXPECT_FALSE(dialog.IsWindow());
  Post(WM_USER + 107);  // made again
  EXPECT_TRUE(engine->GetView().m_pChessManual->IsWindow());
  // The dialog made anew takes its moves from the game, three of them, not from the file opened
  // before.
  EXPECT_EQ(engine->GetView().m_pChessManual->GetReplay().GetCount(), 3);
}

TEST(GomokuLookon, WatchersSeeStonesAndClocksButNeverSend) {
  win32::ManualClock clock;
  win32::ClockSource* before = win32::SetClockSource(&clock);
  CGameResource::SetDataFolder("/nonexistent-gomoku-data");
  ScriptedLobby lobby;
  CGameClientApp app;
  app.SetCommandLine(lobby.CommandLine());
  ASSERT_TRUE(app.InitInstance());
  auto* engine = static_cast<CGameClientEngine*>(CDrovenEngine::GetInstance());
  lobby.SetGame(app.GetDrovenService().GetClientKernel()->GetLinkWnd());
  lobby.ServerAttribute(9, 0);
  lobby.UserEnter(7, u"Ann", 0, US_SIT);
  lobby.UserEnter(8, u"Bob", 1, US_SIT);
  // The local user 9 watches from chair 0, which is also Ann's. Being at the chair to move must
  // not make the watcher a player.
  lobby.UserEnter(9, u"Eve", 0, US_LOOKON);
  lobby.ConfigFinish();
  auto settle = [] {
    int rounds = 0;
    uitest::PumpUntil([&] { return ++rounds > 8; });
  };
  settle();
  // Taken after the connection is complete. The final check compares with it, so anything sent
  // during the game would show.
  const std::size_t sent = lobby.SocketSends().size();
  ASSERT_TRUE(engine->IsLookonMode());
  CMD_S_GameStart start{2, 0, {1, 1, 1}};
  lobby.ServerMessage(MDM_GF_GAME, SUB_S_GAME_START, Body(start));
  settle();
  EXPECT_EQ(engine->GetView().m_ChessBorad.GetSelectMode(), CChessBorad::SELECT_NONE);
  // Posted straight to the engine although the board allows no selection, so the engine itself has
  // to refuse it.
  engine->PostMessage(IDM_PLACE_CHESS, 7, 7);
  for (int i = 0; i < 4; ++i) {
    clock.Advance(1000);
    settle();
  }
  // Two seconds have run out within four ticks. A player would have sent the timeout by now, a
  // watcher only shows the zero.
  EXPECT_EQ(engine->GetLeftTime(0), 0);
  // The mover is the watcher's own chair, yet the stone must not be taken for an echo: nothing is
  // pending, so it is added.
  lobby.ServerMessage(MDM_GF_GAME, SUB_S_PLACE_CHESS, Body(CMD_S_PlaceChess{7, 7, 0, 1, {0, 2}}));
  settle();
  EXPECT_EQ(engine->GetGameLogic().GetMoveCount(), 1);
  EXPECT_EQ(lobby.SocketSends().size(), sent);
  app.ExitInstance();
  win32::SetClockSource(before);
}

TEST(PayTuition, TheFourBoundsAreCheckedInOrder) {
  CDlgPayTuition dialog;
  // The first bound broken gives the text: 1001 is over all the upper limits but reports the 1000
  // carried. 960 is over the maximum of 950, 920 would leave 80 of the 100 to be kept, and 900
  // leaves exactly 100 and passes.
  const struct {
    SCORE amount;
    const char16_t* error;
  } cases[] = {{1001, u"您输入的金额超过了您本次携带的乐豆，请重新输入。"},
               {5, u"您输入的金额小于每次最少支付金额：10，请重新输入。"},
               {960, u"您输入的金额大于每次最大可支付金额：950，请重新输入。"},
               {920, u"您身上至少保留：100，请重新输入。"},
               {900, u""}};
  dialog.SetBounds(1000, 10, 950, 100);
  for (const auto& c : cases) EXPECT_EQ(dialog.CheckAmount(c.amount), c.error) << c.amount;
  // The bounds the view gives it: only 0 passes.
  dialog.SetBounds(0, 0, 0, 0);
  EXPECT_EQ(dialog.CheckAmount(0), u"");
  // With nothing carried, even 1 is too much.
  EXPECT_NE(dialog.CheckAmount(1), u"");
}

TEST_F(GomokuTable, AFeeIsConfirmedWithTheDigestOfThePasswordOnly) {
  Start(0);
  CGameClientView& view = engine->GetView();
  CDlgPayTuition& amount = view.m_PayTuition;
  // Wide bounds are set by hand, so that only the minimum of 10 can refuse an amount in this test.
  amount.SetBounds(1000000000, 10, 1000000000, 0);
  ASSERT_TRUE(amount.Open(&view));
  EXPECT_EQ(amount.GetDlgItemText(CDlgPayTuition::IDC_TEXT), u"支付学费");
  amount.SetDlgItemText(CDlgPayTuition::IDC_AMOUNT, u"123456789");
  Settle();
  // The amount is put into words as it is typed, grouped by ten thousands: 1, 2345 and 6789.
  EXPECT_EQ(amount.GetDlgItemText(CDlgPayTuition::IDC_WORDS), u"1亿2345万6789");
  amount.SetDlgItemText(CDlgPayTuition::IDC_AMOUNT, u"5");
  amount.SendMessage(WM_COMMAND, CDlgPayTuition::IDC_OK, 0);
  Settle();
  ASSERT_TRUE(amount.IsWindow());
  EXPECT_EQ(amount.GetDlgItemText(CDlgPayTuition::IDC_ERROR), u"您输入的金额小于每次最少支付金额：10，请重新输入。");
  // A refused amount is cleared from the field and the dialog stays open for another.
  EXPECT_EQ(amount.GetDlgItemText(CDlgPayTuition::IDC_AMOUNT), u"");
  amount.SetDlgItemText(CDlgPayTuition::IDC_AMOUNT, u"50000");
  amount.SendMessage(WM_COMMAND, CDlgPayTuition::IDC_OK, 0);
  Settle();
  EXPECT_FALSE(amount.IsWindow());
  CDlgInputPassword& confirm = view.m_InputPassword;
  ASSERT_TRUE(confirm.IsWindow());
  EXPECT_EQ(confirm.GetDlgItemText(CDlgInputPassword::IDC_AMOUNT), u"支付金额： 50000 (5万)");
  // Passing the amount only opens the password dialog. The server hears nothing before that is
  // confirmed.
  EXPECT_TRUE(NewSends().empty());
  confirm.SetDlgItemText(CDlgInputPassword::IDC_PASSWORD, u"secret");
  confirm.SendMessage(WM_COMMAND, CDlgInputPassword::IDC_OK, 0);
  Settle();
  CMD_C_PayTuition pay{50000, {}};
  const char16_t digest[] = u"5EBE2294ECD0E0F08EAB7690D2A6EE69";
  // Copies 32 hex digits and the terminator, two bytes each. The record holds this digest and
  // never the password.
  std::memcpy(pay.szPassword, digest, sizeof digest);
  EXPECT_EQ(NewSends(), std::vector<std::string>{"200/8:" + Body(pay)});
  EXPECT_FALSE(confirm.IsWindow());
  // The digest, too, is cleared after sending.
  EXPECT_EQ(confirm.GetDigest()[0], 0);
  // Cancelled, nothing is sent.
  Post(IDM_PAY_AMOUNT, 7, 0);
  ASSERT_TRUE(confirm.IsWindow());
  confirm.SetDlgItemText(CDlgInputPassword::IDC_PASSWORD, u"secret");
  confirm.SendMessage(WM_COMMAND, CDlgInputPassword::IDC_CANCEL, 0);
  Settle();
  EXPECT_FALSE(confirm.IsWindow());
  // Cancelling is silent here, unlike the time running out, which sends an empty answer.
  EXPECT_TRUE(NewSends().empty());
}

TEST_F(GomokuTable, TimedFeeDialogsRunOutOnTheSteppedClock) {
  win32::ManualClock clock;
  win32::ClockSource* before = win32::SetClockSource(&clock);
  Start(0);
  CGameClientView& view = engine->GetView();
  Post(IDM_PAY_AMOUNT, 100, 0);
  // Chair 0 pays chair 1. The local player is the payer, so only the paying hint opens.
  Game(SUB_S_PAY_RESULT, Body(CMD_S_PayResult{0, 1, 100, {}}));
  CDlgInputPassword& confirm = view.m_InputPassword;
  ASSERT_TRUE(confirm.IsWindow());
  ASSERT_TRUE(view.m_PayTuitionHint.IsWindow());
  EXPECT_FALSE(view.m_GainTuitionHint.IsWindow());
  EXPECT_EQ(view.m_PayTuitionHint.GetDlgItemText(CDlgTuitionHint::IDC_TEXT), u"(Me)成功支付给(Bob)，100乐豆的指导费。");
  // The first tick shows 50, so the fiftieth would show 1 and both dialogs are still open. By 55
  // both must have closed.
  for (int second = 1; second <= 55; ++second) {
    clock.Advance(1000);
    Settle();
    if (second == 1) {
      EXPECT_EQ(confirm.GetWindowText(), u"确认信息 -- 50 秒");
    }
    if (second == 50) {
      EXPECT_TRUE(confirm.IsWindow());
      EXPECT_TRUE(view.m_PayTuitionHint.IsWindow());
    }
  }
  EXPECT_FALSE(confirm.IsWindow());
  EXPECT_FALSE(view.m_PayTuitionHint.IsWindow());
  // The time running out is reported once, with an empty body in place of amount and digest.
  EXPECT_EQ(NewSends(), std::vector<std::string>{"200/8:"});
  // The payee's code dialog gives up after 60 seconds with the empty answer.
  Game(SUB_S_ASK_PAY_CODE, Body(CMD_S_AskPayCode{{}, 300, 1}));
  ASSERT_TRUE(view.m_DlgPayCode.IsWindow());
  // Goes five seconds past the limit, so a second empty answer would be caught as well.
  for (int second = 1; second <= 65; ++second) {
    clock.Advance(1000);
    Settle();
  }
  EXPECT_FALSE(view.m_DlgPayCode.IsWindow());
  EXPECT_EQ(NewSends(), std::vector<std::string>{"200/11:"});
  win32::SetClockSource(before);
}

TEST_F(GomokuTable, ThePayeeSendsTheExtractionCodeOnceAndForgetsIt) {
  Start(0);
  CGameClientView& view = engine->GetView();
  // The last field counts the tries already used: 0 leaves two chances.
  Game(SUB_S_ASK_PAY_CODE, Body(CMD_S_AskPayCode{{}, 50000, 0}));
  CDlgPayCode& dialog = view.m_DlgPayCode;
  ASSERT_TRUE(dialog.IsWindow());
  EXPECT_EQ(dialog.GetWindowText(), u"提取指导费");
  EXPECT_EQ(dialog.GetDlgItemText(CDlgPayCode::IDC_CHANCES), u"请向对方索要提取密码，您还有2次输入机会！！");
  EXPECT_EQ(dialog.GetDlgItemText(CDlgPayCode::IDC_FEE), u"指 导 费： 50000 (5万)");
  dialog.SetDlgItemText(CDlgPayCode::IDC_CODE, u"123456");
  dialog.SendMessage(WM_COMMAND, CDlgPayCode::IDC_OK, 0);
  Settle();
  CMD_C_PayCode code{u"123456"};
  EXPECT_EQ(NewSends(), std::vector<std::string>{"200/11:" + Body(code)});
  // The extraction code must not stay in the dialog once it has been sent.
  EXPECT_EQ(dialog.GetCode()[0], 0);
  // A refused code: the dialog hides and the server's text is shown.
  Game(SUB_S_ASK_PAY_CODE, Body(CMD_S_AskPayCode{{}, 50000, 1}));
  CMD_S_FailText fail{u"提取密码错误"};
  Game(SUB_S_PAY_CODE_FAIL, Body(fail));
  // The failure hides the dialog, and the server's own text reaches the player as a note.
  EXPECT_FALSE(dialog.IsWindowVisible());
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), "提取密码错误");
  // The payer sees the code on the panel.
  Game(SUB_S_PAYER_CODE, std::string(reinterpret_cast<const char*>(u"654321"), 12));
  EXPECT_TRUE(view.m_btNewCode.IsWindowVisible());
  // The twelve bytes sent are six characters without a terminator, so the client has to end the
  // text by the message's length.
  EXPECT_EQ(view.GetPayCode(), u"654321");
  // The fee settled: the code is used up on both sides.
  Game(SUB_S_ASK_PAY_CODE, Body(CMD_S_AskPayCode{{}, 50000, 2}));
  ASSERT_TRUE(dialog.IsWindow());
  // One result settles both roles at once: it clears the code shown to the payer and closes the
  // payee's open dialog.
  Game(SUB_S_PAY_RESULT, Body(CMD_S_PayResult{0, 1, 50000, {}}));
  EXPECT_EQ(view.GetPayCode(), u"");
  EXPECT_FALSE(view.m_btNewCode.IsWindowVisible());
  EXPECT_FALSE(dialog.IsWindow());
}

TEST_F(GomokuTable, TheFrameOpensTheOptionsAndOnlyOkChangesTheBoardAndTheProfile) {
  // A fresh private folder for the settings. Left-over values from an earlier run would break the
  // first case, which expects nothing to be stored.
  const std::string config = linktest::PrivateRuntimeDir::Path() + "/option-config";
  std::filesystem::remove_all(config);
  std::filesystem::create_directories(config);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // Asked for only after the environment is set, so that the path points into the private folder.
  const std::u16string path = win32::Utf8ToUtf16(GameOptionProfile::Path());
  auto stored = [&](const char16_t* key) {
    WCHAR value[8] = {};
    // The default is empty, so an empty result means that the key was never written, as opposed to
    // a stored 0.
    GetPrivateProfileStringW(u"GameOption", key, u"", value, 8, path.c_str());
    return win32::Utf16ToUtf8(value);
  };
  // Each case starts from the state the one before left. Cancel with ticks keeps both off, OK
  // turns them on, Cancel without ticks keeps them on, OK turns them off.
  const struct {
    UINT command;
    bool tick;
    bool on;
    const char* written;
  } cases[] = {{IDCANCEL, true, false, ""}, {IDOK, true, true, "1"}, {IDCANCEL, false, true, "1"}, {IDOK, false, false, "0"}};
  for (const auto& c : cases) {
    bool hiddenSound = false;
    // Set up before the command, because the modal dialog runs inside SendMessage and control
    // comes back only after it has closed.
    uitest::OnNextModal([&](QWidget* widget) {
      CWnd* dialog = ui::AttachedWnd(widget);
      ASSERT_NE(dialog, nullptr);
      // The boxes show what is on now.
      EXPECT_EQ(dialog->IsDlgButtonChecked(CGameOption::IDC_SHOW_ID), engine->IsShowChessID() ? BST_CHECKED : BST_UNCHECKED);
      hiddenSound = !dialog->GetDlgItem(CGameOption::IDC_SOUND)->IsWindowVisible();
      dialog->CheckDlgButton(CGameOption::IDC_DOUBLE_MOUSE, c.tick ? BST_CHECKED : BST_UNCHECKED);
      dialog->CheckDlgButton(CGameOption::IDC_SHOW_ID, c.tick ? BST_CHECKED : BST_UNCHECKED);
      dialog->SendMessage(WM_COMMAND, c.command, 0);
    });
    app.GetMainWnd()->SendMessage(WM_COMMAND, IDM_DROVEN_OPTION, 0);
    // Starts as false in each round, so it also proves that the dialog was really opened.
    EXPECT_TRUE(hiddenSound);
    EXPECT_EQ(engine->IsShowChessID(), c.on);
    EXPECT_EQ(engine->IsDoubleMouse(), c.on);
    // The board keeps its own copy of the setting, which has to follow the engine's.
    EXPECT_EQ(engine->GetView().m_ChessBorad.IsShowChessID(), c.on);
    EXPECT_EQ(stored(u"DoubleMouse"), c.written);
    EXPECT_EQ(stored(u"ShowChessID"), c.written);
  }
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(GomokuTable, CtrlOOnTheBoardOpensTheOptionsDialog) {
  bool opened = false;
  uitest::OnNextModal([&](QWidget* widget) {
    CWnd* dialog = ui::AttachedWnd(widget);
    ASSERT_NE(dialog, nullptr);
    // The dialog is recognised by a control that belongs to the options.
    opened = dialog->GetDlgItem(CGameOption::IDC_SHOW_ID) != nullptr;
    // Ends the modal loop. Without it the dialog would stay open and the test would not go on.
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  QTest::keyClick(engine->GetView().GetWidget(), Qt::Key_O, Qt::ControlModifier);
  // The dialog may open only after the key click has returned, so events are pumped until it has
  // been seen.
  EXPECT_TRUE(uitest::PumpUntil([&] { return opened; }));
}

}  // namespace
