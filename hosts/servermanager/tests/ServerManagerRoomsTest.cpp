// servermanager as a program without a window: rooms stored from room files, then their
// game servers started together on one database and stopped together.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameServerProcess.h"
#include "PlatformSchema.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "module.h"
#include "text.h"

namespace {

bool Accepts(WORD port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

TEST(ServerManagerRooms, StoresRoomsFromRoomFilesAndRunsTheirGameServersTogether) {
  dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
  {
    db::Connection c;
    c.Open(cluster.Settings());
    schema::ApplyPlatformSchema(c);
  }
  cluster.Admin("DELETE FROM game_rooms; DELETE FROM game_game_items;");
  const db::ConnectionSettings s = cluster.Settings();
  std::string uri = "postgresql://halvik:" + win32::Utf16ToUtf8(s.password) + "@127.0.0.1:" + std::to_string(s.port) +
                    "/halvik";
  std::string pattern = "/tmp/halvik-smrooms-XXXXXX";
  std::string folder = ::mkdtemp(pattern.data());
  std::vector<std::string> files;
  for (int i = 0; i < 2; ++i) {
    files.push_back(folder + "/room" + std::to_string(i) + ".ini");
    std::ofstream(files.back()) << "[Room]\nName=骰子" << i << "\nModule=DiceServer\nTableCount=" << 2 + i
                                << "\nCellScore=10\nServerRule=0x400000\n";
  }
  std::ofstream(folder + "/bad.ini") << "[Room]\nModule=NoSuchServer\n";

  // Stored for this machine, each with an id of its own; a module that cannot load stores nothing.
  std::vector<std::string> ids;
  {
    GameServerProcess create("servermanager");
    ASSERT_TRUE(create.Launch({"--database", uri, "--module", "DiceServer.dll", "--create-room", files[0],
                               "--create-room", files[1]}));
    for (int i = 0; i < 2; ++i) {
      std::string line;
      ASSERT_TRUE(create.ReadLine(line));
      ASSERT_EQ(line.rfind("room ", 0), 0u) << line;
      ids.push_back(line.substr(5, line.find(' ', 5) - 5));
      EXPECT_EQ(line.substr(line.find(' ', 5) + 1), files[i]);
    }
    EXPECT_EQ(create.Stop(0), 0);
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(cluster.AdminValue("SELECT string_agg(server_name || ':' || table_count, ',' ORDER BY server_id) FROM game_rooms"),
            "骰子0:2,骰子1:3");
  {
    GameServerProcess bad("servermanager");
    ASSERT_TRUE(bad.Launch({"--database", uri, "--create-room", folder + "/bad.ini"}));
    EXPECT_EQ(bad.Stop(0), 1);
    EXPECT_NE(bad.ErrorText().find("NoSuchServer"), std::string::npos) << bad.ErrorText();
  }
  EXPECT_EQ(cluster.AdminValue("SELECT count(*) FROM game_rooms"), "2");

  // Both rooms run at once, each on its own port, and stop with servermanager.
  GameServerProcess run("servermanager");
  ASSERT_TRUE(run.Launch({"--database", uri, "--room", ids[0], "--room", ids[1]}));
  std::vector<WORD> ports;
  for (int i = 0; i < 2; ++i) {
    std::string line;
    ASSERT_TRUE(run.ReadLine(line));
    ports.push_back(static_cast<WORD>(std::atoi(line.c_str())));
    ASSERT_NE(ports.back(), 0) << line;
  }
  EXPECT_NE(ports[0], ports[1]);
  for (WORD port : ports) EXPECT_TRUE(Accepts(port)) << port;
  EXPECT_EQ(cluster.AdminValue("SELECT count(DISTINCT server_id) FROM android_accounts"), "2");
  EXPECT_EQ(run.Stop(SIGTERM), 0);
  for (WORD port : ports) EXPECT_FALSE(Accepts(port)) << port;
  std::filesystem::remove_all(folder);
}

}  // namespace
