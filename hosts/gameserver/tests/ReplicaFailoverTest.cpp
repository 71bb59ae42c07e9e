// The platform database as a primary with a hot standby (PostgreSQL's streaming
// replication, made by halvik-pg): a connection given every server reaches the one that
// takes writes, before and after the standby is promoted, and what was committed before
// the switch is all there after it.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "DataBaseUri.h"
#include "PlatformSchema.h"
#include "ReplicatedCluster.h"
#include "RoomSet.h"
#include "db/Connection.h"
#include "text.h"

namespace {

std::string Value(db::Connection& c, const char* sql) {
  PGresult* r = PQexec(c.Handle(), sql);
  std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "?";
  PQclear(r);
  return v;
}

db::ConnectionSettings SettingsOf(const std::string& uri) {
  db::ConnectionSettings s;
  std::string error;
  EXPECT_TRUE(ParseDataBaseUri(uri, s, error)) << error;
  return s;
}

TEST(ReplicaFailover, EveryServerGivenTheOneThatTakesWritesIsUsedAndNothingCommittedIsLost) {
  ReplicatedCluster cluster;
  db::ConnectionSettings primary = SettingsOf(cluster.PrimaryUri()), standby = SettingsOf(cluster.StandbyUri());
  // The standby first in the list: it is passed over while it only reads.
  db::ConnectionSettings both = primary;
  both.host = u"127.0.0.1:" + win32::Utf8ToUtf16(std::to_string(standby.port)) + u",127.0.0.1:" +
              win32::Utf8ToUtf16(std::to_string(primary.port));
  {
    db::Connection c;
    c.Open(both);
    EXPECT_EQ(Value(c, "SELECT inet_server_port()"), std::to_string(primary.port));
    EXPECT_EQ(Value(c, "SELECT pg_is_in_recovery()"), "f");
    c.ExecuteStatement(u"CREATE TABLE ledger (n integer PRIMARY KEY)");
    for (int i = 1; i <= 200; ++i)
      c.ExecuteStatement(win32::Utf8ToUtf16("INSERT INTO ledger VALUES (" + std::to_string(i) + ")"));
    db::Connection reader;
    reader.Open(standby);
    EXPECT_EQ(Value(reader, "SELECT pg_is_in_recovery()"), "t");
  }
  cluster.FailOver();
  db::Connection c;
  c.Open(both);
  EXPECT_EQ(Value(c, "SELECT inet_server_port()"), std::to_string(standby.port));
  EXPECT_EQ(Value(c, "SELECT pg_is_in_recovery()"), "f");
  EXPECT_EQ(Value(c, "SELECT count(*) || ',' || sum(n) FROM ledger"), "200,20100");
  c.ExecuteStatement(u"INSERT INTO ledger VALUES (201)");
  // The settings' own URI form, primary first, finds the new primary too.
  db::Connection again;
  again.Open(SettingsOf(cluster.Uri()));
  EXPECT_EQ(Value(again, "SELECT count(*) FROM ledger"), "201");
}

// Waits in real time until the query gives `value` on the server of `settings`.
bool WaitForValue(const db::ConnectionSettings& settings, const char* sql, const std::string& value, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    try {
      db::Connection c;
      c.Open(settings);
      if (Value(c, sql) == value) return true;
    } catch (const db::Error&) {
    }
    ::usleep(100000);
  }
  return false;
}

// Two rooms with robots and guests on a primary and its standby; the primary goes and the
// standby is promoted while guests and robots play.
// Each room writes the next game's scores to the new primary within a bound, and every
// score write before the switch is there, once.
TEST(ReplicaFailover, RoomsGoOnWithTheNewPrimaryAndNoScoreIsLostOrWrittenTwice) {
  using roomtest::RoomClient;
  ReplicatedCluster cluster;
  db::ConnectionSettings primary = SettingsOf(cluster.PrimaryUri()), standby = SettingsOf(cluster.StandbyUri());
  {
    db::Connection c;
    c.Open(primary);
    schema::ApplyPlatformSchema(c);
    c.ExecuteStatement(u"INSERT INTO game_users (user_id, nick_name, logon_pass, score) SELECT g, 'guest' || g, "
                       u"upper(md5('pw')), 1000 FROM generate_series(51, 54) g");
  }
  std::string pattern = "/tmp/halvik-failover-XXXXXX";
  std::string folder = ::mkdtemp(pattern.data());
  roomtest::RoomSet rooms;
  ASSERT_TRUE(rooms.Start(folder, cluster.Uri(), 41, 2, 2));
  std::u16string digest;
  {
    db::Connection c;
    c.Open(primary);
    digest = win32::Utf8ToUtf16(Value(c, "SELECT upper(md5('pw'))"));
  }
  // Guests 51 and 52 in the first room, 53 and 54 in the second.
  std::vector<std::unique_ptr<RoomClient>> guests;
  std::vector<RoomClient*> all;
  for (int g = 0; g < 4; ++g) {
    guests.push_back(std::make_unique<RoomClient>(rooms.Room(g / 2).port()));
    all.push_back(guests.back().get());
    guests.back()->SendLogon(51 + g, digest);
  }
  ASSERT_TRUE(rooms.StepUntil(all, [&] {
    for (RoomClient* c : all)
      if (!c->Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH)) return false;
    return true;
  }));
  ASSERT_TRUE(rooms.PlayOneGame(all));
  ASSERT_TRUE(WaitForValue(primary, "SELECT count(*) FROM game_score_records", "4", 30));
  std::string ledger;
  {
    db::Connection c;
    c.Open(primary);
    ledger = Value(c, "SELECT string_agg(record_id || ':' || user_id || ':' || score, ',' ORDER BY record_id) "
                      "FROM game_score_records");
  }

  // The switch, while the guests and robots play their second game.
  std::chrono::steady_clock::time_point switched;
  ASSERT_TRUE(rooms.PlayOneGame(all, [&] {
    cluster.FailOver();
    switched = std::chrono::steady_clock::now();
  }));
  // Each room's next writes reach the new primary within a generous bound.
  for (WORD server : {41, 42}) {
    std::string sql = "SELECT count(*) FROM game_score_records WHERE server_id = " + std::to_string(server);
    EXPECT_TRUE(WaitForValue(standby, sql.c_str(), "4", 30)) << server;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - switched).count();
  EXPECT_LT(seconds, 15.0);
  for (auto& g : guests) g->Close();
  EXPECT_TRUE(WaitForValue(standby, "SELECT count(*) FROM user_inout WHERE user_id < 1000 AND leave_time IS NULL",
                           "0", 30));
  EXPECT_TRUE(rooms.Stop());

  // On the new primary alone: every write of before the switch, as it was; eight writes,
  // each once; every score its start and its records.
  db::Connection c;
  c.Open(standby);
  EXPECT_EQ(Value(c, "SELECT string_agg(record_id || ':' || user_id || ':' || score, ',' ORDER BY record_id) "
                     "FROM (SELECT * FROM game_score_records ORDER BY record_id LIMIT 4) before_switch"),
            ledger);
  EXPECT_EQ(Value(c, "SELECT count(*) FROM game_score_records"), "8");
  EXPECT_EQ(Value(c, "SELECT count(*) FROM game_users u WHERE score <> 1000 + (SELECT coalesce(sum(score), 0) FROM "
                     "game_score_records r WHERE r.user_id = u.user_id) AND NOT is_android"),
            "0");
  EXPECT_EQ(Value(c, "SELECT string_agg(n::text, ',') FROM (SELECT count(*) n FROM game_score_records GROUP BY "
                     "user_id ORDER BY user_id) x"),
            "2,2,2,2");
  std::filesystem::remove_all(folder);
}

}  // namespace
