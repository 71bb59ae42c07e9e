// The slot game's data: the loading and main resource scripts, the animation list
// (one picture file per frame), the button strips, the screens and the 34 sounds.
// The game names them "Pelk2\..."; on disk the folder is "pelk2", beside the
// program "Pelk2" (names resolve without case). Pelk2 reads its files
// descrambled: run with --scramble.
#include <cstdint>
#include <string>
#include <vector>

#include "DataGenerator.h"
#include "Placeholders.h"

namespace {

using namespace placeholder;

// A colour per icon, so a picture tells which icon it shows.
const std::uint32_t kIconColours[9] = {0xFFC04040u, 0xFF40C040u, 0xFF4040C0u, 0xFFC0C040u, 0xFFC040C0u,
                                       0xFF40C0C0u, 0xFFE08020u, 0xFF8020E0u, 0xFFF0F0F0u};
const char* const kIconPrefixes[9] = {"part1_futou_",  "part1_yingqiang_", "part1_dadao_",
                                      "part1_hero1_",  "part1_hero2_",     "part1_hero3_",
                                      "part1_vexmar_", "part1_orrenhold_", "part1_pelk_"};

struct Anim {
  std::string name;
  int frames;
  float fps;
  bool loop;
  bool center;
  int w, h;
  // Frame i's colour: per icon for icon strips, else one colour.
  bool perIcon = false;
  std::uint32_t colour = 0xFF808080u;
};

std::uint32_t Dim(std::uint32_t argb) { return 0xFF000000u | ((argb & 0x00FEFEFEu) >> 1); }

class SlotGameData final : public DataGenerator {
 public:
  const char* Name() const override { return "slot"; }
  const char* Description() const override { return "the slot game Pelk2 (Pelk2; use --scramble)"; }

  bool Generate(DataFolder& f) const override {
    return Loading(f) && Animations(f) && Script(f);
  }

 private:
  static std::string Q(DataFolder& f, const std::string& rel) { return "\"" + f.EngineName(rel) + "\""; }

  bool Loading(DataFolder& f) const {
    bool ok = f.Write("pelk2\\images\\loading_bg.png", Png(1280, 927, 0xFF102040u, 0xFF203060u, 16)) &&
              f.Write("pelk2\\images\\progress_bg.png", Png(900, 24, 0xFF404040u, 0xFF404040u)) &&
              f.Write("pelk2\\images\\progress.png", Png(900, 24, 0xFF40E040u, 0xFF40E040u));
    std::string script =
        "Sprite background { texture = " + Q(f, "pelk2\\images\\loading_bg.png") + " rect = 0, 0, 1280, 927 }\n"
        "Sprite progress_bar_bg { texture = " + Q(f, "pelk2\\images\\progress_bg.png") + " rect = 0, 0, 900, 24 }\n"
        "Sprite progress_bar { texture = " + Q(f, "pelk2\\images\\progress.png") + " rect = 0, 0, 900, 24 }\n";
    return ok && f.Write("pelk2\\scripts\\loading.res", script);
  }

  static std::vector<Anim> AnimationList() {
    std::vector<Anim> list;
    for (int i = 0; i < 9; ++i) {
      std::string p = kIconPrefixes[i];
      list.push_back({p + "shakes", 6, 12.0f, false, false, 200, 150, false, kIconColours[i]});
      list.push_back({p + "flash", 4, 8.0f, true, false, 200, 150, false, kIconColours[i]});
      list.push_back({p + "sequence", 6, 12.0f, false, false, 200, 150, false, kIconColours[i]});
    }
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

  bool Animations(DataFolder& f) const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AnimationConfig>\n";
    for (const Anim& a : AnimationList()) {
      std::string prefix = "pelk2\\anim\\" + a.name + "_";
      for (int i = 0; i < a.frames; ++i) {
        std::uint32_t c = a.perIcon ? kIconColours[i % 9] : (i % 2 ? Dim(a.colour) : a.colour);
        if (a.name == "part1_gray_icons") c = Dim(Dim(kIconColours[i % 9]));
        if (!f.Write(prefix + std::to_string(i), Png(a.w, a.h, c, c))) return false;
      }
      xml += "  <Animation name=\"" + a.name + "\" fps=\"" + std::to_string(a.fps) + "\" frames=\"" +
             std::to_string(a.frames) + "\" loop=\"" + (a.loop ? "true" : "false") + "\" centerHotspot=\"" +
             (a.center ? "true" : "false") + "\" texPrefix=\"" + f.EngineName(prefix) + "\"/>\n";
    }
    xml += "</AnimationConfig>\n";
    return f.Write("pelk2\\scripts\\animation.xml", xml);
  }

  bool Script(DataFolder& f) const {
    std::string s = "; Pelk2's resources\n";
    auto picture = [&](const std::string& name, int w, int h, std::uint32_t a, std::uint32_t b, int cells, int group) {
      std::string rel = "pelk2\\images\\" + name + ".png";
      if (!f.Write(rel, Png(w, h, a, b, cells))) return false;
      s += "Texture tex_" + name + " { filename = " + Q(f, rel) + " resgroup = " + std::to_string(group) + " }\n";
      return true;
    };
    auto sprite = [&](const std::string& name, int w, int h, std::uint32_t colour, int group, const std::string& extra = "") {
      if (!picture(name, w, h, colour, Dim(colour), 0, group)) return false;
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
    const char* buttons[19] = {"btn_shangfen", "btn_xiafen",     "btn_auto",       "btn_intro",      "btn_max_score",
                               "btn_sound_on", "btn_sound_off",  "btn_stop1",      "btn_stop2",      "btn_stop3",
                               "btn_stop4",    "btn_stop5",      "btn_start",      "btn_all_stop",   "btn_intro_close",
                               "btn_intro_left", "btn_intro_right", "btn_score",   "btn_cancel_auto"};
    for (const char* b : buttons) {
      // Four frames in a row: up, over, down, disabled.
      if (!picture(b, 560, 60, 0xFF3060C0u, 0xFF202020u, 0, 1)) return false;
      s += std::string("Animation ") + b + " { texture = tex_" + b + " rect = 0, 0, 140, 60 frames = 4 fps = 1 mode = FORWARD resgroup = 1 }\n";
    }
    struct Strip {
      const char* name;
      int frames, w, h;
    } strips[] = {{"part3_time", 10, 40, 60}, {"part3_times", 8, 100, 40},
                  {"part3_times_highlight_20", 6, 200, 80}, {"part3_times_highlight_500", 6, 200, 80}};
    for (const Strip& st : strips) {
      if (!picture(st.name, st.w * st.frames, st.h, 0xFFFFFFFFu, 0xFFE0A000u, 0, 4)) return false;
      s += std::string("Animation ") + st.name + " { texture = tex_" + st.name + " rect = 0, 0, " +
           std::to_string(st.w) + ", " + std::to_string(st.h) + " frames = " + std::to_string(st.frames) +
           " fps = 12 mode = FORWARD resgroup = 4 }\n";
    }
    for (int i = 0; i < 10; ++i) {
      std::string name = "part1_tips_" + std::to_string(i);
      if (!picture(name, 340, 40, 0xFF204060u, 0xFF204060u, 0, 2)) return false;
      s += "Texture " + name + " { filename = " + Q(f, "pelk2\\images\\" + name + ".png") + " resgroup = 2 }\n";
    }
    const std::vector<std::string> effects = {
        "effect_defen", "effect_shangfen", "effect_xiabi", "effect_daoguang", "effect_gundong", "effect_winsound",
        "effect_hero1", "effect_hero2", "effect_hero3", "effect_vexmar", "effect_orrenhold", "effect_pelk",
        "effect_pelk3", "effect_shu", "effect_ying", "effect_xia", "effect_yaosaizi", "effect_2dian", "effect_3dian",
        "effect_4dian", "effect_5dian", "effect_6dian", "effect_7dian", "effect_8dian", "effect_9dian",
        "effect_10dian", "effect_11dian", "effect_12dian", "effect_rolling", "effect_rollingfilm"};
    float hz = 330.0f;
    for (const std::string& e : effects) {
      std::string rel = "pelk2\\sounds\\" + e + ".wav";
      if (!f.Write(rel, Tone(SoundFormat::Wav, 0.15f, hz += 20.0f, 0.3f))) return false;
      s += "Sound " + e + " { filename = " + Q(f, rel) + " }\n";
    }
    for (const char* m : {"music_veldramar", "music_bibeibgsound"}) {
      std::string rel = std::string("pelk2\\sounds\\") + m + ".ogg";
      if (!f.Write(rel, Tone(SoundFormat::Ogg, 2.0f, 220.0f, 0.2f))) return false;
      s += std::string("Stream ") + m + " { filename = " + Q(f, rel) + " }\n";
    }
    return f.Write("pelk2\\scripts\\scripts.res", s);
  }
};

DATAKIT_GENERATOR(SlotGameData);

}  // namespace
