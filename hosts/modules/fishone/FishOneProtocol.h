// The fish table's numbers as this module uses them; the records themselves are the
// game's own (FishOneRecords.h), so both ends read one definition.
#pragma once

#include "FishOneRecords.h"

inline constexpr WORD FISH_KIND_ID = 8001;
inline constexpr WORD FISH_CHAIRS = kFishChairs;
using CMD_S_GameScene = GameSceneRecord;
