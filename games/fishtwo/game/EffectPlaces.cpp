#include "EffectPlaces.h"

const PlainPoint* EffectPlaces::Find(const std::string& name) const {
  const auto it = places_.find(name);
  return it == places_.end() ? nullptr : &it->second;
}

void EffectPlaces::Update(bool flipped, float width, float height) const {
  if (!mover_) return;
  // The stored place stays the unturned one, so turning back returns each effect home.
  for (const auto& [name, p] : places_) {
    if (flipped)
      mover_(name, width - p.x, height - p.y);
    else
      mover_(name, p.x, p.y);
  }
}
