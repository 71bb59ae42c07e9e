/*
 * Configures the engine, runs its loop over the scene stack and tears everything down again. The
 * engine calls back plain functions that carry no context, so the engine pointer and the caller's
 * hook sit in g_hge and g_onFrame, which are set only while RunPelk2 runs. FrameFunc updates the
 * scenes and ends the loop by answering true.
 */
#include "Pelk2App.h"

#include "GameScene.h"
#include "HGE.h"
#include "LoadingScene.h"
#include "MessageBanner.h"
#include "ResourceHolder.h"
#include "Scene.h"
#include "SoundManager.h"

namespace slot {

namespace {

HGE* g_hge = nullptr;
std::function<bool()> g_onFrame;

bool FrameFunc() {
  bool empty = SceneManager::GetInstance().Update(g_hge->Clock_FrameDelta());
  // With no scene left there is nothing to show: the program ends.
  if (empty || SceneManager::GetInstance().CloseRequested()) return true;
  // The hook is reached only while a scene remains and no close was requested; without a hook the
  // loop simply goes on.
  return g_onFrame ? g_onFrame() : false;
}

bool RenderFunc() {
  SceneManager::GetInstance().Render();
  return false;
}

bool FocusLostFunc() {
  GameScene::windowInactive = true;
  return false;
}

bool FocusGainFunc() {
  GameScene::windowInactive = false;
  return false;
}

}  // namespace

int RunPelk2(const std::u16string& commandLine, std::function<bool()> onFrame) {
  g_onFrame = std::move(onFrame);
  g_hge = hgeCreate(HGE_VERSION);
  g_hge->State_SetText(HGE_LOGFILE, "Pelk2\\Pelk2.log");
  g_hge->State_SetCallback(HGE_FRAMEFUNC, FrameFunc);
  g_hge->State_SetCallback(HGE_RENDERFUNC, RenderFunc);
  g_hge->State_SetCallback(HGE_FOCUSGAINFUNC, FocusGainFunc);
  g_hge->State_SetCallback(HGE_FOCUSLOSTFUNC, FocusLostFunc);
  g_hge->State_SetText(HGE_TITLE, "Pelk\xA2\xF2");  // "PelkⅡ" in GBK
  g_hge->State_SetText(HGE_ICON, "101");
  g_hge->State_SetValue(HGE_SCREENWIDTH, 1280);
  g_hge->State_SetValue(HGE_SCREENHEIGHT, 927);
  g_hge->State_SetValue(HGE_WINDOWPERCENT, 130);
  g_hge->State_SetFlag(HGE_WINDOWED, true);
  g_hge->State_SetValue(HGE_SCREENBPP, 32);
  g_hge->State_SetFlag(HGE_HIDEMOUSE, false);
  g_hge->State_SetValue(HGE_FPS, 30);
  // Frames keep coming when the window loses focus, so code that should rest then has to look at
  // GameScene::windowInactive.
  g_hge->State_SetFlag(HGE_DONTSUSPEND, true);
  g_hge->State_SetFlag(HGE_DESCRAMBLE, true);
  if (g_hge->System_Initiate()) {
    // Relates the engine's width and height to the 1280 x 927 layout; a reported width of 1664
    // would give scaleX 1.3.
    GameScene::scaleX = static_cast<float>(g_hge->State_GetValue(HGE_SCREENWIDTH)) / 1280.0f;
    GameScene::scaleY = static_cast<float>(g_hge->State_GetValue(HGE_SCREENHEIGHT)) / 927.0f;
    // The helpers are made before the loading worker starts: ResourceHolder::GetInstance takes no
    // lock, so its first call must not race between two threads.
    ResourceHolder::GetInstance();
    SoundManager::GetInstance();
    MessageBanner::GetInstance();
    auto* loading = new LoadingScene();
    loading->Start();
    SceneManager& manager = SceneManager::GetInstance();
    manager.InitKernel(commandLine.c_str());
    manager.PushScene(loading);
    g_hge->System_Start();
    // The scenes (and the loading worker) go before the helpers they use.
    SceneManager::DestroyInstance();
    MessageBanner::DestroyInstance();
    SoundManager::DestroyInstance();
    ResourceHolder::DestroyInstance();
  }
  g_hge->System_Close();
  g_hge->System_Release();
  g_hge = nullptr;
  // Dropping the hook also frees whatever it captured.
  g_onFrame = nullptr;
  return 0;
}

}  // namespace slot
