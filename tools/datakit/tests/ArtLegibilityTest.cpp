// The generated pictures read: number sheets hold a digit in every cell, each unlike the
// others; buttons carry their caption in the middle and their frames differ; fish kinds
// differ in size; every cannon has a barrel above its pivot; the frame games' cursors and
// icons are there. Checked by the pixels of the files the generators write.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DataGenerator.h"

namespace {

// A decoded picture; a magenta pixel of a bitmap counts as clear.
struct Image {
  int w = 0, h = 0;
  // Four bytes a pixel, row by row from the top, with no padding between rows.
  std::vector<unsigned char> rgba;
  // There is no range check, so callers keep x and y inside the picture. The cast comes first so
  // that the product is worked out in size_t.
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
  // Half opaque or more counts as drawn, which leaves out the faint pixels of a smoothed edge.
  bool Ink(int x, int y) const { return At(x, y)[3] >= 128; }
  int Lum(int x, int y) const {
    const unsigned char* p = At(x, y);
    // Brightness from 0 to 255, green weighing most. The weights add up to 10, so white gives 255
    // exactly.
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
  }
};

// The four generators run once for the whole suite and every test reads the same files. A test
// must not change them, or the outcome would depend on the order of the tests.
class ArtLegibility : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new std::filesystem::path(std::filesystem::temp_directory_path() / ("artXXXXXX"));
    // mkdtemp replaces the six X's in the buffer it is given, so it works on a string of its own
    // and root_ takes the finished name afterwards.
    std::string pattern = root_->string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    *root_ = pattern;
    for (const char* name : {"beasts", "shark", "fishone", "gomoku"}) {
      DataFolder folder(root_->string());
      const DataGenerator* g = FindGenerator(name);
      ASSERT_NE(g, nullptr) << name;
      ASSERT_TRUE(g->Generate(folder)) << folder.Error();
    }
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*root_);
    delete root_;
  }

  // Decodes one file, named relative to the root. A missing file yields no bytes, nothing decodes,
  // and the picture comes back with width 0; the tests check the width before they read pixels.
  static Image Load(const std::string& rel) {
    std::ifstream in(*root_ / rel, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    int n = 0;
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &image.w, &image.h, &n, 4);
    if (px == nullptr) return image;
    image.rgba.assign(px, px + static_cast<size_t>(image.w) * image.h * 4);
    stbi_image_free(px);
    // n is the number of channels in the file itself, although four were asked for. Only a file
    // without alpha uses magenta as its clear colour, and only exact 255, 0, 255 counts; a picture
    // with alpha keeps any magenta it has.
    if (n == 3)
      for (size_t i = 0; i < image.rgba.size(); i += 4)
        if (image.rgba[i] == 255 && image.rgba[i + 1] == 0 && image.rgba[i + 2] == 255) image.rgba[i + 3] = 0;
    return image;
  }

  static std::filesystem::path* root_;
};
std::filesystem::path* ArtLegibility::root_ = nullptr;

// Counts the drawn pixels of a rectangle, which must lie wholly inside the picture.
int InkIn(const Image& im, int x0, int y0, int w, int h) {
  int ink = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) ink += im.Ink(x, y);
  return ink;
}

TEST_F(ArtLegibility, EveryNumberSheetHasADifferentDigitInEachCell) {
  struct Sheet {
    const char* file;
    // The digits fill the first cells. A sheet may have more, such as the comma in the eleventh
    // cell of PNG_SMALL_TOTALNUM; those count for the cell width but are not compared.
    int cells, digits;
  } sheets[] = {{"data/Skellan/PNG_TIMERNUM.png", 10, 10},       {"data/Skellan/PNG_SMALL_TOTALNUM.png", 11, 10},
                {"data/Skellan/PNG_SMALL_SINGLENUM.png", 11, 10}, {"data/Shark/SCORE_NUMBER.png", 11, 10},
                {"data/Shark/ME_SCORE_NUM.png", 11, 10},               {"data/Shark/TIME_NUM.png", 10, 10},
                {"ferrow/images/art/credit_num.png", 12, 10},     {"ferrow/images/art/userscore_num.png", 12, 10},
                {"data/Wendle/bitmap/174.bmp", 12, 10}};
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(s.file);
    const Image im = Load(s.file);
    ASSERT_GT(im.w, 0);
    // A remainder would make the computed cell width too small, and every later cell would be read
    // further off its place.
    ASSERT_EQ(im.w % s.cells, 0);
    const int cw = im.w / s.cells, area = cw * im.h;
    for (int k = 0; k < s.digits; ++k) {
      // The bounds scale with the cell: one of 20 by 30 has 600 pixels, so it needs more than 30
      // drawn, and more than 15 that differ from each other digit.
      EXPECT_GT(InkIn(im, k * cw, 0, cw, im.h), area / 20) << "cell " << k << " is empty";
      // No ink spills over the cell's side, so neighbours stay apart.
      int edge = 0;
      // Looks at the cell's first column only. Ink there comes from this digit or from the one
      // before it running over; a full column would join the two.
      for (int y = 0; y < im.h; ++y) edge += im.Ink(k * cw, y);
      EXPECT_LT(edge, im.h / 2) << "cell " << k;
      // Comparing with earlier cells only takes each pair once, 45 pairs for ten digits.
      for (int j = 0; j < k; ++j) {
        int differ = 0;
        for (int y = 0; y < im.h; ++y)
          for (int x = 0; x < cw; ++x) differ += im.Ink(k * cw + x, y) != im.Ink(j * cw + x, y);
        EXPECT_GT(differ, area / 40) << "cells " << j << " and " << k << " look alike";
      }
    }
  }
}

TEST_F(ArtLegibility, ButtonsShowTheirCaptionAndTheirFramesDiffer) {
  struct Strip {
    const char* file;
    int frames;
  } strips[] = {{"data/Skellan/PNG_BT_ASK_FOR_BANKER.png", 4},  {"data/Skellan/PNG_BT_CLOSE_BUTTON.png", 4},
                {"data/Skellan/PNG_BT_JETTON_10W.png", 4},      {"data/Shark/IDB_BT_APPLY_BANKER.png", 4},
                {"data/Shark/IDB_IMAGE_JETTON_100000.png", 4},       {"ferrow/images/art/btn_help.png", 4},
                {"ferrow/images/art/tab_fish.png", 4},          {"data/Wendle/bitmap/152.bmp", 4}};
  for (const Strip& s : strips) {
    SCOPED_TRACE(s.file);
    const Image im = Load(s.file);
    ASSERT_GT(im.w, 0);
    const int fw = im.w / s.frames;
    // The caption: light ink in the middle half of the first frame.
    int light = 0;
    // For a frame of 25 by 25 this is the 12 by 12 square starting at 6, 6. It needs more than 144
    // / 30 = 4 light pixels, so the frame's edge cannot pass for a caption.
    const int x0 = fw / 4, y0 = im.h / 4, bw = fw / 2, bh = im.h / 2;
    for (int y = y0; y < y0 + bh; ++y)
      for (int x = x0; x < x0 + bw; ++x) light += im.Ink(x, y) && im.Lum(x, y) > 220;
    EXPECT_GT(light, bw * bh / 30) << "no caption";
    for (int k = 0; k < s.frames; ++k)
      for (int j = 0; j < k; ++j) {
        // Adds up the differences in red, green and blue; alpha is left out, so frames that differ
        // only in transparency count as alike.
        long diff = 0;
        for (int y = 0; y < im.h; ++y)
          for (int x = 0; x < fw; ++x)
            for (int ch = 0; ch < 3; ++ch) diff += std::abs(im.At(k * fw + x, y)[ch] - im.At(j * fw + x, y)[ch]);
        // The mean difference per colour value. The division drops the fraction, so the mean has
        // to reach 11 to pass.
        EXPECT_GT(diff / (fw * im.h * 3), 10) << "frames " << j << " and " << k << " look alike";
      }
  }
}

TEST_F(ArtLegibility, FishKindsDifferInSizeAndCannonsHaveABarrel) {
  const Image small = Load("ferrow/images/art/fish1.png"), big = Load("ferrow/images/art/fish24.png");
  ASSERT_GT(small.w, 0);
  ASSERT_GT(big.w, 0);
  // The larger fish needs more than twice the ink of the small one within the same 64 by 64
  // square.
  EXPECT_LT(InkIn(small, 0, 0, 64, 64) * 2, InkIn(big, 0, 0, 64, 64));
  for (const char* family : {"cannonNormal", "cannonIon", "cannonMine", "cannonIonMine", "cannonMr", "cannonIonMr",
                             "cannonMrOther", "cannonIonMrOther"})
    for (int level = 1; level <= 4; ++level) {
      const std::string file = "ferrow/images/art/" + std::string(family) + std::to_string(level) + ".png";
      SCOPED_TRACE(file);
      const Image im = Load(file);
      // The areas measured below are fixed for a picture 64 wide: columns 20 to 43 are the 24
      // around its middle.
      ASSERT_EQ(im.w, 64);
      // The barrel runs from the pivot in the middle up to the top; below it is clear.
      EXPECT_GT(InkIn(im, 20, 4, 24, 20), 24 * 20 / 3);
      EXPECT_EQ(InkIn(im, 0, 56, 64, 8), 0);
    }
}

// Every cursor and icon the frame games load by number is there, a drawn 32 x 32 picture.
TEST_F(ArtLegibility, TheFrameGamesCursorsAndIconsAreDrawn) {
  // The numbers must agree with those the generators write: 116 to 120 are the beasts game's chip
  // cursors and 102 is its icon.
  for (const char* file :
       {"data/Skellan/cursor/116.png", "data/Skellan/cursor/117.png", "data/Skellan/cursor/118.png",
        "data/Skellan/cursor/119.png", "data/Skellan/cursor/120.png", "data/Skellan/icon/102.png",
        "data/Shark/cursor/214.png", "data/Shark/cursor/215.png", "data/Shark/cursor/216.png", "data/Shark/cursor/217.png",
        "data/Shark/cursor/219.png", "data/Shark/cursor/220.png", "data/Shark/icon/128.png", "data/Wendle/cursor/150.png",
        "data/Wendle/cursor/151.png", "data/Wendle/icon/128.png"}) {
    SCOPED_TRACE(file);
    const Image im = Load(file);
    // Also catches a missing file, whose width is 0.
    ASSERT_EQ(im.w, 32);
    ASSERT_EQ(im.h, 32);
    // More than 51 of the 1024 pixels must be drawn, so a blank picture of the right size fails.
    EXPECT_GT(InkIn(im, 0, 0, 32, 32), 32 * 32 / 20);
  }
}

}  // namespace
