// Fish game one's data, written under "ferrow": on disk the folder cannot share its name
// with the program beside it; the game reaches it as "Ferrow" without regard to case.
#include <cstdio>
#include <string>
#include <vector>

#include "DataGenerator.h"
#include "FishOneData.h"
#include "FishSettings.h"
#include "ParticleManifest.h"
#include "Placeholders.h"
#include "ZipPackWriter.h"

namespace {

using namespace placeholder;

// Cells of 64 pixels on the sheet; each name starts at a cell of its own choosing, so
// different pictures differ in colour.
constexpr int kSheetCells = 12;

int FirstCell(const std::string& name, int frames) {
  unsigned hash = 2166136261u;
  for (unsigned char ch : name) hash = (hash ^ ch) * 16777619u;
  const int room = kSheetCells - (frames < kSheetCells ? frames : kSheetCells) + 1;
  return int(hash % unsigned(room));
}

// One placeholder per name: sprites and animations cut from one sheet of 64-pixel cells.
struct Script {
  const DataFolder& f;
  std::string text;
  std::string Quoted(const char* rel) const { return "\"" + f.EngineName(rel) + "\""; }
  void Sprite(const std::string& name, const char* texture = "sheet", int width = 64) {
    const int x = width == 64 && std::string(texture) == "sheet" ? 64 * FirstCell(name, 1) : 0;
    text += "Sprite " + name + " { texture = " + texture + " rect = " + std::to_string(x) + ", 0, " +
            std::to_string(width) + ", 64 hotspot = 32, 32 }\n";
  }
  void Animation(const std::string& name, int frames) {
    text += "Animation " + name + " { texture = sheet rect = " + std::to_string(64 * FirstCell(name, frames)) +
            ", 0, 64, 64 frames = " + std::to_string(frames) +
            " fps = 10 mode = FORWARD, LOOP hotspot = 32, 32 }\n";
  }
  void Sound(const std::string& name) {
    text += "Sound " + name + " { filename = " + Quoted("ferrow\\sounds\\tone.wav") + " }\n";
  }
  void Stream(const std::string& name) {
    text += "Stream " + name + " { filename = " + Quoted("ferrow\\sounds\\music.ogg") + " }\n";
  }
};

std::string Numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof(name), pattern, n);
  return name;
}

// The fish, bullets, cannons and score shows.
void WeaponNames(Script& s) {
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 45, 46, 47, 48, 50,
                52, 55}) {
    s.Animation(Numbered("fish%d", k), 4);
    s.Animation(Numbered("fish%d_die", k), 4);
  }
  for (const char* a : {"dish", "dish_die", "halo", "halo_die", "dish1", "dish2", "dish2_die", "fish24_", "ion_multi",
                        "ani_baoji", "bingo", "bingo1", "coin2", "jetton_1"})
    s.Animation(a, 4);
  for (const char* a : {"score_num", "score_num_small", "cannon_num", "credit_num", "bingo_num", "jetton_num"})
    s.Animation(a, 12);
  for (int i = 1; i <= 8; ++i) s.Animation(Numbered("bullet%d", i), 2);
  for (int i = 1; i <= 4; ++i) {
    s.Animation(Numbered("bullet_ion%d", i), 2);
    s.Animation(Numbered("net%d", i), 4);
    s.Animation(Numbered("net%d_1", i), 4);
    s.Sprite(Numbered("cannonFlame%d", i));
    for (const char* family : {"cannonNormal", "cannonIon", "cannonMine", "cannonIonMine", "cannonMr", "cannonIonMr",
                               "cannonMrOther", "cannonIonMrOther"})
      s.Sprite(family + std::to_string(i));
  }
  for (int i = 1; i <= 3; ++i) {
    s.Sprite(Numbered("cannon_base%d", i));
    s.Sprite(Numbered("cannon_plate%d", i));
  }
  for (int i = 0; i <= 5; ++i) s.Sprite(Numbered("score_box%d", i));
  for (int i = 1; i <= 6; ++i) s.Sprite(Numbered("lock_flag_%d", i));
  for (const char* n : {"card_ion", "card_ion1", "jetton_bgc1", "jetton_bgc2", "lock_bg", "lock_line",
                        "spr_ice_frame0", "spr_ice_frame1"})
    s.Sprite(n);
  // The chip strip: 62 rows of one chip each.
  s.text += "Sprite jetton { texture = sheet rect = 0, 0, 32, 62 hotspot = 16, 62 }\n";
  for (int i = 1; i <= 25; ++i) {
    s.Sprite(Numbered("fish21_%d", i));
    s.Sprite(Numbered("fish49_%d", i));
  }
  for (int i = 1; i <= 16; ++i) {
    s.Sprite(Numbered("fish21_d_%d", i));
    s.Sprite(Numbered("fish49_d_%d", i));
    s.Sprite(Numbered("fish53_%d", i));
  }
  for (int i = 1; i <= 15; ++i) s.Sprite(Numbered("fish53_d_%d", i));
  for (int i = 1; i <= 19; ++i) s.Sprite(Numbered("fish55_%d", i));
}

std::string ContentScript(const DataFolder& f, FishOneVariant variant) {
  Script s{f, "; fish game one: every resource the game declares\n"};
  s.text += "Texture sheet { filename = " + s.Quoted("ferrow\\images\\sheet.png") + " }\n";
  s.text += "Texture panel { filename = " + s.Quoted("ferrow\\images\\panel.png") + " }\n";
  s.text += "Texture floor { filename = " + s.Quoted("ferrow\\images\\floor.png") + " }\n";
  for (int i = 1; i <= 6; ++i)
    s.text += "Sprite " + Numbered("scene_bg%d", i) + " { texture = floor rect = 0, 0, 400, 225 }\n";
  s.Animation("scene_wave", 4);
  s.Sprite("scene_water");
  for (int i = 1; i <= 16; ++i)
    s.text +=
        "Texture " + Numbered("scene_water%d", i) + " { filename = " + s.Quoted("ferrow\\images\\water.png") + " }\n";
  // The game manager's own; digit strips have twelve cells, buttons four frames.
  s.Animation("userscore_num", 12);
  if (variant != FishOneVariant::MissingResource) s.Sprite("frame");
  s.Animation("cursor", 4);
  s.Sprite("tip_cursor");
  s.Sprite("tip_leave");
  s.Animation("cutdown_num", 12);
  for (const char* b : {"btn_all_in", "btn_cancel_auto", "btn_auto_fire"}) s.Animation(b, 4);
  s.Animation("ani_levels", 5);
  for (const char* l : {"level_frame", "level_arrow", "level_tip", "level_prompt", "spr_ice_frame0", "spr_ice_frame1"})
    s.Sprite(l);
  s.Animation("lightning_ani", 4);
  for (const char* m : {"match_bg_rank", "match_bg_time_left", "match_end_left_time", "match_left_time", "match_start",
                        "match_start_left_time", "match_bg_awards"})
    s.Sprite(m);
  s.Animation("match_num_rank", 12);
  s.Animation("match_num_time", 12);
  for (const char* b : {"match_btn_close", "match_btn_sign_up", "btn_min", "btn_help", "btn_setting", "btn_close",
                        "btn_close_help", "tab_operation", "tab_game", "tab_fish"})
    s.Animation(b, 4);
  for (int k = 1; k <= 55; ++k) s.Sprite(Numbered("fish_appear_tip_%d", k));
  s.Animation("chair_tip", 4);
  s.Sprite("message_bg");
  for (const char* l : {"lottery_dish", "lottery_arrow", "lottery_mask", "lottery_part0", "lottery_part1",
                        "lottery_part2", "lottery_part3"})
    s.Sprite(l);
  s.Animation("lottery_btn_draw", 4);
  // The help window's background as wide as the sheet, so its close button lies on the screen.
  s.Sprite("bg_help", "panel", 768);
  for (const char* h : {"help_operation", "help_game", "help_fish", "tip_close"}) s.Sprite(h);
  for (int i = 0; i <= 13; ++i) s.Sprite(Numbered("fish_off_season_%d", i));
  for (const char* st : {"spr_bubble", "spr_gold", "spr_spot_green", "spr_coin", "spr_spot_green1", "spr_stone",
                         "spr_snow", "spr_ice", "spr_spot_blue", "spr_ding", "spr_axe"})
    s.Sprite(st);
  for (int i = 1; i <= 6; ++i) s.Stream(Numbered("bgm_normal%d", i));
  s.Stream("bgm_scene1");
  s.Stream("bgm_scene2");
  for (const char* e :
       {"effect_cannon_switch", "effect_casting",  "effect_catch",   "effect_fire",      "effect_ion_casting",
        "effect_ion_catch",     "effect_ion_fire", "effect_ion_get", "effect_coin",      "effect_superarm",
        "effect_bingo",         "effect_wave",     "effect_cyclone", "effect_wukong",    "effect_zephrin_spin",
        "effect_ws_spin",       "effect_wk_spin",  "effect_wkcc1",   "effect_fireworks", "effect_fish20"})
    s.Sound(e);
  for (int i = 1; i <= 7; ++i) s.Sound(Numbered("effect_maid%d", i));
  for (const char* e : {"effect_fish10_1", "effect_fish10_2", "effect_fish11_1", "effect_fish11_2", "effect_fish12_1",
                        "effect_fish12_2", "effect_fish13_1", "effect_fish13_2", "effect_fish14_1", "effect_fish14_2",
                        "effect_fish15_1", "effect_fish15_2", "effect_fish16_1", "effect_fish16_2", "effect_fish17_1",
                        "effect_fish17_2", "effect_fish17_3", "effect_fish21_1", "effect_fish21_2", "effect_fish49_1",
                        "effect_fish49_2", "effect_fish50_1", "effect_fish50_2"})
    s.Sound(e);
  WeaponNames(s);
  return s.text;
}

// Path n: across the screen from left to right at its own height.
std::string PathFile(int n, int points) {
  std::string text;
  const float y = 100.0f + static_cast<float>((n * 37) % 700);
  for (int i = 0; i < points; ++i) {
    char token[64];
    std::snprintf(token, sizeof(token), "(%.2f,%.2f,%.4f)\n", -50.0f + 1700.0f * static_cast<float>(i) / (points - 1),
                  y, 0.0f);
    text += token;
  }
  return text;
}

bool WritePathPack(DataFolder& f, FishOneVariant variant) {
  CZipPackWriter zip;
  if (!f.Write("ferrow\\path.dat", "") || !zip.Create(f.DiskPath("ferrow\\path.dat"))) return false;
  const int count = variant == FishOneVariant::Paths207 ? 207 : 208;
  const std::string password = PathPackPassword();
  for (int n = 0; n < count; ++n) {
    int points = 100 + (n * 53) % 901;
    if (variant == FishOneVariant::Path99Points && n == 5) points = 99;
    if (!zip.Add("path\\small\\" + std::to_string(n) + ".dat", PathFile(n, points), password)) return false;
  }
  return zip.Close();
}

// The particle kit's effects the shell and the scene look up by name.
bool WriteParticles(DataFolder& f) {
  std::vector<ParticleEffectEntry> effects;
  const char* names[] = {"Cursor14", "WebRing", "Volumetric Ring"};
  const char* files[] = {"cursor14", "webring", "volumetric_ring"};
  for (int i = 0; i < 3; ++i) {
    std::string psi = std::string("ferrow\\particles\\") + files[i] + ".psi";
    if (!f.Write(psi, EmitterFile(Spray(40 + 20 * i, -1.0f, 60.0f + 40.0f * i, 0xFFE080, 0x2080FF)))) return false;
    effects.push_back({names[i], f.EngineName(psi), f.EngineName("ferrow\\particles\\spark.png"), 0, 0, 16, 16});
  }
  // The effects of the fish, the catches and the cannons share one placeholder.
  const std::string fishPsi = "ferrow\\particles\\fish_effect.psi";
  if (!f.Write(fishPsi, EmitterFile(Spray(30, -1.0f, 80.0f, 0xFFD040, 0x40A0FF)))) return false;
  for (const char* name : {"Plumelets", "Circle of Flame", "wkbg", "Small Fishes", "Whirlpool", "Explosion2",
                           "Green Loose", "Star4", "定海", "海啸来袭爆炸", "Round Dance", "一网打尽爆炸",
                           "Electric Sphere", "wukong", "Sand", "蒙面鱼王", "Fireworks3", "Fireworks11", "Fire5"})
    effects.push_back({name, f.EngineName(fishPsi), f.EngineName("ferrow\\particles\\spark.png"), 0, 0, 16, 16});
  return f.Write("ferrow\\particles\\spark.png", Png(16, 16, 0xFFFFFFFFu, 0xFFFFFFFFu)) &&
         f.Write("ferrow\\particles\\ferrow.effects", ParticleManifest::Write(effects));
}

// The stunt effects' descriptions; the freeze mark and its light run until stopped.
bool WriteStunts(DataFolder& f) {
  const char* files[] = {"bubble", "gold",      "spot_green", "coin", "spot_green1", "stone",
                         "snow",   "ice",       "spot_blue",  "ding", "axe"};
  for (const char* name : files) {
    const bool endless = std::string(name) == "ding" || std::string(name) == "spot_blue";
    std::string psi = std::string("ferrow\\images\\stunt\\") + name + ".psi";
    if (!f.Write(psi, EmitterFile(Spray(30, endless ? -1.0f : 0.5f, 200.0f, 0xFFE080, 0x2080FF)))) return false;
  }
  return true;
}

class FishOne final : public DataGenerator {
 public:
  const char* Name() const override { return "fishone"; }
  const char* Description() const override { return "fish game one (Ferrow)"; }
  bool Generate(DataFolder& f) const override { return GenerateFishOne(f, FishOneVariant::Complete); }
};

DATAKIT_GENERATOR(FishOne);

}  // namespace

bool GenerateFishOne(DataFolder& f, FishOneVariant variant) {
  return f.Write("ferrow\\images\\sheet.png", ShapeStrip(64, kSheetCells)) &&
         f.Write("ferrow\\images\\panel.png", Png(768, 64, 0xFFFFFFFFu, 0xFF2060C0u, 12)) &&
         f.Write("ferrow\\images\\water.png", Png(64, 64, 0x18FFFFFFu, 0x00FFFFFFu, 4)) &&
         f.Write("ferrow\\images\\floor.png", Png(400, 225, 0xFF103050u, 0xFF184070u, 8)) &&
         f.Write("ferrow\\images\\logo.jpg", Png(400, 225, 0xFF000000u, 0xFF204080u, 4)) &&
         f.Write("ferrow\\images\\loading_bar.png", Png(11, 8, 0xFF30C030u, 0xFF30C030u)) &&
         f.Write("ferrow\\images\\gui\\bg.png", Png(120, 240, 0xC0203040u, 0xC0304860u, 8)) &&
         f.Write("ferrow\\images\\gui\\slider.png", Png(20, 170, 0xFF404040u, 0xFF505050u)) &&
         f.Write("ferrow\\images\\gui\\pitch.png", Png(20, 170, 0xFF30C030u, 0xFF30C030u)) &&
         f.Write("ferrow\\images\\gui\\thumb.png", Png(30, 20, 0xFFFFFFFFu, 0xFFE0E0E0u)) &&
         f.Write("ferrow\\images\\gui\\check.png", Png(60, 20, 0xFF808080u, 0xFF20E020u, 2)) &&
         f.Write("ferrow\\sounds\\tone.wav", Tone(SoundFormat::Wav, 0.1f, 660.0f)) &&
         f.Write("ferrow\\sounds\\music.ogg", Tone(SoundFormat::Ogg, 1.0f, 330.0f)) &&
         f.Write("ferrow\\Config.ini",
                 "[Volume]\r\nEffectVolume=100\r\nStreamVolume=100\r\nEffectOn=1\r\nSoundOn=1\r\n") &&
         f.Write("ferrow\\content.txt", ContentScript(f, variant)) && WriteParticles(f) && WriteStunts(f) &&
         WritePathPack(f, variant);
}
