// Bitmap fonts: letters cut from the image, the file's faults, measuring, placing, drawing.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "FontFilesKit.h"
#include "GfxRecordingDevice.h"
#include "HGE_Impl.h"
#include "hgeBitmapFont.h"

namespace {

class Font : public FontFiles {
 protected:
  void SetUp() override {
    FontFiles::SetUp();
    ASSERT_TRUE(StartHeadless(static_cast<HGE_Impl*>(hge_)));
    const std::vector<char> image = Dxt1Image(64, 32);
    Write("font.dds", std::string(image.begin(), image.end()));
  }
  void TearDown() override {
    hge_->System_Close();
    FontFiles::TearDown();
  }
  float W(const hgeBitmapFont& f, unsigned char c) const { return f.GetSprite(c)->GetWidth(); }
};

TEST_F(Font, LettersFromTheFile) {
  const std::string name = Write("a.fnt",
                                 "[HGEFONT]\r\nChar=30,0,0,5,7,0,0\nBitmap = font.dds\n"
                                 "Char=41,0,0,12,16,1,2\nChar=\" \",60,0,6,20,0,0\nChar=20,1,1,4,9,3,4\n"
                                 "Char=1FF,0,0,50,50,0,0\nChar=42,12,0,10,11,0,1\n");
  hgeBitmapFont font(name.c_str());
  ASSERT_NE(font.GetTexture(), 0u);
  ASSERT_NE(font.GetSprite('0'), nullptr);
  EXPECT_EQ(font.GetSprite('0')->GetTexture(), 0u);  // before the image line
  ASSERT_NE(font.GetSprite('A'), nullptr);
  EXPECT_EQ(font.GetSprite('A')->GetTexture(), font.GetTexture());
  float x, y, w, h;
  font.GetSprite('A')->GetSourceRect(&x, &y, &w, &h);
  EXPECT_EQ(w, 12.0f);
  EXPECT_EQ(h, 16.0f);
  EXPECT_EQ(font.GetPreWidth('A'), 1.0f);
  EXPECT_EQ(font.GetPostWidth('A'), 2.0f);
  // the later line for code 32 replaces the quoted space
  font.GetSprite(' ')->GetSourceRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(w, 4.0f);
  EXPECT_EQ(font.GetPreWidth(' '), 3.0f);
  EXPECT_EQ(font.GetHeight(), 20.0f);  // the largest, not the last
  EXPECT_EQ(font.GetSprite(0xFF), nullptr);
  EXPECT_FALSE(LogHas("incorrect format"));

  font.SetColor(0x80FF0000u);
  font.SetDepth(0.25f);
  font.SetBlendMode(BLEND_ALPHAADD);
  for (unsigned char c : {'0', 'A', ' ', 'B'}) {
    EXPECT_EQ(font.GetSprite(c)->GetColor(3), 0x80FF0000u);
    EXPECT_EQ(font.GetSprite(c)->GetDepth(2), 0.25f);
    EXPECT_EQ(font.GetSprite(c)->GetBlendMode(), BLEND_ALPHAADD);
  }
}

TEST_F(Font, BadFiles) {
  const std::string trailing = Write("t.fnt", "[HGEFONT] \nBitmap=font.dds\nChar=41,0,0,1,1,0,0\n");
  hgeBitmapFont refused(trailing.c_str());
  EXPECT_EQ(refused.GetTexture(), 0u);
  EXPECT_EQ(refused.GetSprite('A'), nullptr);
  EXPECT_TRUE(LogHas("Font " + trailing + " has incorrect format."));

  // an image that cannot load ends the file: letters before it stay, untextured
  hgeBitmapFont noImage(Write("n.fnt", "[HGEFONT]\nChar=41,0,0,3,3,0,0\nBitmap=none.dds\nChar=42,0,0,3,3,0,0\n").c_str());
  EXPECT_EQ(noImage.GetTexture(), 0u);
  EXPECT_NE(noImage.GetSprite('A'), nullptr);
  EXPECT_EQ(noImage.GetSprite('B'), nullptr);

  const size_t logged = Log().size();
  hgeBitmapFont tooLong(Write("l.fnt", "[HGEFONT]\nBitmap=" + std::string(250, 'x') + "\nChar=41,0,0,3,3,0,0\n").c_str());
  EXPECT_EQ(tooLong.GetSprite('A'), nullptr);
  EXPECT_GT(Log().size(), logged);  // the engine's files refused the image aloud

  // a second image: both textures are given back (the leak checker watches)
  hgeBitmapFont twoImages(Write("2.fnt", "[HGEFONT]\nBitmap=font.dds\nChar=41,0,0,3,3,0,0\nBitmap=font.dds\n"
                                         "Char=42,0,0,3,3,0,0\n").c_str());
  EXPECT_NE(twoImages.GetSprite('A')->GetTexture(), twoImages.GetSprite('B')->GetTexture());

  const std::string before = Log();
  hgeBitmapFont missing((rel_ + "\\absent.fnt").c_str());
  EXPECT_EQ(missing.GetHeight(), 0.0f);
  EXPECT_EQ(Log().find("incorrect format", before.size()), std::string::npos);
}

TEST_F(Font, MeasuresPlacesAndDraws) {
  // A: pre 1, width 10, post 2 -> 13; B: width 6 -> 6; '?' is not in the font
  hgeBitmapFont font(Write("m.fnt", "[HGEFONT]\nBitmap=font.dds\nChar=41,0,0,10,16,1,2\nChar=42,10,0,6,8,0,0\n").c_str());
  EXPECT_EQ(font.GetStringWidth("AB?"), 19.0f);
  EXPECT_EQ(font.GetStringWidth("B\nAA\nB"), 26.0f);
  EXPECT_EQ(font.GetStringWidth(""), 0.0f);
  font.SetTracking(1.0f);
  EXPECT_EQ(font.GetStringWidth("AB"), 20.0f);
  font.SetTracking(0.0f);
  font.SetScale(2.0f);
  font.SetProportion(0.5f);
  EXPECT_EQ(font.GetStringWidth("AB"), 19.0f);  // scale 2, proportion 0.5: the same width
  font.SetProportion(1.0f);
  font.SetSpacing(1.5f);

  struct Row {
    int align;
    std::vector<float> xs, ys;
  };
  // "AB\nB" at (100, 50), scale 2: line one 38 wide, line two 12, lines 16*2*1.5 = 48 apart
  const std::vector<Row> rows = {
      {HGETEXT_LEFT, {102, 126, 100}, {50, 50, 98}},
      {HGETEXT_RIGHT, {64, 88, 88}, {50, 50, 98}},
      {HGETEXT_CENTER, {83, 107, 94}, {50, 50, 98}},
  };
  for (const Row& row : rows) {
    auto places = font.Layout(100, 50, row.align, "AB\nB");
    ASSERT_EQ(places.size(), 3u);
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_FLOAT_EQ(places[i].x, row.xs[i]) << row.align << " " << i;
      EXPECT_FLOAT_EQ(places[i].y, row.ys[i]) << row.align << " " << i;
    }
  }
  // drawn inside a scene; texts outside the font and a null text draw nothing
  auto* dev = dynamic_cast<GfxRecordingDevice*>(static_cast<HGE_Impl*>(hge_)->Graphics().Device());
  ASSERT_NE(dev, nullptr);
  dev->Reset();
  ASSERT_TRUE(hge_->Gfx_BeginScene(0));
  font.Render(10, 10, HGETEXT_CENTER, "AB\nBA?");
  font.Render(10, 10, HGETEXT_LEFT, nullptr);
  hge_->Gfx_FinishScene();
  std::vector<int> drawn;
  for (const auto& call : dev->Calls())
    if (call.op == GfxRecordingDevice::Op::Draw) drawn.push_back(call.b);
  EXPECT_EQ(drawn, std::vector<int>{4});  // four letters, one texture: one batch of quads
  EXPECT_TRUE(font.Layout(0, 0, HGETEXT_LEFT, "??\n?").empty());

  // turned a quarter: letters run down the screen, lines step to the left
  font.SetScale(1.0f);
  font.SetSpacing(1.0f);
  font.SetRotation(1.5707964f);
  auto turned = font.Layout(0, 0, HGETEXT_LEFT, "A\nB");
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_NEAR(turned[0].x, 0.0f, 1e-4);
  EXPECT_NEAR(turned[0].y, 1.0f, 1e-4);
  EXPECT_NEAR(turned[1].x, -16.0f, 1e-4);
  EXPECT_NEAR(turned[1].y, 0.0f, 1e-4);
}

}  // namespace
