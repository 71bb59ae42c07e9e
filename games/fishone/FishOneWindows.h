// The engine-drawn windows the game manager owns: the notice lanes and the lottery
// wheel. Built while loading, then main thread only.
#pragma once

#include <memory>

#include "LotteryWnd.h"
#include "NoticeBoxes.h"

class GameManager;

class FishOneWindows final : public LotteryHost {
 public:
  FishOneWindows(GameManager& game, HGE* hge, hgeResourceCache& cache);
  bool Update(float dt, float sx);
  void Render(float sx, float sy, bool flipped);

  NoticeBoxes& Notices() { return notices_; }
  LotteryWnd& Lottery() { return lottery_; }

  // LotteryHost
  void SendLotteryRequest() override;
  void ShowBingo(std::uint16_t seat, int kind, std::int64_t prize) override;
  void AddLotteryScore(std::uint8_t part, std::int64_t prize) override;
  bool IsViewFlipped() const override;

 private:
  GameManager& game_;
  NoticeBoxes notices_;
  LotteryWnd lottery_;
};
