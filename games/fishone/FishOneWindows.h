// The engine-drawn windows and effects the game manager owns: the notice lanes, the
// lottery wheel and the stunt effects (made the game's instance). Built while loading, then main thread only.
#pragma once

#include <memory>

#include "CStuntEffects.h"
#include "LotteryWnd.h"
#include "NoticeBoxes.h"

class GameManager;

class FishOneWindows final : public LotteryHost {
 public:
  FishOneWindows(GameManager& game, HGE* hge, hgeResourceCache& cache, const std::string& prefix);
  ~FishOneWindows() override;
  bool Update(float dt, float sx);
  void Render(float sx, float sy, bool flipped);

  NoticeBoxes& Notices() { return notices_; }
  LotteryWnd& Lottery() { return lottery_; }
  CStuntEffects& Stunts() { return stunts_; }

  // LotteryHost
  void SendLotteryRequest() override;
  void ShowBingo(std::uint16_t seat, int kind, std::int64_t prize) override;
  void AddLotteryScore(std::uint8_t part, std::int64_t prize) override;
  bool IsViewFlipped() const override;

 private:
  GameManager& game_;
  NoticeBoxes notices_;
  LotteryWnd lottery_;
  CStuntEffects stunts_;
};
