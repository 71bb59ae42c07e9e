// The GL device on Mesa's software renderer, in an off-screen SDL window.
#include "GfxBitmapFile.h"
#include "GfxGLDevice.h"
#include "GfxRenderer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

// Draws through GfxRenderer and GfxGLDevice into a hidden SDL window and compares pixels read back
// from it. SetUp builds SDL, window, device and renderer in that order, and TearDown undoes them
// in reverse, because each rests on the one before. A test calls Setup on the renderer, draws
// between BeginScene and FinishScene, then takes Screen() and looks up points with Pixel().
// Textures live in the store, apart from the device, and an error text from the renderer fails the
// running test.
struct GLFixture : ::testing::Test {
  static constexpr int W = 640, H = 463;
  SDL_Window* window = nullptr;
  std::unique_ptr<GfxGLDevice> dev;
  GfxTextureStore store;
  std::unique_ptr<GfxRenderer> r;

  void SetUp() override {
    // The last argument 0 keeps a value already in the environment, so another driver can be
    // chosen from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Has to come before the window is made, because SDL reads its GL attributes at window
    // creation.
    GfxGLDevice::PrepareWindow();
    window = SDL_CreateWindow("gfx", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const char* why = "";
    dev = GfxGLDevice::Create(window, W, H, false, &why);
    ASSERT_NE(dev, nullptr) << why;
    r = std::make_unique<GfxRenderer>(*dev, store, [](const char* t) { ADD_FAILURE() << t; });
  }
  // Runs even when an ASSERT stopped SetUp halfway, hence the null checks. Textures are released
  // while the device, and with it the GL context, still exists.
  void TearDown() override {
    if (r) r->Close();
    if (dev) store.ReleaseAll(dev.get());
    r.reset();
    dev.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  // Screen pixel (x, y from the top) as 0xRRGGBB.
  std::uint32_t Pixel(const std::vector<std::uint8_t>& bgr, int x, int y) const {
    // Rows are stored bottom-up: y = 0 is row 462, starting at byte 462 * 640 * 3 = 887040. Bytes
    // within a pixel run blue, green, red.
    const std::uint8_t* p = &bgr[(static_cast<size_t>(H - 1 - y) * W + x) * 3];
    return (p[2] << 16) | (p[1] << 8) | p[0];
  }
  std::vector<std::uint8_t> Screen() {
    int w, h;
    std::vector<std::uint8_t> bgr;
    EXPECT_TRUE(dev->ReadScreen(w, h, bgr));
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    return bgr;
  }
  static void Rect(GfxVertex q[4], float x0, float y0, float x1, float y1, std::uint32_t col,
                   float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    // Corners run clockwise on screen from the top left, all at the middle depth 0.5.
    q[0] = {x0, y0, 0.5f, col, u0, v0};
    q[1] = {x1, y0, 0.5f, col, u1, v0};
    q[2] = {x1, y1, 0.5f, col, u1, v1};
    q[3] = {x0, y1, 0.5f, col, u0, v1};
  }
};

TEST_F(GLFixture, LogicalQuadFillsTheWindow) {
  // The logical height 927 halves to 463.5 while the window has 463 rows, so the scale is not a
  // clean half. Counting non-white pixels over the whole window catches a gap at an edge.
  r->Setup(1280, 927, false, true);
  ASSERT_TRUE(r->BeginScene(0));
  r->Clear(0xFF000000u);
  GfxVertex q[4];
  Rect(q, 0, 0, 1280, 927, 0xFFFFFFFFu);
  r->DrawQuad(q, 0, GFX_BLEND_DEFAULT);
  r->FinishScene();
  auto s = Screen();
  int dark = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) dark += Pixel(s, x, y) != 0xFFFFFFu;
  EXPECT_EQ(dark, 0);
}

TEST_F(GLFixture, OneToOneSpriteReproducesItsTexels) {
  r->Setup(W, H, false, true);  // filtering on: still exact at 1:1
  const int N = 16;
  auto tex = store.Make(N, N);
  std::uint32_t* p = store.Lock(tex, false, 0, 0, 0, 0);
  ASSERT_NE(p, nullptr);
  // A fixed seed gives the same texels in each run.
  std::mt19937 rng(7);
  // Full alpha keeps the black background from mixing into the colours being compared.
  for (int i = 0; i < N * N; ++i) p[i] = 0xFF000000u | (rng() & 0xFFFFFFu);
  // Copied before Unlock, after which p must no longer be used.
  std::vector<std::uint32_t> want(p, p + N * N);
  store.Unlock(tex);
  ASSERT_TRUE(r->BeginScene(0));
  r->Clear(0xFF000000u);
  GfxVertex q[4];
  Rect(q, 100, 50, 100 + N, 50 + N, 0xFFFFFFFFu);
  r->DrawQuad(q, tex, GFX_BLEND_DEFAULT);
  r->FinishScene();
  auto s = Screen();
  int wrong = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) wrong += Pixel(s, 100 + x, 50 + y) != (want[y * N + x] & 0xFFFFFFu);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Pixel(s, 99, 50), 0u);
  // The right edge is exclusive: 16 texels from x = 100 cover 100 to 115, so 116 stays black.
  EXPECT_EQ(Pixel(s, 100 + N, 50), 0u);
}

TEST_F(GLFixture, EachBlendModeGivesItsColour) {
  r->Setup(W, H, false, false);
  auto tex = store.Make(1, 1);
  const std::uint32_t texel = 0xC0604020u;   // a 192, r 96, g 64, b 32
  const std::uint32_t vertex = 0x80A0C0E0u;  // a 128
  const std::uint32_t dest = 0xFF204060u;
  *store.Lock(tex, false, 0, 0, 0, 0) = texel;
  store.Unlock(tex);
  auto ch = [](std::uint32_t c, int s) { return static_cast<int>((c >> s) & 255); };
  // Bit 1 adds texel and vertex colour instead of multiplying them, bit 2 fades the destination by
  // 1 - a instead of keeping it whole, and bit 4 must not alter the colour.
  for (int blend = 0; blend < 8; ++blend) {
    ASSERT_TRUE(r->BeginScene(0));
    r->Clear(dest);
    GfxVertex q[4];
    Rect(q, 10, 10, 30, 30, vertex);
    r->DrawQuad(q, tex, blend);
    r->FinishScene();
    auto s = Screen();
    std::uint32_t got = Pixel(s, 20, 20);
    // Alphas multiply in all eight modes, even where the colours are added: 192/255 * 128/255 is
    // about 0.378.
    double a = ch(texel, 24) / 255.0 * ch(vertex, 24) / 255.0;
    for (int sh : {16, 8, 0}) {
      double t = ch(texel, sh) / 255.0, v = ch(vertex, sh) / 255.0, d = ch(dest, sh) / 255.0;
      double src = (blend & 1) ? std::min(t + v, 1.0) : t * v;
      double out = src * a + d * ((blend & 2) ? 1 - a : 1.0);
      // Red for blend 0: 96 * 160 / 255 = 60.2, times 0.378 is 22.8, plus 32 gives 54.8, so 55.
      // Blend 2 keeps only 0.622 of the 32 and gives 43.
      int want = static_cast<int>(std::min(out, 1.0) * 255 + 0.5);
      // A difference of 1 allows for rounding in the renderer.
      EXPECT_NEAR(ch(got, sh), want, 1) << "blend " << blend << " channel " << sh;
    }
  }
}

TEST_F(GLFixture, ClipAndTargetsDraw) {
  r->Setup(W, H, false, false);
  auto target = r->TargetMake(32, 32, true);
  ASSERT_NE(target, 0u);
  ASSERT_TRUE(r->BeginScene(target));
  r->Clear(0xFF000000u);
  GfxVertex q[4];
  // top half red in the target, in logical units of the screen's size
  Rect(q, 0, 0, static_cast<float>(W), H / 2.0f, 0xFFFF0000u);
  r->DrawQuad(q, 0, GFX_BLEND_DEFAULT);
  r->FinishScene();
  ASSERT_TRUE(r->BeginScene(0));
  r->Clear(0xFF0000FFu);
  r->SetClipRect(0, 0, 100, 100);
  Rect(q, 0, 0, 100, 100, 0xFFFFFFFFu);
  // The 32 x 32 target is stretched over 100 x 100, so y = 10 falls on its row 3 and y = 90 on row
  // 28, one in each half. A target drawn upside down would swap the two colours.
  r->DrawQuad(q, r->TargetTexture(target), GFX_BLEND_DEFAULT);
  r->SetClipRect(0, 0, 0, 0);
  r->FinishScene();
  auto s = Screen();
  EXPECT_EQ(Pixel(s, 10, 10), 0xFF0000u);   // target's top half, upright
  EXPECT_EQ(Pixel(s, 10, 90), 0x000000u);   // target's bottom half
  EXPECT_EQ(Pixel(s, 150, 10), 0x0000FFu);  // clipped away
  r->TargetRelease(target);
}

// A frame's clear also clears the window's depth buffer: a near quad written last frame
// hides nothing of the next one.
TEST_F(GLFixture, ClearingTheScreenClearsItsDepth) {
  r->Setup(W, H, true, false);
  GfxVertex q[4];
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(r->BeginScene(0));
    r->Clear(0xFF000000u);
    Rect(q, 0, 0, W, H, frame == 0 ? 0xFF0000FFu : 0xFF00FF00u);
    // Blue is written at depth 0, then green is drawn behind it at 0.5; with stale depth the
    // window would stay blue.
    for (GfxVertex& v : q) v.z = frame == 0 ? 0.0f : 0.5f;
    r->DrawQuad(q, 0, GFX_BLEND_DEFAULT | GFX_BLEND_ZWRITE);
    r->FinishScene();
  }
  auto s = Screen();
  EXPECT_EQ(Pixel(s, W / 2, H / 2), 0x00FF00u);
}

TEST_F(GLFixture, ScreenshotIsABitmapOfTheScreen) {
  r->Setup(W, H, false, false);
  ASSERT_TRUE(r->BeginScene(0));
  r->Clear(0xFF102030u);
  r->FinishScene();
  // The process id keeps test runs at the same time out of each other's folder, and an empty
  // folder makes the numbering start at 000.
  auto dir = std::filesystem::temp_directory_path() / ("enggfx-gl-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto name = dir / GfxBitmapFile::ShotName(GfxBitmapFile::CountShots(dir.string()));
  EXPECT_EQ(name.filename(), "shot000.bmp");
  ASSERT_TRUE(r->SaveScreenshot(name.string()));
  std::ifstream f(name, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(f)), {});
  // A row is 640 * 3 = 1920 bytes, already a multiple of 4, so the file has 54 + 463 * 1920 =
  // 889014 bytes.
  ASSERT_EQ(b.size(), 54u + H * ((W * 3 + 3) & ~3));
  EXPECT_EQ(b[0], 'B');
  // Pixel data begins after the 54 header bytes, blue first, so 0x102030 reads 30, 20, 10.
  EXPECT_EQ(static_cast<std::uint8_t>(b[54]), 0x30);
  EXPECT_EQ(static_cast<std::uint8_t>(b[55]), 0x20);
  EXPECT_EQ(static_cast<std::uint8_t>(b[56]), 0x10);
  EXPECT_EQ(GfxBitmapFile::ShotName(GfxBitmapFile::CountShots(dir.string())), "shot001.bmp");
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A 64 x 64 board of single black and white texels, drawn 8 x 8 with point sampling.
std::uint32_t ShrunkBoard(GLFixture& f, bool mipmaps) {
  f.r->Setup(GLFixture::W, GLFixture::H, false, false);
  auto tex = f.store.Make(64, 64);
  std::uint32_t* p = f.store.Lock(tex, false, 0, 0, 0, 0);
  // Neighbours always differ, so a 2 x 2 block holds two black and two white texels and averages
  // to mid grey.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) p[y * 64 + x] = ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
  f.store.Unlock(tex);
  // Set before the first draw, because the device texture is created then, with or without its
  // smaller levels.
  f.store.SetMipmaps(tex, mipmaps);
  EXPECT_TRUE(f.r->BeginScene(0));
  f.r->Clear(0xFF0000FFu);
  GfxVertex q[4];
  // 64 texels on 8 pixels is a shrink by 8, three halvings down: 32, 16, 8.
  GLFixture::Rect(q, 200, 200, 208, 208, 0xFFFFFFFFu);
  f.r->DrawQuad(q, tex, GFX_BLEND_DEFAULT);
  f.r->FinishScene();
  auto s = f.Screen();
  f.store.Release(tex);
  return f.Pixel(s, 204, 204);
}

}  // namespace

TEST_F(GLFixture, MipmapsAverageAShrunkTexture) {
  const std::uint32_t plain = ShrunkBoard(*this, false);
  // Without smaller levels, point sampling picks one texel, so the pixel is pure black or white
  // and no grey can appear.
  EXPECT_TRUE(plain == 0xFFFFFFu || plain == 0u) << std::hex << plain;
  const std::uint32_t averaged = ShrunkBoard(*this, true);
  // Half black and half white averages 127.5; the margin of 8 leaves room for how the driver
  // rounds from level to level.
  for (int sh : {16, 8, 0}) EXPECT_NEAR(static_cast<int>((averaged >> sh) & 255), 128, 8) << std::hex << averaged;
}

// Batches of the renderer reach GL merged while nothing changes, and split where the
// texture does: every quad is drawn, in its own colour.
TEST_F(GLFixture, ManyBatchesInAFrameAllArrive) {
  r->Setup(W, H, false, false);
  auto red = store.Make(1, 1);
  *store.Lock(red, false, 0, 0, 0, 0) = 0xFFFF0000u;
  store.Unlock(red);
  ASSERT_TRUE(r->BeginScene(0));
  r->Clear(0xFF000000u);
  GfxVertex q[4];
  const int rows = 250, cols = 400;  // 100000 quads of one pixel: more than the ring holds
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      Rect(q, static_cast<float>(x), static_cast<float>(y), x + 1.0f, y + 1.0f, 0xFFFFFFFFu);
      // Rows 0 to 124 use the red texture and 125 to 249 none, so the texture changes once in the
      // frame. The white vertex colour lets the texel through unchanged.
      r->DrawQuad(q, y < rows / 2 ? red : 0, GFX_BLEND_DEFAULT);
    }
  r->FinishScene();
  auto s = Screen();
  int wrong = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) wrong += Pixel(s, x, y) != (y < rows / 2 ? 0xFF0000u : 0xFFFFFFu);
  EXPECT_EQ(wrong, 0);
  // The first column and row past the grid must still show the clear colour, so nothing was drawn
  // out of place.
  EXPECT_EQ(Pixel(s, cols, 0), 0u);
  EXPECT_EQ(Pixel(s, 0, rows), 0u);
}

// Creation fails with a reason instead of leaving a device that cannot draw.
TEST_F(GLFixture, CreationRefusesWhatCannotWork) {
  const char* why = nullptr;
  EXPECT_EQ(GfxGLDevice::Create(nullptr, W, H, false, &why), nullptr);
  EXPECT_STREQ(why, "no window");
  // Cleared again so that the next check cannot pass on the reason left by the call before.
  why = nullptr;
  EXPECT_EQ(GfxGLDevice::Create(window, 0, H, false, &why), nullptr);
  EXPECT_STREQ(why, "empty screen size");
  // A caller that does not want the reason may pass null for it.
  EXPECT_EQ(GfxGLDevice::Create(window, W, -1, false, nullptr), nullptr);
}
