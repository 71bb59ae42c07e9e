#include "FishOneRecords.h"

namespace {

// This game's own records of main 200; the others are ruled alike for both games.
constexpr FishSizeRule kOwnSizes[] = {
    {SUB_S_GAME_CONFIG, sizeof(CMD_S_GameConfig)},
    {SUB_S_FISH_TRACE, sizeof(CMD_S_FishTrace), FishSizeRule::kMany},
    {SUB_S_INNER_FISH, sizeof(CMD_S_InnerFish)},
    {SUB_S_LOTTERY, sizeof(CMD_S_Lottery)},
};

}  // namespace

bool FishMessageSizeAllowed(WORD sub, WORD size) { return FishMessageSizeAllowed(kOwnSizes, sub, size); }
