// The slot game's messages (main command 200) and its scene record, as the
// client and the server's module exchange them. Packed, little-endian.
#pragma once

#include <cstdint>

namespace slot {

inline constexpr uint16_t kKindID = 2030;
inline constexpr uint32_t kClientVersion = 0x06070001;
inline constexpr uint16_t MDM_GF_GAME = 200;

// client -> server
inline constexpr uint16_t SUB_C_CREDIT_IN = 1;   // no data
inline constexpr uint16_t SUB_C_CREDIT_OUT = 2;  // no data
inline constexpr uint16_t SUB_C_SPIN = 3;        // CMD_C_Spin
inline constexpr uint16_t SUB_C_DICE_GUESS = 4;  // CMD_C_DiceGuess
inline constexpr uint16_t SUB_C_COLLECT = 5;     // no data
inline constexpr uint16_t SUB_C_BONUS_REQUEST = 6;
inline constexpr uint16_t SUB_C_BOARD_KIND = 7;
// server -> client
inline constexpr uint16_t SUB_S_SPIN_RESULT = 100;
inline constexpr uint16_t SUB_S_DICE = 101;
inline constexpr uint16_t SUB_S_BONUS_GAME = 102;

#pragma pack(push, 1)
struct CMD_S_SceneRecord {
  uint8_t cbTag;  // must be 1
  int32_t nGoldPart;
  int32_t nCreditPart;
  int32_t nThird;
  int32_t nLineBetStep;  // A
  int32_t nMaxLineBet;   // B
};
struct CMD_C_Spin {
  int64_t lTotalBet;  // 9 x line bet
};
struct CMD_S_SpinResult {
  int32_t nBoard[15];  // row-major
};
struct CMD_C_DiceGuess {
  int32_t nStakeKind;  // 0 half, 2 double, 1 full
  int32_t nGuess;      // 0 small, 1 seven, 2 big
  int64_t lStake;
};
struct CMD_S_Dice {
  uint16_t wDice;  // low byte first die, 0..5
};
struct CMD_C_BonusRequest {
  int32_t nGamesLeft;
  int64_t lTotalBet;
};
struct CMD_S_BonusGame {
  int32_t nInner[4];
  int32_t nRingIcon;
};
struct CMD_C_BoardKind {
  int32_t nKind;  // 0..8, or -1 when a bonus starts
};
#pragma pack(pop)
static_assert(sizeof(CMD_S_SceneRecord) == 21);
static_assert(sizeof(CMD_C_Spin) == 8);
static_assert(sizeof(CMD_S_SpinResult) == 60);
static_assert(sizeof(CMD_C_DiceGuess) == 16);
static_assert(sizeof(CMD_S_Dice) == 2);
static_assert(sizeof(CMD_C_BonusRequest) == 12);
static_assert(sizeof(CMD_S_BonusGame) == 20);
static_assert(sizeof(CMD_C_BoardKind) == 4);

}  // namespace slot
