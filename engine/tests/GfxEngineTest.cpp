// The graphics slots through the engine object, headless (no window: recording device).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "GfxRecordingDevice.h"
#include "HeadlessEngine.h"

namespace {

// Drives the engine's texture, scene, batch, target and screenshot calls without a window, and
// judges them by return values, files on disk and the calls kept by the recording device. Handles
// are numbers, with 0 for failure. Textures reach the device when first drawn, so a test that
// inspects device calls has to open a scene and draw before it looks.
class GfxEngineTest : public HeadlessEngineTest {};

TEST_F(GfxEngineTest, TexturesThroughTheSlots) {
  HTEXTURE made = hge_->Texture_Make(32, 16);
  ASSERT_NE(made, 0u);
  // A texture made in memory has no source image, so its original width is 0, while the loaded one
  // below reports 8.
  EXPECT_EQ(hge_->Texture_Width(made, true), 0);
  EXPECT_EQ(hge_->Texture_Width(made, false), 32);
  EXPECT_EQ(hge_->Texture_Height(made, false), 16);
  DWORD* px = hge_->Texture_LockPixels(made, false, 0, 0, 0, 0);
  ASSERT_NE(px, nullptr);
  px[0] = 0xFFFFFFFFu;
  hge_->Texture_UnlockPixels(made);

  auto dds = Dxt1Image(8, 8);
  HTEXTURE t = hge_->Texture_LoadImage(dds.data(), static_cast<DWORD>(dds.size()), false);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(hge_->Texture_Width(t, true), 8);
  // Asking for read-only access makes no difference: a texture loaded from a DXT1 image gives out
  // no pixels.
  EXPECT_EQ(hge_->Texture_LockPixels(t, true, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(hge_->Texture_LoadImage("junk", 4, false), 0u);

  hge_->Texture_Release(t);
  hge_->Texture_Release(t);      // twice: nothing happens
  hge_->Texture_Release(12345);  // never made
  // A released handle answers 0 like an unknown one.
  EXPECT_EQ(hge_->Texture_Width(t, false), 0);
  // `made` is left for System_Close to free (the leak checker watches).
}

// The mipmap argument reaches the device when the texture is first drawn.
TEST_F(GfxEngineTest, LoadImageKeepsItsMipmapFlag) {
  auto dds = Dxt1Image(8, 8);
  // The cast holds only because the headless engine runs on the recording device.
  auto& dev = static_cast<GfxRecordingDevice&>(*hge_->Graphics().Device());
  for (bool mipmaps : {false, true}) {
    HTEXTURE t = hge_->Texture_LoadImage(dds.data(), static_cast<DWORD>(dds.size()), mipmaps);
    ASSERT_NE(t, 0u);
    // Forgets earlier calls, so the count below covers this texture alone.
    dev.Reset();
    hgeQuadData q{};
    q.tex = t;
    q.blend = BLEND_DEFAULT;
    ASSERT_TRUE(hge_->Gfx_BeginScene(0));
    hge_->Gfx_DrawQuad(&q);
    hge_->Gfx_FinishScene();
    ASSERT_EQ(dev.Count(GfxRecordingDevice::Op::CreateTexture), 1);
    for (const auto& c : dev.Calls()) {
      if (c.op == GfxRecordingDevice::Op::CreateTexture) {
        // For CreateTexture, the recorded field d carries the mipmap flag.
        EXPECT_EQ(c.d, mipmaps ? 1 : 0);
      }
    }
    hge_->Texture_Release(t);
  }
}

TEST_F(GfxEngineTest, ScenesAndBatchesThroughTheSlots) {
  int max = 0;
  EXPECT_EQ(hge_->Gfx_OpenBatch(HGEPRIM_TRIPLES, 0, BLEND_DEFAULT, &max), nullptr);
  ASSERT_TRUE(hge_->Gfx_BeginScene(0));
  // The refused second begin leaves the first scene open, which is why the batch below can still
  // be opened.
  EXPECT_FALSE(hge_->Gfx_BeginScene(0));
  ASSERT_NE(hge_->Gfx_OpenBatch(HGEPRIM_TRIPLES, 0, BLEND_DEFAULT, &max), nullptr);
  EXPECT_EQ(max, 1333);
  hge_->Gfx_CloseBatch(0);
  hge_->Gfx_FinishScene();
  HTARGET target = hge_->Target_Make(64, 64, false);
  ASSERT_NE(target, 0u);
  EXPECT_EQ(hge_->Texture_Width(hge_->Target_Texture(target), false), 64);
  hge_->Target_Release(target);
  hge_->Target_Release(target);
}

TEST_F(GfxEngineTest, WindowedAndFrameRateWaitWhileASceneIsOpen) {
  hge_->State_SetValue(HGE_FPS, 30);
  ASSERT_TRUE(hge_->Gfx_BeginScene(0));
  hge_->State_SetFlag(HGE_WINDOWED, false);
  hge_->State_SetValue(HGE_FPS, 60);
  EXPECT_TRUE(hge_->State_GetFlag(HGE_WINDOWED));
  EXPECT_EQ(hge_->State_GetValue(HGE_FPS), 30);
  hge_->Gfx_FinishScene();
  // The same call that had no effect inside the scene works once it is finished.
  hge_->State_SetValue(HGE_FPS, 60);
  EXPECT_EQ(hge_->State_GetValue(HGE_FPS), 60);
}

TEST_F(GfxEngineTest, ScreenshotTakesTheNextFreeName) {
  namespace fs = std::filesystem;
  fs::path folder = hge_->File_FullPath(nullptr);
  // Placeholders occupy 000 to 002, so the next free number is 003.
  for (const char* n : {"shot000.bmp", "shot001.bmp", "shot002.bmp"}) std::ofstream(folder / n) << "x";
  hge_->System_SaveScreenshot(nullptr);
  EXPECT_TRUE(fs::exists(folder / "shot003.bmp"));
  // A bitmap's headers take 54 bytes; anything above that is pixel data.
  EXPECT_GT(fs::file_size(folder / "shot003.bmp"), 54u);
  // The files lie in the program folder itself, so they must go or they would shift the numbering
  // of the next run.
  for (const char* n : {"shot000.bmp", "shot001.bmp", "shot002.bmp", "shot003.bmp"}) fs::remove(folder / n);
}

}  // namespace
