#include "FishTwoRecords.h"

bool FishTwoMessageSizeAllowed(WORD sub, WORD size) {
  switch (sub) {
    case SUB_S_GAME_CONFIG:
      return size == sizeof(FishTwoConfig);
    case SUB_S_FISH_TRACE:
      return size % sizeof(FishTwoTrace) == 0;
    case SUB_S_TOKEN:
      return size == sizeof(FishTwoToken);
    default:
      return SharedFishMessageSize(sub, size).value_or(false);
  }
}
