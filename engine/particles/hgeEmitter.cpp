/*
 * Simulates and draws the particles of one emitter in a fixed array whose first live_ slots are in
 * use. age_ holds the emission state: kStopped, kUnlimited or the time since Start. Update ends a
 * timed emission, ages and moves the live particles, then emits new ones along the path from
 * prevLocation_ to location_, so a move between updates leaves a trail. Stopping affects only
 * emission unless the particles are killed too. Render applies scale and offset to the simulated
 * positions, which stay unscaled themselves.
 */
#include "hgeEmitter.h"

#include <algorithm>
#include <cmath>

#include "hgeSprite.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kRadialSpin = 0.123456f;

// A channel as a colour byte; out-of-range values are clamped so they cannot spill into
// the neighbouring channel.
DWORD ChannelByte(float v) {
  return static_cast<DWORD>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

hgeEmitter::hgeEmitter(const char* filename, hgeSprite* sprite) : hge_(hgeCreate(HGE_VERSION)) {
  DWORD size = 0;
  void* data = filename != nullptr ? hge_->File_Read(filename, &size) : nullptr;
  if (data == nullptr || !ReadEmitterInfo(data, size, &info_)) {
    if (data != nullptr) hge_->System_WriteLog("Particle description %s is shorter than %u bytes", filename,
                                               unsigned(kEmitterRecordSize));
    info_ = hgeEmitterInfo{};
  }
  if (data != nullptr) hge_->File_Release(data);
  info_.sprite = sprite;
  Reset();
}

hgeEmitter::hgeEmitter(const hgeEmitterInfo& info) : hge_(hgeCreate(HGE_VERSION)), info_(info) { Reset(); }

hgeEmitter::~hgeEmitter() { hge_->System_Release(); }

void hgeEmitter::Reset() {
  location_ = prevLocation_ = hgeVector2(0.0f, 0.0f);
  offsetX_ = offsetY_ = 0.0f;
  scale_ = 1.0f;
  remainder_ = 0.0f;
  live_ = 0;
  age_ = kStopped;
  box_.Clear();
  tracking_ = false;
}

void hgeEmitter::Start() { age_ = info_.fLifetime == kUnlimited ? kUnlimited : 0.0f; }

void hgeEmitter::Stop(bool killParticles) {
  age_ = kStopped;
  if (killParticles) {
    live_ = 0;
    box_.Clear();
  }
}

void hgeEmitter::Relocate(float x, float y, bool moveParticles) {
  if (moveParticles) {
    const float dx = x - location_.x, dy = y - location_.y;
    for (int i = 0; i < live_; ++i) {
      particles_[i].vecLocation.x += dx;
      particles_[i].vecLocation.y += dy;
    }
    prevLocation_.x += dx;
    prevLocation_.y += dy;
  } else {
    // A stopped emitter jumps, so the next start has no trail; a running one keeps the old point
    // as the trail's start.
    prevLocation_ = age_ == kStopped ? hgeVector2(x, y) : location_;
  }
  location_ = hgeVector2(x, y);
}

void hgeEmitter::RestartAt(float x, float y) {
  // Has to come first: Relocate drops the trail only for a stopped emitter. Live particles are
  // kept.
  Stop(false);
  Relocate(x, y, false);
  Start();
}

void hgeEmitter::Update(float dt) {
  if (age_ >= 0.0f) {
    age_ += dt;
    // With a lifetime of 0.5 and steps of 0.25 the second update ends the emission here and emits
    // nothing more.
    if (age_ >= info_.fLifetime) age_ = kStopped;
  }
  if (tracking_) box_.Clear();

  for (int i = 0; i < live_;) {
    hgeParticle& p = particles_[i];
    p.fAge += dt;
    if (p.fAge >= p.fTerminalAge) {
      // The last live particle fills the gap, and i stays put so that it is updated in this pass
      // too.
      p = particles_[live_ - 1];
      --live_;
      continue;
    }
    hgeVector2 d = p.vecLocation - location_;
    const float inv = FastInverseSqrt(d.Dot(&d));
    const hgeVector2 n = d * inv;
    p.vecVelocity.x += (n.x * p.fRadialAccel - n.y * p.fTangentialAccel) * dt;
    p.vecVelocity.y += (n.y * p.fRadialAccel + n.x * p.fTangentialAccel) * dt;
    p.vecVelocity.y += p.fGravity * dt;
    p.vecLocation += p.vecVelocity * dt;
    p.fSpin += p.fSpinDelta * dt;
    p.fSize += p.fSizeDelta * dt;
    p.colColor.r += p.colColorDelta.r * dt;
    p.colColor.g += p.colColorDelta.g * dt;
    p.colColor.b += p.colColorDelta.b * dt;
    p.colColor.a += p.colColorDelta.a * dt;
    if (tracking_) box_.Encapsulate(p.vecLocation.x, p.vecLocation.y);
    ++i;
  }

  if (age_ != kStopped) {
    // The rounding error carries over: at 100 per second and 0.016 s, 1.6 emits 2 and leaves -0.4,
    // so the next step needs 1.2 and emits 1.
    const float needed = static_cast<float>(info_.nEmission) * dt + remainder_;
    const float count = std::nearbyint(needed);  // halves to even
    remainder_ = needed - count;
    Emit(static_cast<int>(count));
  }
  prevLocation_ = location_;
}

void hgeEmitter::Emit(int count) {
  auto r = [this](float a, float b) { return hge_->Rand_FloatRange(a, b); };
  const hgeEmitterInfo& in = info_;
  for (int k = 0; k < count && live_ < kMaxParticles; ++k) {
    hgeParticle& p = particles_[live_];
    p.fAge = 0.0f;
    p.fTerminalAge = r(in.fParticleLifeMin, in.fParticleLifeMax);

    // One random factor for both axes keeps the point on the path before the jitter of up to 2
    // units.
    p.vecLocation = prevLocation_ + (location_ - prevLocation_) * r(0.0f, 1.0f);
    p.vecLocation.x += r(-2.0f, 2.0f);
    p.vecLocation.y += r(-2.0f, 2.0f);

    // Direction 0 is straight up, as y grows downwards; the spread is centred, so pi / 2 gives 45
    // degrees to each side.
    float angle = in.fDirection - kHalfPi + r(0.0f, in.fSpread) - in.fSpread / 2.0f;
    // Cancels the quarter turn above, so direction 0 points back along the movement.
    if (in.bRelative) angle += (prevLocation_ - location_).Angle() + kHalfPi;
    const float speed = r(in.fSpeedMin, in.fSpeedMax);
    p.vecVelocity.x = static_cast<float>(std::cos(static_cast<double>(angle)) * speed);
    p.vecVelocity.y = static_cast<float>(std::sin(static_cast<double>(angle)) * speed);

    p.fGravity = r(in.fGravityMin, in.fGravityMax);
    p.fRadialAccel = r(in.fRadialAccelMin, in.fRadialAccelMax);
    p.fTangentialAccel = r(in.fTangentialAccelMin, in.fTangentialAccelMax);

    // Start 1, end 3 and variation 0.5 draw a first size between 1 and 2; the delta then brings it
    // to 3 at the end of its life.
    p.fSize = r(in.fSizeStart, in.fSizeStart + (in.fSizeEnd - in.fSizeStart) * in.fSizeVar);
    p.fSizeDelta = (in.fSizeEnd - p.fSize) / p.fTerminalAge;
    p.fSpin = r(in.fSpinStart, in.fSpinStart + (in.fSpinEnd - in.fSpinStart) * in.fSpinVar);
    p.fSpinDelta = (in.fSpinEnd - p.fSpin) / p.fTerminalAge;

    const hgeColorRGB& s = in.colColorStart;
    const hgeColorRGB& e = in.colColorEnd;
    p.colColor.r = r(s.r, s.r + (e.r - s.r) * in.fColorVar);
    p.colColor.g = r(s.g, s.g + (e.g - s.g) * in.fColorVar);
    p.colColor.b = r(s.b, s.b + (e.b - s.b) * in.fColorVar);
    p.colColor.a = r(s.a, s.a + (e.a - s.a) * in.fAlphaVar);
    p.colColorDelta.r = (e.r - p.colColor.r) / p.fTerminalAge;
    p.colColorDelta.g = (e.g - p.colColor.g) / p.fTerminalAge;
    p.colColorDelta.b = (e.b - p.colColor.b) / p.fTerminalAge;
    p.colColorDelta.a = (e.a - p.colColor.a) / p.fTerminalAge;

    if (tracking_) box_.Encapsulate(p.vecLocation.x, p.vecLocation.y);
    ++live_;
  }
}

void hgeEmitter::Render() {
  hgeSprite* sprite = info_.sprite;
  if (sprite == nullptr) return;
  const DWORD saved = sprite->GetColor(0);
  // A negative start red keeps the sprite's own colour and takes only alpha from the particle.
  const bool keepColour = info_.colColorStart.r < 0.0f;
  const bool radial = std::fabs(info_.fSpinStart - kRadialSpin) <= 1e-6f;
  for (int i = 0; i < live_; ++i) {
    const hgeParticle& p = particles_[i];
    const DWORD alpha = ChannelByte(p.colColor.a) << 24;
    if (keepColour) {
      sprite->SetColor((saved & 0x00FFFFFFu) | alpha);
    } else {
      sprite->SetColor(alpha | (ChannelByte(p.colColor.r) << 16) | (ChannelByte(p.colColor.g) << 8) |
                       ChannelByte(p.colColor.b));
    }
    // In radial mode the picture's top points away from the emitter: straight above it the angle
    // is -pi / 2 and the rotation 0.
    const float rotation = radial ? (p.vecLocation - location_).Angle() + kHalfPi : p.fSpin * p.fAge;
    sprite->RenderTransformed(p.vecLocation.x * scale_ + offsetX_, p.vecLocation.y * scale_ + offsetY_, rotation,
                              p.fSize * scale_, 0.0f);
  }
  sprite->SetColor(saved);
}
