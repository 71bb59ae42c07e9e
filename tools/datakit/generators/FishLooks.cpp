/*
 * Turns a resource name into a placeholder picture: FishLook sizes a canvas, Draw paints it
 * according to the name, and the PNG bytes go back to the caller. Draw is a ladder of rules where
 * the first match paints and returns, so exact names and special cases must stay above the wider
 * prefixes that would also take them. The tables of digit strips, captions and cannons are tried
 * first. A name that no rule takes ends as a labelled block, so an unknown name still gets a
 * picture. Nothing is kept between calls.
 */
#include "FishLooks.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "Art.h"
#include "Canvas.h"
#include "MarkColour.h"

namespace fishdata {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the name is not
// scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
// The length test must come first: for a name shorter than the suffix the subtraction would wrap
// around and compare would throw.
bool EndsWith(const std::string& s, const char* suffix) {
  const std::string x(suffix);
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}
// The number at the end of a name ("cannonMine3" gives 3), or -1.
int TrailingNumber(const std::string& s) {
  // Walks back over the digits from the end. The cast matters because isdigit is undefined for
  // negative char values, which bytes of non-ASCII text can have.
  std::size_t at = s.size();
  while (at > 0 && std::isdigit(static_cast<unsigned char>(s[at - 1]))) --at;
  // -1 marks a missing number because 0 is a real one, as in "score_box0".
  return at == s.size() ? -1 : std::atoi(s.c_str() + at);
}
// The number after a prefix ("fish23_die" after "fish" gives 23), or -1.
int NumberAfter(const std::string& s, const char* prefix) {
  const std::size_t at = std::string(prefix).size();
  // The length test guards the index that follows it: a name equal to the prefix has no character
  // there and gives -1.
  if (!StartsWith(s, prefix) || at >= s.size() || !std::isdigit(static_cast<unsigned char>(s[at]))) return -1;
  // atoi stops at the first character that is not a digit, so "fish49_d_3" gives 49 here while
  // TrailingNumber gives 3.
  return std::atoi(s.c_str() + at);
}

// Cells lie side by side in one row, so cell 2 starts at x = 128.
Box Cell(int k) { return {double(k) * kCell, 0, double(kCell), double(kCell)}; }

// Digit strips of twelve cells: the digits, a times sign and a colon.
const char* const kDigitStrips[] = {"score_num",  "score_num_small", "cannon_num",     "credit_num",    "bingo_num",
                                    "jetton_num", "userscore_num",   "cutdown_num",    "match_num_rank", "match_num_time"};

// Buttons and tabs with their captions; frames normal, hover, pressed, disabled.
const std::pair<const char*, const char*> kCaptions[] = {
    {"btn_all_in", "全部"},     {"btn_cancel_auto", "取消"}, {"btn_auto_fire", "自动"},  {"btn_min", "—"},
    {"btn_help", "帮助"},       {"btn_setting", "设置"},     {"btn_close", "×"},         {"btn_close_help", "关闭"},
    {"tab_operation", "操作"},  {"tab_game", "游戏"},        {"tab_fish", "鱼种"},       {"match_btn_close", "关闭"},
    {"match_btn_sign_up", "报名"}, {"lottery_btn_draw", "抽奖"}, {"chair_tip", "座位"}};

// The cannon families' colours.
// The cannon families' colours, full hues that stand out from the water.
const std::pair<const char*, std::uint32_t> kCannons[] = {
    {"cannonIonMrOther", 0xFFE050B0u}, {"cannonIonMine", 0xFFF08030u}, {"cannonMrOther", 0xFFE07030u},
    {"cannonIonMr", 0xFF30D0D0u},      {"cannonNormal", 0xFF3090E0u},  {"cannonMine", 0xFFF0C030u},
    {"cannonIon", 0xFFA050F0u},        {"cannonMr", 0xFF40D060u}};

// What a label on a plain block says: the name without its kind's prefix.
std::string Caption(const std::string& name) {
  // Only one prefix is removed, so "level_tip" becomes "tip". The length test keeps a name that is
  // nothing but a prefix from ending with an empty caption.
  for (const char* prefix : {"match_", "level_", "lottery_", "help_", "tip_", "spr_"})
    if (StartsWith(name, prefix) && name.size() > std::string(prefix).size()) return name.substr(std::string(prefix).size());
  return name;
}

// The canvas must be the one FishLook made for the same name and frame count, since the loops
// place cell k at 64 * k. Rules with fixed coordinates paint the first cell only and suit names
// declared as single sprites.
void Draw(Canvas& c, const std::string& name, int frames) {
  const Box whole = c.Whole();
  for (const char* strip : kDigitStrips)
    if (name == strip) {
      // The string is split into glyphs, not bytes, because the times sign takes more than one
      // byte in UTF-8. Cells 0 to 9 show the digits, 10 the times sign and 11 the colon; further
      // cells start again at 0.
      const auto glyphs = art::Glyphs("0123456789×:");
      for (int k = 0; k < frames; ++k)
        c.Text(Cell(k).Inset(2), glyphs[static_cast<std::size_t>(k) % glyphs.size()], 0xFFFFE060u, 0xFF101010u);
      return;
    }
  for (const auto& [button, caption] : kCaptions)
    if (name == button) {
      for (int k = 0; k < frames; ++k) art::Button(c, Cell(k), art::kUpOverDownOff[k % 4], caption, 0xFF2070B0u);
      return;
    }
  // The number must follow the family directly. "cannonIonMine3" also starts with "cannonIon", but
  // NumberAfter then meets the "M" and gives -1 against a trailing 3, so the shorter family does
  // not take it.
  for (const auto& [family, colour] : kCannons)
    if (StartsWith(name, family) && TrailingNumber(name) == NumberAfter(name, family)) {
      art::Cannon(c, whole, colour, NumberAfter(name, family));
      return;
    }
  if (StartsWith(name, "cannonFlame")) {
    c.Polygon({{32, 0}, {44, 20}, {38, 18}, {32, 30}, {26, 18}, {20, 20}}, 0xE0FFA020u, 0xFFFFE080u, 1);
    return;
  }
  if (StartsWith(name, "cannon_base")) return art::CannonBase(c, whole, art::Hue(TrailingNumber(name), 3));
  if (StartsWith(name, "cannon_plate")) {
    c.Ellipse(32, 32, 14, 14, 0, 0xFFE0E0E0u, 3);
    return;
  }
  // Ion bullets are moved on by 4 in a range of 8 hues: "bullet_ion1" asks for hue 5, the same as
  // "bullet5".
  if (StartsWith(name, "bullet")) {
    for (int k = 0; k < frames; ++k)
      art::Bullet(c, Cell(k), art::Hue(TrailingNumber(name) + (name.find("ion") != std::string::npos ? 4 : 0), 8));
    return;
  }
  // The hue comes from the number right after "net", so "net2" and "net2_1" share one; the
  // trailing number would give 2 and 1.
  if (StartsWith(name, "net")) {
    for (int k = 0; k < frames; ++k) art::Net(c, Cell(k), art::Hue(NumberAfter(name, "net"), 4), k, frames);
    return;
  }
  // The two "spr_" names are caught here, before the general "spr_" rule below would draw them as
  // soft spots.
  if (StartsWith(name, "coin") || name == "spr_coin" || name == "spr_gold") {
    for (int k = 0; k < frames; ++k) art::Coin(c, Cell(k), k, frames);
    return;
  }
  if (name == "jetton") {
    // A stack of 62 rows, a chip's edge every two.
    for (int y = 0; y < c.Height(); y += 2)
      c.Rect({2, double(y), 28, 2}, (y / 2) % 2 ? 0xFFC02020u : 0xFFE0C040u, 0, 0);
    return;
  }
  // The inset switches between 12 and 14 from frame to frame, which makes the chip pulse.
  if (name == "jetton_1") {
    for (int k = 0; k < frames; ++k) art::Chip(c, Cell(k).Inset(12 + 2 * (k % 2)), "", 0xFFE0C040u);
    return;
  }
  // A digit must follow "fish", so "fish_appear_tip_5" and "fish_off_season_3" give -1 and fall
  // through to the labelled blocks.
  if (const int kind = NumberAfter(name, "fish"); kind > 0) {
    // "_d" covers both ways a dying picture is named, "fish23_die" and "fish21_d_4".
    const bool dying = name.find("_d") != std::string::npos;
    for (int k = 0; k < frames; ++k) art::Fish(c, Cell(k), kind, k, dying);
    return;
  }
  // The ring grows by a pixel a frame, from 26 to 29 over four frames, and so stays inside the 32
  // pixels from the centre to the cell's edge.
  if (StartsWith(name, "dish") || StartsWith(name, "halo")) {
    const bool dying = EndsWith(name, "_die");
    for (int k = 0; k < frames; ++k)
      c.Ellipse(Cell(k).CentreX(), 32, 26 + k, 26 + k, dying ? 0x30FFFFFFu : 0x40FFE080u, 0xC0FFE080u, 3);
    return;
  }
  if (name == "cursor") {
    for (int k = 0; k < frames; ++k) {
      const Box b = Cell(k);
      c.Ellipse(b.CentreX(), 32, 14 + k, 14 + k, 0, 0xFFFF4040u, 3);
      c.Line(b.CentreX(), 8, b.CentreX(), 56, 2, 0xFFFF4040u);
      c.Line(b.x + 8, 32, b.x + 56, 32, 2, 0xFFFF4040u);
    }
    return;
  }
  if (name == "lightning_ani") {
    for (int k = 0; k < frames; ++k) {
      const double x = k * kCell;
      c.Polygon({{x + 36, 2}, {x + 18, 34}, {x + 32, 34}, {x + 24, 62}, {x + 46, 26}, {x + 32, 26}}, 0xFFFFFF80u,
                0xFF80C0FFu, 2);
    }
    return;
  }
  if (name == "scene_wave") {  // a wall of foam
    for (int k = 0; k < frames; ++k) {
      c.Rect({k * double(kCell), 0, double(kCell), 40}, 0xD0E0F0FFu);
      for (int x = 0; x < kCell; x += 16) c.Ellipse(k * kCell + x + 8 + 2 * k, 40, 9, 7, 0xD0E0F0FFu);
    }
    return;
  }
  // The lines start at 12, 32 and 52 and sink 2 pixels a frame, so in the fourth frame the lowest
  // is at 58, still inside the cell.
  if (name == "scene_water") {
    for (int k = 0; k < frames; ++k)
      for (int y = 12; y < 64; y += 20) c.Line(k * kCell + 4, y + k * 2, k * kCell + 60, y + k * 2, 2, 0x40FFFFFFu);
    return;
  }
  // The hue follows from the length of the name, so "spr_ice" and "spr_axe" look alike. The masks
  // keep the colour bits and hold the alpha to at most 0x60 inside and 0xC0 at the rim.
  if (StartsWith(name, "spr_")) {  // the stunts' particle sprites: a soft spot
    const std::uint32_t colour = art::Hue(static_cast<int>(name.size()), 7);
    c.Ellipse(32, 32, 24, 24, colour & 0x60FFFFFFu, colour & 0xC0FFFFFFu, 4);
    return;
  }
  if (name == "ani_levels") {
    for (int k = 0; k < frames; ++k) art::Label(c, Cell(k), art::Hue(k, frames), "Lv" + std::to_string(k + 1));
    return;
  }
  // Counting starts at two, so four frames read ×2 to ×5.
  if (name == "ion_multi") {
    for (int k = 0; k < frames; ++k) c.Text(Cell(k).Inset(6), "×" + std::to_string(k + 2), 0xFFFFE060u);
    return;
  }
  if (name == "lock_line") {  // the dots from a cannon to its locked fish
    c.Ellipse(32, 32, 5, 5, 0xE0FFE060u, 0xFF806000u, 1);
    return;
  }
  if (name == "lock_bg") {
    c.Ellipse(32, 32, 22, 22, 0xC0202020u, 0xFFFFE060u, 2);
    return;
  }
  // MarkColour supplies the colour for the name, and the OR sets full alpha to make the block
  // opaque.
  if (StartsWith(name, "score_box") || name == "lottery_mask") {  // marked: each in a colour of its own
    c.Rect(whole.Inset(1), 0xFF000000u | MarkColour(name), 0xFF202020u, 2, 6);
    return;
  }
  if (name == "frame" || name == "message_bg" || StartsWith(name, "jetton_bgc")) {
    c.Rect(whole.Inset(2), 0x80102030u, 0xC0A0C0E0u, 2, 8);
    return;
  }
  // Everything else: a block with its name (and the frame's number when animated).
  std::string caption = Caption(name);
  if (StartsWith(name, "lock_flag_")) caption = "锁 " + std::to_string(TrailingNumber(name));
  if (StartsWith(name, "fish_appear_tip_")) caption = "鱼 " + std::to_string(TrailingNumber(name));
  if (name == "ani_baoji") caption = "暴击";
  // "bingo_num" starts the same way but never gets here, as it was drawn as a digit strip above.
  if (StartsWith(name, "bingo")) caption = "BINGO";
  if (StartsWith(name, "card_ion")) caption = "能量炮";
  // The factor 5 sets names of nearly equal length apart: lengths 7 and 8 give 35 and 40, five
  // steps of 11 instead of one.
  const std::uint32_t ground = art::Hue(static_cast<int>(name.size()) * 5, 11, 0xC0000000u);
  for (int k = 0; k < frames; ++k) art::Label(c, Cell(k), ground, caption);
}

}  // namespace

std::string FishLook(const std::string& name, int frames) {
  // The script cuts "jetton" as 32 by 62, so its canvas has that size and ignores the frame count.
  // Other names get a row of cells, 768 by 64 for twelve frames, and the rectangles in the script
  // rely on this layout.
  Canvas c = name == "jetton" ? Canvas(32, 62) : Canvas(kCell * frames, kCell);
  Draw(c, name, frames);
  return c.Png();
}

}  // namespace fishdata
