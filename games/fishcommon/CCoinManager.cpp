/*
 * Turns a won score into coins, then moves and draws them until they reach the target. AddCoins
 * fixes a coin's whole path up front, from its place by the start point to the target; after that
 * the coin only walks an index along the path, and an index past the end marks it as finished. The
 * manager's Update both advances the coins and drops the finished ones, so it belongs once in a
 * frame.
 */
#include "CCoinManager.h"

#include <algorithm>
#include <cmath>

#include "FishDraw.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"

// A score of 0 still gives two coins. From 100 000 the count climbs from 6: 150 000 gives 6 + 5 =
// 11, and the cap of 28 is reached at 320 000.
int CoinCount(std::int64_t s) {
  if (s < 0) return 0;
  if (s < 100) return 2;
  if (s < 1000) return 3;
  if (s < 10000) return 4;
  if (s < 100000) return 5;
  return static_cast<int>(std::min<std::int64_t>(28, 6 + (s - 100000) / 10000));
}

CCoin::CCoin(hgeAnimation* resource) {
  if (resource) {
    // Each coin plays its own copy, so coins added at different times do not share a frame
    // position.
    animation_ = std::make_unique<hgeAnimation>(*resource);
    animation_->SetDepth(0.4f);
    animation_->Play();
  }
}

CCoin::~CCoin() = default;

bool CCoin::Update(float dt) {
  if (static_cast<std::size_t>(pathIndex) >= path.size()) return true;
  elapsed += dt;
  // dt only times the rest; after it the index moves one point per call, so flight speed depends
  // on the frame rate and the path's step.
  if (elapsed > 0.7f) ++pathIndex;
  if (static_cast<std::size_t>(pathIndex) >= path.size()) return true;
  if (animation_) animation_->Update(dt);
  return false;
}

bool CCoin::GetDrawPoint(float hscale, float vscale, float& x, float& y, float& scale) const {
  if (static_cast<std::size_t>(pathIndex) >= path.size()) return false;
  float f = 1, g = 1;
  if (elapsed <= 0.2f) {
    f = elapsed / 0.2f;
    g = 0.5f * f + 0.5f;
  }
  const PlainPoint& p = path[static_cast<std::size_t>(pathIndex)];
  float grow = std::pow(f, 0.7f);
  // The path already starts at the burst-out place, so the full offset is taken off and the grown
  // part put back. At scale 1, angle 0 and radius 100 the coin begins 100 left of the path point
  // and reaches it after 0.2 s.
  x = p.x + std::cos(burstAngle) * burstRadius * hscale * grow - std::cos(burstAngle) * burstRadius;
  y = p.y + std::sin(burstAngle) * burstRadius * vscale * grow - std::sin(burstAngle) * burstRadius;
  scale = g;
  return true;
}

bool CCoin::Render(float dx, float dy, float hscale, float vscale, bool flipped,
                   const std::function<void(float&, float&)>& mirror) {
  if (static_cast<std::size_t>(pathIndex) >= path.size()) return true;
  // Mirroring moves the path point; the burst offset stays as it is.
  float px = path[static_cast<std::size_t>(pathIndex)].x, py = path[static_cast<std::size_t>(pathIndex)].y;
  float r = rotation;
  if (flipped) {
    r += kPi;
    if (mirror) mirror(px, py);
  }
  float x, y, g;
  GetDrawPoint(hscale, vscale, x, y, g);
  // x and y already contain the unmirrored path point, so only the shift made by the mirror is
  // added.
  const PlainPoint& p = path[static_cast<std::size_t>(pathIndex)];
  x += px - p.x + dx;
  y += py - p.y + dy;
  RenderIfPlaying(animation_.get(), x, y, r, g * hscale, g * vscale);
  return false;
}

bool CCoinManager::LoadResources(hgeResourceCache* cache) {
  coin_ = cache ? cache->GetAnimation("coin2") : nullptr;
  return true;
}

void CCoinManager::AddCoins(int kind, const PathPoint& start, PlainPoint target, std::uint16_t, std::int64_t score) {
  const int n = CoinCount(score);
  const float sx = width_ / 1601;
  const float step = 12 * sx;
  const float d = (coin_ ? coin_->GetWidth() : 0) * sx;
  auto add = [&](float x, float y, float rotation, float angle, float radius) {
    auto coin = std::make_unique<CCoin>(coin_);
    coin->rotation = rotation;
    coin->burstAngle = angle;
    coin->burstRadius = radius;
    const float xs[2] = {x, target.x}, ys[2] = {y, target.y};
    BuildLinePoints(xs, ys, 2, coin->path, step);
    coins_.push_back(std::move(coin));
  };
  if (bursts_(kind)) {
    for (int k = 0; k < n; ++k) {
      float angle = random_ ? random_(0, 2 * kPi) : 0;
      float radius = random_ ? random_(65, 140) : 65;
      add(start.x + std::cos(angle) * radius, start.y + std::sin(angle) * radius, start.direction, angle, radius);
    }
    return;
  }
  const float a = start.direction;
  const float ex = std::cos(a), ey = std::sin(a);
  float bx = start.x, by = start.y;
  float o = static_cast<float>(n - 1) * d / 2;
  // More than ten coins make two rows, one coin width either side of the centre line: ten in the
  // first, the rest in the second. With 12 coins the second row starts at (12 - 11) * d / 2, half
  // a width from its middle.
  if (n > 10) {
    bx = start.x + std::cos(a + kPi / 2) * d;
    by = start.y + std::sin(a + kPi / 2) * d;
    o = 9 * d / 2;
  }
  for (int k = 0; k < n; ++k) {
    add(bx + o * ex, by + o * ey, a, 0, 0);
    o -= d;
    if (k == 9 && n > 10) {
      bx = start.x + std::cos(a - kPi / 2) * d;
      by = start.y + std::sin(a - kPi / 2) * d;
      o = static_cast<float>(n - 11) * d / 2;
    }
  }
}

void CCoinManager::Update(float dt) {
  // The predicate changes the coin as well as testing it; erase_if applies it exactly once per
  // coin.
  std::erase_if(coins_, [dt](const std::unique_ptr<CCoin>& coin) { return coin->Update(dt); });
}

void CCoinManager::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  for (auto& coin : coins_) coin->Render(dx, dy, hscale, vscale, flipped, mirror_);
}
