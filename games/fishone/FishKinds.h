// The fish kinds that look or die differently from a plain Fish, and the factory that
// picks the class of a kind. Threads: the main thread.
#pragma once

#include <memory>
#include <vector>

#include "Fish.h"

class hgeSprite;

// The class of each kind, for the factory and its tests.
enum class FishClass { Plain, Zephrin, Wheel, San, Si, King, Wukong, MaskKing };
FishClass ClassOfKind(int kind);
// A fish of the kind's class; null for a kind outside 0-54.
std::shared_ptr<Fish> NewFish(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight,
                              float fifth, const FishWorld* world);

// Fish built from single frames share these.
class FramedFish : public Fish {
 public:
  using Fish::Fish;
  float GetDepth() const override;
  void SetDepth(float depth) override;
  std::size_t LiveFrameCount() const { return live_frames_.size(); }
  std::size_t DeathFrameCount() const { return death_frames_.size(); }

 protected:
  // Copies frames "format" 1..count; missing ones are left out (skip) or kept empty.
  void LoadFrames(std::vector<std::unique_ptr<hgeSprite>>& frames, const char* format, int count, float depth,
                  bool skipMissing);
  void DrawFrame(hgeSprite* frame, float x, float y, float rotation, float hscale, float vscale);
  // Horizontal mirroring while the fish heads left.
  void FaceDirection(hgeSprite* frame, float direction);
  void FlashFrame(hgeSprite* frame);

  std::vector<std::unique_ptr<hgeSprite>> live_frames_, death_frames_;
};

// Kinds 20 and 48: 25 live and 16 death frames, its multiple drawn in digits, a 4 s death.
class FishZephrin final : public FramedFish {
 public:
  FishZephrin(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
              const FishWorld* world);
  ~FishZephrin() override;
  void SetDepth(float depth) override;
  bool Update(float dt, bool frozen) override;
  bool Render(float dx, float dy, float hscale, float vscale, bool flipped) override;
  bool RenderAt(float x, float y, float rotation, float hscale, float vscale) override;
  void UpdateHitFlash() override;
  int LiveFrame() const { return live_frame_; }
  int DeathFrame() const { return death_frame_; }

 private:
  void RenderMultiple(float x, float y, float hscale, float vscale);
  std::unique_ptr<hgeAnimation> digits_;
  int live_frame_ = 0, death_frame_ = 0;
  float live_timer_ = -1, death_timer_ = -1;
  int repeats_ = 6;
};

// Kind 52: 16 live and 15 death frames played back and forth.
class FishWukong final : public FramedFish {
 public:
  FishWukong(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
             const FishWorld* world);
  bool Update(float dt, bool frozen) override;
  bool Render(float dx, float dy, float hscale, float vscale, bool flipped) override;
  bool RenderAt(float x, float y, float rotation, float hscale, float vscale) override;
  void UpdateHitFlash() override;
  std::size_t LiveFrame() const { return live_frame_; }
  std::size_t DeathFrame() const { return death_frame_; }

 private:
  std::size_t live_frame_ = 0, death_frame_ = 0;
  float live_timer_ = -1, death_timer_ = -1;
  bool live_forward_ = true, death_forward_ = true;
};

// Kind 53: carries an inner fish that it lets out after its catch.
class FishMaskKing final : public FramedFish {
 public:
  FishMaskKing(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
               const FishWorld* world);
  bool Update(float dt, bool frozen) override;
  bool Render(float dx, float dy, float hscale, float vscale, bool flipped) override;
  bool RenderAt(float x, float y, float rotation, float hscale, float vscale) override;
  void Catch(std::uint16_t chair, std::int64_t score, bool big) override;
  void UpdateHitFlash() override;
  Fish* GetLinkedFish() override { return inner_.get(); }

  // The inner fish, caught with the king (announced false) or shown without a catch.
  void SetInnerFish(std::uint16_t chair, bool announced, int kind, std::uint32_t id, int multiple, float speed,
                    float hitWidth, float hitHeight, float fifth);
  void MarkSpecialCatch() { special_ = true; }
  // Pays a caught king's score when it goes before its inner fish could.
  void SettleCatch() override;
  int Counter() const { return counter_; }
  float Pulse() const { return pulse_; }
  bool Paid() const { return paid_; }

 private:
  void Step(float dt, bool frozen);
  std::size_t FrameCount() const { return live_frames_.size(); }
  bool forward_ = false;
  int counter_ = 0;
  float timer_ = -1;
  std::shared_ptr<Fish> inner_;
  std::uint16_t chair_ = 0xFFFF;
  bool big_ = false, announced_ = false, special_ = false, caught_ = false, paid_ = false;
  std::int64_t score_ = 0;
  float pulse_ = 1.0f;
};

// Kind 23: a spinning body under a fixed overlay; round hit test.
class Fish24 final : public Fish {
 public:
  Fish24(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
         const FishWorld* world);
  ~Fish24() override;
  void SetDepth(float depth) override;
  bool Update(float dt, bool frozen) override;
  bool Render(float dx, float dy, float hscale, float vscale, bool flipped) override;
  bool RenderAt(float x, float y, float rotation, float hscale, float vscale) override;
  bool TestBulletCollision(const CBullet& bullet) const override;
  float BodyAngle() const { return body_angle_; }

 private:
  float spin_step_ = 0, body_angle_ = 0;
  std::unique_ptr<hgeAnimation> overlay_;
};

// Kinds 24-26: three fish on spinning dishes in a row; FishSi (27-29) four in a diamond.
class FishSan : public Fish {
 public:
  FishSan(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
          const FishWorld* world);
  ~FishSan() override;
  void SetDepth(float depth) override;
  bool Update(float dt, bool frozen) override;
  bool Render(float dx, float dy, float hscale, float vscale, bool flipped) override;
  bool RenderAt(float x, float y, float rotation, float hscale, float vscale) override;
  void Catch(std::uint16_t chair, std::int64_t score, bool big) override;
  float DishAngle() const { return dish_angle_; }
  float DyingAngle() const { return dying_angle_; }

 protected:
  bool PastDyingLimit() const;
  // The dish and member of one position.
  void DrawGroup(float x, float y, float theta, bool dying, bool shadows, float hscale, float vscale, bool flipped);
  float spin_step_ = 0, death_spin_step_ = 0, dish_angle_ = 0, dying_angle_ = 0;
  std::unique_ptr<hgeAnimation> member_, member_death_;
};

class FishSi final : public FishSan {
 public:
  using FishSan::FishSan;
  bool Render(float dx, float dy, float hscale, float vscale, bool flipped) override;
  bool RenderAt(float x, float y, float rotation, float hscale, float vscale) override;
};

// Kinds 30-39 and 50: a fish of its base kind on a spinning dish with a halo.
class FishKing final : public Fish {
 public:
  FishKing(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
           const FishWorld* world);
  ~FishKing() override;
  void SetDepth(float depth) override;
  bool Update(float dt, bool frozen) override;
  bool Render(float dx, float dy, float hscale, float vscale, bool flipped) override;
  bool RenderAt(float x, float y, float rotation, float hscale, float vscale) override;
  bool TestBulletCollision(const CBullet& bullet) const override;
  void UpdateHitFlash() override;
  static int BaseKind(int kind) { return kind == 50 ? 45 : kind - 30; }
  float DishAngle() const { return dish_angle_; }
  float HaloAngle() const { return halo_angle_; }
  hgeAnimation* Dish() { return dish_.get(); }

 private:
  float spin_step_ = 0, halo_step_ = 0, dish_angle_ = 0, halo_angle_ = 0;
  std::unique_ptr<hgeAnimation> dish_, halo_;
};

// The round test of the wheel and the kings: from the path point, hit width / 2.
bool RoundBulletTest(const Fish& fish, const CBullet& bullet);
