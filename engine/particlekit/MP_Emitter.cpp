/*
 * Wraps one engine emitter and adds a placement with depth, loop modes and a running flag. The
 * kit's own values are kept here and their derived forms written into the engine emitter. The
 * lifetime has to be in place before a start, because the engine emitter picks timed or unlimited
 * emission at that moment.
 */
#include "MP_Emitter.h"

#include <cmath>

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
}

MP_Emitter::MP_Emitter(HM_EMITTER id, std::string name, const hgeEmitterInfo& info, bool duplicate)
    : id_(id), name_(std::move(name)), duplicate_(duplicate), lifetime_(info.fLifetime),
      emitter_(std::make_unique<hgeEmitter>(info)), direction_(info.fDirection / kDegrees) {
  // Drops the pointer copied with the description, which for a duplicate is the source's own
  // sprite.
  emitter_->Info().sprite = nullptr;
}

MP_Emitter::MP_Emitter(HM_EMITTER id, const MP_Emitter& source)
    : MP_Emitter(id, source.name_, source.emitter_->Info(), true) {
  // The copied description holds kUnlimited when the source is in forever mode, so the original
  // lifetime is restored here.
  lifetime_ = source.lifetime_;
  if (source.sprite_) SetSprite(*source.sprite_);
  position_ = source.position_;
  scale_ = source.scale_;
  direction_ = source.direction_;
  loop_ = source.loop_;
  emitter_->Relocate(position_.x, position_.y, false);
  ApplyPlacement();
}

void MP_Emitter::SetSprite(const hgeSprite& sprite) {
  sprite_ = std::make_unique<hgeSprite>(sprite);
  sprite_->SetDepth(position_.z);
  emitter_->Info().sprite = sprite_.get();
}

void MP_Emitter::ApplyPlacement() {
  // drawn at location * scale + offset: scaled about the emitter's own point
  emitter_->SetScale(scale_);
  // At x = 100 and scale 2 the offset is -100, so the point itself still draws at 100 * 2 - 100 =
  // 100.
  emitter_->SetOffset(position_.x * (1.0f - scale_), position_.y * (1.0f - scale_));
  if (sprite_) sprite_->SetDepth(position_.z);
}

void MP_Emitter::Move(const MP_POSITION& position, bool restart) {
  position_ = position;
  if (restart) {
    ApplyLifetime();
    emitter_->Stop(true);
    emitter_->RestartAt(position.x, position.y);
    running_ = true;
  } else {
    emitter_->Relocate(position.x, position.y, false);
  }
  ApplyPlacement();
}

void MP_Emitter::SetScale(float scale) {
  scale_ = scale;
  ApplyPlacement();
}

void MP_Emitter::SetState(MAGIC_STATE state) {
  if (state == MAGIC_STATE_STOP) {
    running_ = false;
    emitter_->Stop(true);
    return;
  }
  if (!running_ || emitter_->IsStopped()) {
    running_ = true;
    ApplyLifetime();
    // The engine emitter is stopped at this point, so this leaves no trail from an older place.
    emitter_->Relocate(position_.x, position_.y, false);
    emitter_->Start();
  }
}

MAGIC_STATE MP_Emitter::GetState() const {
  return running_ && (!emitter_->IsStopped() || emitter_->GetParticlesAlive() > 0) ? MAGIC_STATE_UPDATE
                                                                                  : MAGIC_STATE_STOP;
}

void MP_Emitter::Restart() { Move(position_, true); }

void MP_Emitter::SetDirection(float degrees) {
  direction_ = degrees;
  emitter_->Info().fDirection = degrees * kDegrees;
}

void MP_Emitter::SetLoopMode(int mode) {
  loop_ = mode;
  ApplyLifetime();
}

void MP_Emitter::ApplyLifetime() {
  emitter_->Info().fLifetime = loop_ == MAGIC_FOREVER ? hgeEmitter::kUnlimited : lifetime_;
}

void MP_Emitter::Update(float dt) {
  if (!running_) return;
  const bool wasEmitting = !emitter_->IsStopped();
  emitter_->Update(dt);
  // Begins the next round only when this very update ended the emission; particles of the last
  // round live on.
  if (loop_ == MAGIC_LOOP && wasEmitting && emitter_->IsStopped()) emitter_->Start();
  if (GetState() == MAGIC_STATE_STOP) running_ = false;
}

void MP_Emitter::Render() {
  if (running_) emitter_->Render();
}
