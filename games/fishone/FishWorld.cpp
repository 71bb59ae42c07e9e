/*
 * Carries out the fish's emitter operations on the particle kit's manager. Each call looks the
 * emitter up again by its handle, so no emitter pointer is kept that a deletion could leave
 * dangling. Without a manager, or with a handle it does not know, the setters do nothing.
 */
#include "FishWorld.h"

#include "MP_Manager.h"

int MPFishParticles::Find(const char* name) {
  MP_Emitter* e = manager_ ? manager_->GetEmitterByName(name) : nullptr;
  return e ? e->GetEmitter() : 0;
}

// Handles 0 and -1, for none and a failed duplicate, are turned down before the kit is asked.
bool MPFishParticles::Exists(int handle) { return manager_ && handle > 0 && manager_->GetEmitter(handle) != nullptr; }

int MPFishParticles::Duplicate(int handle) { return manager_ ? manager_->DuplicateEmitter(handle) : -1; }

void MPFishParticles::Delete(int handle) {
  if (manager_) manager_->DeleteEmitter(handle);
}

void MPFishParticles::Move(int handle, float x, float y, float z, bool restart) {
  if (MP_Emitter* e = manager_ ? manager_->GetEmitter(handle) : nullptr) e->Move(MP_POSITION{x, y, z}, restart);
}

void MPFishParticles::SetScale(int handle, float scale) {
  if (MP_Emitter* e = manager_ ? manager_->GetEmitter(handle) : nullptr) e->SetScale(scale);
}

void MPFishParticles::SetDirection(int handle, float degrees) {
  if (MP_Emitter* e = manager_ ? manager_->GetEmitter(handle) : nullptr) e->SetDirection(degrees);
}

void MPFishParticles::SetLoopMode(int handle, int mode) {
  if (MP_Emitter* e = manager_ ? manager_->GetEmitter(handle) : nullptr) e->SetLoopMode(mode);
}

int MPFishParticles::GetState(int handle) {
  MP_Emitter* e = manager_ ? manager_->GetEmitter(handle) : nullptr;
  return e ? static_cast<int>(e->GetState()) : 0;
}

void MPFishParticles::SetState(int handle, int state) {
  // Any state other than 0 means running.
  if (MP_Emitter* e = manager_ ? manager_->GetEmitter(handle) : nullptr)
    e->SetState(state ? MAGIC_STATE_UPDATE : MAGIC_STATE_STOP);
}
