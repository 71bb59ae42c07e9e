// The frame step's small rules: the cannon multiple ladder, the pace of the own shots,
// the repeat of held keys and the idle leave. Pure; any thread.
#pragma once

#include <cstdint>

// The own multiple one step up or down the ladder between minimum n and maximum x.
int MultipleUp(int m, int n, int x);
int MultipleDown(int m, int n, int x);

// Own shots come on average every 35 / 6 steps.
class FirePacer {
 public:
  bool Due(std::uint32_t frame) const { return frame >= next_; }
  // A shot at `frame`: the next is s / 6 steps on, s = 35 + the remainder kept.
  void Fired(std::uint32_t frame);
  void Reset() { next_ = remainder_ = lastShot_ = 0; }
  std::uint32_t LastShot() const { return lastShot_; }

 private:
  std::uint32_t next_ = 0;
  std::uint32_t remainder_ = 0;
  std::uint32_t lastShot_ = 0;
};

// A held key repeats after more than 160 ms; a press counts at once.
class KeyRepeat {
 public:
  bool Step(bool pressed, bool held, std::uint32_t nowMs);

 private:
  std::uint32_t last_ = 0;
};

// Whether the game leaves after so many steps without an own shot (70 s of 33 ms steps).
inline bool IdleLeaves(std::uint32_t stepsSinceShot) { return std::uint64_t{stepsSinceShot} * 33 >= 70000; }
