/*
 * Drives the shark table without a clock: the tests call the timer and message handlers directly
 * and read what the table sent and which scores it wrote from a recording table. The fixture seats
 * three players with short phases, so a round is a known number of beats. Expected results are
 * worked out from the cell the table reports, not from a fixed draw, so the tests do not depend on
 * what a seed yields. The phase lengths and the seed are static and outlive a test, so each setup
 * sets the lengths it counts on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "CGameLogic.h"
#include "CTableFrameSink.h"
#include "RecordingTable.h"

namespace {

struct SharkTable : ::testing::Test {
  moduletest::RecordingTable table{3, GAME_PLAYER};
  CTableFrameSink sink;

  // The script and the seed must be set before anyone sits, because the first sitter seeds the
  // random source and starts a free phase with the length then in force.
  void SetUp() override {
    CTableFrameSink::SetScript(2, 3, 2);
    CTableFrameSink::SetSeed(7);
    ASSERT_TRUE(sink.InitializeSink(&table));
    for (WORD c = 0; c < 3; ++c) sink.OnActionUserSitDown(c, &table.users[c], false);
  }
  // Timer 1 is the table's beat; any other number would be turned away and no phase would move.
  void Beats(int n) {
    for (int i = 0; i < n; ++i) sink.OnTimerMessage(1, 0);
  }
  template <typename Record>
  bool Send(WORD chair, WORD sub, const Record& r) {
    return sink.OnGameMessage(sub, const_cast<Record*>(&r), sizeof r, &table.users[chair]);
  }
  // Returns the game messages with this number in the order they were sent. The main command is
  // compared too, so that scene messages, sent under MDM_GF_FRAME, are never counted.
  std::vector<moduletest::RecordingTable::Sent> Of(WORD sub) const {
    std::vector<moduletest::RecordingTable::Sent> out;
    for (const auto& s : table.sent)
      if (s.sub == sub && s.main == MDM_GF_GAME) out.push_back(s);
    return out;
  }
  // EXPECT is used because ASSERT cannot return from a function that gives back a value. It is
  // static so that tests outside the fixture can use it.
  template <typename Record>
  static Record As(const moduletest::RecordingTable::Sent& s) {
    Record r;
    EXPECT_EQ(s.data.size(), sizeof r);
    std::memcpy(&r, s.data.data(), sizeof r);
    return r;
  }
};

TEST_F(SharkTable, RoundFromFreeToSettlement) {
  ASSERT_EQ(Of(SUB_S_GAME_FREE).size(), 1u);  // the first sitter starts the table
  Beats(2);
  ASSERT_EQ(sink.GetStatus(), GAME_SCENE_BET);
  auto starts = Of(SUB_S_GAME_START);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(+As<CMD_S_GameStart>(starts[0]).lUserLimit, 100000);
  EXPECT_EQ(+As<CMD_S_GameStart>(starts[0]).cbBetSeconds, 3);

  // An accepted bet goes to everyone as it is on the wire.
  ASSERT_TRUE(Send(1, SUB_C_PLACE_BET, CMD_C_PlaceBet{3, 1000}));
  auto placed = Of(SUB_S_PLACE_BET);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].chair, INVALID_CHAIR);
  // Chair 1 as 01 00, low byte first, then area 3, then 1000 (0x3e8) as eight bytes, then a last
  // zero byte: twelve in all, with no padding between the fields.
  const std::vector<BYTE> wire = {0x01, 0x00, 0x03, 0xe8, 0x03, 0, 0, 0, 0, 0, 0, 0x00};
  EXPECT_EQ(placed[0].data, wire);

  // Refused: over the score, bad areas, nothing at all; a wrong size is an error.
  ASSERT_TRUE(Send(1, SUB_C_PLACE_BET, CMD_C_PlaceBet{3, 99001}));
  // Areas run from 1 to 11, so 0 and 12 are the nearest values outside.
  ASSERT_TRUE(Send(1, SUB_C_PLACE_BET, CMD_C_PlaceBet{0, 1000}));
  ASSERT_TRUE(Send(1, SUB_C_PLACE_BET, CMD_C_PlaceBet{12, 1000}));
  ASSERT_TRUE(Send(1, SUB_C_PLACE_BET, CMD_C_PlaceBet{4, -1000}));
  BYTE shortBet[8] = {};
  EXPECT_FALSE(sink.OnGameMessage(SUB_C_PLACE_BET, shortBet, sizeof shortBet, &table.users[1]));
  // Still only the first bet. The 99001 failed by one, since 1000 of the 100000 was already
  // staked.
  EXPECT_EQ(Of(SUB_S_PLACE_BET).size(), 1u);

  ASSERT_TRUE(Send(2, SUB_C_PLACE_BET, CMD_C_PlaceBet{1, 2000}));
  CMD_C_RepeatBets repeat{};
  // Chair 0 has not bet in this round, which a repeat requires.
  repeat.lAmount[10] = 5000;  // area 11
  ASSERT_TRUE(Send(0, SUB_C_REPEAT_BETS, repeat));
  ASSERT_EQ(Of(SUB_S_REPEAT_BETS).size(), 1u);

  Beats(3);
  ASSERT_EQ(sink.GetStatus(), GAME_SCENE_END);
  auto ends = Of(SUB_S_GAME_END);
  ASSERT_EQ(ends.size(), 3u);
  const CMD_S_GameEnd end1 = As<CMD_S_GameEnd>(ends[1]);
  EXPECT_EQ(+end1.cbResultKind, CGameLogic::CellKind(end1.cbFinalCell));
  // Whole laps drop out of the remainder, so the run must end on the final cell wherever it
  // started.
  EXPECT_EQ((end1.cbStartCell + end1.cbRunLength) % RING_CELLS, +end1.cbFinalCell);
  // Index 2 is area 3 in this record.
  EXPECT_EQ(+end1.lOwnBets[2], 1000);

  SCORE expected[3], sum = 0;
  // Area and amount for each chair, as bet above. Settling them again with the reported kind must
  // give what the table sent and wrote.
  const SCORE bets[3][2] = {{11, 5000}, {3, 1000}, {1, 2000}};
  for (int c = 0; c < 3; ++c) {
    SCORE b[AREA_SLOTS] = {};
    b[bets[c][0]] = bets[c][1];
    expected[c] = CGameLogic::PlayerResult(end1.cbResultKind, b);
    sum += expected[c];
    EXPECT_EQ(+As<CMD_S_GameEnd>(ends[c]).lOwnResult, expected[c]) << c;
    // What the client shows is what the server wrote.
    ASSERT_TRUE(table.scores.count(c));
    // EndBetting writes no score for a result of 0, so finding an entry also shows that the chair
    // won or lost something.
    EXPECT_EQ(table.scores[c].lScore, expected[c]);
  }
  // The house banks here and takes exactly the opposite of the three results together.
  EXPECT_EQ(+end1.lBankerResult, -sum);
  auto records = Of(SUB_S_GAME_RECORD);
  ASSERT_EQ(records.size(), 1u);
  const CMD_S_GameRecord record = As<CMD_S_GameRecord>(records[0]);
  EXPECT_EQ(+record.cbHistory[0], 100 + end1.cbResultKind);
  // Used entries are 100 or more, so a smaller one ends the list after the first round.
  EXPECT_LT(+record.cbHistory[1], 100);

  Beats(2);
  EXPECT_EQ(sink.GetStatus(), GAME_SCENE_FREE);
  EXPECT_EQ(Of(SUB_S_GAME_FREE).size(), 2u);
}

TEST_F(SharkTable, BankerQueueAndSeat) {
  BYTE none[1] = {};
  // The message has no body; the array only supplies a valid pointer.
  ASSERT_TRUE(sink.OnGameMessage(SUB_C_APPLY_BANKER, none, 0, &table.users[1]));
  ASSERT_TRUE(sink.OnGameMessage(SUB_C_APPLY_BANKER, none, 0, &table.users[1]));  // once only
  ASSERT_EQ(Of(SUB_S_APPLY_BANKER).size(), 1u);
  // The free phase under way has already looked at the queue, so the applicant waits seven beats
  // for the next one.
  Beats(2 + 3 + 2);  // a round later the seat is taken at the free phase
  auto changes = Of(SUB_S_CHANGE_BANKER);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(+As<CMD_S_ChangeBanker>(changes[0]).wBankerChair, 1);
  Beats(2);
  // The banker does not bet; a player's bet is held to what the banker can pay.
  ASSERT_TRUE(Send(1, SUB_C_PLACE_BET, CMD_C_PlaceBet{2, 1000}));
  ASSERT_TRUE(Send(0, SUB_C_PLACE_BET, CMD_C_PlaceBet{1, 5000}));   // 24 x 5000 > 100000
  // With no bets down, the banker's 100000 divided by 24 allows 4166, so 4000 fits where 5000 did
  // not.
  ASSERT_TRUE(Send(0, SUB_C_PLACE_BET, CMD_C_PlaceBet{1, 4000}));
  auto placed = Of(SUB_S_PLACE_BET);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(+As<CMD_S_PlaceBet>(placed[0]).lAmount, 4000);
  // Giving up during a round leaves after it.
  ASSERT_TRUE(sink.OnGameMessage(SUB_C_CANCEL_BANKER, none, 0, &table.users[1]));
  // The count stays at one, as the banker keeps the seat until the bets against him are settled.
  EXPECT_EQ(Of(SUB_S_CHANGE_BANKER).size(), 1u);
  // Three beats end the betting and two the result; the free phase then gives the seat to the
  // house, as nobody is waiting.
  Beats(3 + 2);
  changes = Of(SUB_S_CHANGE_BANKER);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(+As<CMD_S_ChangeBanker>(changes[1]).wBankerChair, NO_BANKER);
}

TEST_F(SharkTable, AdminRequestsNeedMasterRights) {
  CMD_C_AdminRequest request{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  // The request is well formed, so the handler returns true, and only the missing answer shows the
  // refusal.
  ASSERT_TRUE(Send(0, SUB_C_ADMIN_REQUEST, request));
  EXPECT_TRUE(Of(SUB_S_ADMIN_RESULT).empty());
}

TEST_F(SharkTable, ScenesBySizeAndStatus) {
  sink.OnEventSendGameScene(0, &table.users[0], 0, false);
  ASSERT_EQ(table.sent.back().main, MDM_GF_FRAME);
  EXPECT_EQ(table.sent.back().data.size(), sizeof(CMD_S_StatusFree));
  Beats(2);
  ASSERT_TRUE(Send(0, SUB_C_PLACE_BET, CMD_C_PlaceBet{5, 3000}));
  sink.OnEventSendGameScene(0, &table.users[0], 0, false);
  const CMD_S_StatusPlay play = As<CMD_S_StatusPlay>(table.sent.back());
  EXPECT_EQ(+play.cbStatus, GAME_SCENE_BET);
  EXPECT_EQ(+play.lOwnBets[5], 3000);
  EXPECT_EQ(+play.lAllBets[5], 3000);
  EXPECT_EQ(+play.cbSecondsLeft, 3);
  // A bettor who stands up in the betting phase takes his bets with him.
  sink.OnActionUserStandUp(0, &table.users[0], false);
  // Chair 1 asks, since chair 0 is now empty; the table runs on with the two who remain.
  sink.OnEventSendGameScene(1, &table.users[1], 0, false);
  EXPECT_EQ(+As<CMD_S_StatusPlay>(table.sent.back()).lAllBets[5], 0);
}

// A player who joins in the result phase sees the round just settled, whoever sits on
// chair 0, round after round.
TEST(SharkTableResult, TheResultSnapshotShowsTheRoundJustSettled) {
  // Chair 1 is seated in both runs and is the one observed, so the snapshot must not lean on what
  // chair 0 holds.
  for (const bool chairZero : {true, false}) {
    SCOPED_TRACE(chairZero ? "chair 0 seated" : "chair 0 empty");
    // With one second to each phase, every beat moves the table on, and three beats make a round.
    CTableFrameSink::SetScript(1, 1, 1);
    CTableFrameSink::SetSeed(5);
    moduletest::RecordingTable table{3, GAME_PLAYER};
    CTableFrameSink sink;
    ASSERT_TRUE(sink.InitializeSink(&table));
    for (WORD c = chairZero ? 0 : 1; c < 3; ++c) sink.OnActionUserSitDown(c, &table.users[c], false);
    std::set<int> cells;
    for (int round = 0; round < 4; ++round) {
      sink.OnTimerMessage(1, 0);  // betting
      // The area moves from 2 to 5 over the four rounds, and the bet gives chair 1 a result of its
      // own to compare.
      CMD_C_PlaceBet bet{static_cast<BYTE>(2 + round), 1000};
      ASSERT_TRUE(sink.OnGameMessage(SUB_C_PLACE_BET, &bet, sizeof bet, &table.users[1]));
      sink.OnTimerMessage(1, 0);  // result
      ASSERT_EQ(sink.GetStatus(), GAME_SCENE_END);
      // The last match wins, which is this round's message, as table.sent still holds the earlier
      // rounds. It is copied into `end` before the scene request adds to that list.
      const moduletest::RecordingTable::Sent* sentEnd = nullptr;
      for (const auto& s : table.sent)
        if (s.main == MDM_GF_GAME && s.sub == SUB_S_GAME_END && s.chair == 1) sentEnd = &s;
      ASSERT_NE(sentEnd, nullptr);
      const CMD_S_GameEnd end = SharkTable::As<CMD_S_GameEnd>(*sentEnd);
      cells.insert(end.cbFinalCell);

      ASSERT_TRUE(sink.OnEventSendGameScene(1, &table.users[1], 0, false));
      const CMD_S_StatusPlay scene = SharkTable::As<CMD_S_StatusPlay>(table.sent.back());
      SCOPED_TRACE("round " + std::to_string(round));
      EXPECT_EQ(+scene.cbStatus, GAME_SCENE_END);
      EXPECT_EQ(+scene.cbFinalCell, +end.cbFinalCell);
      EXPECT_EQ(+scene.cbStartCell, +end.cbStartCell);
      EXPECT_EQ(+scene.cbResultKind, +end.cbResultKind);
      EXPECT_EQ(+scene.cbBlinkArea, +end.cbBlinkArea);
      EXPECT_EQ(+scene.lOwnResult, +end.lOwnResult);
      EXPECT_EQ(+scene.cbRunLength, 0);  // the light stands on the result
      sink.OnTimerMessage(1, 0);  // free again
    }
    EXPECT_GT(cells.size(), 1u);  // the rounds differ, so a stale result shows
  }
}

}  // namespace

namespace {
TEST(SharkTableDefaults, FullRoundAtDefaultSeconds) {
  // Set outright, because the tests above leave their own short phases in the static lengths.
  CTableFrameSink::SetScript(5, 15, 12);
  moduletest::RecordingTable table{1, GAME_PLAYER};
  CTableFrameSink sink;
  ASSERT_TRUE(sink.InitializeSink(&table));
  sink.OnActionUserSitDown(0, &table.users[0], false);
  // The 32nd beat ends the result phase and brings the table back to free.
  for (int i = 0; i < 5 + 15 + 12; ++i) sink.OnTimerMessage(1, 0);
  EXPECT_EQ(sink.GetStatus(), GAME_SCENE_FREE);
}
}  // namespace
