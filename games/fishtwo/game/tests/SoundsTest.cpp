// The table's sounds and windows at chair 7: each game event plays its sound through a
// recording sink; the windows stop the own shots and a click beside the settings closes
// them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TableOpening.h"

namespace {

using fishtwotest::Bytes;

// Builds the scene record: three header values, then n kinds, then n ids, then four bytes left
// zero. For n = 64 that is 528 bytes, with the kinds from 12 and the ids from 268 to 523. The ids
// count up from 5000, clear of the ids the tests use elsewhere.
std::vector<BYTE> SceneSwitch(DWORD scene, DWORD background, INT n) {
  std::vector<BYTE> record(16 + 8 * std::size_t(n), 0);
  std::memcpy(&record[0], &scene, 4);
  std::memcpy(&record[4], &background, 4);
  std::memcpy(&record[8], &n, 4);
  for (INT i = 0; i < n; ++i) {
    DWORD kind = 1, id = 5000 + i;
    std::memcpy(&record[12 + 4 * i], &kind, 4);
    std::memcpy(&record[12 + 4 * (n + i)], &id, 4);
  }
  return record;
}

// Logs sounds of all four sorts in one list, so a test can check their order across sorts as well.
// The sinks are set before Initialize, which is why the music started by loading is already in the
// log when a test begins.
class Table : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSounds sounds;
    sounds.effect = [this](int index) { played.push_back("effect " + std::to_string(index)); };
    sounds.nextMusic = [this] { played.push_back("music"); };
    sounds.sceneMusic = [this] { played.push_back("scene music"); };
    sounds.stopAll = [this] { played.push_back("stop"); };
    game.SetSounds(std::move(sounds));
    ASSERT_TRUE(game.Initialize(u"Dunmere"));
    // The sender accepts every command and drops it. The second callback answers that the user is
    // not looking on, so the seat may play.
    game.Commands().SetSender([](WORD, const void*, WORD) { return true; }, [] { return false; });
    ASSERT_TRUE(fishtwotest::SeatOwnUser(game, 7));
    ASSERT_TRUE(fishtwotest::OpenTable(
        game, {.seatScore = 1000, .bulletLimit = 30, .minMultiple = 1, .maxMultiple = 100, .bulletSpeed = 15}));
  }
  bool Feed(WORD sub, std::vector<BYTE> data) {
    return game.OnEventGameMessage(200, sub, data.data(), static_cast<WORD>(data.size()));
  }
  // A fish along the middle of the screen, its path ready.
  void AddFish() {
    FishTwoTrace trace{{1500, 450, 100, 450, 0, 0}, 2, 3, 31, 0, 0, 0};
    ASSERT_TRUE(Feed(101, Bytes(trace)));
    TableFish* fish = game.Fish().Find(31);
    ASSERT_NE(fish, nullptr);
    // The path is prepared on another thread, so the wait goes by real time and not by the test's
    // frame counter. The 20 seconds only keep a path that never arrives from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fish->HasHandoff() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(fish->HasHandoff());
  }
  // The frame runs first and the time moves on afterwards, so the first frame is at 1000. Without
  // an argument no key or button is down.
  void Step(const FrameInput& input = {}) {
    game.OnFrame(now, 1.0f / 30, input);
    now += 33;
  }
  // Hands over the log and leaves it empty, so each check sees only the sounds since the previous
  // call.
  std::vector<std::string> Take() { return std::exchange(played, {}); }
  static FrameInput Fire() {
    FrameInput hold;
    hold.fireHeld = true;
    hold.mouseX = 800;
    hold.mouseY = 450;
    return hold;
  }

  GameManager game;
  std::vector<std::string> played;
  DWORD now = 1000;
};

TEST_F(Table, EachEventPlaysItsSound) {
  EXPECT_EQ(Take(), std::vector<std::string>{"music"});  // loading is done
  FrameInput up;  // the multiple changes with the switch sound
  up.upPressed = true;
  Step(up);
  EXPECT_EQ(Take(), std::vector<std::string>{"effect 0"});

  CMD_S_UserFire other{};
  other.chair = 2;
  other.multiple = 10;
  CMD_S_UserFire ion = other;
  ion.bulletKind = 5;
  // The values are chair, fish, score, kind, cannon state and a last number. Kind 17 makes the
  // bingo sound, a cannon state of 1 the special one, and the plain catch has neither. None of
  // these fish is on the table, so the sounds depend on the record alone.
  CMD_S_CatchFish bingo{3, 99, 10, 17, 0, 100};
  CMD_S_CatchFish special{3, 98, 10, 2, 1, 100};
  CMD_S_CatchFish plain{3, 97, 10, 2, 0, 100};
  // Chair 7 opened with a score of 1000, so 900 is a real change; a sync that changed nothing
  // would be silent.
  CMD_S_ScoreSync sync{1, 1, 7, 900, 900, 0};
  struct Case {
    const char* what;
    WORD sub;
    std::vector<BYTE> data;
    std::vector<std::string> sounds;
  } cases[] = {
      {"another chair's shot", 102, Bytes(other), {"effect 3"}},
      {"another chair's ion shot", 102, Bytes(ion), {"effect 9"}},
      {"a bingo fish", 111, Bytes(bingo), {"effect 5"}},
      {"the special cannon", 111, Bytes(special), {"effect 10"}},
      {"a plain catch", 111, Bytes(plain), {}},
      {"the own score sync", 160, Bytes(sync), {"effect 11"}},
      {"a scene switch", 109, SceneSwitch(3, 1, 64), {"stop", "scene music"}},
      {"its end", 112, {}, {"stop", "music"}},
  };
  // The order of the rows matters at the end: the message that ends a scene switch follows the one
  // that began it, on the same table.
  for (Case& c : cases) {
    ASSERT_TRUE(Feed(c.sub, c.data)) << c.what;
    EXPECT_EQ(Take(), c.sounds) << c.what;
  }
}

TEST_F(Table, OwnShotsSoundEverySeventhFrameAndTheNetCasts) {
  AddFish();
  Take();
  int fire = 0, casting = 0;
  for (int step = 0; step < 120; ++step) {
    Step(Fire());
    for (const std::string& s : Take()) {
      // Shots are counted over the first 60 frames only, which gives a fixed number, while casting
      // nets are counted over all 120 so that a bullet has time to reach the fish.
      fire += step < 60 && s == "effect 3";
      casting += s == "effect 1";
    }
  }
  // More than seven frames between the shot sounds: frames 8, 16, .. 56.
  EXPECT_EQ(fire, 7);
  EXPECT_GE(casting, 1);
}

TEST_F(Table, TheWindowsStopTheShotsAndAClickBesideTheSettingsClosesThem) {
  AddFish();
  FrameInput f8;
  f8.f8Pressed = true;
  Step(f8);
  ASSERT_TRUE(game.HelpShown());
  Take();
  // With no window open, 20 frames would be enough for two shots, at frames 8 and 16, so silence
  // here is the window's doing.
  for (int step = 0; step < 20; ++step) Step(Fire());
  EXPECT_EQ(game.Bullets().OwnBullets(), 0);
  EXPECT_TRUE(Take().empty());
  Step(f8);
  ASSERT_FALSE(game.HelpShown());

  FrameInput f4;
  f4.f4Pressed = true;
  Step(f4);
  ASSERT_TRUE(game.SoundSettingShown());
  // A click inside the settings column must neither close the window nor fire a shot through it.
  FrameInput inside = Fire();
  inside.mouseInSettingColumn = true;
  Step(inside);
  EXPECT_TRUE(game.SoundSettingShown());
  EXPECT_EQ(game.Bullets().OwnBullets(), 0);
  FrameInput space;  // Space or the left button, the mouse beside the window
  space.fireHeld = true;
  Step(space);
  EXPECT_FALSE(game.SoundSettingShown());
  Step(f4);
  EXPECT_TRUE(game.SoundSettingShown());
  Step({});  // moving without a click keeps it
  EXPECT_TRUE(game.SoundSettingShown());
}

TEST_F(Table, TheWaveCrossedEndsTheSwitchWithItsSoundAndTheSeatFiresAgain) {
  AddFish();
  ASSERT_TRUE(Feed(109, SceneSwitch(3, 1, 64)));
  EXPECT_FALSE(game.SceneReady());
  EXPECT_EQ(game.SceneSwitchCount(), 1u);
  EXPECT_EQ(game.SceneKind(), 3);
  // Drops the sounds of the switch itself, so that the check further down sees only the one that
  // ends it.
  Take();
  for (int step = 0; step < 10; ++step) Step(Fire());
  EXPECT_EQ(game.Bullets().OwnBullets(), 0);  // not while the scene comes in
  // Called directly in place of waiting for the wave to cross the screen.
  game.FinishSceneSwitch();
  EXPECT_EQ(Take(), std::vector<std::string>{"effect 13"});
  EXPECT_TRUE(game.SceneReady());
  EXPECT_EQ(game.Fish().Count(), 64u);  // the fish from before are gone
  for (const auto& fish : game.Fish().All()) EXPECT_TRUE(fish->IsHittable());
}

}  // namespace
