// What the fish games' data generators share: a resource script of placeholder
// sprites, animations, sounds and streams cut from one sheet, the encrypted path pack of
// 208 paths, and the stunt effects' descriptions. The game's folder is lower case on
// disk (the program beside it has the name); the games reach it without regard to case.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Art.h"
#include "Canvas.h"
#include "DataFolder.h"
#include "FishLooks.h"
#include "FishSettings.h"
#include "ParticleManifest.h"
#include "Placeholders.h"
#include "ZipPackWriter.h"

namespace fishdata {

// Cells of 64 pixels on the sheet the bosses' deaths are cut from.
inline constexpr int kSheetCells = 12;

// The resource script: each sprite and animation over a picture of its own (drawn as
// what its name stands for), kept here until the game's data is written.
struct Script {
  const DataFolder& f;
  std::string folder;  // "ferrow", "dunmere"
  std::string text;
  std::vector<std::pair<std::string, std::string>> pictures;  // relative path, PNG bytes
  std::string Quoted(const std::string& rel) const { return f.QuotedName(rel); }
  // Declares the texture of one name's own picture of `frames` cells.
  std::string OwnTexture(const std::string& name, int frames) {
    const std::string rel = folder + "\\images\\art\\" + name + ".png";
    pictures.emplace_back(rel, FishLook(name, frames));
    text += "Texture art_" + name + " { filename = " + Quoted(rel) + " }\n";
    return "art_" + name;
  }
  void Sprite(const std::string& name, const char* texture = "sheet", int width = 64) {
    const std::string source = width == 64 && std::string(texture) == "sheet" ? OwnTexture(name, 1) : texture;
    text += "Sprite " + name + " { texture = " + source + " rect = 0, 0, " + std::to_string(width) +
            ", 64 hotspot = 32, 32 }\n";
  }
  // `loop` false: played once and then stopped (a dying picture).
  void Animation(const std::string& name, int frames, bool loop = true) {
    text += "Animation " + name + " { texture = " + OwnTexture(name, frames) + " rect = 0, 0, 64, 64 frames = " +
            std::to_string(frames) + " fps = 10 mode = FORWARD, " + (loop ? "LOOP" : "NOLOOP") +
            " hotspot = 32, 32 }\n";
  }
  void Sound(const std::string& name) {
    text += "Sound " + name + " { filename = " + Quoted(folder + "\\sounds\\tone.wav") + " }\n";
  }
  void Stream(const std::string& name) {
    text += "Stream " + name + " { filename = " + Quoted(folder + "\\sounds\\music.ogg") + " }\n";
  }
};

inline std::string Numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof(name), pattern, n);
  return name;
}

// The seats' cannons, bullets, nets, bingo plates, coins, chip stacks and lock flags.
inline void SeatWeaponNames(Script& s, int seats) {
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
  for (int i = 0; i < seats; ++i) s.Sprite(Numbered("score_box%d", i));
  for (int i = 1; i <= seats; ++i) s.Sprite(Numbered("lock_flag_%d", i));
  for (const char* n : {"card_ion", "card_ion1", "jetton_bgc1", "jetton_bgc2", "lock_bg", "lock_line",
                        "spr_ice_frame0", "spr_ice_frame1"})
    s.Sprite(n);
  // The chip strip: 62 rows of one chip each.
  s.text += "Sprite jetton { texture = " + s.OwnTexture("jetton", 1) + " rect = 0, 0, 32, 62 hotspot = 16, 62 }\n";
}

// The particle kit's effects the game looks up by name: the shell's three, and the
// named effects of the fish, catches and cannons over one placeholder.
inline bool WriteParticles(DataFolder& f, const std::string& folder, std::initializer_list<const char*> named) {
  using namespace placeholder;
  std::vector<ParticleEffectEntry> effects;
  const std::string dir = folder + "\\particles\\";
  const std::string spark = f.EngineName(dir + "spark.png");
  const char* names[] = {"Cursor14", "WebRing", "Volumetric Ring"};
  const char* files[] = {"cursor14", "webring", "volumetric_ring"};
  for (int i = 0; i < 3; ++i) {
    const std::string psi = dir + files[i] + ".psi";
    if (!f.Write(psi, EmitterFile(Spray(40 + 20 * i, -1.0f, 60.0f + 40.0f * i, 0xFFE080, 0x2080FF)))) return false;
    effects.push_back({names[i], f.EngineName(psi), spark, 0, 0, 16, 16});
  }
  const std::string fishPsi = dir + "fish_effect.psi";
  if (!f.Write(fishPsi, EmitterFile(Spray(30, -1.0f, 80.0f, 0xFFD040, 0x40A0FF)))) return false;
  for (const char* name : named) effects.push_back({name, f.EngineName(fishPsi), spark, 0, 0, 16, 16});
  return f.Write(dir + "spark.png", Png(16, 16, 0xFFFFFFFFu, 0xFFFFFFFFu)) &&
         f.Write(dir + folder + ".effects", ParticleManifest::Write(effects));
}

// The colours of a game's plain pictures: panel, floor and water two-tone, the logo on
// black with the game's name, the loading bar one colour.
struct ImageColours {
  const char* logoFile;  // in the images folder (fish game one names its PNG ".jpg")
  std::uint32_t panel, floorDark, floorLight, waterA, waterB, logo, bar;
  const char* title;
};

// The sheet the script cuts from and the plain pictures beside it.
inline bool WriteImages(DataFolder& f, const std::string& folder, const ImageColours& c) {
  const std::string images = folder + "\\images\\";
  // Quiet grounds, so what stands on them reads.
  Canvas panel(768, 64), floor(400, 225, c.floorDark), water(64, 64, c.waterA), logo(400, 225, 0xFF000000u);
  art::Panel(panel, panel.Whole(), c.panel);
  floor.Ellipse(200, 112, 180, 90, c.floorLight);
  water.Line(0, 32, 64, 32, 2, c.waterB);
  art::Label(logo, logo.Whole().Inset(40), c.logo, c.title);
  return f.Write(images + "sheet.png", placeholder::ShapeStrip(64, kSheetCells)) &&
         f.Write(images + "panel.png", panel.Png()) && f.Write(images + "floor.png", floor.Png()) &&
         f.Write(images + "water.png", water.Png()) && f.Write(images + c.logoFile, logo.Png()) &&
         f.Write(images + "loading_bar.png", placeholder::Png(11, 8, c.bar, c.bar));
}

// The settings window's pictures, the placeholder tone and music, and Config.ini.
inline bool WriteSettingsAndSounds(DataFolder& f, const std::string& folder) {
  using namespace placeholder;
  const std::string gui = folder + "\\images\\gui\\";
  return f.Write(gui + "bg.png", Png(120, 240, 0xC0203040u, 0xC0304860u, 8)) &&
         f.Write(gui + "slider.png", Png(20, 170, 0xFF404040u, 0xFF505050u)) &&
         f.Write(gui + "pitch.png", Png(20, 170, 0xFF30C030u, 0xFF30C030u)) &&
         f.Write(gui + "thumb.png", Png(30, 20, 0xFFFFFFFFu, 0xFFE0E0E0u)) &&
         f.Write(gui + "check.png", Png(60, 20, 0xFF808080u, 0xFF20E020u, 2)) &&
         f.Write(folder + "\\sounds\\tone.wav", Tone(SoundFormat::Wav, 0.1f, 660.0f)) &&
         f.Write(folder + "\\sounds\\music.ogg", Tone(SoundFormat::Ogg, 1.0f, 330.0f)) &&
         f.Write(folder + "\\Config.ini",
                 "[Volume]\r\nEffectVolume=100\r\nStreamVolume=100\r\nEffectOn=1\r\nSoundOn=1\r\n");
}

// Path n: across the screen from left to right at its own height.
inline std::string PathFile(int n, int points) {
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

// count paths (208 for a whole pack); shortPath gets 99 points when it is not -1.
inline bool WritePathPack(DataFolder& f, const std::string& folder, int count, int shortPath = -1) {
  CZipPackWriter zip;
  const std::string rel = folder + "\\path.dat";
  if (!f.Write(rel, "") || !zip.Create(f.DiskPath(rel))) return false;
  const std::string password = PathPackPassword();
  for (int n = 0; n < count; ++n) {
    int points = 100 + (n * 53) % 901;
    if (n == shortPath) points = 99;
    if (!zip.Add("path\\small\\" + std::to_string(n) + ".dat", PathFile(n, points), password)) return false;
  }
  return zip.Close();
}

// The stunt effects' descriptions; the freeze mark and its light run until stopped.
inline bool WriteStunts(DataFolder& f, const std::string& folder) {
  const char* files[] = {"bubble", "gold", "spot_green", "coin", "spot_green1", "stone",
                         "snow",   "ice",  "spot_blue",  "ding", "axe"};
  for (const char* name : files) {
    const bool endless = std::string(name) == "ding" || std::string(name) == "spot_blue";
    std::string psi = folder + "\\images\\stunt\\" + name + ".psi";
    if (!f.Write(psi, placeholder::EmitterFile(placeholder::Spray(30, endless ? -1.0f : 0.5f, 200.0f, 0xFFE080,
                                                                   0x2080FF))))
      return false;
  }
  return true;
}

// A game's data but its path pack: pictures, settings and sounds, the resource script,
// the particle effects and the stunts.
inline bool WriteGameData(DataFolder& f, const std::string& folder, const ImageColours& colours,
                          const Script& script, std::initializer_list<const char*> particles) {
  for (const auto& [rel, png] : script.pictures)
    if (!f.Write(rel, png)) return false;
  return WriteImages(f, folder, colours) && WriteSettingsAndSounds(f, folder) &&
         f.Write(folder + "\\content.txt", script.text) && WriteParticles(f, folder, particles) &&
         WriteStunts(f, folder);
}

}  // namespace fishdata
