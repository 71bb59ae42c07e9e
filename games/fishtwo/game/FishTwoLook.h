// How one fish of fish game two is drawn, by its kind's class: its own copies of the
// content script's animations, their depths, the swimming and the dying pictures. The
// table's fish (TableFish) says where; this says what. Threads: the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "FishFrameClock.h"
#include "FishLooks.h"
#include "HitFlash.h"

class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

// The shared pictures the looks copy; null when missing.
struct LookSource {
  std::function<hgeAnimation*(const char*)> animation;
  std::function<hgeSprite*(const char*)> sprite;
  static LookSource Of(hgeResourceCache* cache);
};

class FishLook {
 public:
  // The look of the kind's class; null outside 0..43.
  static std::unique_ptr<FishLook> Make(int kind, int multiple, std::uint32_t dish, float hitHeight,
                                        const LookSource& source);
  virtual ~FishLook();

  int Kind() const { return kind_; }
  FishClass Class() const { return FishClassOfKind(kind_); }
  void SetMultiple(int multiple) { multiple_ = multiple; }
  virtual float GetDepth() const;
  // The animations step on (frozen fish keep their place, not their pictures).
  virtual void Update(float dt);
  // At the fish's drawn point and heading (already mirrored for the flipped view).
  virtual void Render(float x, float y, float rotation, float hscale, float vscale);
  // The catch: the dying pictures from their first frame.
  virtual void StartDying();
  bool Dying() const { return dying_; }
  // The dying pictures still play.
  virtual bool DeathPlaying() const;
  hgeAnimation* Live() const { return live_.get(); }
  void SetDepths(float live, float death);
  hgeAnimation* Death() const { return death_.get(); }
  // A bullet of the own seat touched the fish.
  void StartHitFlash() { flash_.Start(true); }
  bool HitFlashOn() const { return flash_.On(); }
  // Tints the picture the flash shows on; the drawing calls it.
  virtual void UpdateHitFlash();

 protected:
  FishLook(int kind, int multiple, const LookSource& source);
  // The base pictures "fish<n>" and "fish<n>_die".
  void CopyBase(int picture);
  std::unique_ptr<hgeAnimation> Copy(const char* name) const;
  // The multiple in digits of the strip along a row at (x, y) turned by `rotation`,
  // least significant digit last.
  void RenderMultiple(hgeAnimation* digits, float x, float y, float rotation, float hscale, float vscale) const;

  const int kind_;
  int multiple_;
  LookSource source_;
  // The swimming or dying pictures at the point, without the flash.
  void DrawBody(float x, float y, float rotation, float hscale, float vscale);

  std::unique_ptr<hgeAnimation> live_, death_;
  bool dying_ = false;
  HitFlash flash_;
};

// Kind 20: the base pictures and its multiple in digits along its body.
class ZephrinLook final : public FishLook {
 public:
  ZephrinLook(int kind, int multiple, const LookSource& source);
  ~ZephrinLook() override;
  void Render(float x, float y, float rotation, float hscale, float vscale) override;
  void UpdateHitFlash() override {}  // it does not flash

 private:
  std::unique_ptr<hgeAnimation> digits_;
};

// Kinds 30-39: the fish of kind - 30 over a turning dish that dies as a halo.
class KingLook final : public FishLook {
 public:
  KingLook(int kind, int multiple, std::uint32_t dishStyle, const LookSource& source);
  ~KingLook() override;
  void Update(float dt) override;
  void Render(float x, float y, float rotation, float hscale, float vscale) override;
  // The picture under the fish now: the dish while it swims, the halo while it dies.
  hgeAnimation* Under() const { return dying_ ? halo_.get() : dish_.get(); }
  const char* UnderName() const { return dying_ ? dish_names_.dying : dish_names_.live; }
  // The dish flashes.
  void UpdateHitFlash() override;

 private:
  KingDish dish_names_;
  std::unique_ptr<hgeAnimation> dish_, halo_;
  float angle_ = 0;
};

// Kinds 24-29: members on dishes, three in a row (24-26) or four in a diamond (27-29).
class DishLook final : public FishLook {
 public:
  DishLook(int kind, int multiple, const LookSource& source);
  ~DishLook() override;
  void Update(float dt) override;
  void Render(float x, float y, float rotation, float hscale, float vscale) override;
  void StartDying() override;

 private:
  std::unique_ptr<hgeAnimation> member_, member_death_;
  float angle_ = 0;
};

// Kinds 41, 42: a list of the cache's sprites played one per 1/35 s, swimming or dying,
// unturned at 0.7 of the scale; kind 41 shows its multiple above.
class FramesLook final : public FishLook {
 public:
  FramesLook(int kind, int multiple, float hitHeight, const LookSource& source);
  ~FramesLook() override;
  float GetDepth() const override;
  void Update(float dt) override;
  void Render(float x, float y, float rotation, float hscale, float vscale) override;
  void StartDying() override;
  bool DeathPlaying() const override { return false; }
  std::uint32_t Frame() const { return clock_.Frame(); }
  std::size_t FrameCount() const { return frames_.size(); }
  // The shared frame takes this fish's colour at each drawing.
  void UpdateHitFlash() override;

 private:
  std::vector<hgeSprite*> frames_;  // the cache's
  FishFrameClock clock_;
  std::unique_ptr<hgeAnimation> digits_;
  float hitHeight_;
};
