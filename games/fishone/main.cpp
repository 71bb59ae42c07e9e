// Fish game one: started by the lobby with /Transmittal:<window>; loads its data on a
// loading thread while a loading bar shows, then runs its game in steps of 1/30 s.
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "FishOneShell.h"
#include "GameManager.h"
#include "GuiHost.h"
#include "KernelLog.h"
#include "MP_Device.h"
#include "MP_Manager.h"
#include "MP_Platform.h"
#include "MiniDumper.h"
#include "clock.h"
#include "hgeSprite.h"
#include "text.h"

namespace {

// The engine's callbacks take no arguments, so what they share with main lives at file scope. main
// fills these in before System_Start.
HGE* g_hge = nullptr;
WindowSize g_size{1601, 900};
// Window pixels per design pixel, across and down.
float g_sx = 1, g_sy = 1;
LoadingThread g_loading;
// Points at a local of main, so it is cleared before that object is destroyed.
MP_Manager* g_particles = nullptr;
StepAccumulator g_steps;
struct LoadingScreen {
  HTEXTURE logoTexture = 0, barTexture = 0;
  // The sprites draw from the textures above and are dropped before those are released.
  std::unique_ptr<hgeSprite> logo, bar;
} g_screen;

// One pass of the engine's loop; returning true ends it. While the loading thread is still busy it
// does nothing but keep the loop going, so that RenderFunc can show the bar.
bool FrameFunc() {
  GameManager* game = GameManager::GetInstance();
  if (game->CloseRequested()) return true;
  const float elapsed = game->GetFrameTime(true);
  switch (g_loading.State()) {
    case 1: {
      // The thread is done, but the game still has to finish loading here on the main thread.
      // OnLoaded is called until IsLoaded holds; if it fails, the game ends.
      if (!game->IsLoaded() && !game->OnLoaded()) return true;
      // The function passed in runs one step: particles, then the game, then the GUI. When OnFrame
      // asks to leave, the GUI's logic is skipped and the true result travels out through Advance.
      bool leave = g_steps.Advance(elapsed, [&] {
        if (g_particles) g_particles->UpdateByTimer();
        if (!game->OnFrame(StepAccumulator::kStep)) {
          GuiHost::GetInstance().Logic();
          return false;
        }
        g_hge->System_WriteLog("FrameFunc: OnFrame returned true -> exit game loop");
        return true;
      });
      // Set after the steps have run, so the game's clock gets the time left over from this frame.
      game->Clock().SetAccumulator(g_steps.Carried());
      return leave;
    }
    case -1:
      g_hge->System_WriteLog("loading resource fail %d", g_loading.Progress());
      game->Fail("loading the game's data failed at " + std::to_string(g_loading.Progress()));
      return true;
    default:
      return false;
  }
}

bool RenderFunc() {
  g_hge->Gfx_BeginScene();
  g_hge->Gfx_Clear(0);
  // Both tests are needed: the thread can finish before FrameFunc has called OnLoaded, and until
  // then the loading picture stays up.
  if (g_loading.State() == 1 && GameManager::GetInstance()->IsLoaded()) {
    GameManager::GetInstance()->Render(g_sx, g_sy);
    // Handle 0 ends the walk. The particles are drawn after the game and before the GUI.
    for (HM_EMITTER e = g_particles->GetFirstEmitter(); e != 0; e = g_particles->GetNextEmitter(e))
      if (MP_Emitter* emitter = g_particles->GetEmitter(e)) emitter->Render();
    GuiHost::GetInstance().Draw();
  } else {
    if (g_screen.logo) g_screen.logo->RenderTransformed(0, 0, 0, g_sx, g_sy);
    if (g_screen.bar) {
      // Puts the row of bar pieces on the window's bottom edge.
      const float y = static_cast<float>(g_size.height) - g_screen.bar->GetHeight() * g_sy;
      const float w = g_screen.bar->GetWidth();
      // One piece for each unit of progress, side by side: with a width of 16 and g_sx 0.5, the
      // third piece starts at 16 pixels.
      for (int i = 0; i < g_loading.Progress(); ++i) g_screen.bar->RenderTransformed(i * w * g_sx, y, 0, g_sx, g_sy);
    }
  }
  g_hge->Gfx_FinishScene();
  return false;
}

bool FocusGainFunc() {
  GameManager::GetInstance()->SetFocused(true);
  return false;
}

bool FocusLostFunc() {
  GameManager::GetInstance()->SetFocused(false);
  return false;
}

// Covers the whole texture. Texture 0 gives null, and RenderFunc then leaves that picture out.
std::unique_ptr<hgeSprite> FullSprite(HTEXTURE texture) {
  if (texture == 0) return nullptr;
  return std::make_unique<hgeSprite>(texture, 0.0f, 0.0f, static_cast<float>(g_hge->Texture_Width(texture)),
                                     static_cast<float>(g_hge->Texture_Height(texture)));
}

WindowSize ChooseWindowSize() {
  SDL_Rect area{0, 0, 1601, 900};
  // The video part stays up for the engine's window (closing it would unload its driver).
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GetDisplayUsableBounds(0, &area) != 0) area = {0, 0, 1601, 900};
  // The window has no caption of its own; the frame is the window manager's.
  return FishWindowSize(area.w, area.h, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  MiniDumper dumper(true);  // before anything else, so every thread's crash is reported
  std::u16string commandLine;
  // Joins the arguments with single spaces, the program's own name included, because Initialize
  // takes the command line as one string.
  for (int i = 0; i < argc; ++i) {
    if (i) commandLine += u' ';
    commandLine += win32::Utf8ToUtf16(argv[i]);
  }
  g_hge = hgeCreate(HGE_VERSION);
  if (g_hge == nullptr) return 1;
  g_size = ChooseWindowSize();
  g_sx = static_cast<float>(g_size.width) / 1601.0f;
  g_sy = static_cast<float>(g_size.height) / 900.0f;
  g_hge->State_SetText(HGE_LOGFILE, win32::Utf16ToGbk(win32::Utf8ToUtf16(GameLogFile("ferrow.log"))).c_str());
  // The settings from here on come before System_Initiate, which creates the window from them.
  g_hge->State_SetFlag(HGE_DESCRAMBLE, false);
  g_hge->State_SetCallback(HGE_FRAMEFUNC, FrameFunc);
  g_hge->State_SetCallback(HGE_RENDERFUNC, RenderFunc);
  g_hge->State_SetCallback(HGE_FOCUSGAINFUNC, FocusGainFunc);
  g_hge->State_SetCallback(HGE_FOCUSLOSTFUNC, FocusLostFunc);
  g_hge->State_SetText(HGE_TITLE, "Ferrow");
  g_hge->State_SetFlag(HGE_USESOUND, true);
  g_hge->State_SetFlag(HGE_WINDOWED, true);
  g_hge->State_SetValue(HGE_SCREENWIDTH, g_size.width);
  g_hge->State_SetValue(HGE_SCREENHEIGHT, g_size.height);
  g_hge->State_SetValue(HGE_SCREENBPP, 32);
  g_hge->State_SetFlag(HGE_HIDEMOUSE, true);
  g_hge->State_SetFlag(HGE_TEXTUREFILTER, true);
  g_hge->State_SetFlag(HGE_ZBUFFER, true);
  g_hge->State_SetValue(HGE_FPS, 30);
  g_hge->State_SetFlag(HGE_DONTSUSPEND, true);
  g_hge->State_SetFlag(HGE_TRANSLATEKEYS, false);

  std::string failure;
  if (g_hge->System_Initiate()) {
    // Everything the main thread reads from files is read before the loading thread starts.
    g_screen.logoTexture = g_hge->Texture_LoadImage("Ferrow\\images\\logo.jpg");
    g_screen.logo = FullSprite(g_screen.logoTexture);
    g_screen.barTexture = g_hge->Texture_LoadImage("Ferrow\\images\\loading_bar.png");
    g_screen.bar = FullSprite(g_screen.barTexture);
    ApplyVolumeSettings(g_hge, ReadVolumeSettings(g_hge->File_FullPath("Ferrow\\Config.ini")));

    // The particle kit reads its files here, before the loading thread reads any.
    MP_Device device(g_size.width, g_size.height, g_hge);
    device.Create();
    MP_Platform platform("Ferrow\\particles");
    MP_Manager particles;
    particles.Initialization(&platform, 0, true, 1.0f, 1, 2, g_size.width, g_size.height, 1, 0.1f, 1);
    // A failed load is only logged; start-up goes on.
    if (particles.LoadAllEmitters() == 0) g_hge->System_WriteLog("Load emitters Error!");
    particles.RefreshAtlas();
    particles.CloseFiles();
    particles.Stop();
    g_particles = &particles;

    GuiHost::GetInstance().Init(g_hge, g_size.width, g_size.height);
    GameManager* game = GameManager::GetInstance();
    game->SetWindowSize(g_size.width, g_size.height);
    game->SetParticles(&particles);
    game->Layers().cannons->SetParticles(&particles);
    if (game->Initialize(commandLine.c_str())) {
      // The thread works on the game through a plain pointer, so it must be joined before
      // DestroyInstance. The progress counter is atomic because RenderFunc reads it meanwhile.
      g_loading.Start([game](std::atomic<int>& progress) { return game->LoadResources(progress); });
      // Blocks until FrameFunc returns true.
      g_hge->System_Start();
    } else {
      game->Fail("the link to the lobby could not be opened");
    }
    // The loading thread has stopped touching the game before anything goes.
    g_loading.Join();
    // Copied now, because the game that holds the text is destroyed below. An empty text means a
    // normal end.
    failure = game->FailureReason();
    g_particles = nullptr;
    game->SetParticles(nullptr);  // the fish's emitters go with the kit
    particles.Destroy();
    g_screen.bar.reset();
    g_screen.logo.reset();
    if (g_screen.barTexture) g_hge->Texture_Release(g_screen.barTexture);
    if (g_screen.logoTexture) g_hge->Texture_Release(g_screen.logoTexture);
    game->GetClientKernel().CloseLink();
    GameManager::DestroyInstance();
    GuiHost::DestroyInstance();
    device.Destroy();
  } else {
    // The error text is fetched while the engine still exists; it is released below.
    failure = std::string("the engine did not start: ") + g_hge->System_LastError();
  }
  // Both paths come through here, since the engine object exists even when it could not start.
  g_hge->System_Close();
  g_hge->System_Release();
  // A failure is printed only after the engine has closed, and the exit code becomes 1.
  if (!failure.empty()) {
    std::fprintf(stderr, "Ferrow: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}
