// The beasts betting game's placeholder data under data/Skellan: every picture the view
// loads (button strips of four frames, animation strips, digit strips), the numbered
// bitmaps of its controls, the chip cursors, the window icon and its sounds.
#include <cstdint>
#include <string>
#include <vector>

#include "Art.h"
#include "Canvas.h"
#include "DataGenerator.h"
#include "Placeholders.h"

namespace {

using namespace placeholder;

// A 24-bit bottom-up bitmap of one colour with a frame of another.
std::string Bmp(int w, int h, std::uint32_t rgb, std::uint32_t edge) {
  // Each row is padded up to a multiple of four bytes, as the bitmap format requires. A width of 5
  // needs 15 bytes, and (15 + 3) & ~3 gives 16.
  int stride = (w * 3 + 3) & ~3;
  // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow at once, with no
  // palette at 24 bits.
  std::uint32_t size = 54 + stride * h;
  std::string out(size, '\0');
  // Writes the low n bytes of v, lowest first. That suits the header's little-endian fields and
  // also the pixels: 0xRRGGBB comes out as blue, green, red, the order a 24-bit bitmap stores.
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
  };
  out[0] = 'B', out[1] = 'M';
  // In order: file size, offset of the pixels, info header size, width, height, planes, bits per
  // pixel. The positive height marks the rows as bottom-up. Fields not set here stay zero from the
  // string's fill, which means no compression.
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4), put(26, 1, 2), put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The frame is one pixel wide and the same on all four sides, so the bottom-up row order
      // does not show.
      std::uint32_t c = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? edge : rgb;
      put(54 + y * stride + x * 3, c, 3);
    }
  return out;
}

// The eight areas' names, short names, multiples and colours (area 1 first).
struct Area {
  // Goes on the large pictures, while brief has to fit the 40-pixel cells of the history strip.
  const char* name;
  const char* brief;
  int multiple;
  std::uint32_t colour;
};
// The order matters: area n is entry n - 1, and n becomes the number at the end of the area's
// picture names. Moving an entry would put its caption and colour under another area's file.
const Area kAreas[8] = {{"玄武", "玄武", 20, 0xFF305048u}, {"青龙", "青龙", 20, 0xFF2080A0u},
                        {"朱雀", "朱雀", 20, 0xFFC03020u}, {"白虎", "白虎", 20, 0xFF8890A0u},
                        {"小乌龟", "乌龟", 5, 0xFF409070u}, {"小白龙", "白龙", 5, 0xFF60A0D0u},
                        {"小凤凰", "凤凰", 5, 0xFFE07020u}, {"小老虎", "老虎", 5, 0xFFC0A020u}};
// The history strip's rows, top down, by area.
const int kHistoryRowArea[8] = {2, 4, 3, 1, 6, 8, 7, 5};

std::string Times(int multiple) { return "×" + std::to_string(multiple); }

// The table's buttons with their captions; the small ones are 25 pixels square.
struct ButtonArt {
  // The file name without its extension; Generate adds the folder and ".png".
  const char* name;
  const char* caption;
  bool small;
};
const ButtonArt kButtons[] = {{"PNG_BT_ASK_FOR_BANKER", "申请上庄", false}, {"PNG_BT_BANK_HIDE", "收起", false},
                              {"PNG_BT_BANKER_SHOW", "展开", false},        {"PNG_BT_CLOSE_BUTTON", "×", true},
                              {"PNG_BT_DISABLE_SOUND", "静音", false},      {"PNG_BT_DOWN_BUTTON", "▼", true},
                              {"PNG_BT_ENABLE_SOUND", "声音", false},       {"PNG_BT_GAME_OPTION", "设", true},
                              {"PNG_BT_GIVEUP_BANKER", "我要下庄", false},  {"PNG_BT_GO_BANK", "银行", false},
                              {"PNG_BT_MAX_BUTTON", "口", true},            {"PNG_BT_MINBUTTON", "—", true},
                              {"PNG_BT_RESULT_DOWN", "下翻", false},        {"PNG_BT_RESULT_HISTORY", "路单", false},
                              {"PNG_BT_RESULT_UP", "上翻", false},          {"PNG_BT_STANDARD", "回", true},
                              {"PNG_BT_UP_BUTTON", "▲", true}};

// The chips: image, value shown, cursor resource.
struct ChipArt {
  const char* name;
  const char* value;
  // The number of the cursor file, so 120 is written as cursor\120.png.
  int cursor;
  std::uint32_t colour;
};
// The cursor numbers run down as the values go up, from 120 for 1万 to 116 for 500万.
const ChipArt kChips[] = {{"PNG_BT_JETTON_1W", "1万", 120, 0xFF2060C0u},
                          {"PNG_BT_JETTON_10W", "10万", 119, 0xFF20A040u},
                          {"PNG_BT_JETTON_50W", "50万", 118, 0xFFC08020u},
                          {"PNG_BT_JETTON_100W", "100万", 117, 0xFFC02040u},
                          {"PNG_BT_JETTON_500W", "500万", 116, 0xFF8030C0u}};

// Picture name first, then the text drawn on it.
const std::pair<const char*, const char*> kTips[] = {
    {"TIP_AREA_OVERFLOW", "该区域下注已满"}, {"TIP_BANKGOLDLESS", "庄家金币不足"}, {"TIP_BEGIN_BET", "开始下注"},
    {"TIP_BETEND", "停止下注"},             {"TIP_CHANGE_BANKER", "轮换庄家"},    {"TIP_GOLDBETFAIL", "下注失败"},
    {"TIP_GOLDLESS", "您的金币不足"},       {"TIP_OVERFLOW", "下注已达上限"},     {"TIP_OVERTHREE", "最多下注三个区域"},
    {"TIP_WAITBANKER", "等待庄家"},         {"TIP_BETWILLENDSOON", "下注即将结束"}};

// Every picture of the view by name.
std::vector<std::pair<std::string, Canvas>> Pictures() {
  std::vector<std::pair<std::string, Canvas>> list;
  // Takes the canvas by value and moves it into the list, so a caller that passes its own with
  // std::move must not draw on it afterwards.
  auto add = [&](const std::string& name, Canvas c) { list.emplace_back(name, std::move(c)); };
  auto panel = [&](const std::string& name, int w, int h, std::uint32_t ground) {
    Canvas c(w, h);
    art::Panel(c, c.Whole(), ground);
    add(name, std::move(c));
  };
  panel("IDB_BACK_GROUND", 402, 219, 0xFF1E3A4Cu);
  {
    Canvas c(150, 150);
    c.Ellipse(75, 75, 73, 73, 0xFF2B4458u, 0xFF6CA7C1u, 3);
    add("PNG_CENTER", std::move(c));
  }
  add("PNG_TIMERNUM", art::DigitStrip(20, 30, "0123456789", 0xFFF0D060u));
  {
    // Six frames side by side, each 472 by 466, so the centre of frame k is at x = k * 472 + 236
    // and y = 233.
    Canvas c(6 * 472, 466);
    for (int k = 0; k < 6; ++k) {
      // The ring grows from 150 in the first frame to 210 in the last. Even with its 10-pixel line
      // it stays within the 233 pixels to the frame's nearest edge, so no frame draws into its
      // neighbour.
      const double cx = k * 472 + 236, r = 150 + 12 * k;
      c.Ellipse(cx, 233, r, r, 0, 0xA0FFD040u, 10);
      c.Text({cx - 120, 193, 240, 80}, "开奖", 0xFFFFE080u);
    }
    add("END_DIAL", std::move(c));
  }
  for (const char* n : {"PNG_TOP_LEFT", "PNG_TOP_RIGHT"}) panel(n, 300, 40, 0xFF3C2A14u);
  panel("PNG_TOP_MID", 20, 40, 0xFF4A3418u);
  panel("PNG_LEFT_MID", 12, 40, 0xFF4A3418u);
  panel("PNG_RIGHT_MID", 12, 40, 0xFF4A3418u);
  panel("PNG_BASE_MID", 20, 12, 0xFF4A3418u);
  panel("PNG_CHAT_BACK", 216, 130, 0xFF223344u);
  panel("PNG_USER_BACK", 212, 140, 0xFF223344u);
  panel("PNG_USER_INFO", 200, 96, 0xFF305060u);
  panel("PNG_BANKER_INFO", 200, 96, 0xFF503060u);
  panel("PNG_BANKER_COUNT", 60, 30, 0xFF806040u);
  panel("PNG_BANKWAIT_BACK", 160, 110, 0xFF203040u);
  {
    Canvas c(150, 20);
    art::Label(c, c.Whole(), 0xFF405060u, "上庄列表");
    add("PNG_BANKWAIT_TITLE", std::move(c));
  }
  {
    Canvas c(40, 8 * 40);
    for (int row = 0; row < 8; ++row) {
      // The row table holds area numbers counted from 1, hence the - 1. Row 0 holds 2, which is
      // kAreas[1], 青龙.
      const Area& a = kAreas[kHistoryRowArea[row] - 1];
      art::Label(c, {0, row * 40.0, 40, 40}, a.colour, a.brief);
    }
    add("PNG_SMALL_ANIMAL", std::move(c));
  }
  add("PNG_SMALL_TOTALNUM", art::DigitStrip(16, 22, "0123456789,", 0xFFFFE080u));
  add("PNG_SMALL_SINGLENUM", art::DigitStrip(14, 18, "0123456789,", 0xFF80FF80u));
  {
    Canvas c(12 * 80, 50);
    for (int k = 0; k < 12; ++k) {
      // The outline fades by 18 a frame, from 255 to 57 in the twelfth, so it is still visible at
      // the end; more than 14 steps of 18 would go below zero. The cast comes before the shift
      // because 255 << 24 does not fit a signed int.
      const std::uint32_t alpha = static_cast<std::uint32_t>(255 - 18 * k) << 24;
      // The inset runs 2, 3, 4, 5 and starts again, so the frame shrinks and springs back three
      // times over the twelve pictures.
      c.Rect(Box{k * 80.0, 0, 80, 50}.Inset(2 + k % 4), 0, alpha | 0xFFFF00u, 3, 10);
    }
    add("PNG_CHIP_SELECT_ANIMAL", std::move(c));
  }
  for (const char* n : {"PNG_FREEGOLD_DOWN", "PNG_FREEGOLD_UP"}) {
    Canvas c(180, 50);
    c.Rect(c.Whole().Inset(1), 0xE0F0F0E0u, 0xFF806020u, 2, 8);
    // The words take only the left end, x 4 to 48 of 180, and the rest of the panel stays blank.
    c.Text({4, 8, 44, 34}, "可下", 0xFF303030u, 0);
    add(n, std::move(c));
  }
  for (const ButtonArt& b : kButtons) {
    // The size of one frame, not of the whole strip.
    const int w = b.small ? 25 : 70, h = b.small ? 25 : 24;
    add(b.name, art::ButtonStrip(w, h, art::kUpOverDownOff, b.caption, b.small ? 0xFF506070u : 0xFF3070A0u));
  }
  for (const ChipArt& chip : kChips) {
    Canvas c(4 * 70, 70);
    // Frame k is drawn in state k of kUpOverDownOff, the same order the button strips are given.
    for (int k = 0; k < 4; ++k) art::Chip(c, {k * 70.0, 0, 70, 70}, chip.value, chip.colour, art::kUpOverDownOff[k]);
    add(chip.name, std::move(c));
  }
  for (int n = 1; n <= 8; ++n) {
    const Area& a = kAreas[n - 1];
    const std::string k = std::to_string(n);
    // Two lines, the name over the multiple: area 5 reads 小乌龟, then ×5.
    const std::string caption = std::string(a.name) + "\n" + Times(a.multiple);
    // Makes one square picture of this area. It borrows the loop's caption by reference, so it
    // must not be kept beyond this turn of the loop.
    auto cell = [&](int side, std::uint32_t ground, std::uint32_t ink) {
      Canvas c(side, side);
      art::Label(c, c.Whole(), ground, caption, ink);
      return c;
    };
    add("BASE_ANIMAL_" + k, cell(96, a.colour, 0xFFFFFFFFu));
    add("LIGHT_ANIMAL_" + k, cell(96, 0xFFFFF0A0u, 0xFFC02000u));
    add("CARTOON_ANIMAL_" + k, cell(108, a.colour, 0xFFFFFFFFu));
    add("END_ANIMAL_" + k, cell(108, a.colour, 0xFFFFFFFFu));
    // The same frame layout as END_DIAL: six of 472 by 466, with the disc growing from radius 90
    // to 190.
    Canvas win(6 * 472, 466);
    for (int f = 0; f < 6; ++f) {
      const double r = 90 + 20 * f;
      // The area's opaque alpha is masked off and replaced by 0xC0, about three quarters, so the
      // disc lets some of what lies behind it through.
      win.Ellipse(f * 472 + 236, 233, r, r, (a.colour & 0x00FFFFFFu) | 0xC0000000u, 0xFFFFE080u, 6);
      // A box 1.6r wide and 1.2r high has its corners exactly on the circle, as 0.8² + 0.6² = 1.
      // The caption's box therefore grows with the disc and stays inside it: 144 by 108 in the
      // first frame.
      win.Text({f * 472 + 236 - r * 0.8, 233 - r * 0.6, r * 1.6, r * 1.2}, caption, 0xFFFFFFFFu);
    }
    add("END_ALL_ANIMAL_" + k, std::move(win));
    Canvas light(230, 125);
    light.Rect(light.Whole().Inset(2), 0x50FFFF80u, 0xE0FFFF80u, 4, 20);
    light.Text({20, 10, 190, 40}, std::string(a.name) + " " + Times(a.multiple), 0xFFFFFFA0u);
    add("BET_LIGHT_" + k, std::move(light));
  }
  for (const auto& [name, text] : kTips) {
    Canvas c(344, 60);
    art::Label(c, c.Whole(), 0xE0202020u, text, 0xFFFFE060u);
    add(name, std::move(c));
  }
  return list;
}

class BeastsData final : public DataGenerator {
 public:
  const char* Name() const override { return "beasts"; }
  const char* Description() const override { return "the beasts betting game (data/Skellan)"; }

  bool Generate(DataFolder& f) const override {
    const std::string dir = "data\\Skellan\\";
    // The first file that cannot be written ends the run with false; main then prints the folder's
    // error.
    for (const auto& [name, picture] : Pictures())
      if (!f.Write(dir + name + ".png", picture.Png())) return false;
    // The strips' sizes are written as count times cell: 4 * 45 by 20 is four frames 45 wide.
    struct Bitmap { int id, w, h; } bitmaps[] = {{110, 4 * 45, 20}, {112, 16, 16}, {113, 12, 60}, {114, 16, 16},
                                               {122, 16 * 3, 16 * 8}, {123, 16 * 32, 16}};
    for (const Bitmap& b : bitmaps) {
      std::string bytes = Bmp(b.w, b.h, 0x405060, 0xFF00FF);
      // 110 is a captioned button rather than a plain block, so the bytes just made are replaced.
      // Its four frames of 45 by 20 come to the size listed in the table.
      if (b.id == 110) bytes = art::ButtonStrip(45, 20, art::kUpOverDownOff, "发送", 0xFF3070A0u, 0xFF223344u).Bmp(0xFF00FF);
      if (!f.Write(dir + "bitmap\\" + std::to_string(b.id) + ".bmp", bytes)) return false;
    }
    // The chosen chip's cursor over the areas, and the window's icon.
    for (const ChipArt& chip : kChips) {
      Canvas c(32, 32);
      art::Chip(c, c.Whole(), chip.value, chip.colour);
      if (!f.Write(dir + "cursor\\" + std::to_string(chip.cursor) + ".png", c.Png())) return false;
    }
    Canvas icon(32, 32);
    // Entry 1 is area 2, so the icon takes 青龙's colour.
    art::Label(icon, icon.Whole(), kAreas[1].colour, "兽");
    if (!f.Write(dir + "icon\\102.png", icon.Png())) return false;
    // Each sound is a single tone, given by its length and pitch; the name becomes the file name.
    struct Sound { const char* name; float seconds, hz; } sounds[] = {
        {"BACK_GROUND", 4.0f, 220.0f},  {"GAME_START", 0.4f, 660.0f},     {"PLEASEJETTONWAV", 0.4f, 550.0f},
        {"ADD_GOLD", 0.1f, 990.0f},     {"ADD_GOLD_EX", 0.2f, 1200.0f},   {"IDC_SNDWAV", 0.05f, 1400.0f},
        {"END_LOST", 0.5f, 300.0f},     {"END_WIN", 0.5f, 880.0f},        {"END_DRAW", 0.5f, 500.0f},
        {"SND_FLASH", 0.3f, 1000.0f},   {"SND_SELGRID_BIGWARN", 0.3f, 400.0f}, {"SND_STARTSHOWCARD", 0.3f, 700.0f}};
    for (const Sound& s : sounds)
      if (!f.Write(dir + "sound\\" + s.name + ".wav", Tone(SoundFormat::Wav, s.seconds, s.hz))) return false;
    return true;
  }
};

// Registers the generator, which lets main list it and find it by the name "beasts" without
// mentioning the class.
DATAKIT_GENERATOR(BeastsData);

}  // namespace
