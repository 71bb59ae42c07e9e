/*
 * Checks reading and writing of the volume settings against a real ini file in a temporary folder.
 * Each test builds its settings object from the file's path, so values pass between objects
 * through the file.
 */
#include "VolumeSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "text.h"

namespace fs = std::filesystem;

namespace {

class VolumeSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("halvik-volume-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "ferrow");
    file_ = (dir_ / "ferrow" / "Config.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Gives a new object on each call, so a value read after a write can't be one the writing object
  // remembered.
  VolumeSettings Settings() const { return VolumeSettings(win32::Utf8ToUtf16(file_)); }
  fs::path dir_;
  std::string file_;
};

TEST_F(VolumeSettingsTest, MissingFileGivesFullVolumes) {
  auto s = Settings();
  EXPECT_EQ(s.EffectVolume(), 100);
  EXPECT_EQ(s.StreamVolume(), 100);
  EXPECT_EQ(s.StartEffectVolume(), 100);
  EXPECT_EQ(s.StartStreamVolume(), 100);
}

TEST_F(VolumeSettingsTest, WrittenVolumesReadBack) {
  auto s = Settings();
  ASSERT_TRUE(s.WriteEffectVolume(VolumeSettings::VolumeFromSlider(1.0)));
  ASSERT_TRUE(s.WriteStreamVolume(VolumeSettings::VolumeFromSlider(0.376)));
  EXPECT_EQ(Settings().EffectVolume(), 100) << "the effect slider reaches the default volume";
  EXPECT_EQ(Settings().StreamVolume(), 37);
  std::ifstream in(file_);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("[Volume]"), std::string::npos);
  EXPECT_NE(text.find("EffectVolume=100"), std::string::npos) << text;
  EXPECT_NE(text.find("StreamVolume=37"), std::string::npos) << text;
}

TEST_F(VolumeSettingsTest, SwitchesAndDecimalsAtStartUp) {
  {
    // The inner scope closes the stream, so the text is on disk before it is read.
    std::ofstream out(file_);
    // Lower-case names still match, and 42.9 is cut to 42. EffectOn=0 brings just the start volume
    // to 0; the stored volume stays 42.
    out << "[volume]\neffectvolume=42.9\nStreamVolume=80\nEffectOn=0\nSoundOn=1\n";
  }
  auto s = Settings();
  EXPECT_EQ(s.EffectVolume(), 42);
  EXPECT_EQ(s.StartEffectVolume(), 0);
  EXPECT_EQ(s.StartStreamVolume(), 80);
}

}  // namespace
