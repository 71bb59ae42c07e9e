// Dunmere played through the lobby and gameserver, its input from a script, robots on
// other seats: the client fires with its table's token, the server confirms the shots,
// and the client's bullets reach fish and report their hits.
#include <gtest/gtest.h>

#include <string>

#include "LobbyProcess.h"
#include "RoadFixture.h"
#include "module.h"

namespace {

class DunmerePlay : public RoadFixture {
 protected:
  void SetUp() override {
    MakeFolder("dunmere-play");
    // Aim across the middle of the screen and hold the fire key; every three seconds bring
    // the score onto the seat (Right) and, later, take it off again (Left).
    UseInputScript("fire.script",
                   "size 1601 900\nevery 90\n0 mouse 800 450\n0 key Space down\n10 key Right Arrow down\n"
                   "12 key Right Arrow up\n80 key Left Arrow down\n82 key Left Arrow up\n");
    // The table's beat on the real clock: the client's fish and bullets move on it too.
    StartRoad({"--room", win32::ProgramFolder() + "/rooms/fishtwo.ini"});
  }
};

TEST_F(DunmerePlay, ScriptedShotsAreConfirmedAndTheirBulletsReportHits) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Play", "--data", folder_.string()}));
  EXPECT_TRUE(lobby.WaitFor("started Dunmere")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 100/101 (152 bytes)", 120000)) << lobby.Output();  // the scene
  // The seat starts empty: an exchange first, answered with the seat's change.
  EXPECT_TRUE(lobby.WaitFor("from the game 200/160 (2 bytes)", 120000)) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 200/103 (18 bytes)", 60000)) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("from the game 200/3 (24 bytes)", 120000)) << lobby.Output();   // a shot
  EXPECT_TRUE(lobby.WaitFor("to the game 200/102 (33 bytes)", 60000)) << lobby.Output();    // confirmed
  EXPECT_TRUE(lobby.WaitFor("from the game 200/4 (26 bytes)", 120000)) << lobby.Output();   // a hit
  EXPECT_EQ(lobby.Output().find("the game client closed"), std::string::npos) << lobby.Output();
  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
}

}  // namespace
