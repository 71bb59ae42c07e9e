// Fish game two's data, written under "dunmere"; the game reaches it as "Dunmere".
#include <string>
#include <vector>

#include "DataGenerator.h"
#include "DunmereData.h"
#include "FishDataKit.h"
#include "Placeholders.h"
#include "ZipPackWriter.h"

namespace {

using namespace placeholder;
using fishdata::Numbered;
using fishdata::Script;

// The resource group FishNames writes into the two boss death animations.
constexpr int kBossGroup = 19024;

// The fish, their dishes and frames, the boss deaths.
void FishNames(Script& s) {
  // A caught fish is gone once its dying picture has played.
  for (int k = 1; k <= 44; ++k) {
    // The living picture takes the default for the last argument and the dying one passes false,
    // so that it ends.
    s.Animation(Numbered("fish%d", k), 4);
    s.Animation(Numbered("fish%d_die", k), 4, false);
  }
  for (const char* a : {"dish", "halo", "halo_die", "dish1", "fish24_"}) s.Animation(a, 4);
  for (const char* a : {"dish_die", "dish1_die", "dish2_die"}) s.Animation(a, 4, false);
  s.Animation("dish2", 4);
  for (int i = 1; i <= 35; ++i) s.Sprite(Numbered("fish_cs_%d", i));
  for (int i = 1; i <= 40; ++i) s.Sprite(Numbered("fish_sx_%d", i));
  // These two are spelled out as script text because they carry a resgroup. The hotspot 32, 32 is
  // the middle of the 64 x 64 frame.
  for (const char* boss : {"bomb_die_golden76", "shouxing_die_blue58"})
    s.text += std::string("Animation ") + boss +
              " { texture = sheet rect = 0, 0, 64, 64 frames = 4 fps = 10 mode = FORWARD,NOLOOP hotspot = 32, 32 resgroup = " +
              std::to_string(kBossGroup) + " }\n";
  for (int k = 1; k <= 44; ++k) s.Sprite(Numbered("fish_appear_tip_%d", k));
  // This series counts from 0 and has 14 names, while the numbered series above start at 1.
  for (int i = 0; i <= 13; ++i) s.Sprite(Numbered("fish_off_season_%d", i));
}

// The game manager's own, the title bar, the match panel, the help window, the scene.
void ScreenNames(Script& s) {
  // The scene_bg sprites below all cut the same 400 x 225 piece out of this one texture.
  s.text += "Texture floor { filename = " + s.Quoted("dunmere\\images\\floor.png") + " }\n";
  // ContentScript searches for the scene_bg3 line character by character when it leaves that
  // background out, so a change to this text has to be made there too.
  for (int i = 1; i <= 3; ++i)
    s.text += "Sprite " + Numbered("scene_bg%d", i) + " { texture = floor rect = 0, 0, 400, 225 }\n";
  s.Animation("scene_wave", 4);
  s.Sprite("scene_water");
  // Sixteen texture names share the one picture file; only the names differ.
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
  s.Sprite("bg_help", "panel", 768);
  for (const char* h : {"help_operation", "help_game", "help_fish", "tip_close"}) s.Sprite(h);
  for (const char* st : {"spr_bubble", "spr_gold", "spr_spot_green", "spr_coin", "spr_spot_green1", "spr_stone",
                         "spr_snow", "spr_ice", "spr_spot_blue", "spr_ding", "spr_axe"})
    s.Sprite(st);
}

// Music is declared through Stream and effects through Sound, so a name has to stay in the list of
// its kind.
void SoundNames(Script& s) {
  for (int i = 1; i <= 4; ++i) s.Stream(Numbered("bgm_normal%d", i));
  s.Stream("bgm_scene1");
  s.Stream("bgm_scene2");
  for (const char* e : {"effect_cannon_switch", "effect_casting", "effect_catch", "effect_fire", "effect_superarm",
                        "effect_bingo", "effect_wave", "effect_ion_casting", "effect_ion_catch", "effect_ion_fire",
                        "effect_ion_get", "effect_coin", "effect_fireworks", "effect_fish20"})
    s.Sound(e);
  // Listed in full because the numbers have gaps and fish 17 has three sounds where the others
  // have two.
  for (const char* e : {"effect_fish10_1", "effect_fish10_2", "effect_fish11_1", "effect_fish11_2", "effect_fish12_1",
                        "effect_fish12_2", "effect_fish13_1", "effect_fish13_2", "effect_fish14_1", "effect_fish14_2",
                        "effect_fish15_1", "effect_fish15_2", "effect_fish16_1", "effect_fish16_2", "effect_fish17_1",
                        "effect_fish17_2", "effect_fish17_3", "effect_fish21_1", "effect_fish21_2", "effect_fish49_1",
                        "effect_fish49_2", "effect_fish50_1", "effect_fish50_2"})
    s.Sound(e);
}

Script ContentScript(const DataFolder& f, DunmereVariant variant) {
  Script s{f, "dunmere", "; fish game two: every resource the game declares\n", {}};
  // sheet and panel are the textures that later entries name: the boss deaths use sheet, the help
  // background uses panel.
  s.text += "Texture sheet { filename = " + s.Quoted("dunmere\\images\\sheet.png") + " }\n";
  s.text += "Texture panel { filename = " + s.Quoted("dunmere\\images\\panel.png") + " }\n";
  ScreenNames(s);
  FishNames(s);
  fishdata::SeatWeaponNames(s, 8);
  SoundNames(s);
  // The variants that lack a name are made by cutting it from the finished text, so this has to
  // come after all the calls that add names.
  if (variant == DunmereVariant::MissingFishDeath) {
    // The word in front and the space behind make the search match this whole name and no longer
    // one.
    const std::string name = "Animation fish23_die ";
    const std::size_t at = s.text.find(name);
    // Erases from the name to the end of the line that holds the closing brace. With the name at
    // 1000 and the newline at 1091, 1091 + 1 - 1000 = 92 characters go. The name must be present,
    // since erase throws when given the npos of a failed search.
    s.text.erase(at, s.text.find('\n', s.text.find('}', at)) + 1 - at);
  }
  if (variant == DunmereVariant::MissingBackground) {
    const std::string line = "Sprite scene_bg3 { texture = floor rect = 0, 0, 400, 225 }\n";
    // Takes the line out together with its newline, so the entries around it stay as they are. As
    // above, the line has to be found.
    s.text.erase(s.text.find(line), line.size());
  }
  return s;
}

bool WritePathPack(DataFolder& f, DunmereVariant variant) {
  // This variant builds its pack here, entry by entry, because one path differs from the rest; the
  // others leave the work to fishdata and differ only in the count.
  if (variant == DunmereVariant::Path1001Points) {
    CZipPackWriter zip;
    // The empty write makes the dunmere folder, which the zip writer is not asked to do, and puts
    // path.dat into the folder's list of files. The zip is then created at the same path.
    if (!f.Write("dunmere\\path.dat", "") || !zip.Create(f.DiskPath("dunmere\\path.dat"))) return false;
    // Entries run from 0.dat to 207.dat, the full count of 208. Number 9 gets 1001 points and each
    // of the others 100.
    for (int n = 0; n < 208; ++n)
      if (!zip.Add("path\\small\\" + std::to_string(n) + ".dat", fishdata::PathFile(n, n == 9 ? 1001 : 100),
                   PathPackPassword()))
        return false;
    return zip.Close();
  }
  // Paths207 asks for one path fewer than the complete set.
  return fishdata::WritePathPack(f, "dunmere", variant == DunmereVariant::Paths207 ? 207 : 208);
}

class Dunmere final : public DataGenerator {
 public:
  const char* Name() const override { return "dunmere"; }
  const char* Description() const override { return "fish game two (Dunmere)"; }
  // A run by name gives the complete data; the other variants are reached only by calling
  // GenerateDunmere directly.
  bool Generate(DataFolder& f) const override { return GenerateDunmere(f, DunmereVariant::Complete); }
};

// Defines a static object whose constructor registers the generator at program start, so no
// central list has to name it.
DATAKIT_GENERATOR(Dunmere);

}  // namespace

bool GenerateDunmere(DataFolder& f, DunmereVariant variant) {
  // The game data is written first, and the && skips the path pack if that fails. A variant
  // changes either the script text or the path pack, so both calls are given it.
  return fishdata::WriteGameData(f, "dunmere",
                                 {"logo.png", 0xFF20A060u, 0xFF102848u, 0xFF183868u, 0x20FFFFFFu, 0x10FFFFFFu,
                                  0xFF602040u, 0xFFE0A020u, "Dunmere"},
                                 ContentScript(f, variant),
                                 {"Small Fishes", "Star4", "Fire5", "Electric Sphere", "定海", "海啸来袭爆炸",
                                  "一网打尽爆炸", "鱼雷爆炸", "Whirlpool", "Explosion2", "Green Loose", "Round Dance",
                                  "Fireworks3", "Fireworks11"}) &&
         WritePathPack(f, variant);
}
