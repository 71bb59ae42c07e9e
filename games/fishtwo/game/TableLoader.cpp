#include "TableLoader.h"

#include "CSoundManager.h"
#include "FishResources.h"
#include "FishSettings.h"
#include "FontSprite.h"
#include "KernelLog.h"
#include "MP_Manager.h"
#include "crand.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {

constexpr float kHudDepth = 0.1f;

const char* const kMatchSprites[8] = {"match_bg_rank",   "match_bg_time_left", "match_end_left_time",
                                      "match_left_time", "match_start",        "match_start_left_time",
                                      "match_num_rank",  "match_num_time"};

bool Missing(const std::string& what) {
  WriteKernelLog("loading: resource %s missing", what.c_str());
  return false;
}

}  // namespace

bool TableLoader::LoadContent() { return view_.LoadContent(context_.hge, context_.dataPrefix) || Missing("of the scene"); }

bool TableLoader::LoadPaths() {
  if (game_.LoadPathTable(context_.hge, context_.dataPrefix, PathPackPassword())) return true;
  WriteKernelLog("loading: the path pack could not be read");
  return false;
}

bool TableLoader::LoadTitleBar() { return view_.LoadTitleBar() || Missing("of the title bar"); }

bool TableLoader::LoadFonts() {
  // Each text's drawer makes its face from the file; without one the table plays on,
  // its texts not drawn.
  if (FindFontFile({"simhei.ttf", "simsun.ttc"}).empty()) WriteKernelLog("loading: no font file found");
  return true;
}

bool TableLoader::LoadFish(std::atomic<int>& progress) {
  std::string missing;
  return CheckFishResources(Cache(), &progress, missing) || Missing(missing);
}

bool TableLoader::LoadCannons() {
  return game_.LoadCannons(view_.Cache(), context_.particles) || Missing("of the cannons");
}

bool TableLoader::LoadBullets() {
  game_.LoadBullets(view_.Cache());
  return true;
}

bool TableLoader::LoadCoinsChipsAndNotices() { return game_.LoadCoins(view_.Cache()) || Missing("of the coins"); }

bool TableLoader::LoadHelpAndMatchPanel() {
  if (!view_.LoadHelp()) return Missing("of the help");
  view_.LoadMatchPanel(game_);
  return true;
}

bool TableLoader::LoadBingo() { return game_.LoadBingo(view_.Cache()) || Missing("of the bingo plates"); }

bool TableLoader::LoadHud() { return view_.LoadHud() || Missing("of the HUD"); }

bool TableLoader::LoadLevels() {
  hgeResourceCache& cache = Cache();
  hgeAnimation* levels = cache.GetAnimation("ani_levels");
  if (levels == nullptr) return Missing("ani_levels");
  levels->SetDepth(kHudDepth);
  for (const char* name : {"level_frame", "level_arrow", "level_tip", "level_prompt"}) {
    hgeSprite* s = cache.GetSprite(name);
    if (s == nullptr && std::string(name) == "level_frame") return Missing(name);
    if (s) s->SetDepth(kHudDepth);
  }
  // Up to two freeze frames fetched ahead.
  for (int i = 0; i < 2; ++i) cache.GetSprite(win32::Random() % 2 ? "spr_ice_frame1" : "spr_ice_frame0");
  return cache.GetAnimation("lightning_ani") != nullptr || Missing("lightning_ani");
}

bool TableLoader::LoadCursorEffects() {
  view_.AttachCursor(context_.particles, context_.sx);
  return true;
}

// The locks, like the chips and the notice bar, load with the table's shows at the main
// thread's first step: system messages may reach the bar while the table loads.
bool TableLoader::LoadLocks() { return true; }

bool TableLoader::LoadSounds(std::atomic<int>& progress) {
  CSoundManager& sounds = CSoundManager::GetInstance();
  sounds.Bind(context_.hge, view_.Cache());
  return sounds.LoadSounds(&progress) || Missing("of the sounds");
}

bool TableLoader::LoadMatchRoom() {
  // Whether this is a match room is the main thread's to know; the sprites are taken
  // where declared and checked where drawn.
  for (const char* name : kMatchSprites)
    if (hgeSprite* s = Cache().GetSprite(name)) s->SetDepth(kHudDepth);
  view_.LoadMatchHud();
  return true;
}

bool TableLoader::BuildFormations() {
  game_.BuildFormations();
  return true;
}

bool TableLoader::LoadSoundSetting() { return view_.LoadSoundSetting(game_); }

bool TableLoader::StartPathWorker() {
  if (game_.StartPathWorker()) return true;
  WriteKernelLog("loading: the path worker did not start");
  return false;
}
