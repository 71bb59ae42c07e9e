// A whole betting round of the beasts table inside gameserver: a player and robots bet,
// the server settles, and what the player is shown matches what the server wrote.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BeastsProtocol.h"
#include "BeastsTexts.h"
#include "CGameLogic.h"
#include "GameServerProcess.h"
#include "PlatformSchema.h"
#include "RoomClient.h"
#include "RoomFixture.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace {

using roomtest::Bytes;
using roomtest::Record;
using roomtest::RoomClient;

// The score row seeded for the player and the base of each expected balance below; it covers the
// 1,600,000 he stakes in the first test.
constexpr LONGLONG kStartScore = 50000000;

// Each test gets a freshly prepared room and drives the server by hand: StepUntil moves time,
// GameAfter finds a packet, and IndexOf turns it into a position that later searches can start
// from.
class BeastsRound : public roomtest::RoomFixture {
 protected:
  // One table with two robots on it, so a round has bets besides the player's. The password is
  // stored as a hash, and the logon must send the same one.
  void SetUp() override {
    PrepareRoom("beasts", "",
                "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES "
                "(21, 'ann', upper(md5('secret-ann')), " + std::to_string(kStartScore) + ")",
                "[Room]\nServerID=7\nName=四神兽\nModule=BeastsServer\nKindID=124\nTableCount=1\n"
                "CellScore=1\nServerRule=0x400000\n"
                "[Robots]\nCount=2\nScore=1000000\nMinStay=900\nMaxStay=900\nSeatSeconds=1\n");
  }

  // Four steps of 250 make a second, so the default of 90 allows 360 steps. Packets are drained
  // and `done` is tested before the clock moves, so a condition that already holds costs no table
  // time. False means the time ran out or the server could not advance.
  bool StepUntil(GameServerProcess& server, RoomClient& client, const std::function<bool()>& done, int seconds = 90) {
    for (int i = 0; i < seconds * 4; ++i) {
      client.Drain(5);
      if (done()) return true;
      if (!server.Advance(250)) return false;
    }
    return false;
  }
  // The first packet of main 200 with that sub at or after index from.
  const RawPacket* GameAfter(const RoomClient& c, size_t from, WORD sub,
                             const std::function<bool(const RawPacket&)>& match = nullptr) {
    // The result points into `seen`, which grows as the client drains and may move its elements.
    // Read the packet, or take its index, before the next StepUntil.
    for (size_t i = from; i < c.seen.size(); ++i)
      if (c.seen[i].main == MDM_GF_GAME && c.seen[i].sub == sub && (!match || match(c.seen[i]))) return &c.seen[i];
    return nullptr;
  }
  // `p` must be a non-null pointer into this client's own `seen`. Unlike the pointer, the index
  // stays good while packets are appended.
  size_t IndexOf(const RoomClient& c, const RawPacket* p) { return static_cast<size_t>(p - c.seen.data()); }

};

TEST_F(BeastsRound, PlayerAndRobotsBetAndTheShownResultIsWhatTheServerWrote) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  RoomClient client(server.port());
  // The database computes the hash with the same expression as the inserted row, so the two cannot
  // differ in letter case or format.
  client.SendLogon(21, win32::Utf8ToUtf16(Admin("SELECT upper(md5('secret-ann'))")));
  ASSERT_TRUE(StepUntil(server, client, [&] { return client.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) != nullptr; }))
      << server.ErrorText();
  // No particular chair is asked for, so the test learns its chair later from the echo of its own
  // bets.
  CMD_GR_UserSitDown sit{0, INVALID_CHAIR};
  client.Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit));
  CMD_GF_GameOption option{0, 0x06000001, BEASTS_VERSION_CLIENT};
  client.Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
  ASSERT_TRUE(StepUntil(server, client, [&] { return client.Find(MDM_GF_FRAME, SUB_GF_GAME_SCENE) != nullptr; }));
  const RawPacket* scene = client.Find(MDM_GF_FRAME, SUB_GF_GAME_SCENE);
  // The snapshot's type depends on the phase, so its size also proves that the table is in the
  // free phase before the record is read.
  ASSERT_EQ(scene->data.size(), sizeof(CMD_S_StatusFree));
  auto free = Record<CMD_S_StatusFree>(*scene);
  // The unary plus makes a copy of a packed field, since the macro would otherwise bind a
  // reference to it; it also makes a BYTE print as a number.
  EXPECT_EQ(+free.bEnableSysBanker, 1);
  EXPECT_EQ(+free.wBankerUser, NO_BANKER);

  // A bet outside the betting phase is refused to the player alone.
  CMD_C_PlaceJetton early{3, 100000};
  // The clock has not moved since the free snapshot was found, so this bet still falls in the free
  // phase.
  client.Send(MDM_GF_GAME, SUB_C_PLACE_JETTON, Bytes(early));
  ASSERT_TRUE(StepUntil(server, client, [&] { return GameAfter(client, 0, SUB_S_PLACE_JETTON_FAIL) != nullptr; }));

  // Wait for a round in which robots bet, then play the next one.
  ASSERT_TRUE(StepUntil(server, client, [&] {
    // The packed bet record is 2 bytes of chair, 1 of area, 8 of score and 1 of robot flag: 12 in
    // all, with the flag at index 11.
    return GameAfter(client, 0, SUB_S_PLACE_JETTON, [](const RawPacket& p) { return p.data.size() == 12 && p.data[11] == 1; });
  })) << server.ErrorText();
  // The round with the robot's bet began before this mark, so the next start packet opens a new
  // round with its whole betting phase ahead.
  size_t mark = client.seen.size();
  ASSERT_TRUE(StepUntil(server, client, [&] { return GameAfter(client, mark, SUB_S_GAME_START) != nullptr; }));
  const RawPacket* startPacket = GameAfter(client, mark, SUB_S_GAME_START);
  size_t roundStart = IndexOf(client, startPacket);
  auto start = Record<CMD_S_GameStart>(*startPacket);
  // The full starting score also shows that the refused bet cost nothing.
  EXPECT_EQ(+start.lUserMaxScore, kStartScore);
  WORD me = INVALID_CHAIR;
  LONGLONG myBets[AREA_COUNT + 1] = {};
  // Area 3 is bet on twice to check that bets add up: 1,100,000 there and 500,000 on area 7, a
  // stake of 1,600,000.
  for (auto [area, score] : {std::pair<BYTE, LONGLONG>{3, 100000}, {7, 500000}, {3, 1000000}}) {
    CMD_C_PlaceJetton bet{area, score};
    client.Send(MDM_GF_GAME, SUB_C_PLACE_JETTON, Bytes(bet));
    myBets[area] += score;
  }
  ASSERT_TRUE(StepUntil(server, client, [&] { return GameAfter(client, roundStart, SUB_S_GAME_END) != nullptr; }));
  size_t roundEnd = IndexOf(client, GameAfter(client, roundStart, SUB_S_GAME_END));

  // Every own bet came back; robots bet in the same round; the totals add up.
  LONGLONG echoed[AREA_COUNT + 1] = {}, totals[AREA_COUNT + 1] = {};
  int robotBets = 0;
  for (size_t i = roundStart; i < roundEnd; ++i) {
    const RawPacket& p = client.seen[i];
    // Only bets between this round's start and end packets count; those of the round before would
    // spoil the totals.
    if (p.main != MDM_GF_GAME || p.sub != SUB_S_PLACE_JETTON) continue;
    auto bet = Record<CMD_S_PlaceJetton>(p);
    totals[bet.cbJettonArea] += bet.lJettonScore;
    if (bet.cbAndroid) {
      ++robotBets;
    } else {
      // One real player sits here, so a bet without the robot flag is his and carries his chair.
      me = bet.wChairID;
      echoed[bet.cbJettonArea] += bet.lJettonScore;
    }
  }
  EXPECT_GT(robotBets, 0);
  // Areas count from 1; index 0 of these arrays is unused.
  for (int a = 1; a <= AREA_COUNT; ++a) EXPECT_EQ(echoed[a], myBets[a]) << a;

  auto end = Record<CMD_S_GameEnd>(client.seen[roundEnd]);
  ASSERT_GE(+end.cbResultCell, 1);
  ASSERT_LE(+end.cbResultCell, CELL_COUNT);
  BYTE winner = CGameLogic::GetCellArea(end.cbResultCell);
  LONGLONG stake = 0, robotStake = 0;
  for (int a = 1; a <= AREA_COUNT; ++a) stake += myBets[a], robotStake += totals[a] - myBets[a];
  // The multiple includes the stake itself, and the whole stake is taken off once. If area 3 won
  // with a multiple of 5, this would be 5,500,000 - 1,600,000 = 3,900,000; if neither of his areas
  // wins, it is -1,600,000.
  LONGLONG expected = myBets[winner] * CGameLogic::GetAreaMultiple(winner) - stake;
  EXPECT_EQ(+end.lUserScore, expected);
  // The system bank takes the other side of everyone's bets.
  LONGLONG allBack = totals[winner] * CGameLogic::GetAreaMultiple(winner);
  EXPECT_EQ(+end.lBankerScore, stake + robotStake - allBack);

  // What the player reads, and what the server wrote.
  std::string summary = win32::Utf16ToUtf8(
      BuildEndSummary({end.lUserScore, end.lUserReturnScore, end.lBankerScore, end.lRevenue, end.lRevenue2}, false, stake));
  // The summary is built from the server's packet but compared with the test's own sum, sign and
  // padding included.
  EXPECT_NE(summary.find(win32::Utf16ToUtf8(FormatString(u"本家:    %+20I64d", expected))), std::string::npos) << summary;
  EXPECT_TRUE(WaitForValue("SELECT score FROM game_users WHERE user_id = 21", std::to_string(kStartScore + expected)))
      << Admin("SELECT score FROM game_users WHERE user_id = 21");

  // Coming back during the result: the snapshot carries the round as it stands.
  client.Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
  // Marks off the snapshot received at sit-down, which would otherwise satisfy the wait at once.
  size_t before = client.seen.size();
  ASSERT_TRUE(StepUntil(server, client, [&] {
    for (size_t i = before; i < client.seen.size(); ++i)
      if (client.seen[i].main == MDM_GF_FRAME && client.seen[i].sub == SUB_GF_GAME_SCENE) return true;
    return false;
  }));
  const RawPacket* again = nullptr;
  for (size_t i = before; i < client.seen.size(); ++i)
    if (client.seen[i].main == MDM_GF_FRAME && client.seen[i].sub == SUB_GF_GAME_SCENE) again = &client.seen[i];
  // Outside the free phase the snapshot is the larger play record, so the size is checked before
  // it is read.
  ASSERT_EQ(again->data.size(), sizeof(CMD_S_StatusPlay));
  auto play = Record<CMD_S_StatusPlay>(*again);
  EXPECT_EQ(+play.cbGameStatus, GS_BEASTS_END);
  EXPECT_EQ(+play.cbResultCell, end.cbResultCell);
  EXPECT_EQ(+play.lEndUserScore, expected);
  EXPECT_EQ(+play.lUserJettonScore[3], myBets[3]);
  // Still invalid if no bet of the player was echoed.
  EXPECT_NE(me, INVALID_CHAIR);
  EXPECT_NE(GameAfter(client, before, SUB_S_SEND_RECORD), nullptr);

  EXPECT_EQ(server.Stop(), 0);
}

// The player applies, holds the seat for one round and gives it up during that round. The steps
// depend on each other: the seat changes hands only in a free phase, so a cancel sent while
// betting must not spare him the settlement.
TEST_F(BeastsRound, TheBankerSeatPassesAlongTheQueueAndTheBankerIsSettledToo) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  RoomClient client(server.port());
  client.SendLogon(21, win32::Utf8ToUtf16(Admin("SELECT upper(md5('secret-ann'))")));
  ASSERT_TRUE(StepUntil(server, client, [&] { return client.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) != nullptr; }));
  CMD_GR_UserSitDown sit{0, INVALID_CHAIR};
  client.Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit));
  CMD_GF_GameOption option{0, 0x06000001, BEASTS_VERSION_CLIENT};
  client.Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
  ASSERT_TRUE(StepUntil(server, client, [&] { return client.Find(MDM_GF_FRAME, SUB_GF_GAME_SCENE) != nullptr; }));

  // Applying puts the player in the queue; the next free phase gives him the seat.
  client.Send(MDM_GF_GAME, SUB_C_APPLY_BANKER);
  ASSERT_TRUE(StepUntil(server, client, [&] { return GameAfter(client, 0, SUB_S_APPLY_BANKER) != nullptr; }));
  // He places no accepted bet in this test, so his chair is read from the notice of his
  // application.
  WORD me = Record<CMD_S_ApplyBanker>(*GameAfter(client, 0, SUB_S_APPLY_BANKER)).wApplyUser;
  ASSERT_TRUE(StepUntil(server, client, [&] { return GameAfter(client, 0, SUB_S_CHANGE_BANKER) != nullptr; }));
  auto change = Record<CMD_S_ChangeBanker>(*GameAfter(client, 0, SUB_S_CHANGE_BANKER));
  EXPECT_EQ(+change.wBankerUser, me);
  EXPECT_EQ(+change.lBankerScore, kStartScore);

  // As banker: his own bet is refused; robots bet against him; he is settled.
  size_t mark = client.seen.size();
  ASSERT_TRUE(StepUntil(server, client, [&] { return GameAfter(client, mark, SUB_S_GAME_START) != nullptr; }));
  size_t roundStart = IndexOf(client, GameAfter(client, mark, SUB_S_GAME_START));
  EXPECT_EQ(+Record<CMD_S_GameStart>(client.seen[roundStart]).wBankerUser, me);
  CMD_C_PlaceJetton own{1, 10000};
  client.Send(MDM_GF_GAME, SUB_C_PLACE_JETTON, Bytes(own));
  // Sent in the same betting phase as the refused bet, so the settlement below also proves that he
  // stayed banker to the end of the round.
  client.Send(MDM_GF_GAME, SUB_C_CANCEL_BANKER);  // leaves after this game
  ASSERT_TRUE(StepUntil(server, client, [&] { return GameAfter(client, roundStart, SUB_S_GAME_END) != nullptr; }));
  size_t roundEnd = IndexOf(client, GameAfter(client, roundStart, SUB_S_GAME_END));
  EXPECT_NE(GameAfter(client, roundStart, SUB_S_PLACE_JETTON_FAIL), nullptr);
  LONGLONG totals[AREA_COUNT + 1] = {};
  for (size_t i = roundStart; i < roundEnd; ++i)
    if (client.seen[i].main == MDM_GF_GAME && client.seen[i].sub == SUB_S_PLACE_JETTON) {
      auto bet = Record<CMD_S_PlaceJetton>(client.seen[i]);
      // A refused bet must not be announced to the table either.
      EXPECT_NE(+bet.wChairID, me);
      totals[bet.cbJettonArea] += bet.lJettonScore;
    }
  auto end = Record<CMD_S_GameEnd>(client.seen[roundEnd]);
  BYTE winner = CGameLogic::GetCellArea(end.cbResultCell);
  LONGLONG all = 0;
  for (int a = 1; a <= AREA_COUNT; ++a) all += totals[a];
  // The banker keeps all stakes and pays the winning area. With 300,000 bet in all and 100,000 of
  // it on a winner of multiple 4, he gets 300,000 - 400,000 = -100,000.
  LONGLONG expected = all - totals[winner] * CGameLogic::GetAreaMultiple(winner);
  EXPECT_EQ(+end.lBankerScore, expected);
  EXPECT_EQ(+end.lUserScore, expected);  // the banker's own result
  EXPECT_EQ(+end.nBankerTime, 1);
  EXPECT_TRUE(WaitForValue("SELECT score FROM game_users WHERE user_id = 21", std::to_string(kStartScore + expected)))
      << Admin("SELECT score FROM game_users WHERE user_id = 21");

  // The seat is given up at the next free phase: he is named, and the seat empties.
  ASSERT_TRUE(StepUntil(server, client, [&] { return GameAfter(client, roundEnd, SUB_S_GAME_FREE) != nullptr; }));
  // The clock is not stepped again, so both notices must have arrived by the time the free packet
  // is seen. The search starts at the round's end, past the change that gave him the seat.
  const RawPacket* cancel = GameAfter(client, roundEnd, SUB_S_CANCEL_BANKER);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->data.size(), sizeof(CMD_S_CancelBanker));
  // Three UTF-16 letters and the terminator make 8 bytes, so a longer name starting the same way
  // would fail.
  EXPECT_EQ(std::memcmp(cancel->data.data(), u"ann", 8), 0);
  const RawPacket* empty = GameAfter(client, roundEnd, SUB_S_CHANGE_BANKER);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(+Record<CMD_S_ChangeBanker>(*empty).wBankerUser, NO_BANKER);
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
