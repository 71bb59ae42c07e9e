// The floating score of a caught fish near the catching seat: 1.3 s, a short bounce,
// then a fade. Threads: the main thread.
#pragma once

#include <cstdint>
#include <memory>

class hgeAnimation;
struct FishWorld;

class ScorePopup {
 public:
  ScorePopup(std::unique_ptr<hgeAnimation> digits, float duration);
  ~ScorePopup();
  void Start(std::uint16_t chair, std::int64_t score, float x, float y);
  void Reset();
  void Update(float dt);
  void Render(float dx, float dy, float hscale, float vscale, bool flipped, const FishWorld* world);
  bool IsActive() const { return active_; }
  float Scale() const { return scale_; }
  int Step() const { return step_; }
  int DigitCount() const { return digits_count_; }
  std::uint32_t Colour() const { return colour_; }

 private:
  float duration_;
  float elapsed_ = 0;
  float scale_ = 0.8f;
  bool active_ = false;
  std::uint16_t chair_ = 0;
  std::unique_ptr<hgeAnimation> digits_;
  float x_ = 0, y_ = 0;
  int digits_count_ = 1;
  int step_ = 0;
  std::int64_t score_ = 0;
  std::uint32_t colour_ = 0xFFFFFFFF;
};
