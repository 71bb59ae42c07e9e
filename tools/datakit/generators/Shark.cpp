// The shark game's data: placeholder pictures for the ring, areas, chips, buttons,
// digits, animations and boards, the chip cursors, the icon, the background bitmap
// and the WAVE sounds. Written
// under "data\Shark" (the frame game's data folder beside the program).
#include <cstdio>
#include <string>
#include <vector>

#include "Art.h"
#include "Canvas.h"
#include "DataGenerator.h"
#include "Placeholders.h"

namespace {

using namespace placeholder;

// The pattern must hold exactly one int conversion such as %d. It is not a literal at the call, so
// the compiler may not check it. Results longer than 63 characters are cut by snprintf.
std::string Numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// Times(24) gives "×24".
std::string Times(int multiple) { return "×" + std::to_string(multiple); }

// Ring pictures with what they show.
struct Cell {
  const char* name;
  const char* caption;
  // Alpha in the top byte, then red, green and blue.
  std::uint32_t colour;
};
// The multiples written into these captions repeat the ones in kAreas, so a change to one table
// needs the same change in the other. 通吃, 通赔 and 金鲨 have no multiple because they are not bet
// areas.
const Cell kRing[] = {{"IDB_IMAGE_DAQIANG", "通吃", 0xFF803030u},       {"IDB_IMAGE_YANZIBIG", "燕子\n×6", 0xFF3070C0u},
                      {"IDB_IMAGE_LAOYINGBIG", "老鹰\n×12", 0xFF7050A0u},  {"IDB_IMAGE_DABAISHABIG", "大白鲨\n×24", 0xFF2090A0u},
                      {"IDB_IMAGE_SHIZIBIG", "狮子\n×12", 0xFFB07020u},    {"IDB_IMAGE_TUZIBIG", "兔子\n×6", 0xFF40A060u},
                      {"IDB_IMAGE_CAIJIN", "通赔", 0xFF308030u},          {"IDB_IMAGE_HOUZIBIG", "猴子\n×8", 0xFF906040u},
                      {"IDB_IMAGE_XIONGMAOBIG", "熊猫\n×8", 0xFF505050u},  {"IDB_IMAGE_DABAISHA1", "金鲨", 0xFFC09020u},
                      {"IDB_IMAGE_KONGQUEBIG", "孔雀\n×8", 0xFF2080A0u},   {"IDB_IMAGE_GEZIBIG", "鸽子\n×8", 0xFF6080B0u}};
// The bet areas 1 to 11 with their names and multiples.
struct AreaArt {
  const char* name;
  const char* caption;
  int multiple;
};
// The 飞禽 and 走兽 areas pay on a group of animals, so they have no picture of their own in kRing.
const AreaArt kAreas[] = {{"IDB_IMAGE_SHARKBACK", "大白鲨", 24}, {"IDB_IMAGE_FEIQIN", "飞禽", 2},
                          {"IDB_IMAGE_ZOUSHOU", "走兽", 2},      {"IDB_IMAGE_YANZI", "燕子", 6},
                          {"IDB_IMAGE_TUZI", "兔子", 6},         {"IDB_IMAGE_GEZI", "鸽子", 8},
                          {"IDB_IMAGE_XIONGMAO", "熊猫", 8},     {"IDB_IMAGE_KONGQUE", "孔雀", 8},
                          {"IDB_IMAGE_HOUZI", "猴子", 8},        {"IDB_IMAGE_LAOYING", "老鹰", 12},
                          {"IDB_IMAGE_SHIZI", "狮子", 12}};
// Chip index 0 to 5: the button picture, the value shown and the cursor.
struct ChipArt {
  const char* button;
  const char* value;
  // Used as the file name under the cursor folder, as in cursor\217.png. The numbers do not run in
  // chip order, and 218 is not among them.
  int cursor;
};
// The row's position is the chip index, which also picks the colour and the IDB_BT_JETTON_INDEX_
// picture, so rows must not be reordered. The number in a button's name is not its value:
// IDB_IMAGE_JETTON_100 shows 500万.
const ChipArt kChips[] = {{"IDB_IMAGE_JETTON_10000000", "1000", 217}, {"IDB_IMAGE_JETTON_10000", "1万", 214},
                          {"IDB_IMAGE_JETTON_100000", "10万", 215},   {"IDB_IMAGE_JETTON_1000", "50万", 216},
                          {"IDB_IMAGE_JETTON_1000000", "100万", 219}, {"IDB_IMAGE_JETTON_100", "500万", 220}};

class Shark final : public DataGenerator {
 public:
  const char* Name() const override { return "shark"; }
  const char* Description() const override { return "the shark betting game's pictures and sounds (data/Shark)"; }

  // Every write is joined to ok with && or guarded by it, so after the first failure no further
  // file is written, though some canvases are still drawn. The single return at the end reports
  // the result.
  bool Generate(DataFolder& f) const override {
    // Takes a name without folder or extension and adds both.
    auto png = [&](const std::string& name, const Canvas& c) { return f.Write("data\\Shark\\" + name + ".png", c.Png()); };
    // Makes a picture that is nothing but one caption over a ground colour, filling the whole
    // canvas.
    auto label = [&](const std::string& name, int w, int h, std::uint32_t ground, const std::string& text,
                     std::uint32_t ink = 0xFFFFFFFFu) {
      Canvas c(w, h);
      art::Label(c, c.Whole(), ground, text, ink);
      return png(name, c);
    };
    Canvas back(1366, 768, 0xFF103060u);
    back.Rect(Box{0, 0, 1366, 768}.Inset(150), 0xFF14386Cu, 0xFF1C4478u, 4, 40);
    // The only bitmap file here; the other pictures are written as PNG.
    bool ok = f.Write("data\\Shark\\bitmap\\148.bmp", back.Bmp(0xFF00FF));
    // Ring cells and their history pictures (105 x 86 drawn at 52 x 43 in the strip).
    for (const Cell& cell : kRing) ok = ok && label(cell.name, 105, 86, cell.colour, cell.caption);
    {
      Canvas c(110, 80);
      // A fill of 0 has no alpha, so just the yellow outline is drawn and the cell beneath stays
      // visible.
      c.Rect(c.Whole().Inset(3), 0, 0xFFFFE000u, 6, 12);
      ok = ok && png("SEL_FRAME", c);
    }
    for (int age = 0; age < 4; ++age) {
      Canvas c(100, 70);
      // Each older star is smaller and fainter: the inset goes 2, 6, 10, 14 and the outline's
      // alpha 255, 205, 155, 105. The cast to unsigned comes before the shift because 255 << 24
      // does not fit a signed int.
      c.Rect(c.Whole().Inset(2 + 4 * age), 0x30FFFF80u, static_cast<std::uint32_t>(255 - 50 * age) << 24 | 0xFFFF80u,
             4, 10);
      ok = ok && png(Numbered("IDB_IMAGE_STAR%d", age), c);
    }
    // Areas: name and multiple along the top, room for the chips and the total below.
    for (const AreaArt& a : kAreas) {
      Canvas c(125, 97);
      c.Rect(c.Whole().Inset(1), 0x50FFFFFFu, 0xC0FFFFFFu, 2, 10);
      // Leaves 6 pixels on each side of the 125-pixel width. The first area reads "大白鲨 ×24".
      c.Text({6, 3, 113, 24}, std::string(a.caption) + " " + Times(a.multiple), 0xFFFFF0A0u);
      ok = ok && png(a.name, c);
    }
    // Chips: button strips of four frames, table chips of 80 x 81.
    for (int k = 0; k < 6; ++k) {
      // One hue for each chip, shared by its button, table picture and cursor so that the three
      // can be matched by eye.
      const std::uint32_t colour = art::Hue(k, 6);
      // Four frames of 80 pixels side by side, in the order of kUpOverDownOff.
      Canvas strip(320, 81);
      for (int frame = 0; frame < 4; ++frame)
        art::Chip(strip, {frame * 80.0, 0, 80, 81}, kChips[k].value, colour, art::kUpOverDownOff[frame]);
      Canvas chip(80, 81);
      art::Chip(chip, chip.Whole(), kChips[k].value, colour);
      Canvas cursor(32, 32);
      art::Chip(cursor, cursor.Whole(), kChips[k].value, colour);
      // Three files come from one row. For k = 1 they are IDB_IMAGE_JETTON_10000.png,
      // IDB_BT_JETTON_INDEX_1.png and cursor\214.png.
      ok = ok && png(kChips[k].button, strip) && png(Numbered("IDB_BT_JETTON_INDEX_%d", k), chip) &&
           f.Write("data\\Shark\\cursor\\" + std::to_string(kChips[k].cursor) + ".png", cursor.Png());
    }
    const std::pair<const char*, const char*> buttons[] = {{"IDB_BT_AGAIN_JETTON", "续投"},
                                                           {"IDB_BT_UP", "上页"},
                                                           {"IDB_BT_DOWN", "下页"},
                                                           {"IDB_BT_APPLY_BANKER", "申请上庄"},
                                                           {"IDB_BT_CANCEL_APPLY", "取消申请"}};
    for (const auto& [name, caption] : buttons)
      ok = ok && png(name, art::ButtonStrip(60, 40, art::kUpOverDownOff, caption, 0xFF806020u));
    Canvas result(680, 520);
    // The alpha of 0xE0 lets the table show faintly through the result board, while the help panel
    // below is opaque.
    art::Panel(result, result.Whole(), 0xE0203040u);
    result.Text({240, 16, 200, 40}, "本局结果", 0xFFFFE080u);
    Canvas help(580, 380);
    art::Panel(help, help.Whole(), 0xFF304050u);
    help.Text({190, 12, 200, 36}, "游戏帮助", 0xFFFFE080u);
    help.Text({40, 70, 500, 120}, "选择筹码, 点击区域下注\n开奖停在哪种动物, 押中即按倍数赢", 0xFFFFFFFFu, 0, 24);
    // The rule button has just two frames, normal and hover, where the other button strips have
    // four. The score digits carry a comma as an eleventh cell; the time digits have none.
    ok = ok && png("IDB_BT_RULE", art::ButtonStrip(60, 40, {art::ButtonState::Normal, art::ButtonState::Hover}, "规则",
                                                   0xFF208060u)) &&
         png("SCORE_NUMBER", art::DigitStrip(16, 24, "0123456789,", 0xFFFFE060u)) &&
         png("ME_SCORE_NUM", art::DigitStrip(16, 24, "0123456789,", 0xFF60F0D0u)) &&
         png("TIME_NUM", art::DigitStrip(30, 45, "0123456789", 0xFFFF6060u)) &&
         label("IDB_IMAGE_BEGIN_BET", 400, 100, 0xD0206020u, "开始下注", 0xFFFFFF80u) &&
         label("IDB_IMAGE_STOP_BET", 400, 100, 0xD0602020u, "停止下注", 0xFFFFFF80u) && png("IDB_IMAGE_RESULT", result) &&
         label("IDB_IMAGE_KAIJIANG", 120, 40, 0xFFC0A000u, "开奖") &&
         label("IDB_IMAGE_ZHUANG", 20, 20, 0xFFC00000u, "庄") && label("IDB_IMAGE_YING", 40, 40, 0xFF00A000u, "赢") &&
         label("IDB_IMAGE_SHU", 40, 40, 0xFFC00000u, "输") && png("IDB_IMAGE_HELP", help) &&
         png("IDB_IMAGE_HELP_CLOSE", art::ButtonStrip(24, 24, art::kUpOverDownOff, "×", 0xFFC04040u));
    {
      Canvas icon(32, 32);
      art::Label(icon, icon.Whole(), 0xFF2090A0u, "鲨");
      ok = ok && f.Write("data\\Shark\\icon\\128.png", icon.Png());
    }
    // Result animations and board pictures per kind.
    struct Kind {
      // A printf pattern for Numbered, filled with the frame index from 0 to frames - 1.
      const char* animation;
      int frames;
      // A single still picture, written once after the kind's animation frames.
      const char* board;
      const char* caption;
    } kinds[] = {{"IDB_IMAGE_TONGCHI_%d", 9, "IDB_IMAGE_TONGCHI_SELECTED", "通吃"},
                 {"IDB_IMAGE_SHARK_%d", 10, "IDB_IMAGE_BAISHA_SELECTED", "大白鲨"},
                 {"IDB_IMAGE_XIAO_NIAO_%d", 6, "IDB_IMAGE_YANZI_SELECTED", "燕子"},
                 {"IDB_IMAGE_TUZI_%d", 7, "IDB_IMAGE_TUZI_SELECTED", "兔子"},
                 {"IDB_IMAGE_GEZI_%d", 7, "IDB_IMAGE_GEZI_SELECTED", "鸽子"},
                 {"IDB_IMAGE_XIONGMAO_%d", 7, "IDB_IMAGE_XIONGMAO_SELECTED", "熊猫"},
                 {"IDB_IMAGE_KONGQUE_%d", 9, "IDB_IMAGE_KONGQUE_SELECTED", "孔雀"},
                 {"IDB_IMAGE_HOUZI_%d", 8, "IDB_IMAGE_HOUZI_SELECTED", "猴子"},
                 {"IDB_IMAGE_LAOYING_%d", 6, "IDB_IMAGE_LAOYING_SELECTED", "老鹰"},
                 {"IDB_IMAGE_SHIZI_%d", 6, "IDB_IMAGE_SHIZI_SELECTED", "狮子"},
                 {"IDB_IMAGE_TONGPEI_%d", 8, "IDB_IMAGE_TONGPEI_SELECTED", "通赔"},
                 {"IDB_IMAGE_SHARK_KING_%d", 12, "IDB_IMAGE_JINSHA_SELECTED", "金鲨"}};
    for (const Kind& k : kinds) {
      // Testing ok in the loop condition is what makes the plain assignment to ok below correct:
      // the body runs only while ok is true, so an earlier failure cannot be overwritten.
      for (int i = 0; i < k.frames && ok; ++i) {
        Canvas c(300, 200);
        // Grows in even steps and ends at exactly full size. With 10 frames the first is 0.64 and
        // the last 1.0. Multiplying by 0.4 first keeps the division in floating point.
        const double grow = 0.6 + 0.4 * (i + 1) / k.frames;
        // Half the width and height are taken off the centre (150, 100), so the box grows from the
        // middle. At full size it is 280 x 180 with a margin of 10 on each side.
        const Box b{150 - 140 * grow, 100 - 90 * grow, 280 * grow, 180 * grow};
        c.Rect(b, 0xC0203040u, 0xFFFFE080u, 4, 20);
        c.Text(b.Inset(16), k.caption, 0xFFFFE080u);
        ok = png(Numbered(k.animation, i), c);
      }
      ok = ok && label(k.board, 180, 140, 0xFF6080C0u, k.caption);
    }
    // Sounds.
    const char* sounds[] = {"IDC_BACK_GROUND", "IDC_SND_TONG_CHI", "IDC_SND_SHARK", "IDC_SND_XIAONIAO", "IDC_SND_TUZI",
                            "IDC_SND_GEZI", "IDC_SND_XIONGMAO", "IDC_SND_KONGQUE", "IDC_SND_HOUZI", "IDC_SND_LAOYING",
                            "IDC_SND_SHIZI", "IDC_SND_TONG_PEI", "IDC_SND_SHARK_KING", "IDC_SND_ADDCHIP",
                            "IDC_SND_START", "IDC_SND_WIN", "IDC_SND_LOST", "IDC_SND_DRAW", "IDC_SND_WARING",
                            "IDC_SND_BTNFOCUS", "IDC_SND_RUN", "IDC_SND_PLACE_JETTON", "IDC_SND_BUTTON",
                            "IDC_SND_CHANGE_BANKER"};
    // Raised by 20 before each use, so the first sound is at 350 Hz and the 24th at 810. Inserting
    // a name shifts the pitch of those after it.
    float hz = 330.0f;
    // Wrapping the literal in std::string compares the text and not the two pointers. The
    // background sound alone lasts 2 seconds.
    for (const char* name : sounds)
      ok = ok && f.Write(std::string("data\\Shark\\sound\\") + name + ".wav",
                         Tone(SoundFormat::Wav, name == std::string("IDC_BACK_GROUND") ? 2.0f : 0.15f, hz += 20.0f));
    // True only if every picture, cursor and sound was written.
    return ok;
  }
};

DATAKIT_GENERATOR(Shark);

}  // namespace
