// What the fish games' data generators share: a resource script of placeholder
// sprites, animations, sounds and streams cut from one sheet, the encrypted path pack of
// 208 paths, and the stunt effects' descriptions. The game's folder is lower case on
// disk (the program beside it has the name); the games reach it without regard to case.
#pragma once

#include <cstdio>
#include <string>

#include "DataFolder.h"
#include "FishSettings.h"
#include "Placeholders.h"
#include "ZipPackWriter.h"

namespace fishdata {

struct Script {
  const DataFolder& f;
  std::string folder;  // "ferrow", "dunmere"
  std::string text;
  std::string Quoted(const std::string& rel) const { return "\"" + f.EngineName(rel) + "\""; }
  void Sprite(const std::string& name, const char* texture = "sheet", int width = 64) {
    text += "Sprite " + name + " { texture = " + texture + " rect = 0, 0, " + std::to_string(width) +
            ", 64 hotspot = 32, 32 }\n";
  }
  void Animation(const std::string& name, int frames) {
    text += "Animation " + name + " { texture = sheet rect = 0, 0, 64, 64 frames = " + std::to_string(frames) +
            " fps = 10 mode = FORWARD, LOOP hotspot = 32, 32 }\n";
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

}  // namespace fishdata
