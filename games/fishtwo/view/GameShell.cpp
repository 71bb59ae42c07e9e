/*
 * Runs the program from creating the engine to releasing it. Run sizes the window, sets the
 * engine's states and enters its loop, which calls back through g_shell into FrameFunc and
 * RenderFunc. Both branch on the loading thread's state: at 1 the game is stepped and drawn, at -1
 * the frame callback ends the loop, and otherwise only the logo and bar appear. After the loop
 * TearDown releases what start-up made, while the engine is still open.
 */
#include "GameShell.h"

#include <SDL.h>

#include <cstdio>
#include <exception>

#include "GuiHost.h"
#include "MP_Device.h"
#include "MP_Manager.h"
#include "MP_Platform.h"
#include "hgeSprite.h"

namespace {

// The engine's callbacks are plain functions without a context argument, so they find the shell
// here. Run sets the pointer and clears it at its end.
GameShell* g_shell = nullptr;

// A true result ends the engine's loop, so a frame without a shell stops it.
bool Frame() { return g_shell ? g_shell->FrameFunc() : true; }
bool Render() { return g_shell ? g_shell->RenderFunc() : false; }

}  // namespace

GameShell::GameShell(IShellGame& game, ShellOptions options) : game_(game), options_(std::move(options)) {
  context_.dataPrefix = options_.dataPrefix;
}

GameShell::~GameShell() {
  // The loading job captures this, so the thread has to be joined before any member is destroyed.
  StopLoading();
  if (g_shell == this) g_shell = nullptr;
}

void GameShell::SetWindowSize(int width, int height) {
  context_.width = width;
  context_.height = height;
  context_.sx = static_cast<float>(width) / 1601.0f;
  context_.sy = static_cast<float>(height) / 900.0f;
}

void GameShell::Log(const char* text) {
  if (context_.hge) context_.hge->System_WriteLog("%s", text);
}

void GameShell::StartLoading() {
  loading_.Start([this](std::atomic<int>& progress, const std::atomic<bool>& stop) {
    // What throws on the loading thread fails the loading instead of ending the process.
    bool loaded = false;
    try {
      loaded = game_.LoadResources(progress, stop);
    } catch (const std::exception& e) {
      if (context_.hge) context_.hge->System_WriteLog("loading: %s", e.what());
    } catch (...) {
      Log("loading: unknown failure");
    }
    if (!loaded) return false;
    // Tested once more after a successful load, so that a stop arriving late still keeps the job
    // from reporting success.
    if (stop.load(std::memory_order_acquire)) return false;
    Log("loading finish!");
    if (context_.hge) context_.hge->System_WriteLog("x=%02X y=%02X", context_.width, context_.height);
    return true;
  });
}

void GameShell::StopLoading() {
  // TearDown and the destructor both come through here, so Join has to accept being called again
  // after the thread has ended.
  if (loading_.State() == 0) loading_.RequestStop();
  loading_.Join();
}

bool GameShell::FrameFunc() {
  // The clock is restarted in every loading state; otherwise the first game frame would receive
  // the whole loading time at once.
  const float elapsed = game_.GetElapsedTime(true);
  switch (loading_.State()) {
    case 1: {
      // The unused time is kept in one place, the game's accumulator, so the shell's own remainder
      // is discarded first. With 0.01 s carried and 0.03 s elapsed, Advance gets 0.04 s, runs one
      // step of 1/30 s and leaves about 0.0067 s.
      const float carried = game_.GetTimeAccumulator();
      game_.SetTimeAccumulator(0);
      steps_.Discard();
      const bool leave = steps_.Advance(elapsed + carried, [&] {
        if (particles_) particles_->UpdateByTimer();
        // Ending here skips the window logic of this step, and the true result travels through
        // Advance to the engine.
        if (game_.OnFrame(kFrameStep)) return true;
        GuiHost::GetInstance().Logic();
        return false;
      });
      if (leave) return true;
      // Added, not assigned, so that time the game puts into its accumulator during the steps is
      // kept.
      game_.SetTimeAccumulator(game_.GetTimeAccumulator() + steps_.Carried());
      return false;
    }
    case -1:
      if (context_.hge) context_.hge->System_WriteLog("loading resource fail %d", loading_.Progress());
      // Run turns this into exit code 1 once the teardown is done.
      failed_ = true;
      return true;
    default:
      return false;
  }
}

bool GameShell::RenderFunc() {
  HGE* hge = context_.hge;
  if (hge == nullptr) return false;
  hge->Gfx_BeginScene();
  hge->Gfx_Clear(0xFF000000);
  try {
    if (loading_.State() == 1) {
      game_.Render(context_.sx, context_.sy);
      if (particles_)
        for (HM_EMITTER e = particles_->GetFirstEmitter(); e != 0; e = particles_->GetNextEmitter(e))
          if (MP_Emitter* emitter = particles_->GetEmitter(e)) emitter->Render();
      // The windows over the game.
      GuiHost::GetInstance().Draw();
    } else {
      if (logo_) logo_->RenderTransformed(0, 0, 0, context_.sx, context_.sy);
      if (bar_) {
        const float w = bar_->GetWidth(), h = bar_->GetHeight();
        // Places the bar's scaled height flush with the bottom edge: height 900, h 20 and sy 1
        // give y = 880.
        const float y = static_cast<float>(context_.height) - h * context_.sy;
        const int segments = loading_.Progress();
        // Progress counts segments, each one sprite wide, laid out from the left: progress 3 with
        // a 10-pixel sprite at sx 1 draws at x = 0, 10 and 20.
        for (int i = 0; i < segments; ++i)
          bar_->RenderTransformed(static_cast<float>(i) * w * context_.sx, y, 0, context_.sx, context_.sy);
      }
    }
  } catch (...) {
    // The scene is finished all the same.
  }
  hge->Gfx_FinishScene();
  return false;
}

void GameShell::LoadingScreen() {
  HGE* hge = context_.hge;
  // Makes a sprite over the whole texture; a zero handle gives null, and RenderFunc then leaves
  // that picture out.
  auto full = [&](HTEXTURE t) -> std::unique_ptr<hgeSprite> {
    if (t == 0) return nullptr;
    return std::make_unique<hgeSprite>(t, 0.0f, 0.0f, static_cast<float>(hge->Texture_Width(t)),
                                       static_cast<float>(hge->Texture_Height(t)));
  };
  try {
    logoTexture_ = hge->Texture_LoadImage((options_.dataPrefix + options_.logo).c_str());
    logo_ = full(logoTexture_);
    barTexture_ = hge->Texture_LoadImage((options_.dataPrefix + options_.loadingBar).c_str());
    bar_ = full(barTexture_);
  } catch (...) {
    Log("launch err!");
  }
}

void GameShell::StartParticles() {
  HGE* hge = context_.hge;
  try {
    device_ = std::make_unique<MP_Device>(context_.width, context_.height, hge);
    device_->Create();
    platform_ = std::make_unique<MP_Platform>(options_.dataPrefix + options_.particles);
    particles_ = std::make_unique<MP_Manager>();
    particles_->Initialization(platform_.get(), 0, true, 1.0f, 1, 2, context_.width, context_.height, 1, 0.1f, 1);
    if (particles_->LoadAllEmitters() == 0) Log("Load emitters Error!");
    particles_->RefreshAtlas();
    particles_->CloseFiles();
    particles_->Stop();
  } catch (...) {
    Log("Load emitters Error!");
  }
  context_.particles = particles_.get();
}

void GameShell::StartUp(const std::u16string& commandLine) {
  HGE* hge = context_.hge;
  if (options_.decorateWindow) {
    // The engine's window has no frame of its own; on top, its top edge centred in the
    // work area (the window manager keeps what it cannot do).
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
      // Preset to the window's own size, so that if the query leaves it alone, the centring below
      // works out to y = 0.
      SDL_Rect area{0, 0, context_.width, context_.height};
      SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(w), &area);
      SDL_SetWindowBordered(w, SDL_FALSE);
      SDL_SetWindowAlwaysOnTop(w, SDL_TRUE);
      int x = 0, y = 0;
      SDL_GetWindowPosition(w, &x, &y);
      // Only y changes: a 900-pixel window in a work area 1040 high starting at 0 lands at (1040 -
      // 900) / 2 = 70.
      SDL_SetWindowPosition(w, x, area.y + (area.h - context_.height) / 2);
    }
  }
  LoadingScreen();
  GuiHost::GetInstance().Init(hge, context_.width, context_.height);
  // The particle kit reads its files before the loading thread reads any.
  StartParticles();
  // Has to follow StartParticles, which fills context_.particles; before that the game would be
  // handed a null manager.
  game_.Attach(context_);
  // Without a lobby the game still runs.
  game_.Initialize(commandLine);
}

int GameShell::Run(const std::u16string& commandLine) {
  HGE* hge = hgeCreate(HGE_VERSION);
  if (hge == nullptr) return 1;
  context_.hge = hge;
  g_shell = this;
  {
    // Where the usable area cannot be had, the design size stands in, so FishWindowSize still gets
    // something to fit.
    SDL_Rect area{0, 0, 1601, 900};
    // The video part stays up for the engine's window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GetDisplayUsableBounds(0, &area) != 0) area = {0, 0, 1601, 900};
    const WindowSize size = FishWindowSize(area.w, area.h, 0, 0);
    SetWindowSize(size.width, size.height);
  }
  // These states go in before System_Initiate, which creates the window from them.
  hge->State_SetText(HGE_LOGFILE, options_.logFile.c_str());
  hge->State_SetFlag(HGE_DESCRAMBLE, false);
  hge->State_SetCallback(HGE_FRAMEFUNC, Frame);
  hge->State_SetCallback(HGE_RENDERFUNC, Render);
  hge->State_SetCallback(HGE_FOCUSGAINFUNC, [] {
    if (g_shell) g_shell->game_.SetFocus(true);
    return false;
  });
  hge->State_SetCallback(HGE_FOCUSLOSTFUNC, [] {
    if (g_shell) g_shell->game_.SetFocus(false);
    return false;
  });
  hge->State_SetText(HGE_TITLE, options_.title.c_str());
  hge->State_SetFlag(HGE_USESOUND, true);
  hge->State_SetFlag(HGE_WINDOWED, true);
  hge->State_SetValue(HGE_SCREENWIDTH, context_.width);
  hge->State_SetValue(HGE_SCREENHEIGHT, context_.height);
  hge->State_SetValue(HGE_SCREENBPP, 32);
  hge->State_SetFlag(HGE_HIDEMOUSE, true);
  hge->State_SetFlag(HGE_TEXTUREFILTER, true);
  hge->State_SetFlag(HGE_ZBUFFER, true);
  hge->State_SetValue(HGE_FPS, 30);
  // Frames keep coming while the window is in the background; the focus callbacks above merely
  // inform the game.
  hge->State_SetFlag(HGE_DONTSUSPEND, true);
  hge->State_SetFlag(HGE_TRANSLATEKEYS, false);

  int result = 0;
  if (hge->System_Initiate()) {
    StartUp(commandLine);
    // Comes after StartUp because the thread calls LoadResources on a game that must already be
    // attached and initialized.
    StartLoading();
    ApplyVolumeSettings(hge, ReadVolumeSettings(hge->File_FullPath((options_.dataPrefix + options_.volumeIni).c_str())));
    // Blocks until a frame callback returns true, so everything below runs after the last frame.
    hge->System_Start();
    TearDown();
    if (failed_) result = 1;
  } else {
    std::fprintf(stderr, "%s: the engine did not start: %s\n", options_.title.c_str(), hge->System_LastError());
    result = 1;
  }
  hge->System_Close();
  hge->System_Release();
  // Log and the callbacks test these pointers, which makes them harmless once the engine is
  // released.
  context_.hge = nullptr;
  g_shell = nullptr;
  return result;
}

void GameShell::TearDown() {
  HGE* hge = context_.hge;
  if (particles_) particles_->Destroy();
  // Each sprite goes before the texture it draws from.
  bar_.reset();
  if (barTexture_) hge->Texture_Release(barTexture_);
  logo_.reset();
  if (logoTexture_) hge->Texture_Release(logoTexture_);
  barTexture_ = logoTexture_ = 0;
  // A load still running gives up after its current step; nothing of it runs later.
  StopLoading();
  GuiHost::DestroyInstance();
  game_.CloseLink();
  game_.Destroy();
  context_.particles = nullptr;
  // The game may use the manager from Attach until Destroy, so it is freed only now, and before
  // the platform it was initialized with.
  particles_.reset();
  platform_.reset();
  if (device_) device_->Destroy();
  device_.reset();
}
