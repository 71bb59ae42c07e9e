#include "FishTwoRecords.h"

namespace {

// This game's own records of main 200; the others are ruled alike for both games.
constexpr FishSizeRule kOwnSizes[] = {
    {SUB_S_GAME_CONFIG, sizeof(FishTwoConfig)},
    {SUB_S_FISH_TRACE, sizeof(FishTwoTrace), FishSizeRule::kMany},
    {SUB_S_TOKEN, sizeof(FishTwoToken)},
};

}  // namespace

bool FishTwoMessageSizeAllowed(WORD sub, WORD size) { return FishMessageSizeAllowed(kOwnSizes, sub, size); }
