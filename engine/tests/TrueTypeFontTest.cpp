// TrueType text on the recording device: measuring, fallback advances, drawing, a font
// that failed and the font file read past the descrambling.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "GfxRecordingDevice.h"
#include "HeadlessEngine.h"
#include "hgeTrueTypeFont.h"
#include "text.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class TrueTypeFontTest : public HeadlessEngineTest {
 protected:
  GfxRecordingDevice& Device() { return static_cast<GfxRecordingDevice&>(*hge_->Graphics().Device()); }
  // Quads drawn by one call, in one scene.
  int QuadsDrawn(const std::function<void()>& draw) {
    Device().Reset();
    EXPECT_TRUE(hge_->Gfx_BeginScene(0));
    draw();
    hge_->Gfx_FinishScene();
    int quads = 0;
    for (const auto& c : Device().Calls())
      if (c.op == GfxRecordingDevice::Op::Draw && c.a == GFX_QUADS) quads += c.b;
    return quads;
  }
};

TEST_F(TrueTypeFontTest, MeasuresLinesAndFallsBackForMissingGlyphs) {
  hgeTrueTypeFont font(kFont, 24.0f);
  ASSERT_TRUE(font.IsLoaded());
  SIZE s{-1, -1};
  font.MeasureText(&s, u"");
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.cy, 24);
  const float a = font.CharWidth('A'), b = font.CharWidth('B');
  EXPECT_GT(a, 0.0f);
  EXPECT_GT(b, 0.0f);
  font.MeasureText(&s, u"A\nB");
  EXPECT_EQ(s.cx, static_cast<int>(std::max(a, b)));
  EXPECT_EQ(s.cy, 48);
  font.MeasureText(&s, u"A\r\nB");  // CR LF: two line breaks
  EXPECT_EQ(s.cy, 72);

  // The blank has an empty glyph: half the size. Characters without a glyph: the full
  // size above U+1FFF (here one outside the basic plane), half below.
  EXPECT_EQ(font.CharWidth(' '), 12.0f);
  EXPECT_EQ(font.CharWidth(0x1F600), 24.0f);
  EXPECT_EQ(font.CharWidth(0x0378), 12.0f);
  // Up to 8191 a missing glyph is narrow, above it full width.
  EXPECT_EQ(font.CharWidth(0x1FFF), 12.0f);
  EXPECT_EQ(font.CharWidth(0x2000), 24.0f);
  hgeTrueTypeFont odd(kFont, 25.0f);
  EXPECT_EQ(odd.CharWidth(0x0378), 12.0f);  // 12.5 to the even neighbour

  // Chinese text: the glyphs' own advances, summed on the line.
  const float zhong = font.CharWidth(u'中'), wen = font.CharWidth(u'文');
  EXPECT_GT(zhong, 12.0f);
  EXPECT_LE(zhong, 26.0f);
  font.MeasureText(&s, u"中文 \U0001F600");
  EXPECT_EQ(s.cx, static_cast<int>(zhong + wen + 12.0f + 24.0f));
}

TEST_F(TrueTypeFontTest, DrawsOneQuadPerVisibleGlyph) {
  hgeTrueTypeFont font(kFont, 20.0f);
  ASSERT_TRUE(font.IsLoaded());
  EXPECT_EQ(QuadsDrawn([&] { font.RenderText(10, 10, u"中文 A\nB"); }), 4);
  // The glyphs keep their textures: drawing again makes none.
  Device().Reset();
  EXPECT_EQ(QuadsDrawn([&] { font.RenderText(10, 10, u"中文 A\nB"); }), 4);
  EXPECT_EQ(Device().Count(GfxRecordingDevice::Op::CreateTexture), 0);
  font.SetColor(0x80FF0000u);
  EXPECT_EQ(font.GetColor(3), 0x80FF0000u);
}

// An empty glyph makes no texture, however often it is asked for.
TEST_F(TrueTypeFontTest, BlankGlyphsAreNotRetried) {
  hgeTrueTypeFont font(kFont, 16.0f);
  ASSERT_TRUE(font.IsLoaded());
  hge_->Texture_Make(0, 0);  // a failure, to see that no other follows
  const std::string failed = hge_->System_LastError();
  hge_->Texture_Make(1, 1);
  for (int i = 0; i < 3; ++i) {
    font.CharWidth(' ');
    EXPECT_EQ(QuadsDrawn([&] { font.RenderText(0, 0, u"   "); }), 0);
  }
  EXPECT_EQ(Device().Count(GfxRecordingDevice::Op::CreateTexture), 0);
  EXPECT_EQ(hge_->System_LastError(), failed);
}

TEST_F(TrueTypeFontTest, AFontThatFailedDrawsNothing) {
  for (const char* name : {"no-such-font.ttf", static_cast<const char*>(nullptr)}) {
    hgeTrueTypeFont font(name, 20.0f);
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_EQ(QuadsDrawn([&] { font.RenderText(0, 0, u"AB中"); }), 0);
    SIZE s{};
    font.MeasureText(&s, u"AB中");
    EXPECT_EQ(s.cx, 40);
    EXPECT_EQ(s.cy, 20);
    font.MeasureText(nullptr, u"A");
    font.RenderText(0, 0, nullptr);
  }
}

// A font file in the program folder while descrambling is on: read as it is on disk,
// and the state is on again afterwards.
TEST_F(TrueTypeFontTest, FontFilesAreNeverDescrambled) {
  const std::filesystem::path copy = std::filesystem::path(hge_->ProgramFolder()) / "ttf-test-font.ttc";
  std::filesystem::copy_file(kFont, copy, std::filesystem::copy_options::overwrite_existing);
  hge_->State_SetFlag(HGE_DESCRAMBLE, true);
  {
    hgeTrueTypeFont font("ttf-test-font.ttc", 20.0f);
    EXPECT_TRUE(font.IsLoaded());
  }
  EXPECT_TRUE(hge_->State_GetFlag(HGE_DESCRAMBLE));
  // An empty file is no font.
  { std::ofstream(copy, std::ios::trunc); }
  hge_->State_SetFlag(HGE_DESCRAMBLE, false);
  hgeTrueTypeFont empty("ttf-test-font.ttc", 20.0f);
  EXPECT_FALSE(empty.IsLoaded());
  std::filesystem::remove(copy);
}

}  // namespace
