// How each fish kind of fish game two's table is caught: most by one shot; those the
// game's area-catch table names (bomb, whole screen, kings, multiple catchers) by an area
// catch the client names the fish of; the freeze fish stops every fish for a while.
// Any thread.
#pragma once

#include "FishTwoTables.h"

namespace fishtworules {

enum class Catch {
  Plain,   // one catch record
  Area,    // special catch start, the client's area catch, one group catch
  Freeze,  // a plain catch that stops every fish for a while
};

inline constexpr INT kFreeze = 21;

// The kinds a miss makes worth more.
inline bool Grows(INT kind) { return kind == 20 || kind == 41 || kind == 42; }

inline Catch CatchOf(INT kind) {
  if (AreaCatchRuleOfKind(kind).how != AreaCatch::None) return Catch::Area;
  if (kind == kFreeze) return Catch::Freeze;
  return Catch::Plain;
}

// The catch multiple of a kind (the configuration's table).
inline INT Multiple(INT kind) { return kind + 2; }

// Whether a fish of `kind` with `multiple` belongs to the area catch of `special`; `bound`
// is the configuration's catch bound. The bomb's rectangle is the client's to draw: the
// table does not follow where fish swim.
inline bool InArea(INT special, INT kind, INT multiple, INT bound) {
  switch (AreaCatchRuleOfKind(special).how) {
    case AreaCatch::Bomb:
    case AreaCatch::WholeScreen:
      return true;
    case AreaCatch::SameBase:
      return kind == special - 30;
    case AreaCatch::Bounded:
      return multiple <= bound;
    case AreaCatch::None:
      break;
  }
  return false;
}

}  // namespace fishtworules
