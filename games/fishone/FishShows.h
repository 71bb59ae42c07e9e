// The score shows of the seats: coins flying to the seat, chip stacks and bingo plates.
// Main thread; LoadResources on the loading thread before the game runs.
#pragma once

#include <memory>

#include "CBingoView.h"
#include "CCoinManager.h"
#include "CJettonView.h"
#include "FishLayers.h"

class FishShows final : public CSeatShows {
 public:
  FishShows();
  void Attach(const SeatShowContext& context) override;
  bool LoadResources() override;
  void Update(float dt) override;
  void Render(float dx, float dy, float hscale, float vscale, bool flipped) override;
  void Clear() override;
  void AddJetton(std::uint16_t chair, std::int64_t score) override { jettons_->AddJetton(chair, score); }
  void ClearSeat(std::uint16_t chair) override { jettons_->ClearSeat(chair); }
  void ShowBingo(std::uint16_t chair, int kind, std::int64_t score) override { bingo_->ShowBingo(chair, kind, score); }
  void AddBingo(std::uint16_t chair, int kind, std::int64_t score) override { bingo_->AddBingo(chair, kind, score); }
  void AddCoins(int kind, const PathPoint& start, std::uint16_t chair, std::int64_t score) override;

  CCoinManager& Coins() { return *coins_; }
  CJettonView& Jettons() { return *jettons_; }
  CBingoView& Bingo() { return *bingo_; }

 private:
  SeatShowContext context_;
  bool loaded_ = false;
  std::unique_ptr<CCoinManager> coins_;
  std::unique_ptr<CJettonView> jettons_;
  std::unique_ptr<CBingoView> bingo_;
};
