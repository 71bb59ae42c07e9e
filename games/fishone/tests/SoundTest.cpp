// The sound manager's choices and the volume settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CSoundManager.h"
#include "FishOneShell.h"

namespace fs = std::filesystem;

namespace {

// Hands out a handle per name and records what plays.
class RecordingSounds : public CSoundManager {
 public:
  // Handle() fills both maps during a fetch, so a test can turn a handle back into the name that
  // was asked for.
  std::map<std::string, DWORD> handles;
  std::map<DWORD, std::string> names;
  std::vector<std::string> played, streams;
  std::set<std::string> missing;
  // Fixed, so a choice made from Random() comes out the same on each run.
  int random = 7;

 protected:
  // Numbers names from 1 in order of first request, because size() + 1 is worked out before the
  // insertion; 0 stays free to mean failure. A repeated name gets its earlier handle, and a name
  // in missing returns 0 without being recorded.
  DWORD Handle(const char* name) {
    if (missing.count(name)) return 0;
    auto [it, fresh] = handles.emplace(name, static_cast<DWORD>(handles.size() + 1));
    if (fresh) names[it->second] = name;
    return it->second;
  }
  HSTREAM FetchStream(const char* name) override { return Handle(name); }
  HEFFECT FetchEffect(const char* name) override { return Handle(name); }
  void StartStream(HSTREAM s) override { streams.push_back(names[static_cast<DWORD>(s)]); }
  // A zero handle is recorded as "?", so a voice played without having been loaded shows up as a
  // wrong name.
  void Play(HEFFECT e) override { played.push_back(e ? names[static_cast<DWORD>(e)] : "?"); }
  int Random() override { return random; }
};

// Passes the object's own address as a non-null cache. It must not be dereferenced as a cache: the
// overridden fetches are what keep it from being used.
struct Bound : RecordingSounds {
  Bound() {
    // A cache that is never asked: the recording hands out the handles.
    Bind(nullptr, reinterpret_cast<hgeResourceCache*>(this));
  }
};

TEST(SoundManager, LoadsEverySoundItPlays) {
  Bound sounds;
  // Starting at 100 shows that loading adds to the counter instead of setting it: nine steps give
  // 109.
  std::atomic<int> progress{100};
  ASSERT_TRUE(sounds.LoadResources(&progress));
  EXPECT_EQ(progress.load(), 109);
  EXPECT_TRUE(sounds.handles.count("effect_fish20")) << "kind 19's voice is loaded before it is played";
  sounds.handles.clear();

  Bound broken;
  // One effect that can't be fetched is enough to fail the whole load.
  broken.missing = {"effect_wave"};
  EXPECT_FALSE(broken.LoadResources(&progress));
}

TEST(SoundManager, MusicInTurn) {
  Bound sounds;
  std::atomic<int> progress{0};
  ASSERT_TRUE(sounds.LoadResources(&progress));
  std::set<std::string> tracks;
  for (int i = 0; i < 6; ++i) sounds.PlayNormalMusic();
  // The set drops duplicates, so six entries after six calls prove that no track repeated; their
  // order is left open. The scene music below is compared as an exact sequence.
  tracks.insert(sounds.streams.begin(), sounds.streams.end());
  EXPECT_EQ(tracks.size(), 6u);
  sounds.streams.clear();
  for (int i = 0; i < 4; ++i) sounds.PlaySceneMusic();
  EXPECT_EQ(sounds.streams, (std::vector<std::string>{"bgm_scene1", "bgm_scene2", "bgm_scene1", "bgm_scene2"}));
}

TEST(SoundManager, FishVoices) {
  Bound sounds;
  std::atomic<int> progress{0};
  ASSERT_TRUE(sounds.LoadResources(&progress));
  // The order of the rows matters, since one manager plays them all: kind 49 gives maid2 and then
  // maid3, and kind 53 gives maid7 and then maid6. As the random number is fixed, those changes
  // come from state kept between calls.
  const struct { int kind; const char* sound; } cases[] = {
      {9, "effect_fish10_2"},  {10, "effect_fish11_1"}, {48, "effect_fish49_2"}, {19, "effect_fish20"},
      {16, "effect_fish17_2"},  // 7 % 3 + 1
      {49, "effect_maid2"},     {49, "effect_maid3"},   {53, "effect_maid7"},    {53, "effect_maid6"},
  };
  for (const auto& c : cases) {
    sounds.played.clear();
    sounds.PlayFishSound(c.kind);
    ASSERT_EQ(sounds.played.size(), 1u) << c.kind;
    EXPECT_EQ(sounds.played[0], c.sound) << c.kind;
  }
  sounds.played.clear();
  sounds.PlayFishSound(30);
  EXPECT_TRUE(sounds.played.empty());
}

// Without Bind, loading still reports success. The play calls have no expectation of their own:
// getting through them without a crash is the check.
TEST(SoundManager, UnboundPlaysNothing) {
  CSoundManager sounds;
  std::atomic<int> progress{0};
  EXPECT_TRUE(sounds.LoadResources(&progress));
  sounds.PlayEffect(3);
  sounds.PlayNormalMusic();
  sounds.PlayFishSound(9);
}

class VolumeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs in parallel processes out of each other's folder. Only the folder
    // is made, so the first read meets a missing file.
    dir_ = fs::temp_directory_path() / ("halvik-volume-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "ferrow");
    file_ = (dir_ / "ferrow" / "Config.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string file_;
};

TEST_F(VolumeFileTest, WrittenVolumesReadBack) {
  VolumeSettings none = ReadVolumeSettings(file_);
  EXPECT_EQ(none.effect, 100);
  EXPECT_EQ(none.stream, 100);
  ASSERT_TRUE(WriteVolumeSetting(file_, u"EffectVolume", VolumeFromSlider(1.0)));
  // The fraction is cut, not rounded: 0.376 gives 37.6 and is stored as 37.
  ASSERT_TRUE(WriteVolumeSetting(file_, u"StreamVolume", VolumeFromSlider(0.376)));
  VolumeSettings back = ReadVolumeSettings(file_);
  EXPECT_EQ(back.effect, 100) << "the effect slider reaches the default volume";
  EXPECT_EQ(back.stream, 37);
  std::ifstream in(file_);
  // Looks at the raw text, so the section and key names are checked independently of the reader.
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("[Volume]"), std::string::npos);
  EXPECT_NE(text.find("EffectVolume=100"), std::string::npos) << text;
  EXPECT_NE(text.find("StreamVolume=37"), std::string::npos) << text;
  EXPECT_EQ(VolumeFromSlider(-0.5), 0);
  EXPECT_EQ(VolumeFromSlider(0.5), 50);
}

}  // namespace
