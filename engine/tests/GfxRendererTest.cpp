// Batching, clip rectangle, scenes and textures on the recording device.
#include "GfxBitmapFile.h"
#include "GfxImageDecoder.h"
#include "GfxRecordingDevice.h"
#include "GfxRenderer.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <thread>

using Op = GfxRecordingDevice::Op;

namespace {

// Members are built in this order, so dev, store and posted exist before r is built from them.
// Each test gets a fresh set, and posted collects the messages the renderer reports through its
// callback.
struct RendererFixture : ::testing::Test {
  GfxRecordingDevice dev{800, 600};
  GfxTextureStore store;
  std::vector<std::string> posted;
  GfxRenderer r{dev, store, [this](const char* t) { posted.emplace_back(t); }};

  // Setup itself records device calls, among them a texture unbind. A test that counts or indexes
  // calls must either Reset the device first or allow for these.
  void SetUp() override { r.Setup(800, 600, false, true); }

  // Corners run round the square from the top left: for x = 0, y = 0 they are (0,0), (8,0), (8,8),
  // (0,8). All four have full white colour and texture coordinates of zero.
  static void Quad(GfxVertex v[4], float x, float y) {
    for (int i = 0; i < 4; ++i) v[i] = {x + (i == 1 || i == 2) * 8.0f, y + (i >= 2) * 8.0f, 0.5f, 0xFFFFFFFFu, 0, 0};
  }
  // For a Draw call the recorder keeps the primitive count in b, so the result has one entry per
  // draw, in order. 1001 quads that went out in two draws read as {1000, 1}.
  std::vector<int> DrawSizes() const {
    std::vector<int> s;
    for (const auto& c : dev.Calls())
      if (c.op == Op::Draw) s.push_back(c.b);
    return s;
  }
};

TEST_F(RendererFixture, QuadsBatchByTextureAndBlend) {
  auto t1 = store.Make(4, 4), t2 = store.Make(4, 4);
  GfxVertex q[4];
  Quad(q, 0, 0);
  struct Case { bool alternate; std::vector<int> sizes; };
  // One quad more than a batch holds: with a single texture the first 1000 fill a batch and the
  // last goes alone. When the textures alternate, each quad differs from the one before, so there
  // are 1001 draws of one.
  for (const Case& c : {Case{false, {1000, 1}}, Case{true, std::vector<int>(1001, 1)}}) {
    // Drops Setup's calls and those of the previous case, so that the sizes and the single Present
    // belong to this scene.
    dev.Reset();
    ASSERT_TRUE(r.BeginScene(0));
    for (int i = 0; i < 1001; ++i) r.DrawQuad(q, c.alternate && (i & 1) ? t2 : t1, GFX_BLEND_DEFAULT);
    r.FinishScene();
    EXPECT_EQ(DrawSizes(), c.sizes) << "alternate " << c.alternate;
    EXPECT_EQ(dev.Count(Op::Present), 1);
  }
  // A blend change alone also draws what is pending.
  dev.Reset();
  ASSERT_TRUE(r.BeginScene(0));
  r.DrawQuad(q, t1, GFX_BLEND_DEFAULT);
  r.DrawQuad(q, t1, GFX_BLEND_COLORADD);
  r.FinishScene();
  EXPECT_EQ(DrawSizes(), (std::vector<int>{1, 1}));
}

TEST_F(RendererFixture, LineBetweenTexturedQuadsFlushesTwice) {
  auto t = store.Make(4, 4);
  GfxVertex q[4];
  Quad(q, 0, 0);
  ASSERT_TRUE(r.BeginScene(0));
  r.DrawQuad(q, t, GFX_BLEND_DEFAULT);
  r.DrawLine(0, 0, 10, 10, 0xFF00FF00u, 0);
  r.DrawQuad(q, t, GFX_BLEND_DEFAULT);
  // The line pushes out the first quad and the second quad pushes out the line. That quad is still
  // pending here, and FinishScene draws it as the third.
  EXPECT_EQ(dev.Count(Op::Draw), 2);
  r.FinishScene();
  EXPECT_EQ(dev.Count(Op::Draw), 3);
  // texture on, off for the line, on again
  std::vector<int> binds;
  for (const auto& c : dev.Calls())
    if (c.op == Op::SetTexture) binds.push_back(c.a);
  ASSERT_EQ(binds.size(), 4u);  // Setup's unbind, then three changes
  EXPECT_NE(binds[1], 0);
  EXPECT_EQ(binds[2], 0);
  EXPECT_EQ(binds[3], binds[1]);
}

TEST_F(RendererFixture, OpenBatchMaximaAndOutsideScene) {
  // An arbitrary value that shows a refused OpenBatch leaves the caller's maximum untouched.
  int max = -7;
  EXPECT_EQ(r.OpenBatch(GFX_QUADS, 0, GFX_BLEND_DEFAULT, &max), nullptr);
  EXPECT_EQ(max, -7);
  ASSERT_TRUE(r.BeginScene(0));
  // The expected maxima all follow from 4000 vertices divided by the vertices per primitive,
  // rounded down: 4000 / 2 = 2000, 4000 / 3 = 1333, 4000 / 4 = 1000.
  for (auto [kind, want] : {std::pair{2, 2000}, std::pair{3, 1333}, std::pair{4, 1000}}) {
    GfxVertex* v = r.OpenBatch(kind, 0, GFX_BLEND_DEFAULT, &max);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(max, want);
    // Each batch is closed full, and the next one has another primitive kind, so the three cannot
    // merge and show up as three draws.
    r.CloseBatch(want);
  }
  r.FinishScene();
  EXPECT_EQ(DrawSizes(), (std::vector<int>{2000, 1333, 1000}));
  // Drawing outside a scene does nothing.
  dev.Reset();
  GfxVertex q[4];
  Quad(q, 0, 0);
  r.DrawQuad(q, 0, GFX_BLEND_DEFAULT);
  r.DrawLine(0, 0, 1, 1, 0, 0);
  r.FinishScene();
  EXPECT_EQ(dev.Count(Op::Draw), 0);
}

TEST_F(RendererFixture, ClipRectangleIsCutToTheSurface) {
  struct Case { int x, y, w, h; GfxRect want; };
  // A cut moves the edge and shrinks the size. From -10 a width of 100 reaches 90, so 0 to 90
  // remains; from 750 it would reach 850, so 50 remain before 800. A size of zero selects the
  // whole surface, whatever the position.
  const Case cases[] = {{-10, -10, 100, 100, {0, 0, 90, 90}},
                        {750, 0, 100, 100, {750, 0, 50, 100}},
                        {10, 20, 30, 40, {10, 20, 30, 40}},
                        {5, 5, 0, 0, {0, 0, 800, 600}}};
  for (const Case& c : cases) {
    dev.Reset();
    r.SetClipRect(c.x, c.y, c.w, c.h);
    // This must stop the test on failure, because the search below is dereferenced without a check
    // for the end.
    ASSERT_EQ(dev.Count(Op::SetViewport), 1);
    const auto& v = *std::find_if(dev.Calls().begin(), dev.Calls().end(),
                                  [](const auto& k) { return k.op == Op::SetViewport; });
    EXPECT_EQ((GfxRect{v.a, v.b, v.c, v.d}), c.want) << c.x << "," << c.y;
  }
}

TEST_F(RendererFixture, ClipAndViewFlushPendingPrimitives) {
  GfxVertex q[4];
  Quad(q, 0, 0);
  // The three quads share texture and blend mode and would otherwise go out as one draw of 3. Only
  // the state changes between them split the batch, which keeps each quad under the clip and view
  // it was drawn with.
  ASSERT_TRUE(r.BeginScene(0));
  r.DrawQuad(q, 0, GFX_BLEND_DEFAULT);
  r.SetClipRect(0, 0, 100, 100);
  r.DrawQuad(q, 0, GFX_BLEND_DEFAULT);
  r.SetViewTransform(0, 0, 10, 0, 0, 1, 1);
  r.DrawQuad(q, 0, GFX_BLEND_DEFAULT);
  r.SetFilter(false);
  r.FinishScene();
  EXPECT_EQ(DrawSizes(), (std::vector<int>{1, 1, 1}));
}

TEST_F(RendererFixture, SecondBeginSceneFails) {
  ASSERT_TRUE(r.BeginScene(0));
  EXPECT_FALSE(r.BeginScene(0));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], "Gfx_BeginScene: 场景已经在渲染中");
  // The refused second call must leave the first scene open and able to finish, after which a new
  // one can begin.
  r.FinishScene();
  EXPECT_TRUE(r.BeginScene(0));
  r.FinishScene();
}

TEST_F(RendererFixture, ProjectionMapsLogicalSizeOntoTheSurface) {
  GfxRecordingDevice small{640, 463};
  GfxRenderer r2{small, store, [](const char*) {}};
  r2.Setup(1280, 927, false, true);
  // Refers into the recorder's own list, and relies on the projection being the last call Setup
  // makes.
  const GfxMatrix& m = small.Calls().back().m;
  // Multiplies (x, y, 0, 1) as a row vector, so the translation sits in elements 12 and 13. The
  // logical size must span -1 to 1 although the surface is 640 x 463, and y is flipped: the
  // logical top, 0, maps to +1.
  auto ndc = [&](float x, float y) {
    return std::pair{m.m[0] * x + m.m[4] * y + m.m[12], m.m[1] * x + m.m[5] * y + m.m[13]};
  };
  EXPECT_FLOAT_EQ(ndc(0, 0).first, -1.0f);
  EXPECT_FLOAT_EQ(ndc(0, 0).second, 1.0f);
  EXPECT_FLOAT_EQ(ndc(1280, 927).first, 1.0f);
  EXPECT_FLOAT_EQ(ndc(1280, 927).second, -1.0f);
}

TEST_F(RendererFixture, TargetsAreDrawnIntoAndUnknownOnesRefused) {
  auto t = r.TargetMake(64, 32, true);
  ASSERT_NE(t, 0u);
  // A target gets its device texture at once, unlike a texture from store.Make, which waits until
  // it is first drawn.
  EXPECT_EQ(dev.LiveTextures(), 1u);
  auto tex = r.TargetTexture(t);
  EXPECT_EQ(store.Width(tex, false), 64);
  // With true, Width gives 0 for a target, as it does for a texture from Make; a picture put in
  // with Add reports its own width there.
  EXPECT_EQ(store.Width(tex, true), 0);
  EXPECT_EQ(store.Lock(tex, true, 0, 0, 0, 0), nullptr);
  // A target that cannot be set must not leave a scene open, or the BeginScene on the real target
  // below would fail as well.
  EXPECT_FALSE(r.BeginScene(t + 100));
  EXPECT_EQ(posted.back(), "Gfx_BeginScene: 设置渲染目标失败");
  ASSERT_TRUE(r.BeginScene(t));
  r.FinishScene();
  // Only scenes on the screen, target 0, are presented.
  EXPECT_EQ(dev.Count(Op::Present), 0);
  r.TargetRelease(t);
  r.TargetRelease(t);  // unknown now: ignored
  EXPECT_EQ(r.TargetTexture(t), 0u);
  EXPECT_FALSE(store.Known(tex));
  // the device's texture of the target goes with it
  EXPECT_EQ(dev.LiveTextures(), 0u);
}

// Textures made and filled on another thread reach the device only when the
// rendering thread draws with them; released ones go at the next scene.
TEST_F(RendererFixture, LoadingThreadTexturesUploadOnTheRenderThread) {
  GfxTextureStore::Handle h = 0;
  std::thread loader([&] {
    h = store.Make(2, 2);
    std::uint32_t* p = store.Lock(h, false, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    p[3] = 0xFF123456u;
    store.Unlock(h);
  });
  // The join orders the loader's writes to h and to the texels before the reads on this thread.
  loader.join();
  EXPECT_EQ(dev.Count(Op::CreateTexture), 0);
  GfxVertex q[4];
  Quad(q, 0, 0);
  ASSERT_TRUE(r.BeginScene(0));
  r.DrawQuad(q, h, GFX_BLEND_DEFAULT);
  r.FinishScene();
  EXPECT_EQ(dev.Count(Op::CreateTexture), 1);
  ASSERT_EQ(dev.LiveTextures(), 1u);
  // The handle is dead from here on, but the device texture has to outlive the call because this
  // is not the rendering thread.
  std::thread([&] { EXPECT_TRUE(store.Release(h)); }).join();
  EXPECT_EQ(dev.LiveTextures(), 1u);
  ASSERT_TRUE(r.BeginScene(0));
  r.FinishScene();
  EXPECT_EQ(dev.LiveTextures(), 0u);
}

TEST(GfxTextureStore, HandlesAreCheckedAndMadeTexturesAreListed) {
  GfxRecordingDevice dev{8, 8};
  GfxTextureStore store;
  auto h = store.Make(16, 8);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(store.Width(h, true), 0);
  EXPECT_EQ(store.Height(h, true), 0);
  EXPECT_EQ(store.Width(h, false), 16);
  EXPECT_EQ(store.Height(h, false), 8);
  // a rectangle lock points into the full picture
  std::uint32_t* whole = store.Lock(h, true, 0, 0, 0, 0);
  store.Unlock(h);
  // The lock keeps the row length of the full picture: row 3 starts 3 * 16 texels in, and column 2
  // adds 2. A caller filling the rectangle must step 16 per row, not 4.
  EXPECT_EQ(store.Lock(h, true, 2, 3, 4, 4), whole + 3 * 16 + 2);
  store.Unlock(h);
  // Columns 14 to 17 of a picture 16 wide: a rectangle that sticks out is refused, not cut as a
  // clip rectangle is.
  EXPECT_EQ(store.Lock(h, true, 14, 0, 4, 4), nullptr);  // outside
  EXPECT_EQ(store.Make(0, 4), 0u);
  // Creates the device texture, so that Collect below has something to free once the handle is
  // released.
  store.Resolve(dev, h);
  EXPECT_TRUE(store.Release(h));
  EXPECT_FALSE(store.Release(h));       // twice
  EXPECT_FALSE(store.Release(0xBAD));   // never made
  EXPECT_EQ(store.Lock(h, false, 0, 0, 0, 0), nullptr);
  store.Collect(dev);
  EXPECT_EQ(dev.LiveTextures(), 0u);
  // Close frees what the game never released, made ones included.
  auto a = store.Make(2, 2);
  // One texture has a device copy and the other does not, so ReleaseAll is tried on both kinds.
  store.Resolve(dev, a);
  store.Make(2, 2);
  EXPECT_EQ(store.Count(), 2u);
  store.ReleaseAll(&dev);
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(dev.LiveTextures(), 0u);
}

std::vector<std::uint8_t> DxtDds(int w, int h) {
  std::vector<std::uint8_t> d(128, 0);
  auto put = [&](size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) d[at + i] = (v >> (8 * i)) & 255; };
  std::memcpy(d.data(), "DDS ", 4);
  put(4, 124);
  put(12, static_cast<std::uint32_t>(h));
  put(16, static_cast<std::uint32_t>(w));
  put(76, 32);
  put(80, 4);
  std::memcpy(d.data() + 84, "DXT1", 4);
  // DXT1 stores each 4 x 4 block in 8 bytes, and a partly covered block counts whole, hence the
  // rounding up. For 8 x 4 that is 2 blocks, 16 bytes after the 128 of the header.
  size_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
  for (size_t b = 0; b < blocks; ++b) {
    // colour 0 pure red (0xF800), colour 1 pure blue (0x001F), all texels index 0
    std::uint8_t blk[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    d.insert(d.end(), blk, blk + 8);
  }
  return d;
}

TEST(GfxImageDecoder, DdsKeepsItsFormatAndPngBecomesArgb) {
  GfxImage img;
  auto dds = DxtDds(8, 4);
  ASSERT_TRUE(GfxImageDecoder::Decode(dds.data(), dds.size(), img));
  EXPECT_EQ(img.format, GfxFormat::DXT1);
  EXPECT_EQ(img.width, 8);
  EXPECT_EQ(img.height, 4);
  // Texel 5 of the top row lies in the second block, so both blocks must have been decoded. The
  // texels come out as ARGB even though the format stays DXT1.
  EXPECT_EQ(img.argb[5], 0xFFFF0000u);
  GfxTextureStore store;
  auto h = store.Add(std::move(img));
  EXPECT_EQ(store.Width(h, true), 8);
  // A texture that keeps its DXT format cannot be locked, while the ARGB one from the PNG below
  // can.
  EXPECT_EQ(store.Lock(h, true, 0, 0, 0, 0), nullptr);
  // cut short: refused, no crash
  EXPECT_FALSE(GfxImageDecoder::Decode(dds.data(), dds.size() - 1, img));

  std::uint8_t rgba[3 * 2 * 4];
  for (int i = 0; i < 6; ++i) {
    rgba[i * 4] = static_cast<std::uint8_t>(i * 40);
    rgba[i * 4 + 1] = 7;
    rgba[i * 4 + 2] = 200;
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(255 - i);
  }
  std::vector<std::uint8_t> png;
  ASSERT_NE(stbi_write_png_to_func(
                [](void* ctx, void* data, int size) {
                  auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
                  out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
                },
                &png, 3, 2, 4, rgba, 3 * 4),
            0);
  GfxImage pic;
  ASSERT_TRUE(GfxImageDecoder::Decode(png.data(), png.size(), pic));
  EXPECT_EQ(pic.format, GfxFormat::A8R8G8B8);
  ASSERT_EQ(pic.width, 3);
  ASSERT_EQ(pic.height, 2);
  // Pixel 4 was written as red 4 * 40 = 160, green 7, blue 200, alpha 255 - 4 = 251. PNG is
  // lossless, so the match is exact, and it shows RGBA bytes being reordered to ARGB.
  EXPECT_EQ(pic.argb[4], (251u << 24) | (160u << 16) | (7u << 8) | 200u);
  auto p = store.Add(std::move(pic));
  EXPECT_NE(store.Lock(p, false, 0, 0, 0, 0), nullptr);
  store.Unlock(p);

  const char junk[] = "not a picture";
  EXPECT_FALSE(GfxImageDecoder::Decode(junk, sizeof junk, pic));
}

TEST(GfxBitmapFile, NextShotNameCountsExistingShots) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("enggfx-shots-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const char* n : {"shot000.bmp", "shot001.bmp", "shot002.bmp", "shot1.bmp", "other.bmp"})
    std::ofstream(dir / n) << "x";
  // Only the three names with three digits count; shot1.bmp and other.bmp do not. Numbering starts
  // at 000, so a count of 3 is also the next free number.
  EXPECT_EQ(GfxBitmapFile::ShotName(GfxBitmapFile::CountShots(dir.string())), "shot003.bmp");
  std::vector<std::uint8_t> bgr(3 * 2 * 3, 0x55);
  auto out = dir / "shot003.bmp";
  ASSERT_TRUE(GfxBitmapFile::Write(out.string(), 3, 2, bgr));
  // A 54-byte header, then two rows: 3 pixels of 3 bytes make 9, padded to 12 because BMP rows end
  // on a multiple of four. That gives 78 bytes.
  EXPECT_EQ(std::filesystem::file_size(out), 54u + 2 * 12);
  std::filesystem::remove_all(dir);
}

}  // namespace
