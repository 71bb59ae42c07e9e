// A real SDL window (offscreen video driver): the engine starts, runs frames and closes.
#include <gtest/gtest.h>

#include <SDL.h>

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

}  // namespace
