// Fish game one's data, written under "ferrow": on disk the folder cannot share its name
// with the program beside it; the game reaches it as "Ferrow" without regard to case.
#include <cstdio>
#include <string>
#include <vector>

#include "DataGenerator.h"
#include "FishDataKit.h"
#include "FishOneData.h"
#include "Placeholders.h"

namespace {

using namespace placeholder;
using fishdata::Numbered;
using fishdata::Script;

// The fish, bullets, cannons and score shows.
void WeaponNames(Script& s) {
  // Kinds 21, 49 and 53 are left out because they are declared further down as numbered single
  // sprites. Kind 55 has both forms: this animation and the sprites "fish55_1" to "fish55_19".
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 45, 46, 47, 48, 50,
                52, 55}) {
    s.Animation(Numbered("fish%d", k), 4);
    s.Animation(Numbered("fish%d_die", k), 4);
  }
  // "fish24_" is a name separate from "fish24" in the list above, though FishLook reads kind 24
  // from both.
  for (const char* a : {"dish", "dish_die", "halo", "halo_die", "dish1", "dish2", "dish2_die", "fish24_"})
    s.Animation(a, 4);
  // Six seats give the boxes "score_box0" to "score_box5" but the flags "lock_flag_1" to
  // "lock_flag_6".
  fishdata::SeatWeaponNames(s, 6);
  for (int i = 1; i <= 25; ++i) {
    s.Sprite(Numbered("fish21_%d", i));
    s.Sprite(Numbered("fish49_%d", i));
  }
  // The "_d_" in a name is what makes FishLook draw the fish dying. "fish53_%d" is a living set
  // that shares this loop because it also has 16 pictures.
  for (int i = 1; i <= 16; ++i) {
    s.Sprite(Numbered("fish21_d_%d", i));
    s.Sprite(Numbered("fish49_d_%d", i));
    s.Sprite(Numbered("fish53_%d", i));
  }
  // One picture fewer than the living set, so this loop cannot be merged with the one above.
  for (int i = 1; i <= 15; ++i) s.Sprite(Numbered("fish53_d_%d", i));
  for (int i = 1; i <= 19; ++i) s.Sprite(Numbered("fish55_%d", i));
}

// Collects the script text and the pictures it refers to without writing anything; WriteGameData
// writes both later. The returned Script holds a reference to the folder, so the folder must
// outlive it.
Script ContentScript(const DataFolder& f, FishOneVariant variant) {
  Script s{f, "ferrow", "; fish game one: every resource the game declares\n", {}};
  // These three textures are declared by hand because WriteImages writes their files; they are not
  // among the script's own pictures.
  s.text += "Texture sheet { filename = " + s.Quoted("ferrow\\images\\sheet.png") + " }\n";
  s.text += "Texture panel { filename = " + s.Quoted("ferrow\\images\\panel.png") + " }\n";
  s.text += "Texture floor { filename = " + s.Quoted("ferrow\\images\\floor.png") + " }\n";
  // The six backgrounds share one picture, and the rectangle matches the 400 by 225 canvas
  // WriteImages uses for the floor.
  for (int i = 1; i <= 6; ++i)
    s.text += "Sprite " + Numbered("scene_bg%d", i) + " { texture = floor rect = 0, 0, 400, 225 }\n";
  s.Animation("scene_wave", 4);
  s.Sprite("scene_water");
  // Sixteen separate texture names point at the same water.png, so each name resolves without
  // sixteen files.
  for (int i = 1; i <= 16; ++i)
    s.text +=
        "Texture " + Numbered("scene_water%d", i) + " { filename = " + s.Quoted("ferrow\\images\\water.png") + " }\n";
  // The game manager's own; digit strips have twelve cells, buttons four frames.
  s.Animation("userscore_num", 12);
  // Leaving out this call drops both the declaration and its picture, and the rest of the script
  // stays the same as in the complete set.
  if (variant != FishOneVariant::MissingResource) s.Sprite("frame");
  s.Animation("cursor", 4);
  s.Sprite("tip_cursor");
  s.Sprite("tip_leave");
  s.Animation("cutdown_num", 12);
  for (const char* b : {"btn_all_in", "btn_cancel_auto", "btn_auto_fire"}) s.Animation(b, 4);
  // FishLook numbers the cells from one, so the five frames read Lv1 to Lv5.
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
  // This range starts at 0 and includes 13, which makes fourteen sprites.
  for (int i = 0; i <= 13; ++i) s.Sprite(Numbered("fish_off_season_%d", i));
  // Without "spr_" these are the same eleven names WriteStunts gives its .psi files, so a stunt
  // added in one place needs its partner in the other.
  for (const char* st : {"spr_bubble", "spr_gold", "spr_spot_green", "spr_coin", "spr_spot_green1", "spr_stone",
                         "spr_snow", "spr_ice", "spr_spot_blue", "spr_ding", "spr_axe"})
    s.Sprite(st);
  // The stream names share one music.ogg, and the sound names below share one tone.wav.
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
  return s;
}

// Paths are numbered from 0, so a count of 207 leaves out path 206 + 1 = 207, the last. Path 5
// would normally have 100 + 265 = 365 points; the short variant gives it 99, one below the least
// the formula can yield.
bool WritePathPack(DataFolder& f, FishOneVariant variant) {
  return fishdata::WritePathPack(f, "ferrow", variant == FishOneVariant::Paths207 ? 207 : 208,
                                 variant == FishOneVariant::Path99Points ? 5 : -1);
}

class FishOne final : public DataGenerator {
 public:
  const char* Name() const override { return "fishone"; }
  const char* Description() const override { return "fish game one (Ferrow)"; }
  // The registered generator makes only the complete set; a broken one is had by calling
  // GenerateFishOne with its variant.
  bool Generate(DataFolder& f) const override { return GenerateFishOne(f, FishOneVariant::Complete); }
};

DATAKIT_GENERATOR(FishOne);

}  // namespace

// The path pack is written last, and only when the rest of the data succeeded. A false result can
// therefore leave a partly written folder.
bool GenerateFishOne(DataFolder& f, FishOneVariant variant) {
  // The colours are matched by position to ImageColours: panel, dark and light floor, the two
  // water colours, logo and bar. Swapping two of them still compiles but paints the wrong picture.
  return fishdata::WriteGameData(f, "ferrow",
                                 {"logo.jpg", 0xFF2060C0u, 0xFF103050u, 0xFF184070u, 0x18FFFFFFu, 0x00FFFFFFu,
                                  0xFF204080u, 0xFF30C030u, "Ferrow"},
                                 ContentScript(f, variant),
                                 {"Plumelets", "Circle of Flame", "wkbg", "Small Fishes", "Whirlpool", "Explosion2",
                                  "Green Loose", "Star4", "定海", "海啸来袭爆炸", "Round Dance", "一网打尽爆炸",
                                  "Electric Sphere", "wukong", "Sand", "蒙面鱼王", "Fireworks3", "Fireworks11",
                                  "Fire5"}) &&
         WritePathPack(f, variant);
}
