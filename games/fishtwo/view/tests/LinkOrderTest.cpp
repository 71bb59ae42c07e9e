// The game's end of the process link as fish game two relies on it: records the lobby
// queues arrive oldest first, behind the immediate ones, with their bytes whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMirreth.h"
#include "GameLinkRecords.h"
#include "LinkTestSupport.h"
#include "ProcMsgWnd.h"
#include "RecordingSinks.h"

namespace {

struct GameSink : IProcessMessageSink {
  std::vector<std::pair<WORD, std::string>> got;
  bool OnProcessMessage(WORD, WORD sub, VOID* data, WORD size, HWND) override {
    got.emplace_back(sub, std::string(static_cast<const char*>(data), size));
    return true;
  }
};

TEST(FishTwoLink, QueuedRecordsArriveOldestFirst) {
  RecordingSinks lobbySink;
  CMirreth lobby;
  ASSERT_TRUE(lobby.SetMirrethSink(lobbySink.Unknown()));
  ASSERT_TRUE(lobby.InitializeLink());
  ProcMsgWnd game;
  GameSink sink;
  game.SetProcessMessageSink(&sink);
  ASSERT_TRUE(game.InitializeLink());

  // Five queued server records, then one the window hands on at once.
  for (WORD i = 0; i < 5; ++i) {
    std::string data(100u + i, static_cast<char>('a' + i));
    ASSERT_TRUE(lobby.SendData(game.GetLinkWnd(), IPC_MAIN_SOCKET, static_cast<WORD>(10 + i), data.data(),
                               static_cast<WORD>(data.size())));
  }
  ASSERT_TRUE(lobby.SendCommand(game.GetLinkWnd(), IPC_MAIN_CONTROL, IPC_SUB_LOBBY_CLOSED, nullptr, 0));
  ASSERT_TRUE(linktest::PumpUntil([&] { return sink.got.size() == 6; }));
  const WORD first = sink.got[0].first == IPC_SUB_LOBBY_CLOSED ? 1 : 0;
  EXPECT_EQ(first, 1) << "the immediate record comes first";
  for (WORD i = 0; i < 5; ++i) {
    EXPECT_EQ(sink.got[first + i].first, 10 + i);
    EXPECT_EQ(sink.got[first + i].second, std::string(100u + i, static_cast<char>('a' + i)));
  }
  game.UnInitializeLink();
}

}  // namespace
