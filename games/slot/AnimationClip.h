// The timing of a frame animation: which frame shows and whether it still
// plays. Texture animations draw from it; the game's logic waits on it.
// Threads: the main thread.
#pragma once

#include <map>
#include <string>

namespace slot {

struct ClipConfig {
  float fps = 1.0f;
  int frames = 1;
  bool loop = false;
};

class AnimationClip {
 public:
  AnimationClip() = default;
  explicit AnimationClip(const ClipConfig& c, int available = -1)
      : loop_(c.loop), frames_(c.frames), count_(available < 0 || available > c.frames ? c.frames : available),
        frameTime_(c.fps > 0.0f ? 1.0f / c.fps : 1.0f) {}

  void Play() {
    playing_ = true;
    elapsed_ = -1.0f;
    SetFrame(0);
  }
  void Stop() { playing_ = false; }
  void SetFrame(int n) {
    if (count_ < 1) return;
    current_ = ((n % count_) + count_) % count_;
  }
  void Update(float dt) {
    if (!playing_ || count_ < 1) return;
    elapsed_ = elapsed_ < 0.0f ? 0.0f : elapsed_ + dt;
    while (elapsed_ >= frameTime_) {
      elapsed_ -= frameTime_;
      if (!loop_ && current_ + 1 >= frames_) {
        playing_ = false;
        break;
      }
      if (playing_) SetFrame(current_ + 1);
    }
  }
  bool IsPlaying() const { return playing_; }
  int GetFrame() const { return current_; }
  int GetFrames() const { return frames_; }

 private:
  bool playing_ = false;
  bool loop_ = false;
  int frames_ = 1;
  int count_ = 1;
  int current_ = 0;
  float frameTime_ = 1.0f;
  float elapsed_ = -1.0f;
};

// The game's animations by name; a name first asked for is made from its configuration.
class ClipSet {
 public:
  using Source = ClipConfig (*)(const std::string& name, void* context);
  ClipSet(Source source = nullptr, void* context = nullptr) : source_(source), context_(context) {}
  AnimationClip& operator[](const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    ClipConfig c = source_ ? source_(name, context_) : ClipConfig{};
    return clips_.emplace(name, AnimationClip(c)).first->second;
  }

 private:
  Source source_;
  void* context_;
  std::map<std::string, AnimationClip> clips_;
};

}  // namespace slot
