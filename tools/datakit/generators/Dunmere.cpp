// Fish game two's data, written under "dunmere"; the game reaches it as "Dunmere".
#include <string>
#include <vector>

#include "DataGenerator.h"
#include "DunmereData.h"
#include "FishDataKit.h"
#include "ParticleManifest.h"
#include "Placeholders.h"
#include "ZipPackWriter.h"

namespace {

using namespace placeholder;
using fishdata::Numbered;
using fishdata::Script;

constexpr int kBossGroup = 19024;

// The fish, their dishes and frames, the boss deaths.
void FishNames(Script& s) {
  for (int k = 1; k <= 44; ++k) {
    s.Animation(Numbered("fish%d", k), 4);
    s.Animation(Numbered("fish%d_die", k), 4);
  }
  for (const char* a : {"dish", "dish_die", "halo", "halo_die", "dish1", "dish1_die", "dish2", "dish2_die", "fish24_"})
    s.Animation(a, 4);
  for (int i = 1; i <= 35; ++i) s.Sprite(Numbered("fish_cs_%d", i));
  for (int i = 1; i <= 40; ++i) s.Sprite(Numbered("fish_sx_%d", i));
  for (const char* boss : {"bomb_die_golden76", "shouxing_die_blue58"})
    s.text += std::string("Animation ") + boss +
              " { texture = sheet rect = 0, 0, 64, 64 frames = 4 fps = 10 mode = FORWARD hotspot = 32, 32 resgroup = " +
              std::to_string(kBossGroup) + " }\n";
  for (int k = 1; k <= 44; ++k) s.Sprite(Numbered("fish_appear_tip_%d", k));
  for (int i = 0; i <= 13; ++i) s.Sprite(Numbered("fish_off_season_%d", i));
}

// The eight seats' cannons, bullets, nets, bingo plates, coins, chips and locks.
void WeaponNames(Script& s) {
  for (const char* a : {"ion_multi", "ani_baoji", "bingo", "bingo1", "coin2", "jetton_1"}) s.Animation(a, 4);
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
  for (int i = 0; i <= 7; ++i) s.Sprite(Numbered("score_box%d", i));
  for (int i = 1; i <= 8; ++i) s.Sprite(Numbered("lock_flag_%d", i));
  for (const char* n : {"card_ion", "card_ion1", "jetton_bgc1", "jetton_bgc2", "lock_bg", "lock_line",
                        "spr_ice_frame0", "spr_ice_frame1"})
    s.Sprite(n);
  // The chip strip: 62 rows of one chip each.
  s.text += "Sprite jetton { texture = sheet rect = 0, 0, 32, 62 hotspot = 16, 62 }\n";
}

// The game manager's own, the title bar, the match panel, the help window, the scene.
void ScreenNames(Script& s) {
  s.text += "Texture floor { filename = " + s.Quoted("dunmere\\images\\floor.png") + " }\n";
  for (int i = 1; i <= 3; ++i)
    s.text += "Sprite " + Numbered("scene_bg%d", i) + " { texture = floor rect = 0, 0, 400, 225 }\n";
  s.Animation("scene_wave", 4);
  s.Sprite("scene_water");
  for (int i = 1; i <= 16; ++i)
    s.text += "Texture " + Numbered("scene_water%d", i) + " { filename = " + s.Quoted("dunmere\\images\\water.png") +
              " }\n";
  s.Animation("userscore_num", 12);
  s.Sprite("frame");
  s.Animation("cursor", 4);
  s.Sprite("tip_cursor");
  s.Sprite("tip_leave");
  s.Sprite("stamp");
  s.Animation("cutdown_num", 12);
  for (const char* b : {"btn_all_in", "btn_cancel_auto", "btn_auto_fire"}) s.Animation(b, 4);
  s.Animation("ani_levels", 5);
  for (const char* l : {"level_frame", "level_arrow", "level_tip", "level_prompt"}) s.Sprite(l);
  s.Animation("lightning_ani", 4);
  for (const char* m : {"match_bg_rank", "match_bg_time_left", "match_end_left_time", "match_left_time", "match_start",
                        "match_start_left_time", "match_bg_awards"})
    s.Sprite(m);
  s.Animation("match_num_rank", 12);
  s.Animation("match_num_time", 12);
  for (const char* b : {"match_btn_close", "match_btn_sign_up", "btn_min", "btn_help", "btn_setting", "btn_close",
                        "btn_close_help", "tab_operation", "tab_game", "tab_fish"})
    s.Animation(b, 4);
  s.Animation("chair_tip", 4);
  s.Sprite("message_bg");
  // The help window's background as wide as the sheet, so its close button lies on the screen.
  s.Sprite("bg_help", "sheet", 768);
  for (const char* h : {"help_operation", "help_game", "help_fish", "tip_close"}) s.Sprite(h);
  for (const char* st : {"spr_bubble", "spr_gold", "spr_spot_green", "spr_coin", "spr_spot_green1", "spr_stone",
                         "spr_snow", "spr_ice", "spr_spot_blue", "spr_ding", "spr_axe"})
    s.Sprite(st);
}

void SoundNames(Script& s) {
  for (int i = 1; i <= 4; ++i) s.Stream(Numbered("bgm_normal%d", i));
  s.Stream("bgm_scene1");
  s.Stream("bgm_scene2");
  for (const char* e : {"effect_cannon_switch", "effect_casting", "effect_catch", "effect_fire", "effect_superarm",
                        "effect_bingo", "effect_wave", "effect_ion_casting", "effect_ion_catch", "effect_ion_fire",
                        "effect_ion_get", "effect_coin", "effect_fireworks", "effect_fish20"})
    s.Sound(e);
  for (const char* e : {"effect_fish10_1", "effect_fish10_2", "effect_fish11_1", "effect_fish11_2", "effect_fish12_1",
                        "effect_fish12_2", "effect_fish13_1", "effect_fish13_2", "effect_fish14_1", "effect_fish14_2",
                        "effect_fish15_1", "effect_fish15_2", "effect_fish16_1", "effect_fish16_2", "effect_fish17_1",
                        "effect_fish17_2", "effect_fish17_3", "effect_fish21_1", "effect_fish21_2", "effect_fish49_1",
                        "effect_fish49_2", "effect_fish50_1", "effect_fish50_2"})
    s.Sound(e);
}

std::string ContentScript(const DataFolder& f, DunmereVariant variant) {
  Script s{f, "dunmere", "; fish game two: every resource the game declares\n"};
  s.text += "Texture sheet { filename = " + s.Quoted("dunmere\\images\\sheet.png") + " }\n";
  ScreenNames(s);
  FishNames(s);
  WeaponNames(s);
  SoundNames(s);
  if (variant == DunmereVariant::MissingBackground) {
    const std::string line = "Sprite scene_bg3 { texture = floor rect = 0, 0, 400, 225 }\n";
    s.text.erase(s.text.find(line), line.size());
  }
  return s.text;
}

bool WritePathPack(DataFolder& f, DunmereVariant variant) {
  if (variant == DunmereVariant::Path1001Points) {
    CZipPackWriter zip;
    if (!f.Write("dunmere\\path.dat", "") || !zip.Create(f.DiskPath("dunmere\\path.dat"))) return false;
    for (int n = 0; n < 208; ++n)
      if (!zip.Add("path\\small\\" + std::to_string(n) + ".dat", fishdata::PathFile(n, n == 9 ? 1001 : 100),
                   PathPackPassword()))
        return false;
    return zip.Close();
  }
  return fishdata::WritePathPack(f, "dunmere", variant == DunmereVariant::Paths207 ? 207 : 208);
}

// The particle kit's effects the game looks up by name.
bool WriteParticles(DataFolder& f) {
  std::vector<ParticleEffectEntry> effects;
  const char* names[] = {"Cursor14", "WebRing", "Volumetric Ring"};
  const char* files[] = {"cursor14", "webring", "volumetric_ring"};
  for (int i = 0; i < 3; ++i) {
    std::string psi = std::string("dunmere\\particles\\") + files[i] + ".psi";
    if (!f.Write(psi, EmitterFile(Spray(40 + 20 * i, -1.0f, 60.0f + 40.0f * i, 0xFFE080, 0x2080FF)))) return false;
    effects.push_back({names[i], f.EngineName(psi), f.EngineName("dunmere\\particles\\spark.png"), 0, 0, 16, 16});
  }
  const std::string fishPsi = "dunmere\\particles\\fish_effect.psi";
  if (!f.Write(fishPsi, EmitterFile(Spray(30, -1.0f, 80.0f, 0xFFD040, 0x40A0FF)))) return false;
  for (const char* name : {"Small Fishes", "Star4", "Fire5", "Electric Sphere", "定海", "海啸来袭爆炸", "一网打尽爆炸",
                           "鱼雷爆炸", "Whirlpool", "Explosion2", "Green Loose", "Round Dance"})
    effects.push_back({name, f.EngineName(fishPsi), f.EngineName("dunmere\\particles\\spark.png"), 0, 0, 16, 16});
  return f.Write("dunmere\\particles\\spark.png", Png(16, 16, 0xFFFFFFFFu, 0xFFFFFFFFu)) &&
         f.Write("dunmere\\particles\\dunmere.effects", ParticleManifest::Write(effects));
}

class Dunmere final : public DataGenerator {
 public:
  const char* Name() const override { return "dunmere"; }
  const char* Description() const override { return "fish game two (Dunmere)"; }
  bool Generate(DataFolder& f) const override { return GenerateDunmere(f, DunmereVariant::Complete); }
};

DATAKIT_GENERATOR(Dunmere);

}  // namespace

bool GenerateDunmere(DataFolder& f, DunmereVariant variant) {
  return f.Write("dunmere\\images\\sheet.png", Png(768, 64, 0xFFFFFFFFu, 0xFF20A060u, 12)) &&
         f.Write("dunmere\\images\\floor.png", Png(400, 225, 0xFF102848u, 0xFF183868u, 8)) &&
         f.Write("dunmere\\images\\water.png", Png(64, 64, 0x20FFFFFFu, 0x10FFFFFFu, 4)) &&
         f.Write("dunmere\\images\\logo.png", Png(400, 225, 0xFF000000u, 0xFF602040u, 4)) &&
         f.Write("dunmere\\images\\loading_bar.png", Png(11, 8, 0xFFE0A020u, 0xFFE0A020u)) &&
         f.Write("dunmere\\images\\gui\\bg.png", Png(120, 240, 0xC0203040u, 0xC0304860u, 8)) &&
         f.Write("dunmere\\images\\gui\\slider.png", Png(20, 170, 0xFF404040u, 0xFF505050u)) &&
         f.Write("dunmere\\images\\gui\\pitch.png", Png(20, 170, 0xFF30C030u, 0xFF30C030u)) &&
         f.Write("dunmere\\images\\gui\\thumb.png", Png(30, 20, 0xFFFFFFFFu, 0xFFE0E0E0u)) &&
         f.Write("dunmere\\images\\gui\\check.png", Png(60, 20, 0xFF808080u, 0xFF20E020u, 2)) &&
         f.Write("dunmere\\sounds\\tone.wav", Tone(SoundFormat::Wav, 0.1f, 660.0f)) &&
         f.Write("dunmere\\sounds\\music.ogg", Tone(SoundFormat::Ogg, 1.0f, 330.0f)) &&
         f.Write("dunmere\\Config.ini",
                 "[Volume]\r\nEffectVolume=100\r\nStreamVolume=100\r\nEffectOn=1\r\nSoundOn=1\r\n") &&
         f.Write("dunmere\\content.txt", ContentScript(f, variant)) && WriteParticles(f) &&
         fishdata::WriteStunts(f, "dunmere") && WritePathPack(f, variant);
}
