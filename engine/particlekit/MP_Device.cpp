/*
 * Takes its own engine reference in Create and gives it back once in Destroy.
 */
#include "MP_Device.h"

bool MP_Device::Create() {
  if (ref_ != nullptr) return true;
  if (hge_ == nullptr) return false;
  ref_ = hgeCreate(HGE_VERSION);
  return ref_ != nullptr;
}

void MP_Device::Destroy() {
  if (ref_ != nullptr) ref_->System_Release();
  ref_ = nullptr;
}
