// Up to 100 live emitters, updated and drawn together; an emitter that has stopped and
// whose last particle has died is deleted on the next update. Owns its emitters.
// Used on the engine's thread.
#pragma once

#include <array>
#include <memory>

#include "hgeEmitter.h"

class hgeEmitterSet {
 public:
  static constexpr int kMaxEmitters = 100;

  hgeEmitterSet() = default;
  ~hgeEmitterSet() = default;
  hgeEmitterSet(const hgeEmitterSet&) = delete;
  hgeEmitterSet& operator=(const hgeEmitterSet&) = delete;

  // A running emitter from a copy of the description, fired at (x, y); null when 100 are
  // live. The set keeps ownership.
  hgeEmitter* Spawn(const hgeEmitterInfo& info, float x, float y);
  void Update(float dt);
  void Render();
  // Deletes the emitter when it belongs to the set.
  void Kill(hgeEmitter* emitter);

  int GetCount() const { return count_; }
  hgeEmitter* Get(int i) const { return i >= 0 && i < count_ ? emitters_[i].get() : nullptr; }

 private:
  void RemoveAt(int i);

  int count_ = 0;
  float offsetX_ = 0.0f, offsetY_ = 0.0f;
  std::array<std::unique_ptr<hgeEmitter>, kMaxEmitters> emitters_;
};
