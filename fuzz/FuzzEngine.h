// One started engine for the whole run, without a display or sound, as the support
// classes find it in a game.
#pragma once

#include "GfxRecordingDevice.h"
#include "HeadlessStart.h"

// The recording device keeps every draw call it is given; each input starts it empty, so
// a long run holds one input's calls, not the whole run's.
inline HGE* FuzzEngine() {
  static HGE_Impl* engine = [] {
    auto* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    if (!StartHeadless(hge)) __builtin_trap();
    return hge;
  }();
  if (auto* recording = dynamic_cast<GfxRecordingDevice*>(engine->Graphics().Device())) recording->Reset();
  return engine;
}
