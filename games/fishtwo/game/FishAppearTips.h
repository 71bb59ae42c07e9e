// The announcements of the big fish (kinds 17 to 20) as they come in: one every two
// seconds at most, each showing the kind's "fish_appear_tip_<kind + 1>" picture until the
// next. Main thread only.
#pragma once

#include <cstdint>
#include <deque>

class FishAppearTips {
 public:
  static constexpr std::uint32_t kGapMs = 2000;

  static bool Announced(int kind) { return kind >= 17 && kind <= 20; }
  // Kinds outside 17..20 are not announced.
  void Add(int kind) {
    if (Announced(kind)) queue_.push_back(kind);
  }
  // Once two seconds have passed since the last tip: the next one, or none when the
  // queue is empty.
  void Step(std::uint32_t nowMs);
  void Clear();
  // The picture number shown ("fish_appear_tip_%d"); 0 for none.
  int Picture() const { return picture_; }
  std::size_t Waiting() const { return queue_.size(); }

 private:
  std::deque<int> queue_;
  int picture_ = 0;
  std::uint32_t lastMs_ = 0;  // the last tip's time
};
