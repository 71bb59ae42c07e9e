// What a test of gameserver with a room starts from: the shared cluster with the
// platform schema, the users, scores and robots of earlier tests gone, a scratch
// folder holding the room's file, and the address gameserver reaches the database at.
// Test thread only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PlatformSchema.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace roomtest {

class RoomFixture : public ::testing::Test {
 protected:
  // `clearFirst` runs before the common clearing (tables that point at the users),
  // `rows` after it; the room's file is room_ in a folder named after `name`.
  void PrepareRoom(const std::string& name, const std::string& clearFirst, const std::string& rows,
                   const std::string& roomFile) {
    dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
    db::Connection c;
    c.Open(cluster.Settings());
    schema::ApplyPlatformSchema(c);
    cluster.Admin(clearFirst +
                  "DELETE FROM user_items; DELETE FROM game_score_records; DELETE FROM user_inout; "
                  "DELETE FROM android_accounts; DELETE FROM game_users;" +
                  rows);
    std::string pattern = "/tmp/halvik-" + name + "-XXXXXX";
    folder_ = ::mkdtemp(pattern.data());
    room_ = folder_ + "/room.ini";
    WriteRoom(roomFile);
    const db::ConnectionSettings s = cluster.Settings();
    uri_ = "postgresql://halvik:" + win32::Utf16ToUtf8(s.password) + "@127.0.0.1:" + std::to_string(s.port) + "/halvik";
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  void WriteRoom(const std::string& text) { std::ofstream(room_) << text; }
  std::string Admin(const std::string& sql) { return dbtest::SharedCluster().AdminValue(sql); }
  // Waits in real time for the database worker.
  bool WaitForValue(const std::string& sql, const std::string& value) {
    for (int i = 0; i < 200; ++i) {
      if (Admin(sql) == value) return true;
      ::usleep(50000);
    }
    return false;
  }

  std::string folder_, room_, uri_;
};

}  // namespace roomtest
