// Emitters drawn through the engine onto the GL device of a real (off-screen) SDL window,
// checked in the screenshot's pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HGE.h"
#include "hgeEmitter.h"
#include "hgeSprite.h"
#include "win32/module.h"

namespace {

// Draws two emitters that stay put, one red and one green, through the engine's main loop, then
// reads the saved screenshot back and checks four pixels. The engine's callbacks take no
// arguments, so the test hands the engine, emitters and file name to Frame and Render through
// these globals. Frame advances both emitters and counts; Render draws them and saves the shot
// while the count is 2. The globals must be set before System_Start, and the emitters must outlive
// that call.
constexpr int W = 320, H = 240;
HGE* g_hge = nullptr;
hgeEmitter* g_red = nullptr;
hgeEmitter* g_green = nullptr;
int g_frames = 0;
std::string g_shot;

// Fields not set here stay zero through i{}. 300 particles a second over steps of 1/30 s gives
// about 10 per update, and their 10 s life far outlasts the test.
hgeEmitterInfo Still(hgeSprite* sprite, hgeColorRGB colour) {
  hgeEmitterInfo i{};
  i.sprite = sprite;
  i.nEmission = 300;
  i.fLifetime = -1.0f;
  i.fParticleLifeMin = i.fParticleLifeMax = 10.0f;
  i.fSizeStart = i.fSizeEnd = 1.0f;
  i.colColorStart = i.colColorEnd = colour;
  return i;
}

bool Frame() {
  g_red->Update(1.0f / 30.0f);
  g_green->Update(1.0f / 30.0f);
  // Returns false, false, then true, and true ends the loop.
  return ++g_frames >= 3;
}

bool Render() {
  g_hge->Gfx_BeginScene(0);
  g_hge->Gfx_Clear(0xFF000000u);
  g_red->Render();
  g_green->Render();
  g_hge->Gfx_FinishScene();
  if (g_frames == 2) g_hge->System_SaveScreenshot(g_shot.c_str());
  return false;
}

// 0xRRGGBB of (x, y from the top) in a 24-bit bottom-up bitmap file.
std::uint32_t Pixel(const std::string& bmp, int x, int y) {
  // The casts to uint8_t stop bytes of 0x80 and above from being sign-extended into the higher
  // bits.
  auto u32 = [&](size_t at) {
    return std::uint32_t(std::uint8_t(bmp[at])) | std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 | std::uint32_t(std::uint8_t(bmp[at + 3])) << 24;
  };
  const std::uint32_t offset = u32(10), w = u32(18), h = u32(22);
  // Rows are padded to multiples of 4 bytes; 320 pixels take 960, which needs no padding.
  const std::uint32_t stride = (w * 3 + 3) & ~3u;
  // For (80, 120) with data at 54: row 240 - 1 - 120 = 119, so 54 + 119 * 960 + 240 = 114534.
  const size_t at = offset + size_t(h - 1 - y) * stride + size_t(x) * 3;
  return std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 | std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
         std::uint8_t(bmp[at]);
}

TEST(EmitterWindow, ParticlesAppearInTheScreenshot) {
  g_hge = hgeCreate(HGE_VERSION);
  ASSERT_NE(g_hge, nullptr);
  g_hge->State_SetFlag(HGE_USESOUND, false);
  g_hge->State_SetFlag(HGE_WINDOWED, true);
  g_hge->State_SetValue(HGE_SCREENWIDTH, W);
  g_hge->State_SetValue(HGE_SCREENHEIGHT, H);
  g_hge->State_SetCallback(HGE_FRAMEFUNC, Frame);
  g_hge->State_SetCallback(HGE_RENDERFUNC, Render);
  g_shot = win32::ProgramFolder() + "/emitter_shot_" + std::to_string(getpid()) + ".bmp";
  ASSERT_TRUE(g_hge->System_Initiate()) << g_hge->System_LastError();
  {
    // This scope closes before System_Close, so the sprite and emitters are destroyed while the
    // engine is still up.
    hgeSprite sprite(0, 0, 0, 12, 12);
    sprite.SetHotSpot(6, 6);
    hgeEmitter red(Still(&sprite, {1, 0, 0, 1}));
    hgeEmitter green(Still(&sprite, {0, 1, 0, 1}));
    red.RestartAt(80, 120);
    green.RestartAt(240, 60);
    g_red = &red;
    g_green = &green;
    EXPECT_TRUE(g_hge->System_Start());
    g_red = g_green = nullptr;
  }
  g_hge->System_Close();
  g_hge->System_Release();

  std::ifstream in(g_shot, std::ios::binary);
  ASSERT_TRUE(in) << g_shot;
  const std::string bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(g_shot);
  ASSERT_GT(bmp.size(), 54u + W * H * 3 - 1);
  EXPECT_EQ(Pixel(bmp, 80, 120), 0xFF0000u);
  EXPECT_EQ(Pixel(bmp, 240, 60), 0x00FF00u);
  EXPECT_EQ(Pixel(bmp, 160, 200), 0x000000u);
  EXPECT_EQ(Pixel(bmp, 80 + 20, 120), 0x000000u);  // particles stay within a few pixels
}

}  // namespace
