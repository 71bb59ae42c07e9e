/*
 * Plays rounds of a SlotGame against a fake host, fake sounds and made-up clip lengths. A test
 * feeds in the server's answers through OnSceneMessage and OnGameMessage, presses buttons, lets
 * time pass with Run, and then compares the game's public state with the messages and sounds the
 * fakes have recorded. The scene record has to come before a spin, since it sets the line bet step
 * and maximum, and start needs credit and a line bet. The game works on the fakes themselves, so a
 * test may change gold, clock or looking-on mode in mid-game.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SlotGame.h"

using namespace slot;

namespace {

struct Sent {
  uint16_t sub;
  std::string data;
};

// Gold is a plain setting here: SendGame books nothing, so a credit-in leaves it at 1000. The game
// has to remember by itself how much is already exchanged, which CreditInAndOut relies on.
class FakeHost : public ISlotHost {
 public:
  std::vector<Sent> sent;
  bool lookon = false;
  bool hasUser = true;
  int64_t gold = 1000;
  uint32_t now = 100000;
  bool SendGame(uint16_t sub, const void* data, uint16_t size) override {
    sent.push_back({sub, std::string(static_cast<const char*>(data ? data : ""), data ? size : 0)});
    return true;
  }
  bool IsLookonMode() override { return lookon; }
  bool GetGold(int64_t& g) override {
    g = gold;
    return hasUser;
  }
  int FramesPerSecond() override { return 30; }
  uint32_t NowMs() override { return now; }
};

class FakeSounds : public ISlotSounds {
 public:
  std::vector<std::string> played;
  bool enabled = true;
  void PlayCreditSound(int s) override { Add("credit" + std::to_string(s)); }
  void PlayDicePointsSound(uint16_t p) override { Add("points" + std::to_string(p)); }
  void PlayIconSound(int icon) override { Add("icon" + std::to_string(icon)); }
  void SetReelsRolling(bool on) override { Add(on ? "rolling" : "stopall"); }
  void PlayLineFlashSound() override { Add("line"); }
  void PlayFullBoardSound() override { Add("fullboard"); }
  void PlayLoseSound() override { Add("lose"); }
  void PlayWinSound() override { Add("win"); }
  void PlayBetPromptSound() override { Add("prompt"); }
  void PlayDiceShakeSound() override { Add("shake"); }
  void PlayRingTickSound() override { Add("tick"); }
  void PlayBonusStartSound() override { Add("bonus"); }
  void SetEnabled(bool e) override { enabled = e; }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& p : played) n += p == what;
    return n;
  }

 private:
  void Add(const std::string& s) { played.push_back(s); }
};

// Gives frames per second, frame count and loop flag. The waits in the tests depend on these:
// shaking the cup takes 30 / 24 = 1.25 s. The status font has ten frames because WholeBoards
// expects frames up to 9.
ClipConfig Frames(const std::string& name, void*) {
  if (name == "part2_dealer_shakes_dice_cup") return {24.0f, 30, false};
  if (name == "part2_dealer_open_dice_cup") return {12.0f, 8, false};
  if (name.find("_default") != std::string::npos) return {8.0f, 4, true};
  if (name == "part1_introduction") return {1.0f, 3, false};
  if (name == "part3_status_font") return {1.0f, 10, false};
  return {12.0f, 6, false};
}

class SlotGameTest : public ::testing::Test {
 protected:
  // game_ is built from the other three members, so it must stay declared after them: members are
  // initialised in declaration order and destroyed in reverse.
  SlotGameTest() : clips_(&Frames), game_(host_, sounds_, clips_) {}

  // Rounds to whole frames: 1.1 s gives 33. The clock moves after Update and by 33 ms a frame, so
  // 30 frames are 1 s of game time but 990 ms on the host's clock.
  void Run(float seconds) {
    int frames = static_cast<int>(seconds * 30.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      game_.Update(1.0f / 30.0f);
      host_.now += 33;
    }
  }
  void Scene(int32_t a = 5, int32_t b = 500) {
    CMD_S_SceneRecord r{1, 1, 1, 0, a, b};
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on without a
    // scene record.
    ASSERT_TRUE(game_.OnSceneMessage(0, &r, sizeof(r)));
  }
  void Board(const std::vector<int32_t>& board) {
    CMD_S_SpinResult r;
    std::memcpy(r.nBoard, board.data(), sizeof(r.nBoard));
    ASSERT_TRUE(game_.OnGameMessage(200, SUB_S_SPIN_RESULT, &r, sizeof(r)));
  }
  // Credit in, one step of line bet, start.
  void Spin() {
    if (game_.credit == 0) game_.OnButtonClick(BTN_CREDIT_IN);
    if (game_.lineBet == 0) game_.OnButtonClick(BTN_STOP5);
    game_.OnButtonClick(BTN_START);
  }
  std::vector<uint16_t> Subs() const {
    std::vector<uint16_t> subs;
    for (const Sent& s : host_.sent) subs.push_back(s.sub);
    return subs;
  }
  std::size_t CountSub(uint16_t sub) const {
    std::size_t n = 0;
    for (const Sent& s : host_.sent) n += s.sub == sub;
    return n;
  }
  template <typename T>
  T Last(uint16_t sub) const {
    // Later matches overwrite earlier ones. Without a message of that sub id and exact size the
    // result stays zero, so a non-zero field also shows that the message was sent.
    T value{};
    for (const Sent& s : host_.sent)
      if (s.sub == sub && s.data.size() == sizeof(T)) std::memcpy(&value, s.data.data(), sizeof(T));
    return value;
  }

  FakeHost host_;
  FakeSounds sounds_;
  ClipSet clips_;
  SlotGame game_;
};

// Cells run row by row, five to a row, so cell = row x 5 + column. No icon stands here more than
// twice.
const std::vector<int32_t> kLosing = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6};
// Three emblems and a spear on the middle line: four spears and one bonus game.
const std::vector<int32_t> kBonusBoard = {1, 2, 3, 4, 5, 8, 8, 8, 1, 2, 6, 7, 4, 2, 5};
// Four emblems and an axe: five axes, two bonus games.
const std::vector<int32_t> kAxes = {1, 2, 3, 4, 5, 8, 8, 8, 8, 0, 6, 7, 4, 2, 5};
const std::vector<int32_t> kSpears = {1, 2, 3, 4, 5, 1, 1, 1, 6, 7, 6, 7, 4, 2, 5};  // three spears

TEST_F(SlotGameTest, SceneRecordAndLineBets) {
  CMD_S_SceneRecord bad{2, 1, 1, 0, 5, 500};
  EXPECT_FALSE(game_.OnSceneMessage(0, &bad, sizeof(bad)));
  EXPECT_FALSE(game_.OnSceneMessage(1, &bad, sizeof(bad)));
  // A step of 0 brings in 5 and 500 together: the 300 is dropped along with it.
  CMD_S_SceneRecord zeroA{1, 1, 1, 0, 0, 300};
  ASSERT_TRUE(game_.OnSceneMessage(100, &zeroA, sizeof(zeroA)));
  EXPECT_EQ(game_.stepA, 5);
  EXPECT_EQ(game_.maxB, 500);

  // The bet is per line and nine lines are played: 5 x 9 = 45, so 44 is one short.
  host_.gold = 44;
  game_.OnButtonClick(BTN_CREDIT_IN);
  EXPECT_EQ(game_.credit, 44);
  EXPECT_FALSE(game_.buttons.IsEnabled(BTN_STOP5));  // not enough for nine lines of 5
  game_.Press(BTN_STOP5);
  EXPECT_EQ(game_.lineBet, 0);
  EXPECT_EQ(game_.tipFlags, 0x004);
  host_.gold = 45;
  game_.OnButtonClick(BTN_CREDIT_IN);  // takes the one more
  EXPECT_EQ(game_.credit, 45);
  EXPECT_TRUE(game_.buttons.IsEnabled(BTN_STOP5));
  game_.OnButtonClick(BTN_STOP5);
  EXPECT_EQ(game_.lineBet, 5);

  host_.gold = 1000000;
  game_.OnButtonClick(BTN_CREDIT_IN);
  // The line bet is 5 already, so click 1 gives 10, click 99 gives 5 + 99 x 5 = 500, and click 100
  // goes past the maximum and wraps to 5. The credit covers even the top bet of 500 x 9 = 4500.
  std::vector<int64_t> bets;
  for (int i = 0; i < 100; ++i) {
    game_.OnButtonClick(BTN_STOP5);
    bets.push_back(game_.lineBet);
  }
  EXPECT_EQ(bets[0], 10);
  EXPECT_EQ(bets[98], 500);
  EXPECT_EQ(bets[99], 5);
  game_.OnButtonClick(BTN_MAX_BET);
  EXPECT_EQ(game_.lineBet, 500);
  EXPECT_FALSE(game_.buttons.IsEnabled(BTN_MAX_BET));
}

TEST_F(SlotGameTest, CreditInAndOut) {
  Scene();
  game_.OnButtonClick(BTN_CREDIT_IN);
  EXPECT_EQ(game_.credit, 1000);
  game_.OnButtonClick(BTN_CREDIT_IN);  // all gold is exchanged
  EXPECT_EQ(game_.credit, 1000);
  EXPECT_EQ(Subs(), (std::vector<uint16_t>{SUB_C_CREDIT_IN}));
  game_.OnButtonClick(BTN_CREDIT_OUT);
  EXPECT_EQ(game_.credit, 0);
  EXPECT_EQ(game_.exchanged, 0);
  game_.OnButtonClick(BTN_CREDIT_OUT);  // nothing to give back
  EXPECT_EQ(Subs(), (std::vector<uint16_t>{SUB_C_CREDIT_IN, SUB_C_CREDIT_OUT}));

  // A ratio part of 0 from the server exchanges nothing (no division by zero).
  CMD_S_SceneRecord zero{1, 0, 1, 0, 5, 500};
  ASSERT_TRUE(game_.OnSceneMessage(0, &zero, sizeof(zero)));
  game_.OnButtonClick(BTN_CREDIT_IN);
  EXPECT_EQ(game_.credit, 0);
  // Looking on, nothing of the money moves.
  Scene();
  host_.lookon = true;
  game_.OnButtonClick(BTN_CREDIT_IN);
  EXPECT_EQ(game_.credit, 0);
  EXPECT_EQ(game_.exchanged, 0);
}

TEST_F(SlotGameTest, InactiveWindowIgnoresClicksUnlessAutoPlay) {
  Scene();
  game_.windowInactive = true;
  game_.OnButtonClick(BTN_CREDIT_IN);
  game_.OnSpaceKey();
  EXPECT_EQ(game_.credit, 0);
  game_.windowInactive = false;
  game_.OnButtonClick(BTN_CREDIT_IN);
  game_.OnButtonClick(BTN_STOP5);
  game_.OnButtonClick(BTN_AUTO);  // presses start
  EXPECT_EQ(Subs().back(), SUB_C_SPIN);
  game_.windowInactive = true;
  Board(kLosing);
  Run(8.0f);  // the reels stop, the ready state presses start again
  EXPECT_EQ(CountSub(SUB_C_SPIN), 2u);
}

TEST_F(SlotGameTest, LosingSpinStopsReelByReel) {
  Scene();
  Spin();
  EXPECT_EQ(game_.credit, 955);
  // The braces copy the field. The wire records are packed without padding, and EXPECT_EQ takes
  // its arguments by reference, which cannot bind to a packed field.
  EXPECT_EQ(int64_t{Last<CMD_C_Spin>(SUB_C_SPIN).lTotalBet}, 45);
  EXPECT_FALSE(game_.buttons.IsEnabled(BTN_START));
  Board(kLosing);
  EXPECT_TRUE(game_.buttons.IsVisible(BTN_ALL_STOP));
  EXPECT_EQ(game_.tipFlags, 0x018);
  Run(1.55f);
  EXPECT_TRUE(game_.reelStopped[0]);
  EXPECT_FALSE(game_.reelStopped[1]);
  game_.OnButtonClick(BTN_STOP4);  // reel 4 by hand: its column shows at once
  EXPECT_TRUE(game_.reelStopped[3]);
  // Reel 4 is column 3, so its cells are 3, 8 and 13.
  EXPECT_EQ(game_.display[3], kLosing[3]);
  EXPECT_EQ(game_.display[13], kLosing[13]);
  Run(1.5f);
  EXPECT_TRUE(game_.reelStopped[1]);  // the automatic stops go on with reel 2
  EXPECT_FALSE(game_.reelStopped[2]);
  Run(3.5f);
  EXPECT_EQ(sounds_.Count("stopall"), 1);
  EXPECT_TRUE(game_.buttons.IsLive(BTN_START));
  EXPECT_EQ(game_.win, 0);
  // Start within 500 ms of the stop is ignored.
  game_.OnButtonClick(BTN_START);
  EXPECT_EQ(CountSub(SUB_C_SPIN), 1u);
  // Only the host's clock is moved, with no Update: the 500 ms lock goes by NowMs, not by frames.
  host_.now += 600;
  game_.OnButtonClick(BTN_START);
  EXPECT_EQ(CountSub(SUB_C_SPIN), 2u);
}

// The prize is in win as soon as the reels stand. Showing a line for half a second just takes its
// record out of wins and must not add the 15 again; collecting then moves it to credit.
TEST_F(SlotGameTest, WinningSpinPaysEachLineOnceAndCollects) {
  Scene();
  Spin();
  Board(kSpears);  // three spears on line 0 and nothing else: 3 x 5
  game_.OnButtonClick(BTN_ALL_STOP);
  EXPECT_TRUE(game_.AllReelsStopped());
  EXPECT_EQ(game_.win, 15);
  EXPECT_EQ(game_.tipFlags, 0x020);
  Run(0.6f);
  EXPECT_EQ(game_.win, 15);
  EXPECT_TRUE(game_.wins.empty());
  Run(3.0f);  // the final pause ends the spin: the prompt
  EXPECT_EQ(game_.tipFlags, 0x041);
  EXPECT_TRUE(game_.buttons.IsLive(BTN_SCORE));
  // The stop buttons change meaning with the state: STOP5 raises the line bet before a spin, at
  // this prompt STOP2, STOP3 and STOP4 choose half double, double and full double, and in the dice
  // phase STOP2 guesses small.
  EXPECT_TRUE(game_.buttons.IsLive(BTN_STOP4));
  game_.OnSpaceKey();  // collect
  EXPECT_EQ(Subs().back(), SUB_C_COLLECT);
  Run(1.0f);
  EXPECT_EQ(game_.credit, 955 + 15);
  EXPECT_EQ(game_.win, 0);
  EXPECT_TRUE(game_.buttons.IsLive(BTN_START));
}

TEST_F(SlotGameTest, WholeBoards) {
  struct Case {
    int32_t icon;
    std::vector<int32_t> board;
    bool sendsKind;
    int titleFrame;
    float finalWait;
  } cases[] = {
      {7, std::vector<int32_t>(15, 7), true, -1, 15.0f},
      {0, std::vector<int32_t>(15, 0), true, 0, 3.0f},
      {10, {0, 1, 2, 0, 1, 0, 1, 2, 0, 1, 0, 1, 2, 0, 1}, false, 7, 3.0f},
      {9, {3, 4, 5, 3, 4, 3, 4, 5, 3, 4, 3, 4, 5, 3, 4}, false, 9, 3.0f},
  };
  for (const Case& c : cases) {
    FakeHost host;
    FakeSounds sounds;
    ClipSet clips(&Frames);
    SlotGame game(host, sounds, clips);
    CMD_S_SceneRecord r{1, 1, 1, 0, 5, 500};
    game.OnSceneMessage(0, &r, sizeof(r));
    host.gold = 100000;
    game.OnButtonClick(BTN_CREDIT_IN);
    game.OnButtonClick(BTN_STOP5);
    game.OnButtonClick(BTN_START);
    CMD_S_SpinResult board;
    std::memcpy(board.nBoard, c.board.data(), 60);
    ASSERT_TRUE(game.OnGameMessage(200, SUB_S_SPIN_RESULT, &board, sizeof(board)));
    if (c.titleFrame >= 0) {
      EXPECT_EQ(clips["part3_status_font"].GetFrame(), c.titleFrame) << c.icon;
    }
    game.OnButtonClick(BTN_ALL_STOP);
    bool sentKind = false;
    for (const Sent& s : host.sent) sentKind = sentKind || s.sub == SUB_C_BOARD_KIND;
    EXPECT_EQ(sentKind, c.sendsKind) << c.icon;
    // Counted now, because showing removes the records. A one-icon board has ten (the whole board
    // and nine lines), so 5 s of showing; a mixed one has a single record, 0.5 s. The loops stop
    // about 0.2 s before and 0.2 s after the prompt is due: for the mixed boards at 3.3 s and 3.7
    // s around 3.5 s.
    std::size_t records = game.wins.size();
    float show = 0.5f * static_cast<float>(records);
    for (int i = 0; i < static_cast<int>((show + c.finalWait - 0.2f) * 30); ++i) game.Update(1.0f / 30);
    EXPECT_NE(game.tipFlags, 0x041) << c.icon;  // still waiting
    for (int i = 0; i < 12; ++i) game.Update(1.0f / 30);
    EXPECT_EQ(game.tipFlags, 0x041) << c.icon;
    std::vector<LineWin> expected;
    EvaluateBoard(c.board.data(), 5, expected);
    EXPECT_EQ(game.win, TotalPrize(expected)) << c.icon;
    if (c.icon == 7) {
      EXPECT_EQ(sounds.Count("fullboard"), 1);
    }
  }
}

// Sets credit, bet and win directly instead of playing a spin. Half of 101 is 50 in whole numbers;
// the other 51 go to credit at once, and the pair pays four times the stake: 1051 + 200 = 1251.
TEST_F(SlotGameTest, HalfDoubleAndARightGuessOnAPair) {
  Scene();
  game_.credit = 1000;
  game_.lineBet = 5;
  game_.win = 101;
  game_.SetTips(0x041);
  game_.buttons.Enable(BTN_STOP2);
  game_.OnButtonClick(BTN_STOP2);  // half double
  EXPECT_EQ(game_.stake, 50);
  EXPECT_EQ(game_.credit, 1051);
  EXPECT_EQ(game_.win, 0);
  Run(1.1f);
  EXPECT_EQ(game_.phase, kPhaseDice);
  Run(1.0f);  // faded in: the dealer shakes (30 frames at 24 fps)
  EXPECT_EQ(game_.diceState, 0);
  Run(1.5f);
  ASSERT_EQ(game_.diceState, 1);
  EXPECT_EQ(sounds_.Count("prompt"), 1);
  game_.OnButtonClick(BTN_STOP2);  // guess small
  CMD_C_DiceGuess g = Last<CMD_C_DiceGuess>(SUB_C_DICE_GUESS);
  EXPECT_EQ(g.nStakeKind, 0);
  EXPECT_EQ(g.nGuess, kGuessSmall);
  EXPECT_EQ(int64_t{g.lStake}, 50);
  // The low byte is the first die, the high byte the second, both counted from 0, so 5 is the
  // highest face.
  CMD_S_Dice bad{0x0600};
  EXPECT_FALSE(game_.OnGameMessage(200, SUB_S_DICE, &bad, sizeof(bad)));  // a die of 7
  CMD_S_Dice dice{0x0000};  // a pair of ones
  ASSERT_TRUE(game_.OnGameMessage(200, SUB_S_DICE, &dice, sizeof(dice)));
  Run(1.0f);
  EXPECT_EQ(game_.diceState, 3);
  EXPECT_EQ(game_.win, 200);
  EXPECT_EQ(game_.stake, 0);
  EXPECT_EQ(sounds_.Count("points0"), 1);
  Run(1.0f);  // the dealer's anger ends: double again or collect
  EXPECT_TRUE(game_.ChoiceOpen());
  EXPECT_TRUE(game_.buttons.IsLive(BTN_SCORE));
  // The 30 s time-out was stopped with the guess: the win stays.
  Run(40.0f);
  EXPECT_EQ(game_.phase, kPhaseDice);
  EXPECT_EQ(game_.win, 200);
  game_.OnButtonClick(BTN_SCORE);
  Run(1.5f);
  EXPECT_EQ(game_.phase, kPhaseReels);
  EXPECT_EQ(game_.credit, 1251);
}

TEST_F(SlotGameTest, AWrongGuessLosesAndFadesBack) {
  Scene();
  game_.credit = 1000;
  game_.lineBet = 5;
  game_.win = 100;
  game_.SetTips(0x041);
  game_.buttons.Enable(BTN_STOP3);
  // Double stakes the whole win, so nothing of it reaches credit, and a wrong guess costs the 100
  // but none of the 1000.
  game_.OnButtonClick(BTN_STOP3);  // double: the whole win at stake
  EXPECT_EQ(game_.stake, 100);
  EXPECT_EQ(game_.credit, 1000);
  Run(3.5f);
  ASSERT_EQ(game_.diceState, 1);
  game_.OnButtonClick(BTN_STOP2);  // small
  CMD_S_Dice dice{0x0303};         // 4 + 4: big
  ASSERT_TRUE(game_.OnGameMessage(200, SUB_S_DICE, &dice, sizeof(dice)));
  Run(1.0f);
  EXPECT_EQ(game_.diceState, 3);
  EXPECT_EQ(game_.win, 0);
  EXPECT_EQ(game_.history[game_.historyFirst], kGuessBig);
  EXPECT_EQ(sounds_.Count("lose"), 1);
  Run(3.0f);
  EXPECT_EQ(game_.phase, kPhaseReels);
  EXPECT_TRUE(game_.buttons.IsLive(BTN_START));
  EXPECT_EQ(game_.credit, 1000);
}

// Full double matches the win from credit: 80 + 80 = 160 at stake, 1000 - 80 = 920 left. A
// time-out is no loss, the stake is collected as it stands: 920 + 160 = 1080.
TEST_F(SlotGameTest, ThirtySecondsWithoutAGuessCollectTheStake) {
  Scene();
  game_.credit = 1000;
  game_.lineBet = 5;
  game_.win = 80;
  game_.SetTips(0x041);
  game_.buttons.Enable(BTN_STOP4);
  game_.OnButtonClick(BTN_STOP4);  // full double
  EXPECT_EQ(game_.stake, 160);
  EXPECT_EQ(game_.credit, 920);
  Run(3.5f);
  ASSERT_EQ(game_.diceState, 1);
  Run(29.0f);
  EXPECT_EQ(game_.phase, kPhaseDice);
  Run(1.5f);
  EXPECT_EQ(game_.phase, kPhaseReels);
  EXPECT_EQ(Subs().back(), SUB_C_COLLECT);
  Run(1.1f);
  EXPECT_EQ(game_.credit, 1080);
  EXPECT_EQ(game_.phaseColour[0], 0xFFFFFFFFu);
}

// The ring has 15 slots but holds 14 throws: equal indexes mean empty, so one slot stays free. The
// values pushed run 0, 1, 2, 0 and so on; the fifteenth push drops the first 0, which leaves 1 in
// front and 2 at the end.
TEST_F(SlotGameTest, HistoryKeepsFourteen) {
  for (int i = 0; i < 15; ++i) game_.PushDiceHistory(i % 3);
  std::vector<int32_t> shown;
  for (int i = game_.historyFirst; i != game_.historyNext; i = (i + 1) % 15) shown.push_back(game_.history[i]);
  ASSERT_EQ(shown.size(), 14u);
  EXPECT_EQ(shown.front(), 1);  // the first throw is gone
  EXPECT_EQ(shown.back(), 2);
}

// Four emblems and an axe pay as five axes, 20 x 5 = 100, and grant two bonus games. The server
// answers a request with one ring result. A game is used up when the ring stops on an emblem
// corner, not by the result itself, so one bonus game can pay several times.
TEST_F(SlotGameTest, BonusRoundToItsLastEmblemCorner) {
  Scene();
  Spin();
  Board(kAxes);  // two bonus games, five axes
  EXPECT_EQ(game_.bonusGames, 2);
  game_.OnButtonClick(BTN_ALL_STOP);
  Run(0.5f + 3.0f + 0.1f);  // line show, final pause: the bonus transition starts
  Run(2.6f);
  EXPECT_EQ(game_.phase, kPhaseBonus);
  Run(0.5f);
  CMD_C_BonusRequest request = Last<CMD_C_BonusRequest>(SUB_C_BONUS_REQUEST);
  EXPECT_EQ(request.nGamesLeft, 2);
  EXPECT_EQ(int64_t{request.lTotalBet}, 45);
  EXPECT_EQ(Last<CMD_C_BoardKind>(SUB_C_BOARD_KIND).nKind, -1);
  const int64_t lineWin = 20 * 5;
  EXPECT_EQ(game_.win, lineWin);

  // Four motto flags on the flag cell: 4 x 100 + 500.
  CMD_S_BonusGame flags{{6, 6, 6, 6}, 6};
  CMD_S_BonusGame badRing{{6, 6, 6, 6}, 9};
  EXPECT_FALSE(game_.OnGameMessage(200, SUB_S_BONUS_GAME, &badRing, sizeof(badRing)));
  ASSERT_TRUE(game_.OnGameMessage(200, SUB_S_BONUS_GAME, &flags, sizeof(flags)));
  EXPECT_EQ(game_.bonusPrize, 900);
  EXPECT_EQ(game_.ringTarget, FindRingTarget(0, 6));
  // Taken while the ring still runs: when it stops with games left, the game asks for the next
  // result by itself.
  std::size_t requests = CountSub(SUB_C_BONUS_REQUEST);
  Run(0.55f);
  EXPECT_EQ(game_.ringPosition, 1);  // the first step waits 0.5 s
  Run(12.0f);
  EXPECT_EQ(game_.ringPosition, game_.ringTarget);
  // A bonus prize multiplies the total bet, not the line bet: 900 x 45 = 40500 on top of the 100
  // from the line.
  EXPECT_EQ(game_.win, lineWin + 900 * 45);
  EXPECT_EQ(game_.bonusGames, 2);  // no corner: no game used
  EXPECT_EQ(CountSub(SUB_C_BONUS_REQUEST), requests + 1);

  // No match on a hall cell, then two emblem corners.
  CMD_S_BonusGame hall{{1, 2, 3, 0}, 7};
  ASSERT_TRUE(game_.OnGameMessage(200, SUB_S_BONUS_GAME, &hall, sizeof(hall)));
  Run(12.0f);
  EXPECT_EQ(game_.bonusGames, 2);
  CMD_S_BonusGame corner{{1, 2, 3, 0}, 8};
  ASSERT_TRUE(game_.OnGameMessage(200, SUB_S_BONUS_GAME, &corner, sizeof(corner)));
  Run(12.0f);
  EXPECT_EQ(game_.bonusGames, 1);
  ASSERT_TRUE(game_.OnGameMessage(200, SUB_S_BONUS_GAME, &corner, sizeof(corner)));
  Run(12.0f);
  EXPECT_EQ(game_.bonusGames, 0);
  // The flags, the hall and the first corner were each followed by a request; the second corner
  // used the last game, so none followed it.
  EXPECT_EQ(CountSub(SUB_C_BONUS_REQUEST), requests + 3);
  EXPECT_TRUE(game_.ChoiceOpen());
  EXPECT_TRUE(game_.buttons.IsLive(BTN_SCORE));
  game_.OnButtonClick(BTN_SCORE);
  Run(1.1f);
  EXPECT_EQ(game_.phase, kPhaseReels);
  EXPECT_EQ(game_.credit, 955 + lineWin + 900 * 45);
}

TEST_F(SlotGameTest, BoardsWithUnknownIconsAreRefused) {
  Scene();
  Spin();
  std::vector<int32_t> bad = kLosing;
  // Icons end at 8, the emblem, so 9 is the first value out of range. One such cell has the whole
  // board refused.
  bad[4] = 9;
  CMD_S_SpinResult r;
  std::memcpy(r.nBoard, bad.data(), 60);
  EXPECT_FALSE(game_.OnGameMessage(200, SUB_S_SPIN_RESULT, &r, sizeof(r)));
  EXPECT_FALSE(game_.OnGameMessage(200, SUB_S_SPIN_RESULT, &r, 59));
  EXPECT_FALSE(game_.OnGameMessage(201, SUB_S_SPIN_RESULT, &r, 60));
  EXPECT_FALSE(game_.buttons.IsVisible(BTN_ALL_STOP));
}

TEST(ReelStripTest, PiecesAndWrap) {
  ReelStrip s;
  // Pieces can fill two entries, so the array needs room for both: at offset 0 the window is made
  // of two parts of the picture, at 469.5 of one.
  ReelStrip::Piece p[2];
  ASSERT_EQ(s.Pieces(p), 2);
  EXPECT_FLOAT_EQ(p[1].height, 467.0f);
  s.Start();
  s.Update(0.0f);
  for (int i = 0; i < 6; ++i) s.Update(0.05f);
  EXPECT_FLOAT_EQ(s.GetOffset(), 6 * 78.25f);  // 469.5: one piece
  ASSERT_EQ(s.Pieces(p), 1);
  EXPECT_FLOAT_EQ(p[0].srcY, 1409.0f - 469.5f);
  // 18 x 78.25 = 1408.5, half a pixel short of the 1409 used for srcY, and that already counts as
  // a full turn.
  for (int i = 0; i < 12; ++i) s.Update(0.05f);
  EXPECT_FLOAT_EQ(s.GetOffset(), 0.0f);  // wraps after 18 steps
}

}  // namespace
