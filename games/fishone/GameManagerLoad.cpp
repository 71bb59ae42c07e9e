// The loading sequence, on the loading thread. Each step that fails ends it at once,
// the progress left at the last value reached.
#include "CPathTable.h"
#include "FishSettings.h"
#include "FishOneWindows.h"
#include "GameManager.h"
#include "KernelLog.h"
#include "MP_Manager.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {

// LoadResources stores the sprite for entry i in matchSprites_[i], so reordering the names changes
// which sprite each slot holds.
const char* const kMatchSprites[8] = {"match_bg_rank",   "match_bg_time_left", "match_end_left_time",
                                      "match_left_time", "match_start",        "match_start_left_time",
                                      "match_num_rank",  "match_num_time"};

// Returns false whatever the name, so a failing step can log and leave in a single return
// statement.
bool Missing(const char* what) {
  WriteKernelLog("loading: resource %s missing", what);
  return false;
}

}  // namespace

bool GameManager::LoadOwnResources() {
  hgeResourceCache& cache = *cache_;
  auto animation = [&](const char* name, float depth) -> hgeAnimation* {
    hgeAnimation* a = cache.GetAnimation(name);
    if (a) a->SetDepth(depth);
    return a;
  };
  // hud_.Load hands back a name on failure and null on success, so a non-null result is the error
  // and goes straight to the log.
  if (const char* missing = hud_.Load(cache)) return Missing(missing);
  const char* buttons[3] = {"btn_all_in", "btn_cancel_auto", "btn_auto_fire"};
  for (int i = 0; i < 3; ++i)
    if (!(buttons_[i] = animation(buttons[i], 0.1f))) return Missing(buttons[i]);
  return true;
}

// Returns true only once the worker has started. The fish and sound steps receive the progress
// pointer themselves, so they can report inside their own spans, 25 to 70 and 100 to 120.
bool GameManager::LoadResources(std::atomic<int>& progress) {
  progress = 0;
  // The script is loaded before any lookup, since the later steps ask the same cache for their
  // resources by name.
  cache_->LoadScript((dataPrefix_ + "Ferrow\\content.txt").c_str());
  if (!scene_.LoadResources(*cache_)) return Missing("of the scene");
  progress = 20;
  if (!CPathTable::GetInstance().Load(hge_, (dataPrefix_ + "Ferrow\\path.dat").c_str(), PathPackPassword(), sx_, sy_)) {
    WriteKernelLog("loading: the path pack did not load");
    return false;
  }
  progress = 25;
  if (!layers_.fish->LoadResources(&progress)) return Missing("of the fish");
  progress = 70;
  if (!layers_.cannons->LoadResources()) return Missing("of the cannons");
  progress = 75;
  if (!layers_.bullets->Initialize()) return Missing("of the bullets");
  progress = 80;
  if (!layers_.shows->LoadResources()) return Missing("of the coins and chips");
  progress = 85;
  if (!layers_.effects->LoadResources()) return Missing("of the effects");
  progress = 90;
  if (!LoadOwnResources()) return false;
  progress = 95;
  if (!(levels_ = cache_->GetAnimation("ani_levels"))) return Missing("ani_levels");
  levels_->SetDepth(0.1f);
  if (!(levelFrame_ = cache_->GetSprite("level_frame"))) return Missing("level_frame");
  levelFrame_->SetDepth(0.1f);
  if (!(levelTip_ = cache_->GetSprite("level_tip"))) return Missing("level_tip");
  if (!(levelPrompt_ = cache_->GetSprite("level_prompt"))) return Missing("level_prompt");
  // The freeze frames and the lightning are drawn by other layers; they must be there.
  if (!cache_->GetSprite("spr_ice_frame0")) return Missing("spr_ice_frame0");
  if (!cache_->GetSprite("spr_ice_frame1")) return Missing("spr_ice_frame1");
  if (!cache_->GetAnimation("lightning_ani")) return Missing("lightning_ani");
  // Without a particle system the cursor effects are skipped and loading goes on; with one, both
  // emitters are required.
  if (particles_) {
    cursorGlow_ = particles_->GetEmitterByName("Cursor14");
    cursorRing_ = particles_->GetEmitterByName("WebRing");
    if (cursorGlow_ == nullptr) return Missing("Cursor14");
    if (cursorRing_ == nullptr) return Missing("WebRing");
    cursorGlow_->SetScale(0.6f * sx_);
    cursorRing_->SetScale(0.4f * sx_);
    for (MP_Emitter* e : {cursorGlow_, cursorRing_}) {
      // The start position (-100, -100) lies outside the window, beyond its top left corner.
      e->Move(MP_POSITION{-100, -100, 0.1f});
      e->SetState(MAGIC_STATE_UPDATE);
    }
  }
  layers_.locks->LoadResources();  // the lock display copes with missing sprites
  progress = 100;
  // Bind hands the sounds the engine and the cache before LoadResources, whose only argument is
  // the progress.
  layers_.sounds->Bind(hge_, cache_.get());
  if (!layers_.sounds->LoadResources(&progress)) return Missing("of the sounds");
  progress = 120;
  // Whether this is a match room is the main thread's to know (the lobby may still be
  // telling it); the sprites are taken where declared and checked there.
  for (int i = 0; i < 8; ++i)
    if ((matchSprites_[i] = cache_->GetSprite(kMatchSprites[i]))) matchSprites_[i]->SetDepth(0.1f);
  // The windows are created this late in the sequence, so the message handlers test windows_
  // before they use it.
  windows_ = std::make_unique<FishOneWindows>(*this, hge_, *cache_, dataPrefix_);
  BuildFormations();
  progress = 130;
  // The worker starts after the path table and the formations have been set up. If it fails to
  // start, progress stays at 130 and never reaches kLoadingFull.
  if (!worker_->Start()) return false;
  progress = kLoadingFull;
  return true;
}
