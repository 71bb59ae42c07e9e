// What the staged catches (a king's or a bomb's group, applied after its lightning) do to
// the table: the caught fish leave and the seat takes the score. Main thread only.
#pragma once

#include "CBingoView.h"
#include "CEffectManager.h"
#include "CJettonView.h"
#include "FishRoster.h"

class TableCatches final : public ICatchEffectWorld {
 public:
  // Adds a catch's score to a chair's seat.
  using SeatScore = std::function<void(int chair, std::int64_t score)>;

  TableCatches(FishRoster& fish, float sx, float sy, SeatScore seatScore);
  CEffectManager& Effects() { return effects_; }

  bool FindFish(std::uint32_t id, int& kind, int& state, PlainPoint& position, bool& onPath) override;
  std::vector<std::uint32_t> LiveFishIds() override;
  void StartDeathEffects(std::uint32_t id) override {
    if (deathEffects_) deathEffects_(id);
  }
  void SetDeathEffects(std::function<void(std::uint32_t)> start) { deathEffects_ = std::move(start); }
  void ShowBingo(int chair, int kind, std::int64_t score) override {
    if (bingo_) bingo_->ShowBingo(static_cast<std::uint16_t>(chair), kind, score);
  }
  void SetBingo(CBingoView* bingo) { bingo_ = bingo; }
  void CatchFishGroup(int chair, std::uint32_t fishId, std::int64_t value, const std::uint32_t* ids,
                      const std::uint32_t* scores, int count) override;
  void AddJetton(int chair, std::int64_t score) override {
    if (jettons_) jettons_->AddJetton(static_cast<std::uint16_t>(chair), score);
  }
  void SetJettons(CJettonView* jettons) { jettons_ = jettons; }
  void AddSeatScore(int chair, std::int64_t score) override { seatScore_(chair, score); }
  PlainPoint MirrorPoint(float x, float y) override { return {1601.0f * sx_ - x, 900.0f * sy_ - y}; }
  float RandomFloat(float low, float high) override;
  int Random() override;

 private:
  FishRoster& fish_;
  float sx_, sy_;
  SeatScore seatScore_;
  CEffectManager effects_;
  CBingoView* bingo_ = nullptr;
  CJettonView* jettons_ = nullptr;
  std::function<void(std::uint32_t)> deathEffects_;
};
