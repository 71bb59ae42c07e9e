// What a fish kind of fish game two looks like and what its catch shows: its class,
// pictures, depths and catch effects, as plain tables. Any thread (constant data).
#pragma once

#include <array>
#include <cstdint>

#include "FishTwoTables.h"

// The number n of the base "fish%d"/"fish%d_die" pictures of a kind, 0 when its class
// brings its own.
int FishPictureOfKind(int kind);

struct FishDepths {
  float live, death;
};
// The live and death animations' depths; `attachedEffect`: kind 12's school of small
// fish was made for it.
FishDepths FishDepthsOfKind(int kind, bool attachedEffect);
// The live animation's scale against the table's: kind 40 is drawn larger.
float FishDrawScaleOfKind(int kind);

// The dish and its dying halo of a fish king by the server's dish style.
struct KingDish {
  const char* live;
  const char* dying;
};
KingDish KingDishOfStyle(std::uint32_t style);

// The frames of the kinds that play sprite lists: their name pattern and count (0 for the
// other kinds).
struct FishFrameSet {
  const char* pattern;
  int count;
};
FishFrameSet FishFramesOfKind(int kind);

// The boss death animation of a kind, null for kinds without one.
const char* BossAnimationOfKind(int kind);

// What a catch plays after the popup and the catch sounds.
struct CatchShow {
  bool sound4 = false;       // effect 4
  bool stopEmitters = false; // the fish's attached emitters are stopped
  bool wholeScreen = false;  // the cannon manager's whole-screen display for the chair
  std::array<const char*, 2> emitters{};  // named emitters at the fish, in order
  bool iceFrame = false;
  int shake = 0;  // screen shake strength, 0 none
};
CatchShow CatchShowOfKind(int kind);
