// The datakit's engine sample: every declared resource resolves through the engine, from
// loose files, from an encrypted pack and from scrambled files; the particle kit loads its
// manifest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "DataGenerator.h"
#include "FakePlatform.h"
#include "HGE_Impl.h"
#include "MP_Manager.h"
#include "audio/bass23.h"
#include "hgeResourceCache.h"
#include "win32/module.h"

namespace {

// Each test gets a new folder and a new engine. SetUp only configures the engine; ResolveAll
// starts it, which leaves a test room to generate, pack or scramble the files first.
class DataKit : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is made inside the program folder, so the engine can reach the files by a name
    // relative to it. That name, the folder's last part and a backslash, is prefix_.
    std::string pattern = win32::ProgramFolder() + "/datakitXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    prefix_ = root_.filename().string() + "\\";
    BASS_SetConfig(BASS_CONFIG_PULL, 1);
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    hge_->SetPlatform(std::make_unique<FakePlatform>());
    hge_->State_SetFlag(HGE_WINDOWED, true);
    hge_->State_SetFlag(HGE_USESOUND, true);
    // The log lies in the test's own folder, where LogText reads it back.
    hge_->State_SetText(HGE_LOGFILE, (root_ / "engine.log").c_str());
  }
  void TearDown() override {
    hge_->System_Close();
    hge_->State_SetText(HGE_LOGFILE, "");
    hge_->System_Release();
    // Comes last because the engine's log and data are in this folder.
    std::filesystem::remove_all(root_);
  }
  DataFolder Generate() {
    DataFolder folder(root_.string(), prefix_);
    const DataGenerator* engine = FindGenerator("engine");
    // EXPECT, as ASSERT can only be used in a function returning void; hence the separate test for
    // null before the pointer is used.
    EXPECT_NE(engine, nullptr);
    if (engine != nullptr) {
      EXPECT_TRUE(engine->Generate(folder)) << folder.Error();
    }
    return folder;
  }
  // Creates every declared resource and checks that each kind has at least one.
  void ResolveAll() {
    // A failed ASSERT leaves only this helper, and the calling test goes on with its next line.
    ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_LastError();
    hgeResourceCache cache((prefix_ + "enginedata\\content.res").c_str());
    EXPECT_TRUE(cache.CreateGroup(0));
    // Indexed by resource kind, so the names must stand in the order of the kinds. Slot 0 has
    // none, and the loop starts at RES_RESOURCE. A new kind needs a name here, or its slot is
    // null.
    const char* names[RESTYPES] = {nullptr, "ttf_font", "sheet", "click", "tune", "theme", "canvas",
                                   "tile_flipped", "strip", "letters", "sparks", "ripple", "strings"};
    for (int kind = RES_RESOURCE; kind < RESTYPES; ++kind) {
      ResDesc* d = cache.FindDescriptor(kind, names[kind]);
      // The engine's log is added to the message, since it may tell why a resource was not found.
      ASSERT_NE(d, nullptr) << names[kind] << "\n" << LogText();
      EXPECT_TRUE(d->IsLoaded()) << names[kind];
    }
    EXPECT_NE(cache.GetSprite("spark"), nullptr);
    EXPECT_NE(cache.GetSprite("tile")->GetTexture(), 0u);
    // Get's result carries no type, so the cast is right only while the kind asked for matches the
    // class.
    auto* sparks = reinterpret_cast<hgeEmitter*>(cache.FindDescriptor(RES_PARTICLE, "sparks")->Get(cache));
    // Compares pointers: the emitter must use the very sprite the cache hands out, not another one
    // like it.
    EXPECT_EQ(sparks->Info().sprite, cache.GetSprite("spark"));
    EXPECT_EQ(sparks->Info().nEmission, 60);
    auto* strings = reinterpret_cast<hgeTextTable*>(cache.FindDescriptor(RES_STRTABLE, "strings")->Get(cache));
    EXPECT_STREQ(strings->GetString("greeting"), "你好");
    EXPECT_GT(cache.GetAnimation("strip")->GetFrames(), 1);
  }

  std::string LogText() const {
    std::ifstream in(root_ / "engine.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  HGE_Impl* hge_ = nullptr;
  std::filesystem::path root_;
  std::string prefix_;
};

TEST_F(DataKit, LooseFilesResolveAndTheKitLoadsTheManifest) {
  DataFolder folder = Generate();
  EXPECT_GE(folder.Files().size(), 14u);
  ResolveAll();
  // Declared before the kit, which is given its address, so that it is destroyed after it.
  MP_Platform platform(prefix_ + "enginedata\\particles");
  MP_Manager kit;
  kit.Initialization(&platform, 0, true, 1.0f, 1, 2, 640, 480, 1, 0.1f, 1);
  // An exact count: an emitter added to the sample's manifest means changing this number.
  EXPECT_EQ(kit.LoadAllEmitters(), 2);
  kit.RefreshAtlas();
  ASSERT_NE(kit.GetEmitterByName("Burst"), nullptr);
  EXPECT_TRUE(kit.GetEmitterByName("Burst")->HasSprite());
  kit.Destroy();
}

// Fish game one's stunt effects: each description written at its engine name, 128 bytes
// the engine reads back, its sprite declared; the freeze pair runs until stopped.
TEST_F(DataKit, FishOneWritesItsStuntDescriptions) {
  // Works on the files alone; the engine is never started here, and DiskPath turns each engine
  // name into a path on disk.
  DataFolder folder(root_.string(), prefix_);
  const DataGenerator* fish = FindGenerator("fishone");
  ASSERT_NE(fish, nullptr);
  ASSERT_TRUE(fish->Generate(folder)) << folder.Error();
  std::ifstream script(folder.DiskPath("ferrow\\content.txt"));
  const std::string content((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
  struct Stunt {
    const char* file;
    const char* sprite;
    bool endless;
  } stunts[] = {{"gold", "spr_gold", false},       {"spot_green", "spr_spot_green", false},
                {"stone", "spr_stone", false},     {"bubble", "spr_bubble", false},
                {"coin", "spr_coin", false},       {"spot_green1", "spr_spot_green1", false},
                {"snow", "spr_snow", false},       {"ice", "spr_ice", false},
                {"spot_blue", "spr_spot_blue", true}, {"ding", "spr_ding", true},
                {"axe", "spr_axe", false}};
  for (const Stunt& st : stunts) {
    SCOPED_TRACE(st.file);
    const std::string rel = std::string("ferrow\\images\\stunt\\") + st.file + ".psi";
    std::ifstream in(folder.DiskPath(rel), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stops here on a wrong size, so that a short or missing file is not passed on to be read.
    ASSERT_EQ(bytes.size(), 128u);
    hgeEmitterInfo info{};
    ASSERT_TRUE(ReadEmitterInfo(bytes.data(), bytes.size(), &info));
    EXPECT_GT(info.nEmission, 0);
    // A negative lifetime means the effect runs until stopped. Both directions are checked:
    // spot_blue and ding must have one, and the other nine must not.
    EXPECT_EQ(info.fLifetime < 0, st.endless);
    // The space at the end matters: without it, spr_spot_green would also be found in the line for
    // spr_spot_green1.
    EXPECT_NE(content.find(std::string("Sprite ") + st.sprite + " "), std::string::npos);
  }
  // The cannons' aura is one of the kit's effects.
  std::ifstream manifest(folder.DiskPath("ferrow\\particles\\ferrow.effects"));
  const std::string effects((std::istreambuf_iterator<char>(manifest)), std::istreambuf_iterator<char>());
  EXPECT_NE(effects.find("[Fire5]"), std::string::npos);
}

TEST_F(DataKit, DunmereDyingPicturesPlayOnceAndEachEffectIsNamedOnce) {
  DataFolder folder(root_.string(), prefix_);
  const DataGenerator* fish = FindGenerator("dunmere");
  ASSERT_NE(fish, nullptr);
  ASSERT_TRUE(fish->Generate(folder)) << folder.Error();
  auto read = [&](const char* rel) {
    std::ifstream in(folder.DiskPath(rel));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // A caught fish leaves the table once its dying picture stops: none may loop.
  const std::string content = read("dunmere\\content.txt");
  int dying = 0;
  // The step of one past each match keeps the search from finding the same entry again.
  for (std::size_t at = 0; (at = content.find("Animation ", at)) != std::string::npos; ++at) {
    // On a last line without a newline the length becomes huge, and substr cuts it off at the end
    // of the text.
    const std::string line = content.substr(at, content.find('\n', at) - at);
    // "Animation " is 10 characters long, so the name starts at 10 and runs to the next space.
    const std::string name = line.substr(10, line.find(' ', 10) - 10);
    // The length is tested before the ending is compared, because size() - 4 would wrap round for
    // a shorter name. halo_die ends the same way but is neither checked nor counted.
    if (name == "halo_die" || name.size() < 4 || name.compare(name.size() - 4, 4, "_die") != 0) continue;
    ++dying;
    EXPECT_NE(line.find("NOLOOP"), std::string::npos) << name;
  }
  // The exact total, 47, also guards the loop: if the entries were written differently and none
  // matched, the NOLOOP check would never run.
  EXPECT_EQ(dying, 44 + 3);  // the fish and the dishes
  const std::string effects = read("dunmere\\particles\\dunmere.effects");
  for (const char* name : {"[Volumetric Ring]", "[Fire5]", "[Small Fishes]"}) {
    const std::size_t first = effects.find(name);
    ASSERT_NE(first, std::string::npos) << name;
    // Searching again from one past the first match finds any second entry of the same name.
    EXPECT_EQ(effects.find(name, first + 1), std::string::npos) << name;
  }
}

// A frame game reads its data from data/<program>/ beside the program (CGameResource); a
// file written at <program>/ would meet the program itself in the same folder.
TEST_F(DataKit, FrameGamesWriteIntoTheirDataFolders) {
  const struct {
    const char* generator;
    const char* program;
  } games[] = {{"beasts", "Skellan"}, {"gomoku", "Wendle"}, {"shark", "Shark"}};
  for (const auto& game : games) {
    SCOPED_TRACE(game.generator);
    // The games share one root, but each has its own DataFolder, so Files() lists this game's
    // files only.
    DataFolder folder(root_.string(), prefix_);
    const DataGenerator* generator = FindGenerator(game.generator);
    ASSERT_NE(generator, nullptr);
    ASSERT_TRUE(generator->Generate(folder)) << folder.Error();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(folder.Files().empty());
    const std::string wanted = std::string("data\\") + game.program + "\\";
    // rfind with position 0 can match only at the very start, so this asks whether the name begins
    // with the game's folder.
    for (const std::string& file : folder.Files()) EXPECT_EQ(file.rfind(wanted, 0), 0u) << file;
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "data" / game.program));
    EXPECT_FALSE(std::filesystem::exists(root_ / game.program));
  }
}

TEST_F(DataKit, AnEncryptedPackResolves) {
  DataFolder folder = Generate();
  // Packing takes the loose files away, which the next check confirms; whatever resolves
  // afterwards must come from the zip.
  ASSERT_TRUE(folder.Pack("engine.zip", folder.Files(), "pack secret")) << folder.Error();
  EXPECT_FALSE(std::filesystem::exists(root_ / "enginedata"));  // the loose files and their folders went
  // Attached before ResolveAll starts the engine and asks for the first resource.
  ASSERT_TRUE(hge_->Pack_Attach((prefix_ + "engine.zip").c_str(), "pack secret"));
  ResolveAll();
  hge_->Pack_DetachAll();
  // Attaching succeeds even with the wrong password; the mismatch shows only when an entry is
  // read, which gives null. The first attachment is dropped beforehand, or its right password
  // could still serve the file.
  ASSERT_TRUE(hge_->Pack_Attach((prefix_ + "engine.zip").c_str(), "wrong"));
  DWORD size = 0;
  EXPECT_EQ(hge_->File_Read((prefix_ + "enginedata\\content.res").c_str(), &size), nullptr);
}

TEST_F(DataKit, ScrambledFilesResolveWithDescrambling) {
  DataFolder folder = Generate();
  ASSERT_TRUE(folder.Scramble(folder.Files())) << folder.Error();
  // Set after the files are scrambled and before ResolveAll, so that every resource is read
  // through the descrambling.
  hge_->State_SetFlag(HGE_DESCRAMBLE, true);
  ResolveAll();
  hge_->State_SetFlag(HGE_DESCRAMBLE, false);
}

}  // namespace
