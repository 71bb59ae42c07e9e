// The game's options in its profile: section "GameOption" of Wendle.ini in the user's config
// folder ($XDG_CONFIG_HOME/HalvikGamePlatform, default ~/.config). UI thread only.
#pragma once

#include <string>

#include "types.h"

class GameOptionProfile {
 public:
  static std::string Path();
  static INT GetInt(const WCHAR* key, INT defaultValue = 0);
  static bool WriteInt(const WCHAR* key, INT value);
};
