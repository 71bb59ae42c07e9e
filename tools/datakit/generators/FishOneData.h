// Fish game one's data ("Ferrow\"): its resource script with every name the game
// declares over placeholder pictures and sounds, the encrypted path pack and Config.ini;
// and the broken sets its loading must refuse.
#pragma once

#include "DataFolder.h"

enum class FishOneVariant {
  Complete,
  MissingResource,  // the script lacks "frame"
  Paths207,         // the path pack lacks its last path
  Path99Points,     // one path of 99 points
};

bool GenerateFishOne(DataFolder& folder, FishOneVariant variant);
