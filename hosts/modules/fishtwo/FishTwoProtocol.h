// The fish table of fish game two as this module uses it: the game's own records
// (FishTwoRecords.h) and the fire token's transform (FireToken.h), so both ends read one
// definition.
#pragma once

#include "FireToken.h"
#include "FishTwoRecords.h"

inline constexpr WORD FISHTWO_CHAIRS = kFishTwoChairs;
inline constexpr INT kFishTwoBulletLimit = 30;  // shots in flight per seat
inline constexpr INT kFishTwoMaxMultiple = 1000;
