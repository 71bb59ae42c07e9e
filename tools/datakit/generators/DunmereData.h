// Fish game two's data ("Dunmere\"): its resource script with every name both halves of
// the game declare over placeholder pictures and sounds, the encrypted path pack,
// Config.ini, the particle effects and the stunt descriptions; and broken sets its
// loading must refuse.
#pragma once

#include "DataFolder.h"

enum class DunmereVariant {
  Complete,
  MissingBackground,  // the script lacks "scene_bg3"
  Paths207,           // the path pack lacks its last path
  Path1001Points,     // one path of 1001 points
  MissingFishDeath,   // the script lacks "fish23_die"
};

bool GenerateDunmere(DataFolder& folder, DunmereVariant variant);
