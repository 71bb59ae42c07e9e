/*
 * Owns the table's resource cache, scene, title bar, HUD and windows, and connects the game's
 * events to sound, particles and pictures. LoadContent comes first, because the other loaders read
 * the cache it makes. Attach then hands the game its callbacks, after which each step runs the
 * updates and Render draws the layers in a fixed order. Game state stays in GameManager; the view
 * reads it and reports back when a scene switch is over.
 */
#include "TableView.h"

#include <cmath>

#include "CSoundManager.h"
#include "FontSprite.h"
#include "KernelLog.h"
#include "MP_Manager.h"
#include "TableEffects.h"

bool TableView::Load(HGE* hge, const std::string& dataPrefix) {
  // The order matters: LoadHud and LoadTitleBar dereference cache_, which LoadContent creates, and
  // a failure skips what follows.
  return LoadContent(hge, dataPrefix) && LoadHud() && LoadTitleBar();
}

bool TableView::LoadContent(HGE* hge, const std::string& dataPrefix) {
  hge_ = hge;
  dataPrefix_ = dataPrefix;
  cache_ = std::make_unique<hgeResourceCache>((dataPrefix + "Dunmere\\content.txt").c_str());
  scene_ = std::make_unique<CSceneManager>(hge, 3, false);
  return scene_->LoadResources(*cache_);
}

bool TableView::LoadTitleBar() {
  title_ = std::make_unique<TitleBar>(hge_, MakeEngineDesktop(hge_));
  return title_->LoadResources(*cache_);
}

bool TableView::LoadHud() {
  hud_.LoadResources(cache_.get());
  // Both fonts pass into the ownership of screenHud_, whatever the result of the load.
  return screenHud_.Load(*cache_, CreateSystemFont({"simhei.ttf", "simsun.ttc"}, 18),
                         CreateSystemFont({"simhei.ttf", "simsun.ttc"}, 50));
}

void TableView::AttachCursor(MP_Manager* particles, float sx) { screenHud_.AttachCursor(particles, sx); }

bool TableView::LoadHelp() {
  // LoadHelp and LoadSoundSetting share one TableWindows; whichever runs first makes it, so
  // neither discards what the other loaded.
  if (!windows_) windows_ = std::make_unique<TableWindows>(hge_);
  return windows_->LoadHelp(*cache_);
}

void TableView::LoadMatchPanel(GameManager& game) {
  game.Match().LoadResources(*cache_, CreateSystemFont({"simhei.ttf", "simsun.ttc"}, 24));
}

void TableView::LoadMatchHud() {
  // Missing match pictures are only logged, so they do not end the loading.
  if (!matchHud_.LoadResources(*cache_, CreateSystemFont({"simhei.ttf", "simsun.ttc"}, 16)))
    WriteKernelLog("the match pictures are missing");
}

bool TableView::LoadSoundSetting(GameManager& game) {
  if (!windows_) windows_ = std::make_unique<TableWindows>(hge_);
  windows_->LoadSettings(dataPrefix_, game);
  return true;
}

void TableView::UpdateTitle(GameManager& game, float sx, float sy, FrameInput& input) {
  if (!title_) return;
  title_->Update(sx, sy);
  game.ApplyHudClicks(hud_.Update(input.mouseX, input.mouseY, input.leftButtonHeld, game.AutoFire(), sx, sy));
  game.Match().Update(input.mouseX, input.mouseY, input.leftButtonHeld, sx, sy);
  // A click on the title bar is passed on as the matching key press, so the code reading the input
  // handles both alike.
  if (title_->IsSettingClicked()) input.f4Pressed = true;
  if (title_->IsHelpClicked()) input.f8Pressed = true;
  input.mouseInSettingColumn = windows_ && windows_->InSettingColumn(input.mouseX);
}

// The callbacks keep this, the game, the particle manager and the cache by address. All of them
// must therefore outlive the callbacks, the view must not move after this call, and a later
// LoadContent would replace the cache they point to.
void TableView::Attach(GameManager& game, MP_Manager* particles) {
  CatchServices services;
  services.playEffect = [](int index) { CSoundManager::GetInstance().PlayEffect(index); };
  services.playFishSound = [](int kind) { CSoundManager::GetInstance().PlayFishSound(kind); };
  services.burst = [particles, &game](const char* name, float x, float y) {
    MP_Emitter* e = particles ? particles->GetEmitterByName(name) : nullptr;
    if (e == nullptr) return false;
    // The position is recorded as the game gave it, before the turn below, which only affects
    // where the emitter is put.
    game.SetEffectPosition(name, x, y);
    const float sx = game.ScaleX();
    if (game.Flipped()) {
      x = 1601.0f * sx - x;
      y = 900.0f * game.ScaleY() - y;
    }
    e->Move(MP_POSITION{x, y, 0.45f});
    e->SetScale(sx);
    // Stopping before starting makes the effect begin anew even when it is still running from an
    // earlier burst.
    e->SetState(MAGIC_STATE_STOP);
    e->SetState(MAGIC_STATE_UPDATE);
    return true;
  };
  services.attachEmitter = [particles](const char* name, float scale) {
    MP_Emitter* source = particles ? particles->GetEmitterByName(name) : nullptr;
    if (source == nullptr) return 0;
    // The named emitter serves as a pattern: it is placed off the window and scaled, duplicated,
    // then stopped. The copy is stopped too until placeEmitter runs it, and a returned 0 means
    // there is no copy.
    source->Move(MP_POSITION{-1000, -1000, 0.549f});
    source->SetScale(scale);
    const HM_EMITTER copy = particles->DuplicateEmitter(source->GetEmitter());
    source->SetState(MAGIC_STATE_STOP);
    MP_Emitter* e = copy > 0 ? particles->GetEmitter(copy) : nullptr;
    if (e == nullptr) return 0;
    e->SetState(MAGIC_STATE_STOP);
    return copy;
  };
  services.placeEmitter = [particles](int handle, float x, float y, float z, float degrees, bool run) {
    MP_Emitter* e = particles ? particles->GetEmitter(handle) : nullptr;
    if (e == nullptr) return;
    if (!run) {
      // The state is written only when it changes, so calling this every step does not stop or
      // start an emitter again.
      if (e->GetState() != MAGIC_STATE_STOP) e->SetState(MAGIC_STATE_STOP);
      return;
    }
    e->Move(MP_POSITION{x, y, z});
    // NaN stands for no direction given and leaves the emitter's own.
    if (!std::isnan(degrees)) e->SetDirection(degrees);
    if (e->GetState() == MAGIC_STATE_STOP) e->SetState(MAGIC_STATE_UPDATE);
  };
  services.releaseEmitter = [particles](int handle) {
    if (particles) particles->DeleteEmitter(handle);
  };
  // The line goes in as an argument, not as the format, so a percent sign in it is printed as it
  // is.
  services.log = [](const std::string& line) { WriteKernelLog("%s", line.c_str()); };
  hgeResourceCache* cache = cache_.get();
  // Must run before services is moved into looks_, or what it binds would not reach them.
  BindGameEffects(services, game, [cache](const char* name) { return cache->GetSprite(name); });
  looks_.Bind(cache_.get(), std::move(services));
  particles_ = particles;
  game.SetHitListener([this](DWORD id) { looks_.StartHitFlash(id); });
  // Windows already made by LoadHelp or LoadSoundSetting are kept; only a view loaded without
  // those steps loads them here.
  if (!windows_) {
    windows_ = std::make_unique<TableWindows>(hge_);
    if (!windows_->Load(*cache_, dataPrefix_, game)) WriteKernelLog("the help window's pictures are missing");
  }
  GameSounds sounds;
  sounds.effect = [](int index) { CSoundManager::GetInstance().PlayEffect(index); };
  sounds.nextMusic = [] { CSoundManager::GetInstance().PlayNextMusic(); };
  sounds.sceneMusic = [] { CSoundManager::GetInstance().PlaySceneMusic(); };
  sounds.stopAll = [] { CSoundManager::GetInstance().StopAll(); };
  game.SetSounds(std::move(sounds));
  ShowServices shows;
  shows.renderFish = [this](std::uint32_t id, float x, float y, float rotation, float hs, float vs) {
    FishLook* look = looks_.Find(id);
    if (look == nullptr || look->Live() == nullptr) return;
    // The live look is borrowed from the fish, so its depth is put back after the miniature is
    // drawn.
    const float depth = look->Live()->GetDepth();
    look->Live()->SetDepth(0.3f);
    look->Live()->RenderTransformed(x, y, rotation, hs, vs);
    look->Live()->SetDepth(depth);
  };
  shows.burst = [particles, &game](const char* name, float x, float y, float z, float scale) {
    MP_Emitter* e = particles ? particles->GetEmitterByName(name) : nullptr;
    if (e == nullptr) return false;
    game.SetEffectPosition(name, x, y);
    if (game.Flipped()) {
      x = 1601.0f * game.ScaleX() - x;
      y = 900.0f * game.ScaleY() - y;
    }
    e->Move(MP_POSITION{x, y, z});
    e->SetScale(scale);
    e->SetState(MAGIC_STATE_STOP);
    e->SetState(MAGIC_STATE_UPDATE);
    return true;
  };
  game.Shows().SetServices(std::move(shows));
  game.NamedEffects().SetMover([particles](const std::string& name, float x, float y) {
    MP_Emitter* e = particles ? particles->GetEmitterByName(name.c_str()) : nullptr;
    if (e == nullptr) return;
    MP_POSITION at;
    e->GetPosition(at);
    // Only x and y change; the depth is read back first so the effect stays in its layer.
    e->Move(MP_POSITION{x, y, at.z});
  });
  game.SetCatchListener([this](const TableFish* fish, DWORD id, WORD chair, LONGLONG score, bool big) {
    looks_.OnCatch(fish, id, chair, score, big);
  });
}

void TableView::Update(GameManager& game, float dt) {
  if (!scene_) return;
  // Comparing counts starts one slide however many switches came since the last step: from 3 to 5,
  // only the current scene slides in.
  if (game.SceneSwitchCount() != seenSwitches_) {
    // The next background slides in behind the wave.
    seenSwitches_ = game.SceneSwitchCount();
    scene_->StartSwitch(game.SceneKind(), static_cast<int>(game.Background()));
    // When no slide begins, scene_->Update has no end to report for it, so the game is told at
    // once.
    if (!scene_->IsSwitching()) game.FinishSceneSwitch();
  }
  if (!scene_->IsSwitching()) scene_->SetBackground(static_cast<int>(game.Background()));
  // True marks the step in which the slide ends, so the fireworks start once for each finished
  // slide.
  if (scene_->Update(dt)) {
    game.FinishSceneSwitch();
    StartSwitchFireworks(particles_, 1601.0f * game.ScaleX(), 900.0f * game.ScaleY());
  }
  looks_.Update(game.Fish(), dt);
  game.UpdateSeats(dt);
  if (windows_) windows_->Update(game);
}

void TableView::UpdateHud(GameManager& game, float dt) {
  // Without a title bar the mouse counts as not being over it.
  screenHud_.Update(game, hge_, dt, title_ && title_->IsMouseOverBar());
}

void TableView::Render(GameManager& game, float sx, float sy) {
  if (!scene_) return;
  const bool flipped = game.Flipped();
  // No fish, bullets or coins while the season is off.
  const bool open = !game.OffSeason();
  // The shake moves the background, fish, bullets and coins; locks, cannons, chips and the HUD are
  // drawn without it and stay still.
  const float dx = game.Shake().X(), dy = game.Shake().Y();
  scene_->Render(dx, dy, sx, sy, false, flipped);
  if (open) looks_.Render(game.Fish(), sx, sy, flipped, dx, dy);
  // This second pass comes after the fish so that the wave covers them, and it takes no shake.
  scene_->Render(0, 0, sx, sy, true, flipped);  // the wave, while switching
  if (open) {
    game.Bullets().Render(dx, dy, sx, sy, flipped);
    game.Shows().RenderLocks(0, 0, sx, sy, flipped);
  }
  game.Cannons().Render(sx, sy, flipped);
  if (open) {
    game.Coins().Render(dx, dy, sx, sy, flipped);
    game.Shows().RenderJettons(sx, sy, flipped);
  }
  game.CatchEffects().Render(sx, sy, flipped);
  game.Cannons().RenderCenterEffect(sx, sy);
  screenHud_.RenderFrame(sx, sy);
  if (title_) title_->Render(sx, sy);
  game.Shows().RenderStunts();
  hud_.Render(game.AutoFire(), sx, sy);
  if (windows_) windows_->Render(sx, sy);
  screenHud_.RenderTexts(game, hge_, sx, sy);
  game.Bingo().Render(0, 0, sx, sy, flipped);
  game.Match().Render(sx, sy);
  if (game.IsMatchRoom()) matchHud_.Render(game.MatchHudView(), 1601.0f * sx, 900.0f * sy, sx, sy);
  game.Shows().RenderNotices(sx, sy);
  // The cursor comes last, after the windows and notices it has to point at.
  screenHud_.RenderCursor(game, hge_, sx, sy);
}
