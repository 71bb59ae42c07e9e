/*
 * Decides by size alone whether a server message may go to its handler. A game's own rules are
 * searched first, and only a sub they do not list falls through to the shared switch, so a game
 * can override a shared rule.
 */
#include "FishRecords.h"

#include <optional>

namespace {

// The rule of the subs both games take alike; none for the others.
std::optional<bool> SharedFishMessageSize(WORD sub, WORD size) {
  switch (sub) {
    case SUB_S_USER_FIRE:
      return size == sizeof(CMD_S_UserFire);
    case SUB_S_SCORE_UPDATE:
      return size == sizeof(CMD_S_ScoreUpdate);
    case SUB_S_CANNON_UPDATE:
      return size == sizeof(CMD_S_CannonUpdate);
    case SUB_S_SPECIAL_CATCH:
      return size == sizeof(CMD_S_SpecialCatch);
    // The ids and scores after the head vary in length, so only the head is required here.
    case SUB_S_CATCH_GROUP:
      return size >= kCatchGroupHeadBytes;
    case SUB_S_FISH_MULTIPLE:
      return size == sizeof(CMD_S_FishMultiple);
    case SUB_S_SCENE_SWITCH:
      return size >= kSceneSwitchHeadBytes;
    case SUB_S_STOCK_INFO:
      return size == sizeof(CMD_S_StockInfo);
    case SUB_S_CATCH_FISH:
      return size == sizeof(CMD_S_CatchFish);
    case SUB_S_FREEZE_END:
    case SUB_S_SCENE_SWITCH_END:
    case SUB_S_TIMERS:  // other sizes have no effect
      return true;
    case SUB_S_FISH_CIRCLE:
      return size == sizeof(CMD_S_FishCircle);
    case SUB_S_TIME_SYNC:
      return size == sizeof(CMD_S_TimeSync);
    case SUB_S_SEAT_OPTION:
      return size == sizeof(CMD_S_SeatOption);
    case SUB_S_FISH_TRACE_TIMED:
      // Any whole number of records passes, and so does an empty message.
      return size % sizeof(CMD_S_FishTraceTimed) == 0;
    case SUB_S_SCORE_SYNC:
      return size == sizeof(CMD_S_ScoreSync);
    case SUB_S_RESERVED_403:
      return size == 514;
    case SUB_S_RESERVED_404:
      return size == 80 || size == 0;
    case SUB_S_MATCH_LIST:
      // A two-byte head, then whole entries: 150 bytes hold two of 74. Without the lower bound,
      // size - 2 could go negative and become a huge unsigned number.
      return size >= 2 && (size - 2) % sizeof(CMD_S_MatchEntry) == 0;
    case SUB_S_MATCH_STATE:
      return size == sizeof(CMD_S_MatchState);
    default:
      return std::nullopt;
  }
}

}  // namespace

bool FishMessageSizeAllowed(std::span<const FishSizeRule> own, WORD sub, WORD size) {
  for (const FishSizeRule& rule : own)
    if (rule.sub == sub) return rule.count == FishSizeRule::kMany ? size % rule.bytes == 0 : size == rule.bytes;
  // An unknown sub yields no rule and is refused.
  return SharedFishMessageSize(sub, size).value_or(false);
}
