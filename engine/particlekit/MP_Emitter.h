// One particle effect of the kit: an engine emitter with its own sprite, placed at a point
// and depth, scaled about that point, with a direction and a loop mode. Owned by the
// manager; used on the engine's thread.
#pragma once

#include <memory>
#include <string>

#include "MP.h"
#include "hgeEmitter.h"
#include "hgeSprite.h"

class MP_Emitter {
 public:
  MP_Emitter(HM_EMITTER id, std::string name, const hgeEmitterInfo& info, bool duplicate);
  // A stopped copy of source under a new id.
  MP_Emitter(HM_EMITTER id, const MP_Emitter& source);
  MP_Emitter(const MP_Emitter&) = delete;
  MP_Emitter& operator=(const MP_Emitter&) = delete;

  HM_EMITTER GetEmitter() const { return id_; }
  const std::string& GetEmitterName() const { return name_; }
  bool IsDuplicate() const { return duplicate_; }

  // The position with its depth; with restart the effect begins again there, without a
  // trail from the old place.
  void Move(const MP_POSITION& position, bool restart = false);
  void GetPosition(MP_POSITION& position) const { position = position_; }
  void SetScale(float scale);
  float GetScale() const { return scale_; }
  // Stop clears the particles; update runs the effect from where it is.
  void SetState(MAGIC_STATE state);
  // Update while emitting or while particles are alive.
  MAGIC_STATE GetState() const;
  void Restart();
  void SetDirection(float degrees);
  float GetDirection() const { return direction_; }
  void SetLoopMode(int mode);
  int GetLoopMode() const { return loop_; }

  // The picture the particles are drawn with; the emitter keeps its own copy.
  void SetSprite(const hgeSprite& sprite);
  bool HasSprite() const { return sprite_ != nullptr; }
  void Update(float dt);
  void Render();

  const hgeEmitter& Emitter() const { return *emitter_; }

 private:
  void ApplyPlacement();
  void ApplyLifetime();

  HM_EMITTER id_;
  std::string name_;
  bool duplicate_;
  float lifetime_;  // of the description
  std::unique_ptr<hgeSprite> sprite_;
  std::unique_ptr<hgeEmitter> emitter_;
  MP_POSITION position_;
  float scale_ = 1.0f;
  float direction_ = 0.0f;
  int loop_ = MAGIC_NOLOOP;
  bool running_ = false;
};

// The kit's calls by their library names.
inline void Magic_SetEmitterDirection(MP_Emitter* emitter, float degrees) {
  if (emitter) emitter->SetDirection(degrees);
}
inline void Magic_SetLoopMode(MP_Emitter* emitter, int mode) {
  if (emitter) emitter->SetLoopMode(mode);
}
