// The named particle effects' places on the unturned table, so that turning the view puts
// each one where the new view shows it. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "PathGeometry.h"

class EffectPlaces {
 public:
  // Moves the named effect to a window point, keeping its depth; nothing when there is none.
  using Mover = std::function<void(const std::string& name, float x, float y)>;

  void SetMover(Mover mover) { mover_ = std::move(mover); }
  // The effect's place in window pixels as the unturned view has it; replaces an earlier one.
  void Set(const std::string& name, float x, float y) { places_[name] = PlainPoint{x, y}; }
  const PlainPoint* Find(const std::string& name) const;
  // Every stored effect that still exists goes to its place in the view: mirrored through
  // the middle of a width x height window when turned.
  void Update(bool flipped, float width, float height) const;

 private:
  Mover mover_;
  std::map<std::string, PlainPoint> places_;
};
