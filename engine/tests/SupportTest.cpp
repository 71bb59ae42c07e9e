// Sprites, animations, boxes, vectors and warp grids on a headless engine. What a sprite
// drew is read back from the renderer's vertex buffer after the scene's batch is flushed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "HeadlessEngine.h"
#include "hgeAnimation.h"
#include "hgeBox.h"
#include "hgeSprite.h"
#include "hgeVector2.h"
#include "hgeWarpGrid.h"

namespace {

constexpr float kPi = 3.14159265358979f;

struct XY {
  float x, y;
};

class SupportTest : public HeadlessEngineTest {
 protected:
  HTEXTURE Image(int w, int h) {
    auto dds = Dxt1Image(w, h);
    return hge_->Texture_LoadImage(dds.data(), static_cast<DWORD>(dds.size()), false);
  }
  // Runs draw inside a scene and returns the first 4*quads vertices it sent to the engine.
  std::vector<hgeVertexData> Drawn(HTEXTURE tex, int blend, int quads, const std::function<void()>& draw) {
    EXPECT_TRUE(hge_->Gfx_BeginScene(0));
    int max = 0;
    hgeVertexData* buf = hge_->Gfx_OpenBatch(HGEPRIM_QUADS, tex, blend, &max);
    EXPECT_NE(buf, nullptr);
    for (int i = 0; i < quads * 4; ++i) buf[i] = hgeVertexData{-999, -999, -999, 0, -999, -999};
    hge_->Gfx_CloseBatch(0);
    draw();
    buf = hge_->Gfx_OpenBatch(HGEPRIM_QUADS, tex, blend, &max);
    std::vector<hgeVertexData> out(buf, buf + quads * 4);
    hge_->Gfx_CloseBatch(0);
    hge_->Gfx_FinishScene();
    return out;
  }
  static void ExpectCorners(const std::vector<hgeVertexData>& v, const std::vector<XY>& want, const char* what) {
    ASSERT_EQ(v.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(v[i].x, want[i].x, 1e-3) << what << " vertex " << i;
      EXPECT_NEAR(v[i].y, want[i].y, 1e-3) << what << " vertex " << i;
    }
  }
  static std::vector<XY> TexCoords(const std::vector<hgeVertexData>& v) {
    std::vector<XY> out;
    for (const auto& x : v) out.push_back({x.tx, x.ty});
    return out;
  }
  static void ExpectUV(const std::vector<XY>& got, const std::vector<XY>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].x, want[i].x) << what << " u " << i;
      EXPECT_FLOAT_EQ(got[i].y, want[i].y) << what << " v " << i;
    }
  }
};

TEST_F(SupportTest, SpriteTextureRectanglesAndMirroring) {
  HTEXTURE t = Image(128, 64);
  ASSERT_NE(t, 0u);
  struct Case {
    HTEXTURE tex;
    bool mx, my;
    std::vector<XY> uv;  // top-left, top-right, bottom-right, bottom-left
  };
  const Case cases[] = {
      {0, false, false, {{8, 4}, {40, 4}, {40, 20}, {8, 20}}},  // no texture: 1 x 1
      {t, false, false, {{0.0625f, 0.0625f}, {0.3125f, 0.0625f}, {0.3125f, 0.3125f}, {0.0625f, 0.3125f}}},
      {t, true, false, {{0.3125f, 0.0625f}, {0.0625f, 0.0625f}, {0.0625f, 0.3125f}, {0.3125f, 0.3125f}}},
      {t, false, true, {{0.0625f, 0.3125f}, {0.3125f, 0.3125f}, {0.3125f, 0.0625f}, {0.0625f, 0.0625f}}},
      {t, true, true, {{0.3125f, 0.3125f}, {0.0625f, 0.3125f}, {0.0625f, 0.0625f}, {0.3125f, 0.0625f}}},
  };
  for (const Case& c : cases) {
    hgeSprite s(c.tex, 8, 4, 32, 16);
    s.SetMirror(c.mx, c.my);
    auto v = Drawn(c.tex, BLEND_DEFAULT, 1, [&] { s.Render(0, 0); });
    ExpectUV(TexCoords(v), c.uv, "mirror " + std::to_string(c.mx) + std::to_string(c.my));
    // Mirroring back restores the first coordinates; a new source rectangle keeps the mirror.
    s.SetMirror(false, false);
    v = Drawn(c.tex, BLEND_DEFAULT, 1, [&] { s.Render(0, 0); });
    ExpectUV(TexCoords(v), cases[c.tex ? 1 : 0].uv, "mirrored back");
  }
  hgeSprite s(t, 0, 0, 32, 16);
  s.SetMirror(true, false);
  s.SetSourceRect(8, 4, 32, 16);
  auto v = Drawn(t, BLEND_DEFAULT, 1, [&] { s.Render(0, 0); });
  ExpectUV(TexCoords(v), cases[2].uv, "source rect keeps the x mirror");
  // A new texture size rescales the coordinates; the same size leaves them.
  hgeSprite n(0, 8, 4, 32, 16);
  n.SetTexture(t);
  v = Drawn(t, BLEND_DEFAULT, 1, [&] { n.Render(0, 0); });
  ExpectUV(TexCoords(v), cases[1].uv, "texture set later");
  // A handle the engine does not know reports size 0: the coordinates stay finite and unchanged.
  n.SetTexture(12345);
  n.SetTexture(t);
  v = Drawn(t, BLEND_DEFAULT, 1, [&] { n.Render(0, 0); });
  ExpectUV(TexCoords(v), cases[1].uv, "unknown texture in between");
  hgeWarpGrid g(2, 2);
  g.SetTexture(12345);
  g.SetSourceRect(0, 0, 16, 16);
  EXPECT_EQ(g.GetNode(1, 1)->tx, 0.0f);
  hge_->Texture_Release(t);
}

TEST_F(SupportTest, SpriteHotSpotMirrorIsTestedAgainstTheOldFlags) {
  hgeSprite s(0, 0, 0, 40, 20);
  s.SetHotSpot(10, 0);
  float x, y;
  s.SetMirror(true, false, true);
  s.GetAnchor(&x, &y);
  EXPECT_EQ(x, 10);
  s.SetMirror(true, false, true);
  s.GetAnchor(&x, &y);
  EXPECT_EQ(x, 10);
  // Once x is mirrored, switching the hot-spot flag off undoes a mirror that was never
  // applied (kept as the games expect), and switching it on again applies it.
  s.SetMirror(true, false, false);
  s.GetAnchor(&x, &y);
  EXPECT_EQ(x, 30);
  s.SetMirror(true, false, true);
  s.GetAnchor(&x, &y);
  EXPECT_EQ(x, 10);
}

TEST_F(SupportTest, SpriteDrawingIntoTheQuadCorners) {
  hgeSprite s(0, 0, 0, 40, 20);
  s.SetHotSpot(10, 5);
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::vector<XY> corners;
  };
  const float r = kPi / 2;
  const Case cases[] = {
      {"render", [&] { s.Render(100, 50); }, {{90, 45}, {130, 45}, {130, 65}, {90, 65}}},
      {"transformed, unrotated", [&] { s.RenderTransformed(100, 50, 0, 1, 1); },
       {{90, 45}, {130, 45}, {130, 65}, {90, 65}}},
      {"hscale 2, vscale 0", [&] { s.RenderTransformed(100, 50, 0, 2, 0); },
       {{80, 40}, {160, 40}, {160, 80}, {80, 80}}},
      {"hscale 2, vscale 1", [&] { s.RenderTransformed(100, 50, 0, 2, 1); },
       {{80, 45}, {160, 45}, {160, 65}, {80, 65}}},
      // A quarter turn: (cx, cy) -> (-cy, cx).
      {"quarter turn", [&] { s.RenderTransformed(100, 50, r, 1, 0); },
       {{105, 40}, {105, 80}, {85, 80}, {85, 40}}},
      {"between", [&] { s.RenderBetween(1, 2, 11, 22); }, {{1, 2}, {11, 2}, {11, 22}, {1, 22}}},
  };
  for (const Case& c : cases) ExpectCorners(Drawn(0, BLEND_DEFAULT, 1, c.draw), c.corners, c.what);
}

TEST_F(SupportTest, SpriteColourDepthAndBlendPerCorner) {
  hgeSprite s(0, 0, 0, 4, 4);
  EXPECT_EQ(s.GetBlendMode(), BLEND_DEFAULT);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.GetColor(i), 0xFFFFFFFFu);
    EXPECT_EQ(s.GetDepth(i), 0.5f);
  }
  s.SetColor(0x11223344);
  s.SetColor(0xFF00FF00, 2);
  s.SetDepth(0.25f);
  s.SetDepth(0.75f, 2);
  s.SetColor(0xDEADBEEF, 4);  // no such corner
  for (int i : {-1, 4, 1000}) {
    EXPECT_EQ(s.GetColor(i), 0u) << i;
    EXPECT_EQ(s.GetDepth(i), 0.0f) << i;
  }
  s.SetBlendMode(BLEND_COLORADD | BLEND_ZWRITE);
  auto v = Drawn(0, BLEND_COLORADD | BLEND_ZWRITE, 1, [&] { s.Render(0, 0); });
  const DWORD col[4] = {0x11223344, 0x11223344, 0xFF00FF00, 0x11223344};
  const float z[4] = {0.25f, 0.25f, 0.75f, 0.25f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].col, col[i]) << i;
    EXPECT_EQ(v[i].z, z[i]) << i;
  }
  hgeSprite copy(s);
  EXPECT_EQ(copy.GetColor(2), 0xFF00FF00u);
  EXPECT_EQ(copy.GetBlendMode(), BLEND_COLORADD | BLEND_ZWRITE);
}

TEST_F(SupportTest, AnimationFrameLayoutInRowBands) {
  HTEXTURE t = Image(128, 256);
  ASSERT_NE(t, 0u);
  hgeAnimation a(t, 10, 10, 64, 0, 32, 32);
  struct Case {
    int frame, shown;
    float u, v;  // top-left, in texels
  };
  const Case cases[] = {{0, 0, 64, 0},  {1, 1, 96, 0},  {2, 2, 0, 32}, {5, 5, 96, 32},
                        {6, 6, 0, 64},  {9, 9, 96, 64}, {-1, 9, 96, 64}, {11, 1, 96, 0}};
  for (const Case& c : cases) {
    a.SetFrame(c.frame);
    EXPECT_EQ(a.GetFrame(), c.shown) << c.frame;
    auto v = Drawn(t, BLEND_DEFAULT, 1, [&] { a.Render(0, 0); });
    EXPECT_FLOAT_EQ(v[0].tx * 128, c.u) << c.frame;
    EXPECT_FLOAT_EQ(v[0].ty * 256, c.v) << c.frame;
    EXPECT_FLOAT_EQ(v[2].tx * 128, c.u + 32) << c.frame;
  }
  hgeAnimation eight(t, 8, 10, 0, 0, 16, 16);
  eight.SetFrame(-1);
  EXPECT_EQ(eight.GetFrame(), 7);
  eight.SetFrame(9);
  EXPECT_EQ(eight.GetFrame(), 1);
  // Frame changes keep the mirror and never move the hot spot.
  eight.SetHotSpot(4, 0);
  eight.SetMirror(true, false, true);
  eight.SetFrame(2);
  auto v = Drawn(t, BLEND_DEFAULT, 1, [&] { eight.Render(0, 0); });
  EXPECT_FLOAT_EQ(v[0].tx * 128, 48);
  EXPECT_FLOAT_EQ(v[1].tx * 128, 32);
  float hx, hy;
  eight.GetAnchor(&hx, &hy);
  EXPECT_EQ(hx, 4);
  hge_->Texture_Release(t);
}

TEST_F(SupportTest, AnimationWholeTexelsRoundOrTruncate) {
  HTEXTURE t = Image(128, 64);
  ASSERT_NE(t, 0u);
  // Frames 2.6 wide from x 0: the first band skips 128 / 3 = 42 frames when rounded,
  // 128 / 2 = 64 when truncated, and the next bands have as many columns.
  struct Case {
    bool nearest;
    float w;
    int frame;
    float u, v;
  };
  const Case cases[] = {
      {true, 2.6f, 49, 2.6f * 7, 8},
      {true, 2.6f, 70, 2.6f * 28, 8},
      {false, 2.6f, 70, 2.6f * 6, 8},
      {true, 32, 5, 32, 8},
      {false, 32, 5, 32, 8},
  };
  for (const Case& c : cases) {
    hgeAnimation::SetRoundedFrames(c.nearest);
    hgeAnimation a(t, 100, 4, 0, 0, c.w, 8);
    a.SetFrame(c.frame);
    auto v = Drawn(t, BLEND_DEFAULT, 1, [&] { a.Render(0, 0); });
    EXPECT_NEAR(v[0].tx * 128, c.u, 1e-3) << c.nearest << " frame " << c.frame;
    EXPECT_NEAR(v[0].ty * 64, c.v, 1e-3) << c.nearest << " frame " << c.frame;
  }
  hgeAnimation::SetRoundedFrames(true);
  hge_->Texture_Release(t);
}

TEST_F(SupportTest, AnimationModes) {
  HTEXTURE t = Image(128, 32);
  ASSERT_NE(t, 0u);
  const float ft = 0.25f;  // 4 frames a second: exact in float
  struct Case {
    int mode;
    std::vector<int> frames;  // after Play, then after each update of one frame time
    bool playing;             // at the end
  };
  const Case cases[] = {
      {0, {0, 1, 2, 2, 2}, false},
      {1, {2, 1, 0, 0, 0}, false},
      {2, {0, 1, 2, 1, 0, 0, 0}, false},
      {3, {2, 1, 0, 1, 2, 2}, false},
      {4, {0, 1, 2, 0, 1}, true},
      {5, {2, 1, 0, 2, 1}, true},
      {6, {0, 1, 2, 1, 0, 1, 2, 1}, true},
      {7, {2, 1, 0, 1, 2, 1, 0}, true},
  };
  for (const Case& c : cases) {
    hgeAnimation a(t, 3, 1 / ft, 0, 0, 32, 32);
    a.SetMode(c.mode);
    a.Play();
    a.Update(100);  // the first update only starts the clock
    std::vector<int> seen{a.GetFrame()};
    for (size_t i = 1; i < c.frames.size(); ++i) {
      a.Update(ft);
      seen.push_back(a.GetFrame());
    }
    EXPECT_EQ(seen, c.frames) << "mode " << c.mode;
    EXPECT_EQ(a.IsPlaying(), c.playing) << "mode " << c.mode;
  }
}

TEST_F(SupportTest, AnimationPlayStopResumeAndLongSteps) {
  HTEXTURE t = Image(128, 32);
  ASSERT_NE(t, 0u);
  hgeAnimation a(t, 4, 4, 0, 0, 32, 32);
  EXPECT_FALSE(a.IsPlaying());
  a.Update(1);
  EXPECT_EQ(a.GetFrame(), 0);
  a.Play();
  a.Update(0);
  a.Update(0.75f);  // three frame times at once
  EXPECT_EQ(a.GetFrame(), 3);
  a.Stop();
  a.Update(0.25f);
  EXPECT_EQ(a.GetFrame(), 3);
  a.Resume();
  a.Update(0.25f);
  EXPECT_EQ(a.GetFrame(), 0);  // loops
  a.Play();                    // back to frame 0, clock restarts
  a.Update(0.5f);
  EXPECT_EQ(a.GetFrame(), 0);

  hgeAnimation once(t, 4, 4, 0, 0, 32, 32);
  once.SetMode(HGEANIM_FWD | HGEANIM_NOLOOP);
  once.Play();
  once.Update(0);
  once.Update(2.0f);  // eight frame times: stops at the last frame
  EXPECT_EQ(once.GetFrame(), 3);
  EXPECT_FALSE(once.IsPlaying());

  // Steps that can never run down return instead of spinning.
  hgeAnimation far(t, 4, 4, 0, 0, 32, 32);
  far.Play();
  far.Update(0);
  far.Update(INFINITY);
  far.Update(NAN);
  far.Update(1e30f);
  EXPECT_TRUE(far.IsPlaying());
  hge_->Texture_Release(t);
}

// What the fish games' drawable test reads, and the frame rate both ways.
TEST_F(SupportTest, AnimationSizesCountsAndSpeed) {
  HTEXTURE t = Image(128, 32);
  ASSERT_NE(t, 0u);
  hgeAnimation a(t, 4, 8, 0, 0, 32, 32);
  EXPECT_EQ(a.GetTexture(), t);
  EXPECT_EQ(a.GetFrameCount(), 4);
  EXPECT_EQ(a.GetStripWidth(), 128);
  EXPECT_EQ(a.GetTextureWidth(), 128.0f);
  EXPECT_EQ(a.GetTextureHeight(), 32.0f);
  hgeSprite none(0, 0, 0, 8, 8);
  EXPECT_EQ(none.GetTextureWidth(), 1.0f);
  EXPECT_EQ(none.GetTextureHeight(), 1.0f);
  EXPECT_FLOAT_EQ(a.GetSpeed(), 8.0f);
  a.SetSpeed(2.0f);
  EXPECT_FLOAT_EQ(a.GetSpeed(), 2.0f);
  a.Play();
  a.Update(0);
  a.Update(0.5f);  // one frame at 2 per second
  EXPECT_EQ(a.GetFrame(), 1);
  for (float bad : {0.0f, -3.0f}) {
    a.SetSpeed(bad);
    EXPECT_FLOAT_EQ(a.GetSpeed(), 12.0f) << bad;
  }
  hgeAnimation slow(t, 4, 0, 0, 0, 32, 32);
  EXPECT_FLOAT_EQ(slow.GetSpeed(), 12.0f);
  hge_->Texture_Release(t);
}

// Built on a handle the engine does not know (size 0): finite coordinates, a texture
// size of 0 for the drawable test, and the right coordinates once a real texture comes.
TEST_F(SupportTest, SpriteOnAnUnknownTextureStaysFinite) {
  HTEXTURE t = Image(64, 32);
  ASSERT_NE(t, 0u);
  hgeSprite s(12345, 16, 8, 32, 16);
  EXPECT_EQ(s.GetTextureWidth(), 0.0f);
  auto v = Drawn(12345, BLEND_DEFAULT, 1, [&] { s.Render(0, 0); });
  for (const auto& x : v) {
    EXPECT_TRUE(std::isfinite(x.tx));
    EXPECT_TRUE(std::isfinite(x.ty));
  }
  s.SetTexture(t);
  v = Drawn(t, BLEND_DEFAULT, 1, [&] { s.Render(0, 0); });
  ExpectUV(TexCoords(v), {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}, "real texture later");
  hgeAnimation a(12345, 4, 4, 0, 0, 16, 16);
  a.Play();
  EXPECT_FALSE(a.IsPlaying());
  hge_->Texture_Release(t);
}

TEST_F(SupportTest, AnimationRefusesFramesItCannotLayOut) {
  HTEXTURE t = Image(64, 32);
  ASSERT_NE(t, 0u);
  HTEXTURE made = hge_->Texture_Make(64, 64);  // no image behind it: image width 0
  struct Case {
    const char* what;
    HTEXTURE tex;
    int frames;
    float w, h;
  };
  const Case cases[] = {{"no texture", 0, 4, 16, 16},     {"no frames", t, 0, 16, 16},
                        {"thin", t, 4, 0.5f, 16},          {"flat", t, 4, 16, 0},
                        {"wider than the image", t, 4, 80, 16}, {"no image", made, 4, 16, 16}};
  for (const Case& c : cases) {
    hgeAnimation a(c.tex, c.frames, 4, 0, 0, c.w, c.h);
    a.Play();
    EXPECT_FALSE(a.IsPlaying()) << c.what;
    a.Resume();
    a.Update(0);
    a.Update(10);
    EXPECT_EQ(a.GetFrame(), 0) << c.what;
  }
  hge_->Texture_Release(made);
  hge_->Texture_Release(t);
}

TEST(Box, ContainsIntersectEncapsulate) {
  hgeBox b(0, 0, 10, 10);
  struct Pt {
    float x, y;
    bool in;
  };
  for (const Pt& p : {Pt{0, 0, true}, Pt{9.99f, 5, true}, Pt{10, 5, false}, Pt{5, 10, false},
                      Pt{-0.01f, 5, false}, Pt{5, 0, true}}) {
    EXPECT_EQ(b.Contains(p.x, p.y), p.in) << p.x << "," << p.y;
  }
  struct Pair {
    hgeBox other;
    bool hit;
  };
  for (const Pair& p : {Pair{hgeBox(5, 5, 15, 15), true}, Pair{hgeBox(10, 0, 20, 10), true},
                        Pair{hgeBox(11, 0, 20, 10), false}, Pair{hgeBox(2, 2, 3, 3), true},
                        Pair{hgeBox(0, -5, 10, -1), false}}) {
    EXPECT_EQ(b.Intersect(&p.other), p.hit) << p.other.x1 << "," << p.other.y1;
    EXPECT_EQ(p.other.Intersect(&b), p.hit);
  }
  hgeBox e;
  EXPECT_TRUE(e.IsClean());
  e.Encapsulate(5, 6);
  EXPECT_FALSE(e.IsClean());
  EXPECT_EQ(e.x1, 5);
  EXPECT_EQ(e.x2, 5);
  EXPECT_EQ(e.y1, 6);
  e.Encapsulate(-1, 10);
  e.Encapsulate(3, 2);
  EXPECT_EQ(e.x1, -1);
  EXPECT_EQ(e.x2, 5);
  EXPECT_EQ(e.y1, 2);
  EXPECT_EQ(e.y2, 10);
  e.Clear();
  e.Encapsulate(7, 7);
  EXPECT_EQ(e.x1, 7);
  EXPECT_EQ(e.y2, 7);
}

TEST(Vector, NormaliseAndAngle) {
  // The bit-level guess with one 0.4999 step: within 0.2% of the exact value.
  for (float v : {0.25f, 1.0f, 2.0f, 100.0f, 12345.0f}) {
    EXPECT_NEAR(FastInverseSqrt(v) * std::sqrt(v), 1.0f, 2e-3f) << v;
  }
  EXPECT_NE(FastInverseSqrt(1.0f), 1.0f / std::sqrt(1.0f));  // an approximation, not sqrt
  hgeVector2 n(3, 4);
  n.Normalize();
  EXPECT_NEAR(n.x, 0.6f, 2e-3f);
  EXPECT_NEAR(n.y, 0.8f, 2e-3f);
  struct Case {
    hgeVector2 v;
    float angle;
  };
  for (const Case& c : {Case{{1, 0}, 0}, Case{{0, 1}, kPi / 2}, Case{{-1, 0}, kPi}, Case{{0, -2}, -kPi / 2}}) {
    EXPECT_NEAR(c.v.Angle(), c.angle, 1e-6f) << c.v.x << "," << c.v.y;
  }
  hgeVector2 a(2, 0), b(0, 5), d(-3, 0), e(1, 1);
  EXPECT_NEAR(a.Angle(&b), kPi / 2, 1e-3f);
  EXPECT_NEAR(a.Angle(&d), kPi, 0.08f);  // acos is steep at -1: the approximation shows
  // Where the approximation overshoots, a vector with itself still makes a small angle, not NaN.
  int overshoots = 0;
  for (float k = 1.0f; k < 3.0f; k += 0.01f) {
    if (FastInverseSqrt(k * k) * FastInverseSqrt(k * k) * k * k > 1.0f) ++overshoots;
    hgeVector2 s(k, 0);
    const float same = s.Angle(&s);
    EXPECT_FALSE(std::isnan(same)) << k;
    EXPECT_NEAR(same, 0.0f, 0.1f) << k;
    hgeVector2 o(-k, 0);
    EXPECT_FALSE(std::isnan(s.Angle(&o))) << k;
  }
  EXPECT_GT(overshoots, 0);
  EXPECT_NEAR(a.Angle(&e), kPi / 4, 3e-3f);
}

TEST_F(SupportTest, WarpGridNodesAndTheQuadsItDraws) {
  HTEXTURE t = Image(128, 128);
  ASSERT_NE(t, 0u);
  hgeWarpGrid g(2, 2);
  EXPECT_EQ(g.GetBlendMode(), BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE);
  g.SetTexture(t);
  g.SetSourceRect(0, 0, 64, 32);
  const float want[4][4] = {{0, 0, 0, 0}, {64, 0, 0.5f, 0}, {0, 32, 0, 0.25f}, {64, 32, 0.5f, 0.25f}};
  for (int i = 0; i < 4; ++i) {
    const hgeVertexData* v = g.GetNode(i % 2, i / 2);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, want[i][0]);
    EXPECT_EQ(v->y, want[i][1]);
    EXPECT_FLOAT_EQ(v->tx, want[i][2]);
    EXPECT_FLOAT_EQ(v->ty, want[i][3]);
  }
  EXPECT_EQ(g.GetNode(2, 0), nullptr);

  // Displace one node, colour it; a 3 x 2 grid draws two quads.
  hgeWarpGrid w(3, 2);
  w.SetTexture(t);
  w.SetSourceRect(0, 0, 64, 32);
  w.SetBlendMode(BLEND_DEFAULT);
  w.Clear(0x80FFFFFF, 0.25f);
  w.SetDisplacement(1, 1, 3, -2);
  w.SetColor(1, 1, 0xFF0000FF);
  w.SetDisplacement(9, 9, 1, 1);  // outside: ignored
  auto v = Drawn(t, BLEND_DEFAULT, 2, [&] { w.Render(10, 20); });
  ExpectCorners(v, {{10, 20}, {42, 20}, {45, 50}, {10, 52}, {42, 20}, {74, 20}, {74, 52}, {45, 50}}, "grid");
  EXPECT_EQ(v[2].col, 0xFF0000FFu);
  EXPECT_EQ(v[0].col, 0x80FFFFFFu);
  EXPECT_EQ(v[0].z, 0.25f);
  EXPECT_FLOAT_EQ(v[2].tx, 0.25f);

  // Clear puts the node back and keeps u and v.
  w.Clear(0xFFFFFFFF, 0.5f);
  const hgeVertexData* n = w.GetNode(1, 1);
  EXPECT_EQ(n->x, 32);
  EXPECT_EQ(n->y, 32);
  EXPECT_FLOAT_EQ(n->tx, 0.25f);
  EXPECT_FLOAT_EQ(n->ty, 0.25f);
  EXPECT_EQ(n->col, 0xFFFFFFFFu);
  hge_->Texture_Release(t);
}

TEST_F(SupportTest, WarpGridWithoutTextureOrCells) {
  hgeWarpGrid g(3, 3);
  g.SetSourceRect(8, 4, 16, 8);
  const hgeVertexData* first = g.GetNode(0, 0);
  const hgeVertexData* last = g.GetNode(2, 2);
  EXPECT_FLOAT_EQ(first->tx, 0.5f);  // x / w
  EXPECT_FLOAT_EQ(first->ty, 0.5f);
  EXPECT_FLOAT_EQ(last->tx, 1.5f);  // (x + w) / w
  EXPECT_FLOAT_EQ(last->ty, 1.5f);

  // One column or row: no cell size, nothing to draw, no division by zero.
  hgeWarpGrid line(1, 3);
  line.SetSourceRect(0, 0, 16, 8);
  EXPECT_EQ(line.GetNode(0, 2)->x, 0);
  EXPECT_EQ(line.GetNode(0, 2)->y, 8);
  // Past the vertices one batch draws: an empty grid, nothing allocated.
  hgeWarpGrid huge(4000, 4000);
  EXPECT_EQ(huge.GetCols(), 0);
  EXPECT_EQ(huge.GetNode(0, 0), nullptr);
  hgeWarpGrid widest(hgeWarpGrid::kMaxNodes, 1);
  EXPECT_NE(widest.GetNode(hgeWarpGrid::kMaxNodes - 1, 0), nullptr);
  hgeWarpGrid none(0, -2);
  none.SetSourceRect(0, 0, 16, 8);
  none.Clear(0, 0.5f);
  EXPECT_EQ(none.GetNode(0, 0), nullptr);
  ASSERT_TRUE(hge_->Gfx_BeginScene(0));
  line.Render(0, 0);
  none.Render(0, 0);
  hge_->Gfx_FinishScene();
}

}  // namespace
