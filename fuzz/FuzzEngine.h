// One started engine for the whole run, without a display or sound, as the support
// classes find it in a game.
#pragma once

#include <cstring>
#include <memory>

#include "FakePlatform.h"
#include "HGE_Impl.h"

inline HGE* FuzzEngine() {
  static HGE* engine = [] {
    auto* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    hge->SetPlatform(std::make_unique<FakePlatform>());
    hge->State_SetFlag(HGE_USESOUND, false);
    hge->State_SetFlag(HGE_WINDOWED, true);
    if (!hge->System_Initiate()) __builtin_trap();
    return static_cast<HGE*>(hge);
  }();
  return engine;
}
