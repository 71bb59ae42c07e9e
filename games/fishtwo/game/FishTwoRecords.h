// The records of fish game two between the game and its server: what both fish games
// share (FishRecords.h) and this game's own configuration, scene, trace, token and fire
// records. Packed, little-endian.
#pragma once

#include "FishRecords.h"

inline constexpr WORD FISHTWO_KIND_ID = 2001;
inline constexpr int kFishTwoKinds = 44;
inline constexpr int kNoFishKind = 44;  // "no fish" in locks and targets
inline constexpr int kFishTwoBulletKinds = 8;
inline constexpr int kFishTwoChairs = 8;

// From the server: a new token value for the fire command.
inline constexpr WORD SUB_S_TOKEN = 118;
// To the server under main 7: the match sign-up.
inline constexpr WORD MDM_GR_MATCH = 7;
inline constexpr WORD SUB_C_MATCH_SIGNUP = 400;

using FishTwoSceneRecord = FishSceneRecord<kFishTwoChairs>;

#pragma pack(push, 1)

struct FishTwoConfig {
  DWORD tokenValue;
  INT exchangeNumerator;
  INT exchangeDenominator;
  INT kept12;
  INT kept16;
  INT minMultiple;
  INT maxMultiple;
  INT bombWidth;   // scaled by x
  INT bombHeight;  // scaled by y
  INT catchBound;  // highest value 0 a kind-20/40..42 catch takes along
  INT kept40;
  DWORD offSeasonMs;
  INT fishValue0[kFishTwoKinds];
  INT fishSpeed[kFishTwoKinds];   // scaled by x
  INT fishValue2[kFishTwoKinds];  // scaled by x
  INT fishValue3[kFishTwoKinds];  // scaled by y
  INT fishValue4[kFishTwoKinds];  // scaled by x
  INT bulletSpeed[kFishTwoBulletKinds];  // scaled by x
  INT netRadius[kFishTwoBulletKinds];    // scaled by x
  BYTE unused;
};

struct FishTwoTrace {
  float points[6];  // up to three control points, design units
  DWORD count;
  DWORD kind;
  DWORD fishID;
  DWORD pathMode;
  DWORD startStamp;
  DWORD dishStyle;
};

struct FishTwoToken {
  DWORD value;
};

struct FishTwoFire {
  DWORD token;
  DWORD cannonType;  // 0..7
  float angle;       // radians
  DWORD multiple;
  DWORD lockFishID;  // 0: none
  DWORD shotCounter;
};

struct FishTwoMatchSignUp {
  DWORD value;  // 2000
};
#pragma pack(pop)

static_assert(sizeof(FishTwoSceneRecord) == 152);
static_assert(sizeof(FishTwoConfig) == 993);
static_assert(sizeof(FishTwoTrace) == 48);
static_assert(sizeof(FishTwoToken) == 4);
static_assert(sizeof(FishTwoFire) == 24);
static_assert(sizeof(FishTwoMatchSignUp) == 4);

// How many fish a scene switch of each kind (0..7) brings.
inline constexpr int kFishTwoSceneCounts[8] = {210, 214, 242, 64, 236, 258, 277, 183};

// The size rule of a server message of main 200: whether a record of this size may
// reach its handler (the variable-length ones are read further by their readers).
bool FishTwoMessageSizeAllowed(WORD sub, WORD size);
