// The slot game's data: the loading and main resource scripts, the animation list
// (one picture file per frame), the button strips, the screens and the 34 sounds.
// The game names them "Pelk2\..."; on disk the folder is "pelk2", beside the
// program "Pelk2" (names resolve without case). Pelk2 reads its files
// descrambled: run with --scramble.
#include <cstdint>
#include <string>
#include <vector>

#include "Art.h"
#include "Canvas.h"
#include "DataGenerator.h"
#include "Placeholders.h"

namespace {

using namespace placeholder;

// A colour per icon, so a picture tells which icon it shows.
const std::uint32_t kIconColours[9] = {0xFFC04040u, 0xFF40C040u, 0xFF4040C0u, 0xFFC0C040u, 0xFFC040C0u,
                                       0xFF40C0C0u, 0xFFE08020u, 0xFF8020E0u, 0xFFF0F0F0u};
// Index k means the same icon here as in kIconColours and kIconNames, so the three tables must
// keep one order. The underscore at the end matters: without it "part1_pelk" would also match
// part1_pelkfontshine, and Frame would draw that as an icon.
const char* const kIconPrefixes[9] = {"part1_futou_",  "part1_yingqiang_", "part1_dadao_",
                                      "part1_hero1_",  "part1_hero2_",     "part1_hero3_",
                                      "part1_vexmar_", "part1_orrenhold_", "part1_pelk_"};

// One row of AnimationList. Animations turns it into frame files and an XML element, and Frame
// chooses what to draw from the name.
struct Anim {
  std::string name;
  int frames;
  float fps;
  bool loop;
  // Written to the XML as centerHotspot; it does not change how the frames are drawn.
  bool center;
  int w, h;
  // Frame i's colour: per icon for icon strips, else one colour.
  bool perIcon = false;
  // Read just by the last branch of Frame, for names that have no drawing of their own. The other
  // branches choose their colours themselves.
  std::uint32_t colour = 0xFF808080u;
};

// Halves each colour channel and makes the result opaque. The mask clears the lowest bit of each
// channel first, so the shift cannot carry it into the channel below. 0xFFC04040 becomes
// 0xFF602020.
std::uint32_t Dim(std::uint32_t argb) { return 0xFF000000u | ((argb & 0x00FEFEFEu) >> 1); }

// The icons' names, in icon order.
const char* const kIconNames[9] = {"斧头", "银枪", "大刀", "英雄一", "英雄二", "英雄三", "Vexmar", "Orrenhold", "Pelk"};

// Icon k: its symbol in its colour (over the middle of the picture) and its name.
void Icon(Canvas& c, const Box& b, int k, bool grey = false, double lift = 0) {
  // The panel must be drawn first, as the symbol and the name lie on top of it.
  art::Panel(c, b, grey ? 0xFF404040u : 0xFF202838u);
  // A positive lift moves just the symbol upwards; the panel and the name stay put. The grey
  // version dims twice, to a quarter of the brightness: 0xFFC04040 becomes 0xFF301010.
  art::Symbol(c, {b.x, b.y + b.h * 0.08 - lift, b.w, b.h * 0.84}, k, grey ? Dim(Dim(kIconColours[k])) : kIconColours[k]);
  // Drawn last because it overlaps the symbol: the name starts at 72% of the height and the symbol
  // reaches down to 92%.
  c.Text({b.x + 4, b.y + b.h * 0.72, b.w - 8, b.h * 0.26}, kIconNames[k], grey ? 0xFFB0B0B0u : 0xFFFFFFFFu);
}

// Tip k becomes part1_tips_k in Script, whose loop expects exactly ten.
const char* const kTips[10] = {"按 开始 转动转轮",   "按 上分 兑换分数", "按 自动 自动游戏", "按 停 停止各个转轮",
                               "连线上的图标相同即得分", "九个相同为全盘奖", "比倍猜大小赢双倍", "按 说明 查看赔率",
                               "按 下分 结算分数",   "祝您好运"};

// Frame i of the animation a.
Canvas Frame(const Anim& a, int i) {
  Canvas c(a.w, a.h);
  const Box whole = c.Whole();
  const std::string& n = a.name;
  // Run at once to give the icon's index, or -1 for a name that is not an icon strip. rfind with
  // position 0 can match only at the start, so it is a prefix test.
  const auto icon = [&]() -> int {
    for (int k = 0; k < 9; ++k)
      if (n.rfind(kIconPrefixes[k], 0) == 0) return k;
    return -1;
  }();
  // Icon strips are tested first and ignore perIcon. The lift cycles through three values: at a
  // height of 150 it is -6, 0 and 6 pixels for frames 0, 1 and 2, so the symbol starts low and
  // rises.
  if (icon >= 0) {
    // shakes, flash and sequence move, light and turn the icon frame by frame
    Icon(c, whole, icon, false, (i % 3 - 1) * a.h * 0.04);
    // The odd frames of a flash strip get a half-clear white layer over the finished icon, which
    // makes it blink.
    if (n.find("flash") != std::string::npos && i % 2 == 1) c.Rect(whole, 0x60FFFFFFu);
  } else if (a.perIcon && n == "part1_gray_icons") {
    // The frame index is the icon index; the remainder keeps it within the nine if a strip is
    // given more frames.
    Icon(c, whole, i % 9, true);
  } else if (a.perIcon) {
    Icon(c, whole, i % 9);
  } else if (n == "part1_frame") {
    // The outline moves in by one pixel a frame and alternates between two yellows. The fill of 0
    // leaves the icon under it visible.
    c.Rect(whole.Inset(3 + i), 0, i % 2 ? 0xFFFFFF80u : 0xFFFFE000u, 6, 10);
  } else if (n == "part1_line") {
    // Lines are numbered from 1, so frame 0 shows "1".
    art::Label(c, whole, art::Hue(i, 9), std::to_string(i + 1));
  } else if (n == "part3_status_font") {
    // Frames 0 to 8 are the full-screen titles of the nine icons, and frame 9 is the shared one
    // for the heroes.
    const std::string title = i < 9 ? std::string("全盘") + kIconNames[i] : "全盘英雄";
    c.Text(whole.Inset(6), title, 0xFFFFD040u);
  } else if (n == "part1_bet_score_num") {
    // Frame and digit are the same number here, unlike the bonus digits below.
    c.Text(whole.Inset(2), std::to_string(i), 0xFFFFFFFFu);
  } else if (n == "part1_bonus_num") {
    // Frame 0 is the word 赢, so each digit sits one frame later: 7 is frame 8. That is why the
    // list gives this strip 11 frames.
    c.Text(whole.Inset(4), i == 0 ? "赢" : std::to_string(i - 1), 0xFFFFC000u);
  } else if (n == "part1_introduction") {
    art::Panel(c, whole, 0xFF304050u);
    c.Text({340, 40, 600, 80}, "游戏说明 " + std::to_string(i + 1) + "/" + std::to_string(a.frames), 0xFFFFE080u);
    // Two rows, five icons and then four. The integer division k / 5 picks the row and k % 5 the
    // column: icon 7 lands at x = 540, y = 500.
    for (int k = 0; k < 9; ++k) Icon(c, {140.0 + (k % 5) * 200, 200.0 + (k / 5) * 300, 180, 135}, k);
  } else if (n == "part2_result_big_dice" || n == "part2_result_small_dice") {
    // Frame 0 shows one pip and frame 5 shows six.
    art::Die(c, whole, i + 1);
  } else if (n == "part2_game_record") {
    // Indexed directly by frame, so this animation must not be given more than the four frames in
    // the list.
    const char* marks[4] = {"大", "小", "和", "记"};
    art::Label(c, whole, i == 0 ? 0xFFC03030u : i == 1 ? 0xFF3050C0u : i == 2 ? 0xFF30A030u : 0xFF606060u, marks[i]);
  } else if (n == "part2_gold_shakes") {
    // Neighbouring coins are out of step: in frame 0 they sit at y = 20, 25 and 30, and each frame
    // passes the heights along by one coin.
    for (int k = 0; k < 3; ++k) art::Coin(c, {20.0 + k * 55, 20.0 + (i + k) % 3 * 5, 60, 60}, i + k, a.frames);
  } else {
    // Pictures with a name of their own: a quiet block with the name.
    std::string label = n.substr(n.find('_') + 1);
    // Odd frames are dimmed so that a running animation visibly changes. The mask holds the alpha
    // down to 0xC0, so what lies behind shows through a little.
    const std::uint32_t ground = (i % 2 ? Dim(a.colour) : a.colour) & 0xC0FFFFFFu;
    c.Rect(whole.Inset(1), ground, 0xFFFFFFFFu & ground, 2, std::min(a.w, a.h) / 8.0);
    // The label is the name after its first underscore, so part2_dealer_happy reads
    // "dealer_happy".
    c.Text({a.w * 0.1, a.h * 0.3, a.w * 0.8, a.h * 0.4}, label, 0xFFFFFFFFu);
  }
  return c;
}

class SlotGameData final : public DataGenerator {
 public:
  const char* Name() const override { return "slot"; }
  const char* Description() const override { return "the slot game Pelk2 (Pelk2; use --scramble)"; }

  bool Generate(DataFolder& f) const override {
    // Each step runs only if the one before it succeeded, and each writes its pictures ahead of
    // the script that names them.
    return Loading(f) && Animations(f) && Script(f);
  }

 private:
  // Script lines insert this result as it is, with no quotes of their own, while the animation XML
  // puts quotes round EngineName itself.
  static std::string Q(DataFolder& f, const std::string& rel) { return f.QuotedName(rel); }

  bool Loading(DataFolder& f) const {
    Canvas back(1280, 927);
    art::Panel(back, back.Whole(), 0xFF102040u);
    back.Text({340, 300, 600, 160}, "Pelk2", 0xFFFFE080u);
    back.Text({440, 470, 400, 60}, "正在载入…", 0xFFFFFFFFu);
    // Track and bar have the same size, so the bar can be laid exactly over the track.
    Canvas barBack(900, 24), bar(900, 24);
    barBack.Rect(barBack.Whole(), 0xFF404040u, 0xFF808080u, 2, 10);
    bar.Rect(bar.Whole(), 0xFF40E040u, 0xFFA0FFA0u, 2, 10);
    bool ok = f.Write("pelk2\\images\\loading_bg.png", back.Png()) &&
              f.Write("pelk2\\images\\progress_bg.png", barBack.Png()) &&
              f.Write("pelk2\\images\\progress.png", bar.Png());
    // The rect sizes repeat the canvas sizes above by hand; change them together.
    std::string script =
        "Sprite background { texture = " + Q(f, "pelk2\\images\\loading_bg.png") + " rect = 0, 0, 1280, 927 }\n"
        "Sprite progress_bar_bg { texture = " + Q(f, "pelk2\\images\\progress_bg.png") + " rect = 0, 0, 900, 24 }\n"
        "Sprite progress_bar { texture = " + Q(f, "pelk2\\images\\progress.png") + " rect = 0, 0, 900, 24 }\n";
    // The script is written only when all three pictures were.
    return ok && f.Write("pelk2\\scripts\\loading.res", script);
  }

  // The values are given in the order of Anim's fields: name, frames, fps, loop, center, width,
  // height, perIcon, colour. Frame matches many of these names literally, so renaming one here
  // sends it to the plain labelled block.
  static std::vector<Anim> AnimationList() {
    std::vector<Anim> list;
    for (int i = 0; i < 9; ++i) {
      std::string p = kIconPrefixes[i];
      // Each icon gets three strips, 27 in all. Of the three, just the flash loops.
      list.push_back({p + "shakes", 6, 12.0f, false, false, 200, 150, false, kIconColours[i]});
      list.push_back({p + "flash", 4, 8.0f, true, false, 200, 150, false, kIconColours[i]});
      list.push_back({p + "sequence", 6, 12.0f, false, false, 200, 150, false, kIconColours[i]});
    }
    // With perIcon set the frames take their colours from kIconColours, so the colour is left at
    // its default.
    list.push_back({"part1_static_icons", 9, 1.0f, false, false, 200, 150, true});
    list.push_back({"part1_gray_icons", 9, 1.0f, false, false, 200, 150, true});
    list.push_back({"part1_frame", 4, 8.0f, false, false, 200, 150, false, 0xFFFFE000u});
    list.push_back({"part1_line", 9, 1.0f, false, false, 40, 30, false, 0xFFFF4000u});
    list.push_back({"part3_status_font", 10, 1.0f, false, false, 600, 120, false, 0xFFFFD040u});
    list.push_back({"part1_bet_score_num", 10, 1.0f, false, false, 24, 36, false, 0xFFFFFFFFu});
    list.push_back({"part1_bonus_num", 11, 1.0f, false, false, 60, 90, false, 0xFFFFC000u});
    list.push_back({"part1_introduction", 3, 1.0f, false, false, 1280, 927, false, 0xFF304050u});
    list.push_back({"part1_pelkfontshine", 8, 8.0f, true, false, 700, 80, false, 0xFFE0C060u});
    list.push_back({"part1_dagu", 6, 12.0f, true, false, 120, 120, false, 0xFF905020u});
    list.push_back({"part1_yaoqi1", 4, 6.0f, true, false, 120, 160, false, 0xFFB02020u});
    list.push_back({"part1_yaoqi2", 4, 12.0f, true, false, 120, 160, false, 0xFFD04040u});
    list.push_back({"part1_feilong", 6, 6.0f, false, true, 500, 300, false, 0xFF20A0E0u});
    list.push_back({"part3_banner_flying", 6, 12.0f, false, false, 1280, 120, false, 0xFFE0E020u});
    list.push_back({"part2_win_show_tips", 4, 4.0f, true, true, 500, 120, false, 0xFF20E0A0u});
    // Two characters with four moods each give eight animations. Of these, just "default" loops;
    // mood is made a string there so that the text is compared, not the pointer.
    for (const char* who : {"scrag", "fatty"})
      for (const char* mood : {"cheers", "default", "happy", "sad"})
        list.push_back({std::string("part2_") + who + "_" + mood, 6, 12.0f, std::string(mood) == "default", false,
                        240, 400, false, 0xFF806040u});
    list.push_back({"part2_dealer_default", 4, 8.0f, true, false, 600, 420, false, 0xFF603080u});
    list.push_back({"part2_dealer_shakes_dice_cup", 24, 24.0f, false, false, 600, 420, false, 0xFF703090u});
    list.push_back({"part2_dealer_open_dice_cup", 8, 12.0f, false, false, 700, 450, false, 0xFF8040A0u});
    list.push_back({"part2_dealer_happy", 8, 8.0f, false, false, 700, 450, false, 0xFF50A050u});
    list.push_back({"part2_dealer_anger", 24, 24.0f, false, false, 700, 450, false, 0xFFA05050u});
    list.push_back({"part2_dealer_cry", 8, 8.0f, false, false, 700, 450, false, 0xFF5050A0u});
    list.push_back({"part2_table_shakes", 6, 12.0f, false, false, 400, 200, false, 0xFF604020u});
    list.push_back({"part2_gold_shakes", 6, 12.0f, false, false, 200, 100, false, 0xFFE0C000u});
    list.push_back({"part2_result_big_dice", 6, 1.0f, false, false, 100, 100, false, 0xFFF0F0F0u});
    list.push_back({"part2_result_small_dice", 6, 1.0f, false, false, 50, 50, false, 0xFFF0F0F0u});
    list.push_back({"part2_game_record", 4, 1.0f, false, false, 40, 40, false, 0xFFC0C0C0u});
    list.push_back({"part3_rolling_icons", 9, 1.0f, false, false, 160, 100, true});
    return list;
  }

  // Writes the frames first and the XML last, so a failed frame leaves no new list behind that
  // names missing pictures.
  bool Animations(DataFolder& f) const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AnimationConfig>\n";
    for (const Anim& a : AnimationList()) {
      // The files have no extension: part1_line starts at "pelk2\anim\part1_line_0". The same
      // prefix, final underscore included, goes into texPrefix, so the two have to stay in step.
      std::string prefix = "pelk2\\anim\\" + a.name + "_";
      for (int i = 0; i < a.frames; ++i)
        if (!f.Write(prefix + std::to_string(i), Frame(a, i).Png())) return false;
      // std::to_string writes a float with six decimals, so 12 fps appears as "12.000000".
      xml += "  <Animation name=\"" + a.name + "\" fps=\"" + std::to_string(a.fps) + "\" frames=\"" +
             std::to_string(a.frames) + "\" loop=\"" + (a.loop ? "true" : "false") + "\" centerHotspot=\"" +
             (a.center ? "true" : "false") + "\" texPrefix=\"" + f.EngineName(prefix) + "\"/>\n";
    }
    xml += "</AnimationConfig>\n";
    return f.Write("pelk2\\scripts\\animation.xml", xml);
  }

  bool Script(DataFolder& f) const {
    // Gathers the whole script in memory. The picture and sprite helpers hold it by reference and
    // append to it, and it is written once at the end.
    std::string s = "; Pelk2's resources\n";
    // Writes the PNG and then declares it as tex_ plus the name. The line is added only after the
    // write succeeds.
    auto picture = [&](const std::string& name, const Canvas& c, int group) {
      std::string rel = "pelk2\\images\\" + name + ".png";
      if (!f.Write(rel, c.Png())) return false;
      s += "Texture tex_" + name + " { filename = " + Q(f, rel) + " resgroup = " + std::to_string(group) + " }\n";
      return true;
    };
    // The picture's texture line is added before the sprite line that refers to it. Text passed as
    // extra must begin with a space, as it is joined straight onto the rect.
    auto sprite = [&](const std::string& name, int w, int h, std::uint32_t colour, int group, const std::string& extra = "") {
      Canvas c(w, h);
      // Icons sit 150 pixels apart and are 148 high, which leaves a thin gap between them. For k =
      // 9 the remainder brings back icon 0, so the end of the reel matches its start.
      if (name == "part1_rolling_film") {
        // The reel: the nine icons one under another, the first again at the foot.
        for (int k = 0; k < 10; ++k) Icon(c, {0, k * 150.0 + 1, 200, 148}, k % 9);
      } else if (name == "part2_bet_gold" || name == "part2_win_gold") {
        art::Panel(c, c.Whole(), Dim(colour));
        // As many 60-pixel coins as the width holds, centred in height: two for part2_bet_gold,
        // and five for part2_win_gold at y = 30.
        for (int k = 0; k < w / 60; ++k) art::Coin(c, {k * 60.0, (h - 60) / 2.0, 60, 60}, k, 4);
      } else if (name == "part2_win_index_highlight") {
        // Masking cuts the fill's alpha to 0x40, so the highlighted row stays readable, while the
        // outline keeps its full colour.
        c.Rect(c.Whole().Inset(3), colour & 0x40FFFFFFu, colour, 6, 16);
      } else {
        art::Panel(c, c.Whole(), Dim(colour));
      }
      if (!picture(name, c, group)) return false;
      s += "Sprite " + name + " { texture = tex_" + name + " rect = 0, 0, " + std::to_string(w) + ", " +
           std::to_string(h) + extra + " resgroup = " + std::to_string(group) + " }\n";
      return true;
    };
    // The panel hangs above the bottom edge it is drawn at.
    bool ok = sprite("panel", 1280, 160, 0xFF302818u, 1, " hotspot = 0, 160") &&
              sprite("part1_bg", 1280, 60, 0xFF402010u, 1) && sprite("part1_rolling_film", 200, 1409, 0xFF606060u, 1) &&
              sprite("part2_bg", 1280, 927, 0xFF103010u, 3) && sprite("part2_bet_gold", 120, 60, 0xFFE0C000u, 3) &&
              sprite("part2_win_index_highlight", 1200, 120, 0xFF80FF80u, 3) &&
              sprite("part2_win_gold", 300, 120, 0xFFFFE000u, 3) && sprite("part3_bg", 1280, 60, 0xFF201040u, 4) &&
              sprite("msg_bg", 1280, 40, 0xFF000080u, 1);
    if (!ok) return false;
    // The size is fixed at 19. A new button needs a larger number, and an entry left out would
    // give null pointers to the loop below.
    const struct {
      const char* name;
      const char* caption;
    } buttons[19] = {{"btn_shangfen", "上分"},     {"btn_xiafen", "下分"},       {"btn_auto", "自动"},
                     {"btn_intro", "说明"},        {"btn_max_score", "最大押注"}, {"btn_sound_on", "声音开"},
                     {"btn_sound_off", "声音关"},  {"btn_stop1", "停 1"},        {"btn_stop2", "停 2"},
                     {"btn_stop3", "停 3"},        {"btn_stop4", "停 4"},        {"btn_stop5", "停 5"},
                     {"btn_start", "开始"},        {"btn_all_stop", "全停"},     {"btn_intro_close", "关闭"},
                     {"btn_intro_left", "上一页"}, {"btn_intro_right", "下一页"}, {"btn_score", "得分"},
                     {"btn_cancel_auto", "取消自动"}};
    for (const auto& b : buttons) {
      // Four frames in a row: up, over, down, disabled.
      if (!picture(b.name, art::ButtonStrip(140, 60, art::kUpOverDownOff, b.caption, 0xFF3060C0u), 1)) return false;
      // The rect covers the first frame alone; with four frames in a row the picture is 140 * 4 =
      // 560 pixels wide.
      s += std::string("Animation ") + b.name + " { texture = tex_" + b.name + " rect = 0, 0, 140, 60 frames = 4 fps = 1 mode = FORWARD resgroup = 1 }\n";
    }
    struct Strip {
      const char* name;
      // The frame count also decides what the loop below draws in each cell.
      int frames, w, h;
    } strips[] = {{"part3_time", 10, 40, 60}, {"part3_times", 8, 100, 40},
                  {"part3_times_highlight_20", 6, 200, 80}, {"part3_times_highlight_500", 6, 200, 80}};
    for (const Strip& st : strips) {
      // The cells lie side by side, so part3_time comes to 400 x 60.
      Canvas c(st.w * st.frames, st.h);
      for (int k = 0; k < st.frames; ++k) {
        // The casts are required: brace initialisation does not allow an int variable to narrow to
        // double.
        const Box cell{double(k) * st.w, 0, double(st.w), double(st.h)};
        // The strip is recognised by its number of frames: 10 means digits, 8 the value row and
        // otherwise a highlight. A new strip with 10 frames would be filled with digits.
        if (st.frames == 10) {
          c.Text(cell.Inset(3), std::to_string(k), 0xFFFFE060u);  // the bonus count's digits
        } else if (st.frames == 8) {
          // Cell 0 takes name 7 and cell 7 takes name 0. The last name, index 8, does not appear
          // in this strip.
          art::Label(c, cell, 0xFF203040u, kIconNames[7 - k]);  // the value row, icon 7 down to 0
        } else {
          // The outline shrinks by a pixel a side with each frame, from an inset of 2 to 7, which
          // gives the highlight its movement.
          c.Rect(cell.Inset(2 + k), 0x30FFFF00u, 0xFFFFE000u, 4, 12);
          // The multiple is read from the strip's name: "500" if it contains that text, else "20".
          c.Text(cell.Inset(14), std::string("×") + (std::string(st.name).find("500") != std::string::npos ? "500" : "20"),
                 0xFFFFFF80u);
        }
      }
      if (!picture(st.name, c, 4)) return false;
      s += std::string("Animation ") + st.name + " { texture = tex_" + st.name + " rect = 0, 0, " +
           std::to_string(st.w) + ", " + std::to_string(st.h) + " frames = " + std::to_string(st.frames) +
           " fps = 12 mode = FORWARD resgroup = 4 }\n";
    }
    for (int i = 0; i < 10; ++i) {
      std::string name = "part1_tips_" + std::to_string(i);
      Canvas c(340, 40);
      art::Label(c, c.Whole(), 0xFF204060u, kTips[i], 0xFFFFF0A0u);
      // This already declares the file once as tex_part1_tips_ and the number. The line after it
      // declares the same file again under the plain name.
      if (!picture(name, c, 2)) return false;
      s += "Texture " + name + " { filename = " + Q(f, "pelk2\\images\\" + name + ".png") + " resgroup = 2 }\n";
    }
    const std::vector<std::string> effects = {
        "effect_defen", "effect_shangfen", "effect_xiabi", "effect_daoguang", "effect_gundong", "effect_winsound",
        "effect_hero1", "effect_hero2", "effect_hero3", "effect_vexmar", "effect_orrenhold", "effect_pelk",
        "effect_pelk3", "effect_shu", "effect_ying", "effect_xia", "effect_yaosaizi", "effect_2dian", "effect_3dian",
        "effect_4dian", "effect_5dian", "effect_6dian", "effect_7dian", "effect_8dian", "effect_9dian",
        "effect_10dian", "effect_11dian", "effect_12dian", "effect_rolling", "effect_rollingfilm"};
    // Rises by 20 before each use: effect_defen sounds at 350 Hz and the last of the 30 effects at
    // 930.
    float hz = 330.0f;
    for (const std::string& e : effects) {
      std::string rel = "pelk2\\sounds\\" + e + ".wav";
      if (!f.Write(rel, Tone(SoundFormat::Wav, 0.15f, hz += 20.0f, 0.3f))) return false;
      s += "Sound " + e + " { filename = " + Q(f, rel) + " }\n";
    }
    // Music is declared as Stream, not Sound, and written as Ogg at 2 seconds, against 0.15 for an
    // effect.
    for (const char* m : {"music_veldramar", "music_bibeibgsound"}) {
      std::string rel = std::string("pelk2\\sounds\\") + m + ".ogg";
      if (!f.Write(rel, Tone(SoundFormat::Ogg, 2.0f, 220.0f, 0.2f))) return false;
      s += std::string("Stream ") + m + " { filename = " + Q(f, rel) + " }\n";
    }
    // Written last, when every file it names has been written.
    return f.Write("pelk2\\scripts\\scripts.res", s);
  }
};

DATAKIT_GENERATOR(SlotGameData);

}  // namespace
