// The sound settings window on the Guichan back end, driven through the engine's
// input queue over generated data.
#include <gtest/gtest.h>

#include <filesystem>

#include "FishOneShell.h"
#include "FishOneTestData.h"
#include "GuiHost.h"
#include "SoundSetting.h"

namespace {

namespace fs = std::filesystem;

class SoundSettingTest : public FakePlatformEngineTest, protected GeneratedFishOneData {
 protected:
  void SetUp() override {
    FakePlatformEngineTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(GenerateData("gui"));
    ini_ = (root_ / "ferrow" / "Config.ini").string();
    fs::remove(ini_);
    ASSERT_TRUE(GuiHost::GetInstance().Init(hge_, 1601, 900));
    SoundSetting::Hooks hooks;
    hooks.sendSeatOption = [this](bool on) {
      sent.push_back(on);
      return accept;
    };
    hooks.ownSeatOption = [] { return false; };
    settings_ = std::make_unique<SoundSetting>(hge_, prefix_, ini_, hooks);
    ASSERT_TRUE(settings_->Init());
  }
  void TearDown() override {
    settings_.reset();
    GuiHost::DestroyInstance();
    FakePlatformEngineTest::TearDown();
  }
  void Frame(std::initializer_list<EngineMessage> messages = {}) {
    Queue(messages, true);
    RunFrame([&] {
      GuiHost::GetInstance().Logic();
      hge_->Gfx_BeginScene(0);
      GuiHost::GetInstance().Draw();
      hge_->Gfx_FinishScene();
      return true;
    });
  }
  // A point of a widget, in window pixels.
  static LPARAM On(gcn::Widget* w, int dx, int dy) {
    int x = 0, y = 0;
    w->getAbsolutePosition(x, y);
    return hgemsg::MakeLParam(x + dx, y + dy);
  }
  void Click(gcn::Widget* w, int dx, int dy) {
    Frame({{hgemsg::MouseMove, 0, On(w, dx, dy)}});
    Frame({{hgemsg::LButtonDown, 0, On(w, dx, dy)}});
    Frame({{hgemsg::LButtonUp, 0, On(w, dx, dy)}});
  }

  std::string ini_;
  std::unique_ptr<SoundSetting> settings_;
  std::vector<bool> sent;
  bool accept = true;
};

TEST_F(SoundSettingTest, BuiltFromItsImagesAtTheRightEdge) {
  EXPECT_EQ(settings_->MusicVolume(), 100);  // no settings file: full volumes
  EXPECT_EQ(settings_->EffectVolume(), 100);
  fish::Window* w = settings_->GetWindow();
  EXPECT_EQ(w->getWidth(), 120);
  EXPECT_EQ(w->getHeight(), 240);
  EXPECT_EQ(w->getX(), 1601 - 120 - 50);
  EXPECT_FALSE(settings_->IsVisible());
  EXPECT_EQ(settings_->MusicSlider()->getHeight(), 170 + 20);  // track + marker, vertical
  EXPECT_EQ(settings_->MusicSlider()->getWidth(), 30);
  EXPECT_EQ(settings_->SeatBox()->getWidth(), 30);
}

TEST_F(SoundSettingTest, SlidersWriteTheVolumes) {
  settings_->SetVisible(true);
  fish::Slider* effect = settings_->EffectSlider();
  fish::Slider* music = settings_->MusicSlider();
  // Pressing at the top of the effect slider: the full volume.
  Click(effect, 10, 2);
  EXPECT_EQ(settings_->EffectVolume(), 100);
  EXPECT_EQ(hge_->State_GetValue(HGE_FXVOLUME), 100);
  // Pressing at the bottom of the music slider, then dragging to the middle.
  Frame({{hgemsg::MouseMove, 0, On(music, 10, 185)}});
  Frame({{hgemsg::LButtonDown, 0, On(music, 10, 185)}});
  EXPECT_LE(settings_->MusicVolume(), 5);
  Frame({{hgemsg::MouseMove, 0, On(music, 10, 95)}});
  Frame({{hgemsg::LButtonUp, 0, On(music, 10, 95)}});
  EXPECT_NEAR(settings_->MusicVolume(), 50, 6);
  EXPECT_EQ(hge_->State_GetValue(HGE_STREAMVOLUME), settings_->MusicVolume());
  const VolumeSettings back = ReadVolumeSettings(ini_);
  EXPECT_EQ(back.effect, 100) << "the effect slider reaches the default volume";
  EXPECT_EQ(back.stream, settings_->MusicVolume());
}

TEST_F(SoundSettingTest, RefusedSeatOptionUnticks) {
  settings_->SetVisible(true);
  fish::CheckBox* box = settings_->SeatBox();
  Click(box, 5, 5);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0]);
  EXPECT_TRUE(box->isSelected());
  accept = false;
  Click(box, 5, 5);  // unticking, refused: stays unticked
  Click(box, 5, 5);  // ticking, refused
  EXPECT_FALSE(box->isSelected());
  EXPECT_EQ(sent.size(), 3u);
}

TEST_F(SoundSettingTest, SecondImageReplacesTheFirst) {
  // A leaked first image would fail the run under the leak checker.
  fish::CheckBox box;
  box.setImage(prefix_ + "Ferrow\\images\\gui\\check.png");
  box.setImage(prefix_ + "Ferrow\\images\\gui\\thumb.png");
  EXPECT_EQ(box.getWidth(), 15);
  fish::ImageButton button;
  button.setEnabled(false);
  EXPECT_EQ(button.Frame(), 3);
}

}  // namespace
