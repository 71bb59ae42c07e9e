// One started engine for the whole run, without a display or sound, as the support
// classes find it in a game.
#pragma once

#include "HeadlessStart.h"

inline HGE* FuzzEngine() {
  static HGE* engine = [] {
    auto* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    if (!StartHeadless(hge)) __builtin_trap();
    return static_cast<HGE*>(hge);
  }();
  return engine;
}
