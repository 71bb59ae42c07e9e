// A particle system: up to 500 particles emitted from a moving point, moved under speed,
// gravity, radial and tangential acceleration, changing size, spin and colour over their
// life, all drawn with the one sprite of its description. Holds one engine reference; does
// not own the sprite. Used on the engine's thread.
#pragma once

#include <array>

#include "HGE.h"
#include "hgeBox.h"
#include "hgeEmitterInfo.h"
#include "hgeVector2.h"

struct hgeParticle {
  hgeVector2 vecLocation;
  hgeVector2 vecVelocity;
  float fGravity, fRadialAccel, fTangentialAccel;
  float fSpin, fSpinDelta;
  float fSize, fSizeDelta;
  hgeColorRGB colColor;
  hgeColorRGB colColorDelta;
  float fAge, fTerminalAge;
};

class hgeEmitter {
 public:
  static constexpr int kMaxParticles = 500;
  static constexpr float kStopped = -2.0f;
  static constexpr float kUnlimited = -1.0f;

  // From a description file; a file that cannot be read, or is shorter than a record,
  // leaves an all-zero description. Stopped.
  hgeEmitter(const char* filename, hgeSprite* sprite);
  // From a copy of a description, its sprite included. Stopped.
  explicit hgeEmitter(const hgeEmitterInfo& info);
  ~hgeEmitter();
  hgeEmitter(const hgeEmitter&) = delete;
  hgeEmitter& operator=(const hgeEmitter&) = delete;

  void Start();
  void Stop(bool killParticles = false);
  void Relocate(float x, float y, bool moveParticles);
  // Restarts emission at (x, y) without a trail from the old place.
  void RestartAt(float x, float y);
  void Update(float dt);
  // Draws nothing without a sprite.
  void Render();

  // Where particles are drawn: location * scale + offset, sizes * scale.
  void SetOffset(float x, float y) { offsetX_ = x; offsetY_ = y; }
  void SetScale(float scale) { scale_ = scale; }
  void GetOffset(float* x, float* y) const { *x = offsetX_; *y = offsetY_; }
  float GetScale() const { return scale_; }

  hgeEmitterInfo& Info() { return info_; }
  const hgeEmitterInfo& Info() const { return info_; }
  float GetAge() const { return age_; }
  bool IsStopped() const { return age_ == kStopped; }
  int GetParticlesAlive() const { return live_; }
  const hgeParticle& Particle(int i) const { return particles_[i]; }
  void GetPosition(float* x, float* y) const { *x = location_.x; *y = location_.y; }
  const hgeBox& GetBoundingBox() const { return box_; }

 private:
  void Reset();
  void Emit(int count);

  HGE* hge_;
  hgeEmitterInfo info_{};
  float age_ = kStopped;
  float remainder_ = 0.0f;
  hgeVector2 prevLocation_;
  hgeVector2 location_;
  float offsetX_ = 0.0f, offsetY_ = 0.0f;
  float scale_ = 1.0f;
  int live_ = 0;
  hgeBox box_;
  bool tracking_ = false;
  std::array<hgeParticle, kMaxParticles> particles_;
};
