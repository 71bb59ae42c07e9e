// The world the table's bullets fly in: the fish they may touch and aim at, and the hit
// report of the own bullets (at most two fish under the net). Main thread only.
#pragma once

#include <functional>

#include "CBulletManager.h"
#include "FishRoster.h"

class TableBullets final : public IBulletWorld {
 public:
  // Sends one hit report: the fish ids (1 or 2), the chair, bullet id, kind and multiple.
  using HitReport = std::function<void(const DWORD* ids, DWORD count, WORD chair, DWORD bulletID, DWORD kind,
                                       DWORD multiple)>;

  TableBullets(const FishRoster& fish, float sx, float sy, HitReport report);
  CBulletManager& Manager() { return manager_; }
  void SetCache(hgeResourceCache* cache) { manager_.Attach(this, cache); }
  void SetOwnChair(WORD chair) {
    ownChair_ = chair;
    manager_.SetOwnChair(chair);
  }
  void SetFlipped(bool flipped) { flipped_ = flipped; }
  void SetEffectSink(std::function<void(int)> sink) { effect_ = std::move(sink); }

  // IBulletWorld
  bool GetLockPoint(std::uint32_t fishID, float& x, float& y) override;
  bool TouchesFish(const CBullet& bullet) override;
  void ReportHit(const CBullet& bullet) override;
  void PlayEffect(int sound) override {
    if (effect_) effect_(sound);
  }
  std::uint16_t GetMeChairID() const override { return ownChair_; }
  bool IsViewFlipped() const override { return flipped_; }
  void MirrorPoint(float& x, float& y) const override {
    x = Width() - x;
    y = Height() - y;
  }
  float Width() const override { return 1601.0f * sx_; }
  float Height() const override { return 900.0f * sy_; }

 private:
  bool Touches(const TableFish& fish, float x, float y) const;

  const FishRoster& fish_;
  float sx_, sy_;
  HitReport report_;
  std::function<void(int)> effect_;
  CBulletManager manager_{kFishTwoChairs};
  WORD ownChair_ = kNoChair;
  bool flipped_ = false;
};
