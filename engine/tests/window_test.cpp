// A real SDL window (offscreen video driver): the engine starts, runs frames and closes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "HGE_Impl.h"

namespace {

int g_frames = 0;
bool Frame() { return ++g_frames >= 3; }
bool g_refuse = true;
bool Exit() { return !g_refuse; }

TEST(EngineWindow, StartsRunsAndCloses) {
  HGE* hge = hgeCreate(HGE_VERSION);
  ASSERT_NE(hge, nullptr);
  hge->State_SetFlag(HGE_USESOUND, false);
  hge->State_SetFlag(HGE_WINDOWED, true);
  hge->State_SetValue(HGE_SCREENWIDTH, 320);
  hge->State_SetValue(HGE_SCREENHEIGHT, 240);
  hge->State_SetText(HGE_TITLE, "engine window test");
  hge->State_SetCallback(HGE_FRAMEFUNC, Frame);
  hge->State_SetCallback(HGE_EXITFUNC, Exit);
  ASSERT_TRUE(hge->System_Initiate()) << hge->System_LastError();
  EXPECT_NE(hge->State_GetWindow(HGE_HWND), nullptr);
  SDL_Window* window = static_cast<HGE_Impl*>(hge)->Window();
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, hge->State_GetValue(HGE_SCREENWIDTH));
  EXPECT_EQ(h, hge->State_GetValue(HGE_SCREENHEIGHT));
  EXPECT_STREQ(SDL_GetWindowTitle(window), "engine window test");

  // A close request through SDL is refused by the exit callback: frames go on.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(hge->System_Start());
  EXPECT_EQ(g_frames, 3);

  // Allowed: the loop ends on the close before the frame callback ends it.
  g_refuse = false;
  g_frames = -1000;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(hge->System_Start());
  EXPECT_LT(g_frames, -990);
  hge->System_Close();
  EXPECT_EQ(hge->State_GetWindow(HGE_HWND), nullptr);
  hge->System_Release();
}

// A script's click on a real window arrives as the window's own would: in the queue, in
// the position and in the held state, scaled from the script's space to the window.
struct ClickSeen {
  int frames = 0;
  bool down = false, held = false, up = false;
  float x = -1, y = -1;
};
ClickSeen g_click;
bool WatchClick() {
  HGE* hge = hgeCreate(HGE_VERSION);
  hgeInputRecord e;
  while (hge->Input_NextEvent(&e)) {
    if (e.type == INPUT_MBUTTONDOWN && e.key == HGEK_LBUTTON) g_click.down = true;
    if (e.type == INPUT_MBUTTONUP && e.key == HGEK_LBUTTON) g_click.up = true;
  }
  if (hge->Input_KeyHeld(HGEK_LBUTTON)) {
    g_click.held = true;
    hge->Input_MousePosition(&g_click.x, &g_click.y);
  }
  hge->System_Release();
  return ++g_click.frames >= 8;
}

TEST(EngineWindow, AScriptedClickReachesTheGame) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("window-input-" + std::to_string(::getpid()))).string();
  std::ofstream(path) << "size 640 480\n2 mouse 320 120\n3 button left down\n5 button left up\n";
  ::setenv("HALVIK_INPUT_SCRIPT", path.c_str(), 1);
  HGE* hge = hgeCreate(HGE_VERSION);
  hge->State_SetFlag(HGE_USESOUND, false);
  hge->State_SetFlag(HGE_WINDOWED, true);
  hge->State_SetValue(HGE_SCREENWIDTH, 320);
  hge->State_SetValue(HGE_SCREENHEIGHT, 240);
  hge->State_SetCallback(HGE_FRAMEFUNC, WatchClick);
  hge->State_SetCallback(HGE_EXITFUNC, nullptr);
  const bool started = hge->System_Initiate();
  ::unsetenv("HALVIK_INPUT_SCRIPT");
  std::filesystem::remove(path);
  ASSERT_TRUE(started) << hge->System_LastError();
  EXPECT_TRUE(hge->System_Start());
  EXPECT_TRUE(g_click.down);
  EXPECT_TRUE(g_click.held);
  EXPECT_TRUE(g_click.up);
  EXPECT_FLOAT_EQ(g_click.x, 160);
  EXPECT_FLOAT_EQ(g_click.y, 60);
  EXPECT_FALSE(hge->Input_KeyHeld(HGEK_LBUTTON));
  hge->System_Close();
  hge->System_Release();
}

}  // namespace
