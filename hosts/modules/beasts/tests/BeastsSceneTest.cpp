// The beasts table's snapshots on a stepped clock: a player who comes in during a phase
// is told the seconds that are left of it and the phase it is.
#include <gtest/gtest.h>

#include <cstring>

#include "BeastsProtocol.h"
#include "CTableFrameSink.h"
#include "RecordingTable.h"
#include "clock.h"

namespace {

struct BeastsScene : ::testing::Test {
  win32::ManualClock clock;
  win32::ClockSource* previous = nullptr;
  moduletest::RecordingTable table{2, BEASTS_PLAYERS};
  BeastsTableRules rules;  // 5 s free, 15 s betting, 20 s result
  CTableFrameSink* sink = nullptr;

  void SetUp() override {
    previous = win32::SetClockSource(&clock);
    clock.SetTick(0xFFFFFFFFull - 1500);  // the tick wraps during the first phase
    sink = new CTableFrameSink(rules);
    ASSERT_TRUE(sink->InitializeSink(&table));
    sink->OnActionUserSitDown(0, &table.users[0], false);  // the free phase begins
  }
  void TearDown() override {
    sink->Release();
    win32::SetClockSource(previous);
  }
  // The snapshot chair 1 gets now: its seconds left and status byte.
  std::pair<int, int> Scene() {
    EXPECT_TRUE(sink->OnEventSendGameScene(1, &table.users[1], 0, false));
    const auto& sent = table.sent;
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->main != MDM_GF_FRAME || it->sub != SUB_GF_GAME_SCENE) continue;
      if (it->data.size() == sizeof(CMD_S_StatusFree)) {
        CMD_S_StatusFree free;
        std::memcpy(&free, it->data.data(), sizeof free);
        return {free.cbTimeLeave, GS_BEASTS_FREE};
      }
      EXPECT_EQ(it->data.size(), sizeof(CMD_S_StatusPlay));
      CMD_S_StatusPlay play;
      std::memcpy(&play, it->data.data(), sizeof play);
      return {play.cbTimeLeave, play.cbGameStatus};
    }
    ADD_FAILURE() << "no snapshot";
    return {-1, -1};
  }
};

TEST_F(BeastsScene, ASnapshotTellsTheSecondsLeftOfItsPhase) {
  const struct {
    DWORD endsPhase;  // the timer that ends the phase before this step, 0 for none
    std::uint64_t advance;
    int seconds, status;
  } steps[] = {
      {0, 0, 5, GS_BEASTS_FREE},
      {0, 2000, 3, GS_BEASTS_FREE},  // across the wrap of the tick
      {0, 2999, 1, GS_BEASTS_FREE},  // part of a second counts as one
      {0, 1, 0, GS_BEASTS_FREE},
      {CTableFrameSink::IDI_FREE_END, 0, 15, GS_BEASTS_BET},
      {0, 4000, 11, GS_BEASTS_BET},
      {0, 10500, 1, GS_BEASTS_BET},
      {0, 60000, 0, GS_BEASTS_BET},  // a late timer: nothing is left, not a wrapped count
      {CTableFrameSink::IDI_BET_END, 0, 20, GS_BEASTS_END},
      {0, 7000, 13, GS_BEASTS_END},
      {CTableFrameSink::IDI_RESULT_END, 1000, 4, GS_BEASTS_FREE},
  };
  for (const auto& s : steps) {
    if (s.endsPhase != 0) {
      ASSERT_TRUE(sink->OnTimerMessage(s.endsPhase, 0));
    }
    clock.Advance(s.advance);
    const auto [seconds, status] = Scene();
    EXPECT_EQ(status, s.status) << "after " << s.advance << " ms";
    EXPECT_EQ(seconds, s.seconds) << "status " << s.status << ", after " << s.advance << " ms";
  }
}

}  // namespace
