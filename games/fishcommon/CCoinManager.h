// The coins of a catch: they burst out of the fish (or line up in rows), rest a moment
// and fly one path point per frame step to the catching seat. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "PathGeometry.h"

class hgeAnimation;
class hgeResourceCache;

// Coins for a won score: none below 0, 2 to 5 by decade, then one per 10 000 up to 28.
int CoinCount(std::int64_t score);

class CCoin {
 public:
  explicit CCoin(hgeAnimation* resource);
  ~CCoin();
  CCoin(const CCoin&) = delete;
  CCoin& operator=(const CCoin&) = delete;

  // True once finished.
  bool Update(float dt);
  // The drawn point (before the screen offset and mirroring); false once finished.
  bool GetDrawPoint(float hscale, float vscale, float& x, float& y, float& scale) const;
  bool Render(float dx, float dy, float hscale, float vscale, bool flipped,
              const std::function<void(float&, float&)>& mirror);

  float rotation = 0, elapsed = 0, burstAngle = 0, burstRadius = 0;
  std::vector<PlainPoint> path;
  int pathIndex = 0;

 private:
  std::unique_ptr<hgeAnimation> animation_;
};

class CCoinManager {
 public:
  // random: a uniform float in [min, max) (the engine's generator).
  explicit CCoinManager(std::function<float(float, float)> random) : random_(std::move(random)) {}
  bool LoadResources(hgeResourceCache* cache);
  void SetScreenWidth(float width) { width_ = width; }
  void SetMirror(std::function<void(float&, float&)> mirror) { mirror_ = std::move(mirror); }
  // The fish kinds whose coins burst out (the others line up in rows); fish one's unless set.
  void SetBurstKinds(std::function<bool(int)> bursts) { bursts_ = std::move(bursts); }
  void AddCoins(int kind, const PathPoint& start, PlainPoint target, std::uint16_t chair, std::int64_t score);
  void Update(float dt);
  void Render(float dx, float dy, float hscale, float vscale, bool flipped);
  void Clear() { coins_.clear(); }
  const std::vector<std::unique_ptr<CCoin>>& Coins() const { return coins_; }

 private:
  std::function<float(float, float)> random_;
  std::function<void(float&, float&)> mirror_;
  std::function<bool(int)> bursts_ = [](int kind) { return kind < 14 || kind == 44 || kind == 45 || kind == 51; };
  hgeAnimation* coin_ = nullptr;
  float width_ = 1601;
  std::vector<std::unique_ptr<CCoin>> coins_;
};
