// The lobby (this program, CMirreth) and a game process (mirrethgame).
#include <gtest/gtest.h>

#include "CMirreth.h"
#include "LinkTestSupport.h"
#include "RecordingSinks.h"

namespace {

TEST(MirrethProcesses, LobbyAndGameTalk) {
  RecordingSinks sinks;
  CMirreth mirreth;
  ASSERT_TRUE(mirreth.SetMirrethSink(sinks.Unknown()));
  ASSERT_TRUE(mirreth.InitializeLink());
  sinks.hook = [&](const LinkRecord& record) {
    char ack[] = "ack";
    char bye[] = "bye";
    // Inside the game's immediate send: answer it while it waits.
    if (record.main == 1) {
      EXPECT_TRUE(mirreth.SendCommand(record.sender, 3, 3, ack, 3));
    }
    // From the lobby's own loop: the farewell, queued at the game.
    if (record.main == 2) {
      EXPECT_TRUE(mirreth.SendData(record.sender, 4, 4, bye, 3));
    }
  };
  pid_t game = linktest::Spawn("mirrethgame", {"/Transmittal:" + linktest::Decimal(mirreth.GetMirrethWnd())});
  ASSERT_GT(game, 0);
  EXPECT_EQ(linktest::WaitChild(game), 0);
  ASSERT_EQ(sinks.records.size(), 2u);
  EXPECT_EQ(sinks.records[0].data, "hello");
  EXPECT_EQ(sinks.records[1].data, "queued");
  HWND gameWindow = sinks.records[0].sender;
  EXPECT_TRUE(win32::IsLinkHandle(gameWindow));
  EXPECT_EQ(sinks.records[1].sender, gameWindow);
  // The game is gone: sending to it fails.
  EXPECT_FALSE(IsWindow(gameWindow));
  EXPECT_FALSE(mirreth.SendCommand(gameWindow, 1, 1, nullptr, 0));
}

}  // namespace
