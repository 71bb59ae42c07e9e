// Wendle's placeholder data under data/Wendle: the board, stones, panels, digits, buttons
// and score card as bitmaps by number (magenta where a picture is see-through), the view's
// PNGs by name, the board's cursors, the program icon and the game's sounds.
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Art.h"
#include "Canvas.h"
#include "DataGenerator.h"
#include "Placeholders.h"

namespace {

using namespace placeholder;

// Held as 0xRRGGBB with no alpha. Encode compares whole pixels with it, so only exact magenta
// turns see-through in a PNG. In a BMP it stays magenta.
constexpr std::uint32_t kKey = 0xFF00FF;

// A small RGB picture to draw placeholders on.
class Picture {
 public:
  // Pixels lie row by row from the top. The cast makes the product a size_t rather than an int.
  Picture(int w, int h, std::uint32_t rgb) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, rgb) {}
  // Here cx and cy are a width and a height, while in Disc they are the centre. The clip test on
  // each pixel lets callers draw past the edges.
  void Fill(int x, int y, int cx, int cy, std::uint32_t rgb) {
    for (int j = y; j < y + cy; ++j)
      for (int i = x; i < x + cx; ++i)
        if (i >= 0 && j >= 0 && i < w_ && j < h_) px_[static_cast<size_t>(j) * w_ + i] = rgb;
  }
  // A disc spans 2 * r + 1 pixels: radius 13 about x = 15 covers 2 to 28 and so stays inside a
  // 30-pixel cell.
  void Disc(int cx, int cy, int r, std::uint32_t rgb) {
    for (int j = -r; j <= r; ++j)
      for (int i = -r; i <= r; ++i)
        if (i * i + j * j <= r * r) Fill(cx + i, cy + j, 1, 1, rgb);
  }
  // The border is one pixel wide and lies inside the rectangle, hence the -1 on the far row and
  // column.
  void Frame(int x, int y, int cx, int cy, std::uint32_t rgb) {
    Fill(x, y, cx, 1, rgb);
    Fill(x, y + cy - 1, cx, 1, rgb);
    Fill(x, y, 1, cy, rgb);
    Fill(x + cx - 1, y, 1, cy, rgb);
  }
  std::string Bmp() const { return Encode(false); }
  std::string PngKeyed() const { return Encode(true); }

 private:
  // The image writer may hand over its output in several pieces, so each is appended to the string
  // passed as context.
  static void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  }
  // Unpacks each pixel into bytes in R, G, B order, the order stb expects, and adds an alpha byte
  // for PNG only.
  std::string Encode(bool png) const {
    std::vector<unsigned char> bytes;
    const int channels = png ? 4 : 3;
    bytes.reserve(px_.size() * channels);
    for (std::uint32_t c : px_) {
      bytes.push_back((c >> 16) & 0xFF);
      bytes.push_back((c >> 8) & 0xFF);
      bytes.push_back(c & 0xFF);
      if (png) bytes.push_back(c == kKey ? 0 : 0xFF);
    }
    std::string out;
    if (png) {
      // The last argument is the row stride in bytes. The rows are packed without padding, so it
      // is w_ * 4.
      stbi_write_png_to_func(Append, &out, w_, h_, 4, bytes.data(), w_ * 4);
    } else {
      stbi_write_bmp_to_func(Append, &out, w_, h_, 3, bytes.data());
    }
    return out;
  }
  int w_, h_;
  std::vector<std::uint32_t> px_;
};

// Fifteen lines each way, 31 pixels apart, run from 25 to 25 + 14 * 31 = 459. The extra 1 in the
// line length takes in the pixel of the last crossing.
Picture Board() {
  Picture p(486, 486, 0xDEB878);
  for (int i = 0; i < 15; ++i) {
    const int at = 10 + 15 + i * 31;
    p.Fill(25, at, 14 * 31 + 1, 1, 0x3C2814);
    p.Fill(at, 25, 1, 14 * 31 + 1, 0x3C2814);
  }
  // The nine marked points sit on crossings: indexes 3, 7 and 11 give 118, 242 and 366.
  for (int x : {3, 7, 11})
    for (int y : {3, 7, 11}) p.Disc(25 + x * 31, 25 + y * 31, 3, 0x3C2814);
  return p;
}

// Four cells of 30 x 30: black, white, then black and white again with a red dot. For k = 2 the
// centre is at x = 75 and the stone is black with a dot.
Picture Stones() {
  Picture p(120, 30, kKey);
  for (int k = 0; k < 4; ++k) {
    const bool black = k % 2 == 0;
    p.Disc(k * 30 + 15, 15, 13, black ? 0x141414 : 0xF0F0F0);
    if (k >= 2) p.Disc(k * 30 + 15, 15, 3, 0xE02020);
  }
  return p;
}

// A button strip: normal, pressed, hovered, disabled.
const std::vector<art::ButtonState> kButtonFrames = {art::ButtonState::Normal, art::ButtonState::Pressed,
                                                     art::ButtonState::Hover, art::ButtonState::Disabled};

// The caption colours are 0xRRGGBB like Picture's, but the art helpers take alpha in the top byte,
// so it is set to opaque here.
std::string Button(const char* caption, std::uint32_t rgb) {
  // Drawn whole: the buttons show their bitmap without a colour key.
  return art::ButtonStrip(80, 30, kButtonFrames, caption, 0xFF000000u | rgb, 0xFF202020u).Bmp(kKey);
}

class Gomoku final : public DataGenerator {
 public:
  const char* Name() const override { return "gomoku"; }
  const char* Description() const override { return "Wendle's board, pictures and sounds (data/Wendle)"; }

  // Stops at the first write that fails and returns false. Nothing here removes what was written
  // before.
  bool Generate(DataFolder& f) const override {
    Picture panel(190, 160, 0x463220);
    panel.Frame(0, 0, 190, 160, 0xC8A060);
    // Two cells of 20 x 20 on the key colour, the black stone left and the white one right.
    Picture marker(40, 20, kKey);
    marker.Disc(10, 10, 9, 0x141414);
    marker.Disc(30, 10, 9, 0xF0F0F0);
    Picture code(200, 80, 0x283C50);
    code.Frame(0, 0, 200, 80, 0x90B0D0);
    Picture score(335, 181, 0xFAF0C8);
    score.Frame(0, 0, 335, 181, 0x806020);
    Picture back(1024, 768, 0x244634);
    back.Frame(0, 0, 1024, 768, 0x102018);
    Picture focus(190, 10, 0xFFD700);
    Canvas ready(64, 32);
    art::Label(ready, ready.Whole(), 0xFF30A030u, "准备");
    // Digits 0 to 9 and a colon, the twelfth cell left empty.
    struct Bitmap {
      // Becomes the file name: 164 is written as bitmap\164.bmp.
      int id;
      std::string bytes;
    } bitmaps[] = {{164, panel.Bmp()},
                   {167, marker.Bmp()},
                   {170, Board().Bmp()},
                   {171, Stones().Bmp()},
                   {174, art::DigitStrip(12, 18, "0123456789: ", 0xFFFFE060u).Bmp(kKey)},
                   {180, score.Bmp()},
                   {190, code.Bmp()},
                   {152, Button("开始", 0x2E8B57)},
                   {153, Button("求和", 0x4682B4)},
                   {154, Button("认输", 0xB22222)},
                   {155, Button("悔棋", 0xDAA520)},
                   {188, Button("踢人", 0x8B4513)},
                   {189, Button("新密码", 0x6A5ACD)},
                   {191, Button("结束", 0x708090)}};
    for (const Bitmap& b : bitmaps)
      if (!f.Write("data\\Wendle\\bitmap\\" + std::to_string(b.id) + ".bmp", b.bytes)) return false;
    if (!f.Write("data\\Wendle\\VIEW_BACK.png", back.PngKeyed()) ||
        !f.Write("data\\Wendle\\FOCUS_USER.png", focus.PngKeyed()) ||
        !f.Write("data\\Wendle\\USER_READY.png", ready.Png()))
      return false;
    // Cursors over the board (150 nothing to choose, 151 a cell to choose) and the icon.
    Picture off(32, 32, kKey);
    // Two bars 2 pixels thick, from 4 to 27, cross in the middle of the 32-pixel square.
    off.Fill(15, 4, 2, 24, 0x202020);
    off.Fill(4, 15, 24, 2, 0x202020);
    Picture on(32, 32, kKey);
    on.Disc(16, 16, 11, 0xE02020);
    // Painting the key colour over the red disc cuts a hole that PngKeyed makes transparent,
    // leaving a ring. The dot has to come after it or it would be wiped out.
    on.Disc(16, 16, 8, kKey);
    on.Disc(16, 16, 2, 0xE02020);
    // This picture uses no key colour, so its PNG is opaque all over.
    Picture icon(32, 32, 0xDEB878);
    icon.Frame(0, 0, 32, 32, 0x3C2814);
    icon.Disc(11, 11, 7, 0x141414);
    icon.Disc(21, 21, 7, 0xF0F0F0);
    if (!f.Write("data\\Wendle\\cursor\\150.png", off.PngKeyed()) ||
        !f.Write("data\\Wendle\\cursor\\151.png", on.PngKeyed()) ||
        !f.Write("data\\Wendle\\icon\\128.png", icon.PngKeyed()))
      return false;
    // The name is the file's stem, and each sound has its own pitch so they can be told apart by
    // ear.
    const struct {
      const char* name;
      float seconds, hz;
    } sounds[] = {{"GAME_START", 0.4f, 660.0f}, {"PLACE_CHESS", 0.08f, 1200.0f}, {"INVALID_PLACE", 0.15f, 220.0f},
                  {"GAME_WARN", 0.1f, 990.0f},  {"GAME_WIN", 0.6f, 880.0f},     {"GAME_LOST", 0.6f, 330.0f},
                  {"GAME_END", 0.4f, 550.0f}};
    for (const auto& s : sounds)
      if (!f.Write(std::string("data\\Wendle\\sound\\") + s.name + ".wav", Tone(SoundFormat::Wav, s.seconds, s.hz)))
        return false;
    return true;
  }
};

DATAKIT_GENERATOR(Gomoku);

}  // namespace
