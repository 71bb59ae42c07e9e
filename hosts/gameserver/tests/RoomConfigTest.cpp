// The room file's module rules: the [Module] section handed to the game module as text.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "RoomConfig.h"

namespace {

// Each test writes its own INI text to a scratch file, loads it with LoadRoomConfig and checks
// either the rule text in the option or the error.
class RoomFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkstemp puts the real name in place of the X's.
    char pattern[] = "/tmp/roomXXXXXX";
    const int fd = ::mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = pattern;
  }
  void TearDown() override { ::unlink(path_.c_str()); }
  bool Load(const std::string& text, RoomConfig& config, std::string& error) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load reads it.
    std::ofstream(path_) << text;
    return LoadRoomConfig(path_, config, error);
  }
  std::string path_;
};

TEST_F(RoomFile, ModuleRulesReachTheOptionAsText) {
  RoomConfig config;
  std::string error;
  ASSERT_TRUE(Load("[Room]\nModule=FishOneServer\n[Module]\nIdleSeconds = 90\n; a note\nOther=x\n", config, error))
      << error;
  // The note is dropped, while the spaces around "=" and the line order stay.
  EXPECT_STREQ(reinterpret_cast<const char*>(config.option.cbCustomRule), "IdleSeconds = 90\nOther=x\n");
  // Without the section the rules are empty.
  RoomConfig plain;
  ASSERT_TRUE(Load("[Room]\nName=x\n", plain, error)) << error;
  EXPECT_EQ(plain.option.cbCustomRule[0], 0);
}

TEST_F(RoomFile, RulesLongerThanTheOptionHoldsAreRefused) {
  RoomConfig config;
  std::string error;
  EXPECT_FALSE(Load("[Module]\nText=" + std::string(1100, 'a') + "\n", config, error));
  // The error has to name the section at fault.
  EXPECT_NE(error.find("[Module]"), std::string::npos) << error;
}

}  // namespace
