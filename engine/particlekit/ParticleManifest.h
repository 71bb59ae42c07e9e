// Our manifest of particle effects: each effect's name, its description file and the
// picture its particles are drawn with. A manifest is 8-bit text:
//
//   ; comment
//   [Cursor14]
//   emitter = particles\cursor14.psi
//   texture = particles\spark.png
//   rect = 0, 0, 32, 32        ; source rectangle on the texture
//   hotspot = 16, 16           ; optional, the rectangle's centre by default
//   blend = 1                  ; optional engine blend bits, 2 (alpha blend) by default
//
// Plain values; any thread.
#pragma once

#include <string>
#include <vector>

struct ParticleEffectEntry {
  std::string name;
  std::string emitter;
  std::string texture;
  float x = 0, y = 0, w = 0, h = 0;
  bool hasHotSpot = false;
  float hotX = 0, hotY = 0;
  int blend = 2;
};

class ParticleManifest {
 public:
  // Entries in file order; problems are described in errors (one line each) and the
  // entry concerned is dropped.
  static std::vector<ParticleEffectEntry> Parse(const std::string& text, std::vector<std::string>* errors);
  // The text of a manifest holding these entries.
  static std::string Write(const std::vector<ParticleEffectEntry>& entries);
};
