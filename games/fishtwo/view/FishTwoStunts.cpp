// Fish game two's stunt effects: the game manager hands in the one it made over its
// engine, cache and scale (CStuntEffects::SetInstance); until then a set without a
// cache creates nothing.
#include <memory>

#include "CStuntEffects.h"

namespace {
std::unique_ptr<CStuntEffects> g_fallback;
}  // namespace

CStuntEffects& CStuntEffects::GetInstance() {
  if (!instance_) {
    if (!g_fallback) g_fallback = std::make_unique<CStuntEffects>(nullptr, nullptr, std::string(), "Dunmere");
    return *g_fallback;
  }
  return *instance_;
}
