// The game's windows on a real offscreen window: the help, the sound settings and the
// lottery wheel drawn over generated data, checked by sampling a screenshot.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FishOneData.h"
#include "GuiHost.h"
#include "HelpWindow.h"
#include "LotteryWnd.h"
#include "SoundSetting.h"
#include "hgeResourceCache.h"
#include "module.h"

namespace {

namespace fs = std::filesystem;

// 0xRRGGBB of (x, y from the top) in a 24-bit bottom-up bitmap.
std::uint32_t Pixel(const std::string& bmp, int x, int y) {
  // Puts a little-endian 32-bit number together byte by byte. The casts to uint8_t stop a char of
  // 0x80 or more from being sign-extended into the higher bits.
  auto u32 = [&](size_t at) {
    return std::uint32_t(std::uint8_t(bmp[at])) | std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 | std::uint32_t(std::uint8_t(bmp[at + 3])) << 24;
  };
  const std::uint32_t offset = u32(10), w = u32(18), h = u32(22);
  // Bitmap rows are padded to a multiple of 4 bytes. A width of 1000 takes 3000 bytes and needs no
  // padding; 1001 would take 3003 and be padded to 3004.
  const std::uint32_t stride = (w * 3 + 3) & ~3u;
  // The bottom row is stored first, so y = 0 is found in the last row, h - 1.
  const size_t at = offset + size_t(h - 1 - y) * stride + size_t(x) * 3;
  // A pixel's bytes are stored blue, green, red; they are swapped here into 0xRRGGBB.
  return std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 | std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
         std::uint8_t(bmp[at]);
}

// The offscreen display is 1024 x 768: the design screen scaled to 1000 x 600.
constexpr int kW = 1000, kH = 600;
// Design coordinates are multiplied by these: x by about 0.625 and y by about 0.667.
constexpr float kSx = kW / 1601.0f, kSy = kH / 900.0f;

struct QuietHost : LotteryHost {
  void SendLotteryRequest() override {}
  void ShowBingo(std::uint16_t, int, std::int64_t) override {}
  void AddLotteryScore(std::uint8_t, std::int64_t) override {}
};

// The frame and render callbacks take no arguments, so they reach the test's local objects through
// this global. The pointers are good only while the engine loop runs inside the test's inner
// block.
struct Scene {
  HGE* hge = nullptr;
  HelpWindow* help = nullptr;
  LotteryWnd* lottery = nullptr;
  SoundSetting* settings = nullptr;
  std::string shot;
  int frames = 0;
} g_scene;

// Asks for the screenshot on the fifth call and returns true, which ends the loop, on the sixth.
// The fixed step of 1/30 s keeps the lottery window's state independent of real time.
bool Frame() {
  ++g_scene.frames;
  GuiHost::GetInstance().Logic();
  g_scene.lottery->Update(1.0f / 30.0f, true);
  if (g_scene.frames == 5) g_scene.hge->System_SaveScreenshot(g_scene.shot.c_str());
  return g_scene.frames > 5;
}

// Guichan is drawn last, so the sound settings lie over the two engine-drawn windows.
bool Render() {
  g_scene.hge->Gfx_BeginScene(0);
  g_scene.hge->Gfx_Clear(0);
  g_scene.help->Render(kSx, kSy);
  g_scene.lottery->Render(kSx, kSy, false);
  GuiHost::GetInstance().Draw();
  g_scene.hge->Gfx_FinishScene();
  return false;
}

TEST(WindowSmoke, HelpSoundAndLotteryOnScreen) {
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  // The folder sits in the program folder because the prefix passes on just its last part.
  std::string pattern = win32::ProgramFolder() + "/smokeXXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const std::string prefix = root.filename().string() + "\\";
  DataFolder folder(root.string(), prefix);
  ASSERT_TRUE(GenerateFishOne(folder, FishOneVariant::Complete)) << folder.Error();

  HGE* hge = hgeCreate(HGE_VERSION);
  hge->State_SetValue(HGE_SCREENWIDTH, kW);
  hge->State_SetValue(HGE_SCREENHEIGHT, kH);
  hge->State_SetFlag(HGE_WINDOWED, true);
  // Sound is off, so the test needs no audio device.
  hge->State_SetFlag(HGE_USESOUND, false);
  hge->State_SetCallback(HGE_FRAMEFUNC, Frame);
  hge->State_SetCallback(HGE_RENDERFUNC, Render);
  ASSERT_TRUE(hge->System_Initiate()) << hge->System_LastError();
  {
    // The block destroys the windows and the cache before the engine is closed and released below.
    hgeResourceCache cache((prefix + "Ferrow\\content.txt").c_str());
    ASSERT_TRUE(GuiHost::GetInstance().Init(hge, kW, kH));
    HelpWindow help(hge);
    ASSERT_TRUE(help.LoadResources(cache));
    QuietHost host;
    LotteryWnd lottery(hge, cache, host);
    lottery.Open(3, 15, true);
    lottery.SetVisible(true);
    SoundSetting settings(hge, prefix, (root / "ferrow" / "volume.ini").string(), {});
    ASSERT_TRUE(settings.Init());
    settings.SetVisible(true);
    g_scene = {hge, &help, &lottery, &settings, (root / "shot.bmp").string(), 0};
    // Returns only when the loop has ended, by which time Frame has asked for the screenshot.
    hge->System_Start();
    GuiHost::DestroyInstance();
  }
  hge->System_Close();
  hge->System_Release();

  std::ifstream in(g_scene.shot, std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  const std::string bmp = data.str();
  // 54 bytes are the two bitmap headers; the size is checked before the width at 18 and the height
  // at 22 are read.
  ASSERT_GT(bmp.size(), 54u) << "no screenshot";
  std::uint32_t w = 0, h = 0;
  std::memcpy(&w, bmp.data() + 18, 4);
  std::memcpy(&h, bmp.data() + 22, 4);
  ASSERT_EQ(w, static_cast<std::uint32_t>(kW));
  ASSERT_EQ(h, static_cast<std::uint32_t>(kH));
  EXPECT_EQ(Pixel(bmp, 100, 300), 0x000000u) << "nothing drawn where no window is";
  // The settings window 50 pixels from the right edge: both sliders full, their fill green.
  const int wx = kW - 120 - 50, wy = 50;
  // With wx = 830 the two samples fall at x = 858 and x = 918, both at y = 160.
  EXPECT_EQ(Pixel(bmp, wx + 18 + 10, wy + 10 + 100), 0x30C030u);
  EXPECT_EQ(Pixel(bmp, wx + 78 + 10, wy + 10 + 100), 0x30C030u);
  EXPECT_NE(Pixel(bmp, wx + 60, wy + 150), 0x000000u) << "the window's background";
  // The help window in the middle, the lottery dish at seat 3's edge.
  EXPECT_NE(Pixel(bmp, static_cast<int>(800 * kSx), static_cast<int>(440 * kSy)), 0x000000u);
  // 1067 in design pixels lands at x = 666, sampled 8 pixels above the bottom edge.
  EXPECT_NE(Pixel(bmp, static_cast<int>(1067 * kSx), kH - 8), 0x000000u);
  fs::remove_all(root);
}

}  // namespace
