/*
 * Keeps the emitters packed in the first count_ slots: Spawn appends, and RemoveAt closes a gap
 * with the last emitter, so drawing order and the indexes for Get can change on removal.
 */
#include "hgeEmitterSet.h"

hgeEmitter* hgeEmitterSet::Spawn(const hgeEmitterInfo& info, float x, float y) {
  if (count_ >= kMaxEmitters) return nullptr;
  auto& slot = emitters_[count_++];
  slot = std::make_unique<hgeEmitter>(info);
  slot->RestartAt(x, y);
  slot->SetOffset(offsetX_, offsetY_);
  return slot.get();
}

// Needs 0 <= i < count_; pointers that Spawn gave out for this emitter dangle afterwards.
void hgeEmitterSet::RemoveAt(int i) {
  emitters_[i].reset();
  if (i != count_ - 1) emitters_[i] = std::move(emitters_[count_ - 1]);
  --count_;
}

void hgeEmitterSet::Update(float dt) {
  for (int i = 0; i < count_;) {
    hgeEmitter& e = *emitters_[i];
    e.Update(dt);
    if (e.IsStopped() && e.GetParticlesAlive() == 0) {
      RemoveAt(i);  // the last one moves here and is updated next
      continue;
    }
    ++i;
  }
}

void hgeEmitterSet::Render() {
  for (int i = 0; i < count_; ++i) emitters_[i]->Render();
}

void hgeEmitterSet::Kill(hgeEmitter* emitter) {
  for (int i = 0; i < count_; ++i) {
    if (emitters_[i].get() == emitter) {
      RemoveAt(i);
      return;
    }
  }
}
