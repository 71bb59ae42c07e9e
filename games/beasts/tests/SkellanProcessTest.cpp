#include <gtest/gtest.h>

#include "GameLinkRecords.h"
#include "ScriptedLobby.h"
#include "text.h"

namespace {

// The program itself, started as the lobby starts it, with this test playing the lobby.
TEST(SkellanProcess, StartsFromTheLobbyAndEndsWhenTheLobbyCloses) {
  ScriptedLobby lobby;
  std::string handle = win32::Utf16ToUtf8(lobby.CommandLine().substr(lobby.CommandLine().find(u':') + 1));
  pid_t child = linktest::Spawn("Skellan", {"/Transmittal:" + handle});
  ASSERT_GT(child, 0);
  ASSERT_TRUE(linktest::PumpUntil([&] { return !lobby.Records().empty(); }));
  const LinkRecord& start = lobby.Records()[0];
  EXPECT_EQ(start.main, IPC_MAIN_CONTROL);
  EXPECT_EQ(start.sub, IPC_SUB_CLIENT_START);
  lobby.SetGame(start.sender);

  lobby.ServerAttribute(7, 3);
  lobby.UserEnter(7, u"Me", 3, US_SIT);
  lobby.ConfigFinish();
  ASSERT_TRUE(linktest::PumpUntil([&] { return !lobby.SocketSends().empty(); }));
  EXPECT_EQ(lobby.SocketSends()[0].substr(0, 6), "100/1:");  // the game option asks for the scene

  lobby.Send(IPC_MAIN_CONTROL, IPC_SUB_LOBBY_CLOSED);
  EXPECT_EQ(linktest::WaitChild(child), 0);
}

}  // namespace
