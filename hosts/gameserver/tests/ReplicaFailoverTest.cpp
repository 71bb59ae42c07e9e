// The platform database as a primary with a hot standby (PostgreSQL's streaming
// replication, made by halvik-pg): a connection given every server reaches the one that
// takes writes, before and after the standby is promoted, and what was committed before
// the switch is all there after it.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>

#include "DataBaseUri.h"
#include "ReplicatedCluster.h"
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

}  // namespace
