/*
 * Tests the parts around the game on their own: the scene stack, the message banner, the sound
 * slots, the animation list, clip playback and number layout. Time is passed in by hand through
 * Update, so no window or real clock is involved. SoundManager and ResourceHolder are singletons,
 * and the tests that use them destroy the instance at the end so that no state reaches a later
 * test.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "GameScene.h"
#include "MessageBanner.h"
#include "ResourceHolder.h"
#include "Scene.h"
#include "SoundManager.h"

using namespace slot;

namespace {

// Writes its life into a log owned by the test. The log is held by reference and the destructor
// still writes to it, so it must outlive the scene.
class LoggedScene : public Scene {
 public:
  LoggedScene(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  ~LoggedScene() override { log_.push_back("delete " + name_); }
  void Update(float) override { log_.push_back("update " + name_); }
  void Render() override {}
  void OnEnter() override { log_.push_back("enter " + name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Pushes and pops wait for the next Update. A scene pushed and popped in the same frame is
// therefore deleted without being entered, and of two scenes pushed together the first ends on top
// and is the one entered and updated. Update returns true once the stack is empty.
TEST(SceneStack, ChangesApplyAtTheNextUpdate) {
  struct Case {
    const char* what;
    std::vector<std::string> script;  // "push X", "pop", "update"
    std::vector<std::string> log;
    bool lastUpdateEmpty;
  } cases[] = {
      {"push then pop in one frame", {"push A", "pop", "update"}, {"delete A"}, true},
      {"two pushes: the first on top", {"push A", "push B", "update"}, {"enter A", "update A"}, false},
      {"enter before the first update", {"push A", "update", "update"}, {"enter A", "update A", "update A"}, false},
      {"popping the only scene empties the stack",
       {"push A", "update", "pop", "update"},
       {"enter A", "update A", "delete A"},
       true},
      {"pop then push replaces", {"push A", "update", "pop", "push B", "update"},
       {"enter A", "update A", "delete A", "enter B", "update B"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    bool empty = false;
    {
      SceneManager manager;
      for (const std::string& step : c.script) {
        if (step.rfind("push ", 0) == 0) manager.PushScene(new LoggedScene(step.substr(5), log));
        if (step == "pop") manager.PopScene();
        if (step == "update") empty = manager.Update(0.1f);
      }
      EXPECT_EQ(empty, c.lastUpdateEmpty) << c.what;
      if (!c.lastUpdateEmpty) {
        EXPECT_NE(manager.Top(), nullptr) << c.what;
      }
      // Compared while the manager still lives, so scenes left on its stack have no delete entry
      // yet.
      EXPECT_EQ(log, c.log) << c.what;
    }
  }
}

TEST(MessageBannerTest, MessagesShowOneAfterAnotherFiveSecondsEach) {
  MessageBanner banner;
  banner.Push(u"one");
  EXPECT_FLOAT_EQ(banner.Y(), -40.0f);
  banner.Push(u"two");
  banner.Push(u"three");
  std::vector<std::u16string> shown;
  // 160 steps of 0.1 s make 16 s, one more than three messages need. The banner slides in from -40
  // at 80 pixels a second: after two steps it is at -40 + 16 = -24, and it rests at 0.
  for (int i = 0; i < 16 * 10; ++i) {
    if (banner.IsShowing() && (shown.empty() || shown.back() != banner.Text())) shown.push_back(banner.Text());
    banner.Update(0.1f);
    if (i == 1) {
      EXPECT_NEAR(banner.Y(), -24.0f, 0.01f);
    }
    if (i == 20) {
      EXPECT_NEAR(banner.Y(), 0.0f, 0.01f);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"系统消息: one", u"系统消息: two", u"系统消息: three"}));
  EXPECT_FALSE(banner.IsShowing());
  EXPECT_EQ(banner.Waiting(), 0u);
}

// Dice sounds start at slot 22 for index 0, a throw of two, so index 10 is slot 32, a throw of
// twelve. Index 11 and icon 9 are out of range and play nothing.
TEST(SoundManagerTest, SlotsByRole) {
  SoundManager& sounds = SoundManager::GetInstance();
  EXPECT_STREQ(SoundManager::SlotName(32), "effect_12dian");
  EXPECT_STREQ(SoundManager::SlotName(22), "effect_2dian");
  EXPECT_EQ(SoundManager::SlotName(9), nullptr);
  struct Case {
    std::function<void()> play;
    int slot;
  } cases[] = {
      {[&] { sounds.PlayDicePointsSound(10); }, 32}, {[&] { sounds.PlayDicePointsSound(11); }, -1},
      {[&] { sounds.PlayIconSound(0); }, 12},        {[&] { sounds.PlayIconSound(4); }, 12},
      {[&] { sounds.PlayIconSound(8); }, 16},        {[&] { sounds.PlayIconSound(9); }, -1},
      {[&] { sounds.PlayRingTickSound(); }, 33},     {[&] { sounds.PlayCreditSound(1); }, 1},
  };
  for (const Case& c : cases) {
    // If the call plays nothing, LastPlayed stays at 18, which is how a case with slot -1 is
    // recognised.
    sounds.PlayLoseSound();  // slot 18 as a marker
    c.play();
    EXPECT_EQ(sounds.LastPlayed(), c.slot == -1 ? 18 : c.slot);
  }
  sounds.SetEnabled(false);
  sounds.PlayWinSound();
  sounds.SetReelsRolling(false);
  EXPECT_EQ(sounds.LastPlayed(), 1);  // silent
  sounds.SetEnabled(true);
  SoundManager::DestroyInstance();
}

TEST(AnimationList, AttributesDefaultsAndDuplicates) {
  pugi::xml_document doc;
  // Element names do not matter, just the attributes: A and B are both read. Missing attributes
  // take defaults, one frame at 1 fps without loop.
  ASSERT_TRUE(doc.load_string(
      "<AnimationConfig><A name='plain'/><B name='spin' fps='12.5' frames='3' loop='true' centerHotspot='1'/>"
      "<A name='plain' frames='2'/></AnimationConfig>"));
  ResourceHolder& holder = ResourceHolder::GetInstance();
  ASSERT_TRUE(holder.ReadAnimationList(doc));
  const AnimationConfig& plain = holder.GetAnimationConfig("plain");
  EXPECT_EQ(plain.frames, 2);  // the later entry wins
  EXPECT_FLOAT_EQ(plain.fps, 1.0f);
  EXPECT_FALSE(plain.loop);
  const AnimationConfig& spin = holder.GetAnimationConfig("spin");
  EXPECT_EQ(spin.frames, 3);
  EXPECT_FLOAT_EQ(spin.fps, 12.5f);
  EXPECT_TRUE(spin.loop);
  EXPECT_TRUE(spin.centerHotspot);
  EXPECT_EQ(holder.GetAnimationConfig("missing").frames, 1);
  pugi::xml_document other;
  ASSERT_TRUE(other.load_string("<Other/>"));
  EXPECT_TRUE(holder.ReadAnimationList(other));  // no root: nothing changes
  EXPECT_EQ(holder.GetAnimationConfig("spin").frames, 3);
  ResourceHolder::DestroyInstance();
}

// The first Update after Play shows frame 0 whatever its time step; later ones advance. A clip
// that does not loop stays on its last frame and stops, and Play takes it back to frame 0.
TEST(AnimationClipTest, StopsOnItsLastFrameUnlessLooping) {
  AnimationClip once(ClipConfig{10.0f, 3, false});
  once.Play();
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    once.Update(0.1f);
    frames.push_back(once.GetFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 2, 2, 2}));
  EXPECT_FALSE(once.IsPlaying());
  once.Play();
  EXPECT_EQ(once.GetFrame(), 0);
  EXPECT_TRUE(once.IsPlaying());
  AnimationClip loop(ClipConfig{10.0f, 3, true});
  loop.Play();
  for (int i = 0; i < 4; ++i) loop.Update(0.1f);
  EXPECT_EQ(loop.GetFrame(), 0);
  EXPECT_TRUE(loop.IsPlaying());
  // Playback counts through the five configured frames, but the frame shown wraps at the texture
  // count: 0, 1, then 2 mod 2 = 0.
  AnimationClip fewer(ClipConfig{10.0f, 5, true}, 2);  // two textures only: they cycle
  fewer.Play();
  fewer.Update(0.0f);
  fewer.Update(0.1f);
  fewer.Update(0.1f);
  EXPECT_EQ(fewer.GetFrame(), 0);
}

TEST(NumberLayout, AnchorsAndScale) {
  // 1234 with 20 x 30 digits, centred both ways: the rightmost digit at x + (n - 2) w / 2.
  auto c = GameScene::LayoutNumber(1234, 100, 50, 10, 0, 20, 30);
  ASSERT_EQ(c.size(), 4u);
  // Digits come out from the right, lowest first, 20 apart: 120, 100, 80, 60. Centred vertically,
  // the top is 50 - 30 / 2 = 35.
  EXPECT_EQ(c[0].digit, 4);
  EXPECT_FLOAT_EQ(c[0].x, 120);
  EXPECT_FLOAT_EQ(c[3].x, 60);
  EXPECT_FLOAT_EQ(c[0].y, 35);
  // Right edge, vertically centred, squeezed into 40 pixels: half size.
  auto r = GameScene::LayoutNumber(1234, 100, 50, 9, 40, 20, 30);
  // Four digits need 80 pixels, so 40 gives scale 0.5 and digits 10 wide; the last one starts at
  // 100 - 10 = 90.
  EXPECT_FLOAT_EQ(r[0].scale, 0.5f);
  EXPECT_FLOAT_EQ(r[0].x, 90);
  EXPECT_FLOAT_EQ(r[3].x, 60);
  EXPECT_EQ(GameScene::LayoutNumber(0, 0, 0, 0, 0, 20, 30).size(), 1u);
  // Zero still takes one digit, while a negative number draws nothing at all.
  EXPECT_TRUE(GameScene::LayoutNumber(-1, 0, 0, 0, 0, 20, 30).empty());
}

}  // namespace
