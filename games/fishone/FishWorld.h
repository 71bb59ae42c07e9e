// What the fish of fish game one reach outside themselves: pictures, sounds, particle
// emitters, stunts, sprite effects, the screen shake and the view. The fish manager owns
// one and every fish it makes points to it; a test fills it with fakes. Any part left
// empty does nothing. Threads: the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "PathPoint.h"

class CFishManager;
class hgeAnimation;
class hgeSprite;
class MP_Manager;

// The emitter operations the fish use, over the particle kit. Handles are the kit's
// emitter ids; 0 is none and -1 a failed duplicate.
class FishParticles {
 public:
  virtual ~FishParticles() = default;
  virtual int Find(const char* name) = 0;
  virtual bool Exists(int handle) = 0;
  virtual int Duplicate(int handle) = 0;
  virtual void Delete(int handle) = 0;
  // Without restart: the emitter moves on from where it was.
  virtual void Move(int handle, float x, float y, float z, bool restart) = 0;
  virtual void SetScale(int handle, float scale) = 0;
  virtual void SetDirection(int handle, float degrees) = 0;
  virtual void SetLoopMode(int handle, int mode) = 0;
  virtual int GetState(int handle) = 0;  // 0 stopped, 1 running
  virtual void SetState(int handle, int state) = 0;
};

// The particle kit's manager as the fish see it.
class MPFishParticles final : public FishParticles {
 public:
  explicit MPFishParticles(MP_Manager* manager) : manager_(manager) {}
  int Find(const char* name) override;
  bool Exists(int handle) override;
  int Duplicate(int handle) override;
  void Delete(int handle) override;
  void Move(int handle, float x, float y, float z, bool restart) override;
  void SetScale(int handle, float scale) override;
  void SetDirection(int handle, float degrees) override;
  void SetLoopMode(int handle, int mode) override;
  int GetState(int handle) override;
  void SetState(int handle, int state) override;

 private:
  MP_Manager* manager_;
};

struct FishWorld {
  float width = 1601, height = 900;
  float sx() const { return width / 1601.0f; }
  float sy() const { return height / 900.0f; }

  // Shared resources of the content script (copied by the fish); null when missing.
  std::function<hgeAnimation*(const char*)> animation;
  std::function<hgeSprite*(const char*)> sprite;
  FishParticles* particles = nullptr;
  std::function<void(int)> playEffect;
  std::function<void(int)> playFishSound;
  std::function<void(const std::u16string&, float, float)> stunt;
  // A pulsing sprite: duration, x, y, alpha start/min/max/period, scale start/min/max/period.
  std::function<void(hgeSprite*, const float (&)[11])> spriteEffect;
  std::function<void(int)> screenShake;
  std::function<void(const char*, float, float)> setEffectPosition;
  std::function<bool()> flipped;
  std::function<void(std::uint16_t)> centerEffect;
  // The masked king's payout of its inner fish: the bingo plate, then the chips and the
  // seat score.
  std::function<void(std::uint16_t chair, int kind, std::int64_t score)> showBingo;
  std::function<void(std::uint16_t chair, std::int64_t score)> payout;
  std::function<int()> random;
  std::function<void(const char*)> log;
  CFishManager* manager = nullptr;

  bool IsFlipped() const { return flipped && flipped(); }
  PathPoint Mirror(float x, float y) const { return {width - x, height - y, 0}; }
  // The point mirrored when the view is flipped.
  PathPoint ViewPoint(float x, float y) const { return IsFlipped() ? Mirror(x, y) : PathPoint{x, y, 0}; }
  void Effect(int index) const {
    if (playEffect) playEffect(index);
  }
  // The named emitter placed at a fish's point (mirrored in the flipped view) with
  // depth 0.45, scaled by sx and started afresh; its point noted for the view. False
  // when there is no such emitter.
  bool Burst(const char* name, float x, float y) const;
};

// An angle moved by half a turn towards zero.
inline float RotateHalfTurn(float angle) { return angle > 0 ? angle - 3.14159265f : angle + 3.14159265f; }
// The chair on the other side of the table.
inline std::uint16_t GetMirrorChair(std::uint16_t chair) {
  switch (chair) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 5;
    case 4: return 1;
    case 5: return 2;
    default: return 0;
  }
}
