/*
 * Packs each command into its record and hands it to the sender set from outside. Closed is asked
 * before every send, so a user who starts looking on is silenced at once. SendFire also keeps the
 * shot counter, which numbers the own bullets; the other commands go through SendGameMessage.
 */
#include "GameCommands.h"

#include <algorithm>
#include <cstring>

bool GameCommands::SendGameMessage(WORD sub, const void* data, WORD size) {
  if (Closed()) return false;
  return send_(sub, data, size);
}

DWORD GameCommands::SendFire(DWORD cannonType, float angle, DWORD multiple, DWORD lockFishID) {
  if (Closed()) return 0;
  // The counter grows even when the send then fails, so a number is not used twice; while closed
  // it stays as it is.
  FishTwoFire fire{token_.Value(), cannonType, angle, multiple, lockFishID, ++shots_};
  return send_(SUB_C_FIRE, &fire, sizeof fire) ? fire.shotCounter : 0;
}

bool GameCommands::SendHitFish(const DWORD* ids, DWORD count, WORD chair, DWORD bulletID, DWORD bulletKind,
                               DWORD bulletMultiple) {
  if (count < 1 || count > 2 || ids == nullptr) return false;
  CMD_C_HitFish hit{chair, bulletKind, bulletID, bulletMultiple, count, {ids[0], count == 2 ? ids[1] : 0}};
  return SendGameMessage(SUB_C_HIT_FISH, &hit, sizeof hit);
}

bool GameCommands::SendSpecialCatch(WORD chair, WORD ownChair, DWORD fishID, const std::vector<DWORD>& ids) {
  const DWORD count = static_cast<DWORD>(std::min<std::size_t>(ids.size(), kMaxCatchIds));
  // The record has a variable length and is packed by hand: chair at 0, fish at 2, level at 6,
  // count at 10, ids from 14. Two ids make 22 bytes; ids beyond kMaxCatchIds are dropped.
  std::vector<BYTE> record(14 + 4 * std::size_t{count});
  const DWORD level = chair == ownChair ? 1u : 0xFFFFFFFFu;
  std::memcpy(&record[0], &chair, 2);
  std::memcpy(&record[2], &fishID, 4);
  std::memcpy(&record[6], &level, 4);
  std::memcpy(&record[10], &count, 4);
  if (count > 0) std::memcpy(&record[14], ids.data(), 4 * std::size_t{count});
  return SendGameMessage(SUB_C_SPECIAL_CATCH, record.data(), static_cast<WORD>(record.size()));
}

bool GameCommands::SendTimeSync(DWORD clientTick, DWORD lastServerTime, DWORD latency) {
  CMD_C_TimeSync sync{clientTick, lastServerTime, latency};
  return SendGameMessage(SUB_C_TIME_SYNC, &sync, sizeof sync);
}

bool GameCommands::SendSeatOption(DWORD value) {
  CMD_C_SeatOption option{1, value};
  return SendGameMessage(SUB_C_SEAT_OPTION, &option, sizeof option);
}

bool GameCommands::SendScoreSync(BYTE mode) {
  CMD_C_ScoreSync sync{1, mode};
  return SendGameMessage(SUB_C_SCORE_SYNC, &sync, sizeof sync);
}
