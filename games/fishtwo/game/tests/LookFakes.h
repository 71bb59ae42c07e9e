// Stand-ins for the fish looks' tests: pictures made on request and a roster fish on a
// short path.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FishRoster.h"
#include "FishTwoLook.h"
#include "hgeAnimation.h"
#include "hgeSprite.h"

// Pictures made on request, each name once; the names asked for are kept.
struct FakePictures {
  std::map<std::string, std::unique_ptr<hgeAnimation>> animations;
  std::map<std::string, std::unique_ptr<hgeSprite>> sprites;
  std::vector<std::string> asked;
  LookSource Source() {
    LookSource s;
    s.animation = [this](const char* name) {
      asked.push_back(name);
      auto& a = animations[name];
      if (!a) a = std::make_unique<hgeAnimation>(0, 10, 10.0f, 0.0f, 0.0f, 20.0f, 30.0f);
      return a.get();
    };
    s.sprite = [this](const char* name) {
      asked.push_back(name);
      auto& a = sprites[name];
      if (!a) a = std::make_unique<hgeSprite>(0, 0.0f, 0.0f, 10.0f, 10.0f);
      return a.get();
    };
    return s;
  }
  bool Asked(const std::string& name) const { return std::find(asked.begin(), asked.end(), name) != asked.end(); }
};

// A roster fish on a two-point path at (x, y).
inline FishRoster::FishPtr Swim(FishRoster& roster, std::uint32_t id, int kind, float x, float y, int multiple = 10) {
  auto fish = roster.Add(id, kind, multiple);
  fish->GetPath() = {{x, y, 0.5f}, {x + 10, y, 0.5f}, {x + 20, y, 0.5f}};
  fish->SetHittable(true);
  return fish;
}
