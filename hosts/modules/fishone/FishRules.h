// How each fish kind of the table is caught: most by one shot; the bomb, the whole-screen
// fish, the monkey, the kings and the two multiple fish by an area catch the client
// names the fish of; the masked king by what it carries. Any thread.
#pragma once

#include "FishOneRecords.h"

namespace fishrules {

enum class Catch {
  Plain,      // one catch record
  Area,       // special catch start, the client's area catch, one group catch
  Multiple,   // special catch start; the first area catch pays the fish, later ones its members
  MaskKing,   // pays through the kind it carries
  Freeze,     // a plain catch that stops every fish for a while
};

inline constexpr INT kBomb = 22;
inline constexpr INT kWholeScreen = 23;
inline constexpr INT kMonkey = 52;
inline constexpr INT kMaskKing = 53;
inline constexpr INT kFreeze = 21;

inline bool IsKing(INT kind) { return (kind >= 30 && kind <= 39) || kind == 50; }
inline bool IsMultipleFish(INT kind) { return kind == 20 || kind == 48; }

inline Catch CatchOf(INT kind) {
  if (kind == kBomb || kind == kWholeScreen || kind == kMonkey || IsKing(kind)) return Catch::Area;
  if (IsMultipleFish(kind)) return Catch::Multiple;
  if (kind == kMaskKing) return Catch::MaskKing;
  if (kind == kFreeze) return Catch::Freeze;
  return Catch::Plain;
}

// The fish of one area catch at most.
inline int AreaLimit(INT kind) {
  if (kind == kMonkey) return 30;
  if (IsMultipleFish(kind)) return 10;
  return kMaxCatchIds;
}

// The kind a king gathers.
inline INT KingBase(INT kind) { return kind == 50 ? 45 : kind - 30; }

// The catch multiple of a kind (the configuration's table).
inline INT Multiple(INT kind) { return kind + 2; }

// Whether a fish of `kind` with `multiple` belongs to the area catch of `special`;
// `bound` is the configuration's area-catch multiple bound.
inline bool InArea(INT special, INT kind, INT multiple, INT bound) {
  if (IsKing(special)) return kind == KingBase(special);
  if (special == kMonkey) return multiple <= bound;
  if (IsMultipleFish(special)) return multiple <= bound && kind != kBomb && kind != kWholeScreen;
  return special == kBomb || special == kWholeScreen;
}

}  // namespace fishrules
