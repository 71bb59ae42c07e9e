/*
 * Moves and draws one shot, first as a bullet, then as a net. Update takes a new bullet to flying,
 * steers and moves it, and after CastNet plays the net; its true result asks the caller for a
 * bounce while flying and for removal once the net is done. Position and angle are kept for the
 * unturned view, and Render turns only its own copies.
 */
#include "CBullet.h"

#include <cmath>
#include <cstdio>

#include "CHitBox.h"
#include "FishDraw.h"
#include "PathGeometry.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"

namespace {
std::unique_ptr<hgeAnimation> Copy(hgeResourceCache* cache, const char* name) {
  hgeAnimation* a = cache ? cache->GetAnimation(name) : nullptr;
  return a ? std::make_unique<hgeAnimation>(*a) : nullptr;
}
}  // namespace

CBullet::CBullet(hgeResourceCache* cache, int kind, std::uint32_t id, int multiple, std::uint16_t chair,
                 std::uint16_t ownChair, float netRadius)
    : kind_(kind), id_(id), multiple_(multiple), chair_(chair), ownChair_(ownChair), netRadius_(netRadius) {
  char name[32];
  const bool own = chair_ == ownChair_;
  const int level = (kind_ & 3) + 1;
  // Kind 2 loads bullet3 for the own seat and bullet7 for another; kind 6 loads bullet_ion3 for
  // both.
  if (kind_ >= 4)
    std::snprintf(name, sizeof(name), "bullet_ion%d", level);
  else
    std::snprintf(name, sizeof(name), "bullet%d", own ? level : level + 4);
  bullet_ = Copy(cache, name);
  std::snprintf(name, sizeof(name), own ? "net%d_1" : "net%d", level);
  net_ = Copy(cache, name);
  if (bullet_) bullet_->Play();
}

CBullet::~CBullet() = default;

bool CBullet::Update(float dt, IBulletWorld& world, bool switching) {
  // The first call doesn't move the shot, so it can be drawn once at its starting point.
  if (state_ == kNew) {
    state_ = kFlying;
    if (bullet_) bullet_->Update(dt);
    return false;
  }
  if (state_ == kFlying) {
    bool steered = false;
    if (lockFishID_ != 0) {
      float lx, ly;
      if (!switching && world.GetLockPoint(lockFishID_, lx, ly) && IsInPlayArea(lx, ly, world.Width(), world.Height())) {
        float target = GetLineAngle(lx, ly, x_, y_);
        angle_ = (target + angle_) / 2;
        // The mean of two angles can point backwards when they lie on either side of pi: 3 and -3
        // give 0, and the added half turn makes it 3.14, which lies between them.
        if (std::cos(angle_ - target) < 0) angle_ += kPi;
        steered = true;
      } else {
        lockFishID_ = 0;
      }
    }
    x_ += std::cos(angle_) * speed_;
    y_ += std::sin(angle_) * speed_;
    if (steered || IsInPlayArea(x_, y_, world.Width(), world.Height())) {
      if (bullet_) bullet_->Update(dt);
      return false;
    }
    return true;
  }
  // A net without its animation has nothing to play.
  if (net_ == nullptr || !net_->IsPlaying()) return true;
  net_->Update(dt);
  return false;
}

void CBullet::CastNet(IBulletWorld& world) {
  state_ = kNet;
  if (net_) {
    net_->SetFrame(0);
    net_->Play();
  }
  world.PlayEffect(1);
}

void CBullet::Render(float dx, float dy, float hscale, float vscale, const IBulletWorld& world) {
  float x = x_ + dx, y = y_ + dy, angle = angle_;
  if (world.IsViewFlipped()) {
    angle += kPi;
    world.MirrorPoint(x, y);
  }
  if (state_ == kNet)
    RenderIfPlaying(net_.get(), x, y, angle, hscale, vscale);
  else
    RenderIfPlaying(bullet_.get(), x, y, angle + kPi / 2, hscale, vscale);
}
