// With a display the trace goes to the room's log window instead of standard error.
#include <gtest/gtest.h>

#include "GameServerProcess.h"
#include "PlatformSchema.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

TEST(GameServerLogWindow, TheTraceGoesToTheWindowAndTheServerStillStopsCleanly) {
  dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
  const db::ConnectionSettings s = cluster.Settings();
  std::string uri =
      "postgresql://halvik:" + win32::Utf16ToUtf8(s.password) + "@127.0.0.1:" + std::to_string(s.port) + "/halvik";
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--database", uri})) << server.ErrorText();
  ::usleep(500000);
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(server.ErrorText().find("已启动"), std::string::npos) << server.ErrorText();
}
