// The match and personal-room procedures against a PostgreSQL server, called as a game
// server's database side calls them; and a knock-out of twelve robots whose results
// land in the database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "CDataBase.h"
#include "CEliminationMatch.h"
#include "CRankingMatch.h"
#include "CMatchDataBaseRequests.h"
#include "MatchFakes.h"
#include "PersonalRoomInterfaces.h"
#include "PlatformSchema.h"
#include "SharedCluster.h"
#include "crand.h"
#include "db/Connection.h"

namespace {

// Sends match and personal-room records through CMatchDataBaseRequests and one CDataBaseAide to
// procedures on a shared PostgreSQL cluster, then reads the tables back with plain SQL. The schema
// is applied once and the rows are reset before each test, so a test depends on its own steps and
// not on its neighbours. The first tests call the procedures directly. The later ones start a
// MatchRoom and hook its recording database engine, so what the match manager posts runs at once
// against the real tables. Answers come back to the manager only where a test delivers them by
// hand.
class MatchDataBase : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the schema is built a single time and SetUp
  // has only rows to clear.
  static void SetUpTestSuite() {
    dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
    db::Connection c;
    c.Open(cluster.Settings());
    schema::ApplyPlatformSchema(c);
  }

  void SetUp() override {
    // Rows that carry a user or item id are deleted before game_users and game_item_models, an
    // order that also holds with foreign keys between them. The seed gives user 11 a score of 1000
    // and two of item 301, and user 12 a score of 3. The item number keeps the user id in the
    // upper 32 bits, (11 << 32) | 1 = 47244640257, hence the cast to bigint before the shift.
    Admin(
        "DELETE FROM match_signups; DELETE FROM match_results; DELETE FROM match_entries; "
        "DELETE FROM personal_room_scores; DELETE FROM personal_room_parameters; DELETE FROM user_items; "
        "DELETE FROM game_score_records; DELETE FROM user_inout; DELETE FROM android_accounts; "
        "DELETE FROM game_users; DELETE FROM game_item_models;"
        "INSERT INTO game_item_models (item_id, max_stack, item_name) VALUES (301, 10, '参赛卷');"
        "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES "
        "(11, 'alice', upper(md5('a')), 1000), (12, 'bob', upper(md5('b')), 3);"
        "INSERT INTO user_items (item_sn, user_id, item_id, item_count) VALUES ((11::bigint << 32) | 1, 11, 301, 2);");
    // The settings are held in a named local so that the c_str() pointers stay valid until the
    // connection has been opened.
    const db::ConnectionSettings s = dbtest::SharedCluster().Settings();
    database_.SetConnectionInfo(s.host.c_str(), s.port, s.database.c_str(), s.user.c_str(), s.password.c_str());
    database_.OpenConnection();
    aide_.SetDataBase(&database_);
  }

  // Values come back as text, which is why the tests compare numbers with strings such as "995".
  static std::string Admin(const std::string& sql) { return dbtest::SharedCluster().AdminValue(sql); }

  // Fields not set here stay zero, among them dwInoutIndex, which a test must fill in itself when
  // the sign-up belongs to a visit. The default match number lets separate calls speak of the same
  // match.
  static DBR_GR_MatchSignup SignUp(DWORD user, DWORD fee, WORD tickets, DWORD matchNo = 500) {
    DBR_GR_MatchSignup r{};
    r.dwUserID = user;
    r.dwMatchFee = fee;
    r.wTicketID = 301;
    r.wTicketCount = tickets;
    r.dwMatchID = 7;
    r.dwMatchNO = matchNo;
    r.dwClientAddr = 0x0100007F;
    for (int i = 0; i < 33; ++i) r.szMachineID[i] = u'A';  // no terminator: read no further than 33
    return r;
  }

  // Every call works on the fixture's one aide_, so the columns of the last result can still be
  // read from aide_ after this returns. A refused request marks the test as failed but does not
  // stop it; the caller then gets the answer as OnRequest left it.
  CMatchDataBaseRequests::Answer Run(WORD id, const void* data, WORD size) {
    CMatchDataBaseRequests requests(aide_);
    CMatchDataBaseRequests::Answer answer;
    EXPECT_TRUE(requests.OnRequest(id, data, size, answer));
    return answer;
  }

  // Declared before aide_, which holds a pointer to it, so it is destroyed after aide_.
  CDataBase database_;
  CDataBaseAide aide_;
};

TEST_F(MatchDataBase, FeesInBeansAndTicketsAndOneRefund) {
  struct Case {
    const char* name;
    DBR_GR_MatchSignup record;
    DWORD result;
  } cases[] = {
      {"beans short", SignUp(12, 5, 0), MATCH_FEE_NO_BEANS},
      {"tickets short", SignUp(11, 5, 3), MATCH_FEE_NO_TICKETS},
      {"accepted", SignUp(11, 5, 2), MATCH_FEE_OK},
      {"twice", SignUp(11, 5, 0), MATCH_FEE_SIGNED_UP},
  };
  // The cases run in order on the same rows. User 12 has 3 beans for a fee of 5, and user 11 has
  // two tickets where three are asked. The third case takes 5 beans and both tickets, and the
  // fourth asks for no ticket, so an empty ticket stock cannot be what refuses it.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMatchDataBaseRequests::Answer answer = Run(DBR_GR_MATCH_FEE, &c.record, sizeof c.record);
    EXPECT_TRUE(answer.bHasAnswer);
    EXPECT_EQ(answer.wResultID, DBO_GR_MATCH_FEE_RESULT);
    EXPECT_EQ(answer.dwResult, c.result);
  }
  // 1000 - 5 = 995: one fee was taken, although user 11 sent three requests.
  EXPECT_EQ(Admin("SELECT score FROM game_users WHERE user_id = 11"), "995");
  // A stack that is used up loses its row; it does not stay behind with a count of zero.
  EXPECT_EQ(Admin("SELECT count(*) FROM user_items WHERE user_id = 11"), "0");
  // The record holds 33 letters and no terminator, and 32 of them are stored.
  EXPECT_EQ(Admin("SELECT machine_id FROM match_signups WHERE user_id = 11"), std::string(32, 'A'));

  // This record names no tickets, yet two come back below, so the refund follows what was stored
  // at sign-up and not what the quit request says.
  DBR_GR_MatchSignup quit = SignUp(11, 5, 0);
  CMatchDataBaseRequests::Answer answer = Run(DBR_GR_MATCH_QUIT, &quit, sizeof quit);
  EXPECT_EQ(answer.wResultID, DBO_GR_MATCH_QUIT_RESULT);
  EXPECT_EQ(answer.dwResult, 0u);
  EXPECT_EQ(Admin("SELECT score FROM game_users WHERE user_id = 11"), "1000");
  EXPECT_EQ(Admin("SELECT item_count FROM user_items WHERE user_id = 11"), "2");
  // A second quit finds nothing left to refund: it answers 1 and the score stays at 1000.
  EXPECT_EQ(Run(DBR_GR_MATCH_QUIT, &quit, sizeof quit).dwResult, 1u);
  EXPECT_EQ(Admin("SELECT score FROM game_users WHERE user_id = 11"), "1000");
}

// A user who quit and was refunded signs up for the same match again and pays again; a
// live sign-up is answered as one, never as a lack of beans, and takes nothing.
TEST_F(MatchDataBase, ARefundedSignUpDoesNotBlockTheNextOne) {
  // One record serves all six steps, so both sign-ups and all three quits name the same user and
  // match number.
  DBR_GR_MatchSignup signUp = SignUp(11, 5, 1);
  struct Step {
    const char* name;
    WORD request;
    DWORD result;
    const char* score;
    const char* tickets;
    const char* live;  // unrefunded rows of the match
  } steps[] = {
      {"first sign-up", DBR_GR_MATCH_FEE, MATCH_FEE_OK, "995", "1", "1"},
      {"quit", DBR_GR_MATCH_QUIT, 0, "1000", "2", "0"},
      {"signed up again", DBR_GR_MATCH_FEE, MATCH_FEE_OK, "995", "1", "1"},
      {"once more while signed up", DBR_GR_MATCH_FEE, MATCH_FEE_SIGNED_UP, "995", "1", "1"},
      {"quit again", DBR_GR_MATCH_QUIT, 0, "1000", "2", "0"},
      {"a third quit finds nothing", DBR_GR_MATCH_QUIT, 1, "1000", "2", "0"},
  };
  // Each step starts from the state the one before it left, so the table above is a sequence and
  // its rows cannot be reordered.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    CMatchDataBaseRequests::Answer answer = Run(step.request, &signUp, sizeof signUp);
    ASSERT_TRUE(answer.bHasAnswer);
    EXPECT_EQ(answer.dwResult, step.result);
    EXPECT_EQ(Admin("SELECT score FROM game_users WHERE user_id = 11"), step.score);
    // sum() over no rows is null, and coalesce turns that into 0 so that a user without tickets
    // still compares as a number.
    EXPECT_EQ(Admin("SELECT coalesce(sum(item_count), 0) FROM user_items WHERE user_id = 11"), step.tickets);
    EXPECT_EQ(Admin("SELECT count(*) FROM match_signups WHERE user_id = 11 AND refunded_at IS NULL"), step.live);
  }
  // Two sign-ups were accepted but there is one row: signing up again after a refund takes over
  // the refunded row and does not add a second.
  EXPECT_EQ(Admin("SELECT count(*) FROM match_signups"), "1");
}

// A room killed with users signed up left their visits and fees behind; as it starts again
// it closes its visits and gives back, once, each fee taken in one of them that was neither
// refunded nor ranked. Other rooms' visits and sign-ups are not touched.
TEST_F(MatchDataBase, ClosingAKilledRoomsVisitsGivesBackTheFeesTakenInThem) {
  // Visits 9001 to 9003 belong to room 9, the one that is restarted below; 9004 belongs to room 8
  // and must stay open.
  Admin("INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES "
        "(13, 'carol', upper(md5('c')), 100), (14, 'dave', upper(md5('d')), 100);"
        "INSERT INTO user_inout (inout_index, user_id, server_id) VALUES "
        "(9001, 11, 9), (9002, 12, 9), (9003, 13, 9), (9004, 14, 8);");
  struct Case {
    const char* name;
    DWORD user, fee, inout;
    WORD tickets;
    const char* after;  // score, items and sign-up state once the room closed its visits
  } cases[] = {
      {"signed up in a closed visit: beans and ticket back", 11, 5, 9001, 1, "1000,2,refunded"},
      {"ranked: the award stands, no refund", 12, 2, 9002, 0, "1,0,live"},
      {"refunded before: not twice", 13, 7, 9003, 0, "100,0,refunded"},
      {"another room's visit: not touched", 14, 7, 9004, 0, "93,0,live"},
  };
  // All four sign up first, which leaves scores of 995, 1, 93 and 93. After the close, user 11 is
  // back at 1000 with both tickets and user 12 stays at 3 - 2 = 1. User 13 is at 100 from the
  // earlier quit, and user 14 keeps 100 - 7 = 93.
  for (const Case& c : cases) {
    DBR_GR_MatchSignup r = SignUp(c.user, c.fee, c.tickets);
    // This index ties the fee to a visit; closing the visit finds the fee through it.
    r.dwInoutIndex = c.inout;
    ASSERT_EQ(Run(DBR_GR_MATCH_FEE, &r, sizeof r).dwResult, MATCH_FEE_OK) << c.name;
  }
  // The result row is written by hand for match 7, number 500, the pair SignUp fills in; that is
  // what makes user 12 count as ranked.
  Admin("INSERT INTO match_results (match_id, match_no, user_id, rank_no, match_score) VALUES (7, 500, 12, 1, 30)");
  // The quit carries no visit index and is still refunded, so a refund by request does not need
  // one.
  DBR_GR_MatchSignup quit = SignUp(13, 7, 0);
  ASSERT_EQ(Run(DBR_GR_MATCH_QUIT, &quit, sizeof quit).dwResult, 0u);

  // The second pass repeats the close with nothing left to do: it must report 0 closed visits
  // where the first reported 3, and every balance must stay as it was.
  for (const char* pass : {"first start", "second start"}) {
    SCOPED_TRACE(pass);
    WCHAR output[256] = {};
    // aide_ was last used by Run, so its parameters are reset before the two for this procedure
    // are added.
    aide_.ResetParameter();
    aide_.AddParameter(u"@wServerID", static_cast<WORD>(9));
    aide_.AddParameterOutput(u"@strErrorDescribe", output, 256);
    ASSERT_EQ(aide_.ExecuteProcess(u"GSP_GR_CloseServerVisits", true), 0);
    EXPECT_EQ(aide_.GetValue_DWORD(u"ClosedCount"), std::string(pass) == "first start" ? 3u : 0u);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string user = std::to_string(c.user);
      // Builds "score,items,state" in one value. The join gives one line per user because each of
      // them has a single sign-up row here.
      EXPECT_EQ(Admin("SELECT u.score || ',' || coalesce((SELECT sum(item_count) FROM user_items i WHERE i.user_id = u.user_id), 0)"
                      " || ',' || CASE WHEN s.refunded_at IS NULL THEN 'live' ELSE 'refunded' END"
                      " FROM game_users u JOIN match_signups s USING (user_id) WHERE u.user_id = " + user),
                c.after);
    }
    // The visit still open is 9004, of the other room.
    EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE leave_time IS NULL"), "1");
  }
}

// The same reward is sent twice and both calls report success, but gold and loveliness are added
// once: 3 + 300 = 303, and 4 rather than 8. A repeated post therefore does no harm.
TEST_F(MatchDataBase, ResultsAreWrittenOnceWithTheirGold) {
  DBR_GR_MatchReward r{};
  r.dwUserID = 12;
  r.dwMatchID = 7;
  r.dwMatchNO = 9;
  r.wRank = 1;
  r.lMatchScore = 340;
  r.dwGold = 300;
  r.dwLoveLiness = 4;
  EXPECT_EQ(Run(DBR_GR_MATCH_REWARD, &r, sizeof r).lReturn, 0);
  EXPECT_EQ(Run(DBR_GR_MATCH_REWARD, &r, sizeof r).lReturn, 0);
  EXPECT_EQ(Admin("SELECT score || ',' || loveliness FROM game_users WHERE user_id = 12"), "303,4");
  EXPECT_EQ(Admin("SELECT rank_no || ',' || match_score FROM match_results"), "1,340");
  r.wRank = 0xFFFF;  // left without a rank: stored as such
  r.dwUserID = 11;
  r.dwGold = 0;
  EXPECT_EQ(Run(DBR_GR_MATCH_REWARD, &r, sizeof r).lReturn, 0);
  // 0xFFFF reads back as 65535, so the column must be wider than PostgreSQL's smallint, which ends
  // at 32767.
  EXPECT_EQ(Admin("SELECT rank_no FROM match_results WHERE user_id = 11"), "65535");
}

TEST_F(MatchDataBase, EntriesPersonalRoomsAndWrongSizes) {
  DBR_GR_EnterMatch e{};
  e.dwUserID = 11;
  std::u16string first = u"first'; DROP TABLE match_entries; --";
  // The copy stops after 32 characters, exactly at the end of "first'; DROP TABLE match_entries",
  // so the rest of the text is cut off.
  for (std::size_t i = 0; i < 32 && i < first.size(); ++i) e.szFirst[i] = first[i];
  e.dwFlag = 1;
  EXPECT_EQ(Run(DBR_GR_ENTER_MATCH, &e, sizeof e).lReturn, 0);
  // The quote and semicolon come back as plain text and the table is still there to be read: the
  // value is passed as data and not pasted into the statement.
  EXPECT_EQ(Admin("SELECT first_text FROM match_entries"), "first'; DROP TABLE match_entries");
  Admin("INSERT INTO personal_room_parameters (kind_id, create_fee) VALUES (6, 20);"
        "INSERT INTO personal_room_scores (user_id, room_id, score) VALUES (11, 1, 50), (11, 2, -5);");
  DWORD kind = 6, user = 11;
  EXPECT_EQ(Run(DBR_GR_PERSONAL_PARAMETER, &kind, 4).lReturn, 0);
  EXPECT_EQ(aide_.GetValue_LONGLONG(u"CreateFee"), 20);
  EXPECT_EQ(Run(DBR_GR_QUERY_USER_ROOM_SCORE, &user, 4).lReturn, 0);
  // The user has scores of 50 and -5 in two rooms. Adding them would give 45, so this answer is
  // not a plain sum of both.
  EXPECT_EQ(aide_.GetValue_LONGLONG(u"Score"), 50);

  CMatchDataBaseRequests requests(aide_);
  CMatchDataBaseRequests::Answer answer;
  BYTE big[300] = {};
  for (WORD id : {DBR_GR_MATCH_FEE, DBR_GR_MATCH_QUIT, DBR_GR_MATCH_REWARD, DBR_GR_ENTER_MATCH,
                  DBR_GR_PERSONAL_PARAMETER, DBR_GR_QUERY_USER_ROOM_SCORE}) {
    // Three bytes are fewer than even the smallest record, a single 4-byte DWORD, so each id must
    // be turned down by its size.
    EXPECT_FALSE(requests.OnRequest(id, big, 3, answer)) << id;
    EXPECT_TRUE(CMatchDataBaseRequests::IsMatchRequest(id));
  }
  EXPECT_FALSE(CMatchDataBaseRequests::IsMatchRequest(1));
  // The undersized fee requests left no sign-up behind.
  EXPECT_EQ(Admin("SELECT count(*) FROM match_signups"), "0");
}

// Twelve robots sign up by the manager's robot tick, play two rounds and are ranked; the
// database side answers every request through the procedures.
TEST_F(MatchDataBase, TwelveRobotsFromSignUpToTheirRowsInTheDatabase) {
  // Robots start with a score of 0, so at the end the score of each is exactly the gold it won.
  std::string insert = "INSERT INTO game_users (user_id, nick_name, logon_pass, is_android, score) VALUES ";
  for (int id = 101; id <= 112; ++id)
    insert += (id > 101 ? "," : "") + ("(" + std::to_string(id) + ", 'robot" + std::to_string(id) + "', upper(md5('r')), true, 0)");
  Admin(insert);

  // A fixed seed makes the random draws the same on every run.
  win32::SeedRandom(11);
  // Four tables of three chairs seat exactly the twelve robots, which leaves no table for the
  // group that comes after.
  MatchRoom room(4, 3);
  CMatchDataBaseRequests requests(aide_);
  std::deque<CMatchDataBaseRequests::Answer> answers;
  // The hook runs inside the manager's own post, so the row is in the database before the
  // manager's call returns. The assertion in it leaves the lambda only; the test itself goes on.
  room.database.onRequest = [&](const RecordingDataBaseEngine::Request& r) {
    CMatchDataBaseRequests::Answer answer;
    ASSERT_TRUE(requests.OnRequest(r.id, r.data.data(), static_cast<WORD>(r.data.size()), answer));
    if (answer.bHasAnswer) answers.push_back(answer);
  };
  // Twelve users fill a group, and Round1=12 and Round2=6 give the sizes checked below: twelve
  // players, then six. The award list ends at rank 3.
  ASSERT_TRUE(room.Start(
      "[MatchOption]\nMatchID=9\nMatchName=机器人淘汰赛\nUserCount=12\nAndroidUserCount=12\nInitalBase=10\n"
      "InitalScore=1000\nFirGameCount=0\nSecGameCount=1\nSecRoundCount=2\nRound1=12\nRound2=6\n"
      "[Award]\nCount=3\nRank1Gold=300\nRank2Gold=200\nRank3Gold=100\n"));
  std::vector<IServerUserItem*> robots;
  for (DWORD id = 101; id <= 112; ++id) {
    // A robot has to be in the user table and also in the robot manager's list, since the join
    // tick finds its candidates through that list.
    robots.push_back(room.AddUser(id, 0, true));
    room.robots.Add(robots.back());
  }
  // The robot tick signs up one free robot every three seconds, and stops at four while
  // no person has signed up; the others ask for themselves, as a client does.
  for (int tick = 0; tick < 6; ++tick) {
    // The clock has to move before the tick fires, because the tick goes by elapsed time. Six
    // ticks would be enough for six robots, so a count of four shows the limit at work.
    room.clock.SetUnixSeconds(room.Now() + 3);
    room.Fire(IDI_MATCH_ANDROID_JOIN);
  }
  ASSERT_EQ(room.manager.GetCurrentMatch()->UserMap().GetCount(), 4);
  for (IServerUserItem* robot : robots) {
    // Picks the eight robots the tick left out; with the four already in, the last of them fills
    // the group of twelve.
    if (robot->GetUserEnlist() == 0) {
      ASSERT_TRUE(room.manager.OnUserJoinGame(robot, 0));
    }
  }
  // One is the group that just filled and the other is the new one taking sign-ups. The filled
  // group stands at the front.
  ASSERT_EQ(room.manager.GetActiveMatches().size(), 2u);
  auto* group = dynamic_cast<CEliminationMatch*>(room.manager.GetActiveMatches().front());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->UserMap().GetCount(), 12);
  // The next group takes no robot while no table is free for it.
  room.clock.SetUnixSeconds(room.Now() + 3);
  room.Fire(IDI_MATCH_ANDROID_JOIN);
  EXPECT_EQ(room.manager.GetCurrentMatch()->UserMap().GetCount(), 0);

  // Plays one game at each given table. The amounts go by chair and add up to zero, so every table
  // has one winner and two losers.
  auto play = [&](std::vector<WORD> tables) {
    for (WORD t : tables) ASSERT_TRUE(room.Table(t).StartTableGame());
    room.Seconds(3);
    for (WORD t : tables) room.Table(t).EndGame({40, -15, -25});
  };
  play({0, 1, 2, 3});
  room.Seconds(5);
  // Fire returns false for a timer that is not set, so this also checks that the group armed it
  // after the first round.
  ASSERT_TRUE(room.Fire(217));
  ASSERT_EQ(group->UserMap().GetCount(), 6);
  std::vector<WORD> finals;
  // The tables of the second round are read from the group, because which ones it keeps is its own
  // choice. Six players at three chairs need two.
  for (ITableFrameEx* t : group->TableList()) finals.push_back(t->wTableID);
  ASSERT_EQ(finals.size(), 2u);
  play(finals);
  room.Seconds(5);
  ASSERT_TRUE(room.Fire(216));
  EXPECT_EQ(group->GetMatchState(), MatchState_Idle);
  EXPECT_TRUE(answers.empty());  // robots pay no fee

  // The match number narrows the count to this group, so rows of another group of match 9 would
  // not be counted.
  EXPECT_EQ(Admin("SELECT count(*) FROM match_results WHERE match_id = 9 AND match_no = " +
                  std::to_string(group->GetMatchNo())),
            "12");
  EXPECT_EQ(Admin("SELECT string_agg(rank_no::text, ',' ORDER BY rank_no) FROM match_results"),
            "1,2,3,4,5,6,7,8,9,10,11,12");
  // The promoted six hold ranks 1 to 6; the top three got their gold.
  EXPECT_EQ(Admin("SELECT count(*) FROM match_results WHERE rank_no <= 6 AND match_score < 1000"), "6");
  // Rank 4 is included to show that the gold stops after the third place.
  EXPECT_EQ(Admin("SELECT string_agg(g.score::text, ',' ORDER BY r.rank_no) FROM match_results r "
                  "JOIN game_users g USING (user_id) WHERE r.rank_no <= 4"),
            "300,200,100,0");
  // The six left behind were ranked on their rescored round-one scores.
  EXPECT_EQ(Admin("SELECT count(*) FROM match_results WHERE rank_no > 6 AND match_score BETWEEN 250 AND 350"), "6");
}

// A timed ranking room of robots: sign-up before the window, play inside it, one user
// leaving and coming back, and every rank in the database at the end.
TEST_F(MatchDataBase, ARankingRoomOfRobotsRunsItsWindowToTheEnd) {
  std::string insert = "INSERT INTO game_users (user_id, nick_name, logon_pass, is_android, score) VALUES ";
  for (int id = 201; id <= 206; ++id)
    insert += (id > 201 ? "," : "") + ("(" + std::to_string(id) + ", 'robot" + std::to_string(id) + "', upper(md5('r')), true, 0)");
  Admin(insert);
  win32::SeedRandom(4);
  MatchRoom room(2, 4, 600);
  CMatchDataBaseRequests requests(aide_);
  // Runs each request but keeps no answers, unlike the elimination test: nothing in this test
  // delivers one to the manager.
  room.database.onRequest = [&](const RecordingDataBaseEngine::Request& r) {
    CMatchDataBaseRequests::Answer answer;
    ASSERT_TRUE(requests.OnRequest(r.id, r.data.data(), static_cast<WORD>(r.data.size()), answer));
  };
  // Sign-up is open from 19:00 to 20:00, while a new room's clock stands at 15:00. This puts the
  // start one minute before the window.
  room.SetLocal(2026, 12, 19, 19, 59, 0);
  ASSERT_TRUE(room.Start(
      "[MatchOption]\nMatchID=4\nMatchName=机器人排名赛\nUserCount=8\nAndroidUserCount=8\nInitalBase=10\n"
      "InitalScore=1000\nSecRoundCount=1\nIsTimeMatch=1\nMatchLastTime=300\nTableUserCount=3\n"
      "[Award]\nCount=1\nRank1Gold=80\n[TimeConfig]\nCount=1\nSignUpStartTime1=19:00\nSignUpEndTime1=20:00\n"));
  auto* group = dynamic_cast<CRankingMatch*>(room.manager.GetCurrentMatch());
  ASSERT_NE(group, nullptr);
  std::vector<IServerUserItem*> robots;
  for (DWORD id = 201; id <= 206; ++id) {
    robots.push_back(room.AddUser(id, 0, true));
    room.robots.Add(robots.back());
  }
  // The robot tick takes four; the other two ask themselves.
  for (int tick = 0; tick < 6; ++tick) {
    // Six ticks of three seconds end at 19:59:18, still inside the sign-up time.
    room.clock.SetUnixSeconds(room.Now() + 3);
    room.Fire(IDI_MATCH_ANDROID_JOIN);
  }
  for (IServerUserItem* robot : robots) {
    if (robot->GetUserEnlist() == 0) {
      ASSERT_TRUE(room.manager.OnUserJoinGame(robot, 0));
    }
  }
  // Six are fewer than UserCount=8, so the group is not full and it is the clock that brings it to
  // the ranking state below.
  ASSERT_EQ(group->UserMap().GetCount(), 6);
  // One second at a time up to the window's start (20:00) and through it.
  BYTE number = group->GetGroupNumber();
  while (room.Now() < group->MatchStart()) room.Seconds(1, number);
  ASSERT_EQ(group->GetMatchState(), MatchState_Ranking);
  for (int game = 0; game < 3; ++game) {
    for (WORD t = 0; t < 2; ++t) {
      FakeTable& table = room.Table(t);
      // The group may have started the table already; StartTableGame would refuse a second start.
      if (!table.running) table.StartTableGame();
      // The first amount differs by game and table, from 10 at table 0 in the first game to 31 at
      // table 1 in the third, so the leaders' scores drift apart. EndGame passes over empty
      // chairs, so four amounts also fit a table with fewer players.
      std::vector<SCORE> deltas{static_cast<SCORE>(10 * (game + 1) + t), -5, 3, 0};
      table.EndGame(deltas);
    }
    room.Seconds(20, number);
  }
  // Robot 201 leaves its table and comes back with its score.
  IServerUserItem* leaver = robots[0];
  // Taken before the robot leaves, as the value it must have again after coming back.
  SCORE kept = leaver->GetUserScore();
  // StandUpUser refuses while a game is running; the check on the next line would catch that,
  // since the user would still be in the group.
  room.Table(leaver->GetTableID()).StandUpUser(leaver);
  ASSERT_EQ(group->UserMap().Find(201), nullptr);
  ASSERT_TRUE(room.manager.OnUserJoinGame(leaver, 0));
  EXPECT_EQ(leaver->GetUserScore(), kept);
  while (room.Now() < group->MatchEnd()) room.Seconds(1, number);
  EXPECT_EQ(group->GetMatchState(), MatchState_Idle);
  // Six rows with ranks from 1 to 6; the comparison of neighbouring ranks further down checks
  // their order.
  EXPECT_EQ(Admin("SELECT count(*) || ',' || min(rank_no) || ',' || max(rank_no) FROM match_results WHERE match_id = 4"),
            "6,1,6");
  // The winner started from 0, so a score of 80 is the award for rank 1 and nothing else.
  EXPECT_EQ(Admin("SELECT count(*) FROM game_users g JOIN match_results r USING (user_id) "
                  "WHERE r.rank_no = 1 AND g.score = 80"),
            "1");
  // Ranks follow the match scores.
  EXPECT_EQ(Admin("SELECT bool_and(a.match_score >= b.match_score) FROM match_results a JOIN match_results b "
                  "ON a.rank_no + 1 = b.rank_no"),
            "t");
  // The next window's group is ready for tomorrow.
  auto* next = dynamic_cast<CRankingMatch*>(room.manager.GetCurrentMatch());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetMatchState(), MatchState_SignUp);
}

// A fee taken for a group that filled and started before its answer came: the database
// gives it back for that group, and the user is in neither group.
TEST_F(MatchDataBase, AFeeAnsweredAfterItsGroupStartedIsGivenBackInTheDatabase) {
  Admin("INSERT INTO game_users (user_id, nick_name, logon_pass, score) SELECT id, 'user' || id, upper(md5('u')), 1000 "
        "FROM generate_series(201, 207) AS id");
  MatchRoom room;
  CMatchDataBaseRequests requests(aide_);
  // Answers are held here and not passed on at once, so the test decides when each one reaches the
  // manager.
  std::vector<std::pair<DWORD, CMatchDataBaseRequests::Answer>> answers;  // by user id, in order
  room.database.onRequest = [&](const RecordingDataBaseEngine::Request& r) {
    CMatchDataBaseRequests::Answer answer;
    ASSERT_TRUE(requests.OnRequest(r.id, r.data.data(), static_cast<WORD>(r.data.size()), answer));
    DWORD user = 0;
    // Relies on the user id being the first four bytes of each answered record. It is copied out
    // because a byte buffer has no promised alignment.
    std::memcpy(&user, r.data.data(), sizeof user);
    if (answer.bHasAnswer) answers.emplace_back(user, answer);
  };
  auto answer = [&](IServerUserItem* user) {
    // Finds the oldest waiting answer of this user, so a fee answer is delivered before the refund
    // answer that follows it.
    auto it = std::find_if(answers.begin(), answers.end(), [&](auto& a) { return a.first == user->GetUserID(); });
    ASSERT_NE(it, answers.end());
    // The answer is copied and removed before it is delivered, because delivering it can make the
    // manager post again. That adds to answers and would invalidate the iterator.
    CMatchDataBaseRequests::Answer a = it->second;
    answers.erase(it);
    room.manager.OnEventDataBase(a.wResultID, user, &a.dwResult, sizeof a.dwResult);
  };
  ASSERT_TRUE(room.Start("[MatchOption]\nMatchID=8\nMatchName=淘汰赛\nUserCount=6\nInitalBase=10\nFee=5\n"
                         "SecRoundCount=1\nRound1=6\n[Award]\nCount=1\nRank1Gold=10\n"));
  // Remembered now, because once the group starts GetCurrentMatch returns the next one.
  DWORD asked = room.manager.GetCurrentMatch()->GetMatchNo();
  DWORD confirm = 0;
  IServerUserItem* late = room.AddUser(207, 1000);
  // The database takes user 207's fee here, 1000 - 5 = 995, but the answer stays in the queue
  // while the others fill the group.
  ASSERT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 4, late, 1));
  room.clock.SetUnixSeconds(room.Now() + 1);
  for (DWORD id = 201; id <= 206; ++id) {
    IServerUserItem* user = room.AddUser(id, 1000);
    ASSERT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 4, user, 1));
    // These answers are delivered at once, so the sixth of them completes the group and starts it
    // without user 207.
    answer(user);
  }
  ASSERT_EQ(room.manager.GetActiveMatches().size(), 2u);
  answer(late);  // the fee's answer, which asks for the refund
  answer(late);  // the refund's answer
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(Admin("SELECT score FROM game_users WHERE user_id = 207"), "1000");
  // The refunded row carries the number of the group that was asked for, not of the one open when
  // the answer arrived.
  EXPECT_EQ(Admin("SELECT match_no || ',' || (refunded_at IS NOT NULL) FROM match_signups WHERE user_id = 207"),
            std::to_string(asked) + ",true");
  // The six who play have paid: 1000 - 5 = 995 each.
  EXPECT_EQ(Admin("SELECT count(*) FROM game_users WHERE user_id BETWEEN 201 AND 206 AND score = 995"), "6");
  // The user in the room's memory must agree with the database: full score and no sign-up mark.
  EXPECT_EQ(late->GetUserScore(), 1000);
  EXPECT_EQ(late->GetUserEnlist(), 0);
}

}  // namespace
