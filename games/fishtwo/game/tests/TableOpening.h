// What the game's table tests do first: the own user seated through the kernel's
// records, then the table's scene and configuration fed as the server sends them.
#pragma once

#include <cstring>
#include <vector>

#include "GameLinkRecords.h"
#include "GameManager.h"

namespace fishtwotest {

template <typename T>
std::vector<BYTE> Bytes(const T& record) {
  std::vector<BYTE> out(sizeof record);
  std::memcpy(out.data(), &record, sizeof record);
  return out;
}

// The server attribute and the sitting user's come record; true when the kernel took both.
inline bool SeatOwnUser(GameManager& game, WORD chair, DWORD userID = 55) {
  tagServerAttribute attribute{};
  attribute.dwUserID = userID;
  attribute.wChairID = chair;
  if (!game.Kernel().OnProcessMessage(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, &attribute, sizeof attribute,
                                      nullptr))
    return false;
  tagUserInfo user{};
  user.dwUserID = userID;
  user.wChairID = chair;
  user.cbUserStatus = US_SIT;
  std::vector<BYTE> enter(256);
  enter.resize(WriteUserEnter(user, enter.data(), 256));
  return game.Kernel().OnProcessMessage(IPC_MAIN_USER, IPC_SUB_USER_COME, enter.data(),
                                        static_cast<WORD>(enter.size()), nullptr);
}

// The scene and configuration a test table opens with; every kind swims at speed 2 with
// an 80 x 80 body.
struct TableOpening {
  WORD chair = 7;
  LONGLONG seatScore = 0;
  DWORD bulletLimit = 0;
  DWORD token = 0;
  INT minMultiple = 0;
  INT maxMultiple = 0;
  INT bulletSpeed = 0;
};

// Loaded, then the scene and the configuration; true when the game took both.
inline bool OpenTable(GameManager& game, const TableOpening& o) {
  game.OnLoaded();
  FishTwoSceneRecord scene{};
  scene.tag = 30;
  if (o.chair < kFishTwoChairs) scene.seatScore[o.chair] = o.seatScore;
  scene.bulletLimit = o.bulletLimit;
  if (!game.OnEventSceneMessage(0, false, &scene, sizeof scene)) return false;
  FishTwoConfig config{};
  config.tokenValue = o.token;
  config.minMultiple = o.minMultiple;
  config.maxMultiple = o.maxMultiple;
  for (int k = 0; k < kFishTwoKinds; ++k) {
    config.fishSpeed[k] = 2;
    config.fishValue2[k] = config.fishValue3[k] = 80;
  }
  for (int& speed : config.bulletSpeed) speed = o.bulletSpeed;
  return game.OnEventGameMessage(200, SUB_S_GAME_CONFIG, &config, sizeof config);
}

}  // namespace fishtwotest
