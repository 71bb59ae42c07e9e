// Fish game two's fish over its generated data on a started engine without a display:
// the bosses' large deaths and their resource group, and the looks drawn.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "DunmereData.h"
#include "FishRoster.h"
#include "HeadlessEngine.h"
#include "TableFishLooks.h"
#include "TableView.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "module.h"

namespace {

namespace fs = std::filesystem;

class FishPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    hge_->State_SetValue(HGE_SCREENWIDTH, 1601);
    hge_->State_SetValue(HGE_SCREENHEIGHT, 900);
    ASSERT_TRUE(StartHeadless(hge_));
    std::string pattern = win32::ProgramFolder() + "/dunfishXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    const std::string prefix = root_.filename().string() + "\\";
    DataFolder folder(root_.string(), prefix);
    ASSERT_TRUE(GenerateDunmere(folder, DunmereVariant::Complete)) << folder.Error();
    cache_ = std::make_unique<hgeResourceCache>((prefix + "Dunmere\\content.txt").c_str());
  }
  void TearDown() override {
    looks_.Clear();
    cache_.reset();
    if (hge_) {
      hge_->System_Close();
      hge_->System_Release();
    }
    if (!root_.empty()) fs::remove_all(root_);
  }
  bool Loaded(const char* name) const { return cache_->FindDescriptor(RES_ANIMATION, name)->IsLoaded(); }
  FishRoster::FishPtr Swim(std::uint32_t id, int kind, float x, float y) {
    auto fish = roster_.Add(id, kind, 10);
    fish->GetPath() = {{x, y, 0}, {x + 5, y, 0}, {x + 10, y, 0}};
    fish->SetHittable(true);
    return fish;
  }

  HGE_Impl* hge_ = nullptr;
  fs::path root_;
  std::unique_ptr<hgeResourceCache> cache_;
  FishRoster roster_;
  TableFishLooks looks_;
};

TEST_F(FishPictures, BossDeathsPlayWhereTheFishWasSeenAndFreeTheirGroupWhenDone) {
  std::vector<std::string> log;
  CatchServices services;
  services.log = [&](const std::string& line) { log.push_back(line); };
  looks_.Bind(cache_.get(), services);
  Swim(42, 42, 300, 200);
  Swim(23, 23, 600, 400);
  Swim(5, 5, 100, 100);
  looks_.Update(roster_, 1 / 30.f);
  BossDeathEffects& bosses = looks_.Bosses();
  EXPECT_TRUE(bosses.Has(42));
  EXPECT_TRUE(bosses.Has(23));
  EXPECT_FALSE(bosses.Has(5));
  EXPECT_FALSE(Loaded("shouxing_die_blue58"));

  // Caught on screen: its animation plays and the group is loaded.
  looks_.OnCatch(roster_.Find(42), 42, 3, 500, false);
  roster_.Remove(42);
  EXPECT_TRUE(bosses.Playing(42));
  EXPECT_TRUE(bosses.GroupInUse());
  EXPECT_TRUE(Loaded("shouxing_die_blue58"));
  // The whole-screen fish left the table before its catch message: its entry still plays.
  roster_.Remove(23);
  looks_.Update(roster_, 1 / 30.f);
  looks_.OnCatch(nullptr, 23, 3, 500, false);
  EXPECT_TRUE(bosses.Playing(23));
  looks_.OnCatch(nullptr, 77, 3, 500, false);  // never seen: nothing
  EXPECT_FALSE(bosses.Has(77));
  hge_->Gfx_BeginScene(0);
  looks_.Render(roster_, 1, 1, true);
  hge_->Gfx_FinishScene();

  // Four frames at 10 a second: done within half a second, and the group is freed.
  for (int i = 0; i < 20; ++i) looks_.Update(roster_, 1 / 30.f);
  EXPECT_FALSE(bosses.Playing(42));
  EXPECT_FALSE(bosses.Playing(23));
  EXPECT_FALSE(bosses.GroupInUse());
  EXPECT_FALSE(Loaded("shouxing_die_blue58"));
  EXPECT_FALSE(Loaded("bomb_die_golden76"));
  EXPECT_TRUE(Loaded("fish6"));
  EXPECT_TRUE(log.empty());

  // The next boss catch loads it again.
  Swim(43, 42, 300, 200);
  looks_.Update(roster_, 1 / 30.f);
  looks_.OnCatch(roster_.Find(43), 43, 1, 100, true);
  EXPECT_TRUE(bosses.Playing(43));
  EXPECT_TRUE(Loaded("shouxing_die_blue58"));
}

TEST_F(FishPictures, EveryKindIsMadeAndDrawnFromTheScript) {
  looks_.Bind(cache_.get(), {});
  for (int kind = 0; kind < 44; ++kind) Swim(100 + kind, kind, 20.0f * kind, 300);
  looks_.Update(roster_, 1 / 30.f);
  for (int kind = 0; kind < 44; ++kind) {
    SCOPED_TRACE(kind);
    FishLook* look = looks_.Find(100 + kind);
    ASSERT_NE(look, nullptr);
    if (FishPictureOfKind(kind) > 0) {
      EXPECT_NE(look->Live(), nullptr);
    }
  }
  EXPECT_EQ(dynamic_cast<FramesLook*>(looks_.Find(142))->FrameCount(), 40u);
  hge_->Gfx_BeginScene(0);
  looks_.Render(roster_, 1, 1, false);
  looks_.OnCatch(roster_.Find(130), 130, 7, 900, false);
  looks_.Render(roster_, 1, 1, true);
  hge_->Gfx_FinishScene();
  EXPECT_EQ(looks_.DyingCount(), 1u);
}

// The table's view steps the background's wave on a switch; once it has crossed, the game
// ends the switch with its sound and the seat may fire again.
TEST_F(FishPictures, TheCrossedWaveEndsTheSceneSwitch) {
  TableView view;
  ASSERT_TRUE(view.Load(hge_, root_.filename().string() + "\\"));
  GameManager game;
  ASSERT_TRUE(game.Initialize(u"Dunmere"));
  game.OnLoaded();
  view.Attach(game, nullptr);
  std::vector<int> effects;
  GameSounds sounds;
  sounds.effect = [&](int index) { effects.push_back(index); };
  game.SetSounds(std::move(sounds));
  FishTwoSceneRecord scene{};
  scene.tag = 30;
  ASSERT_TRUE(game.OnEventSceneMessage(0, false, &scene, sizeof scene));
  std::vector<BYTE> to(16, 0);  // a switch to background 1 without fish
  const DWORD kind = 9, background = 1;
  std::memcpy(&to[0], &kind, 4);
  std::memcpy(&to[4], &background, 4);
  ASSERT_TRUE(game.OnEventGameMessage(200, 109, to.data(), static_cast<WORD>(to.size())));
  int steps = 0;
  while (!game.SceneReady() && steps < 400) {
    view.Update(game, 1 / 30.f);
    ++steps;
  }
  EXPECT_EQ(steps, 182);  // one to start the timer, 181 advances at 1601 pixels
  EXPECT_EQ(effects, std::vector<int>{13});
  view.Update(game, 1 / 30.f);
  EXPECT_EQ(effects.size(), 1u);
}

}  // namespace
