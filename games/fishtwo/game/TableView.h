// What the table shows each frame: the scene's background, every fish on its path in
// its kind's animation, and the bullets, turned by half a turn when the own seat is at
// the top. Loaded on the loading thread; drawn on the main thread.
#pragma once

#include <memory>

class MP_Manager;

#include "CSceneManager.h"
#include "GameManager.h"
#include "TableFishLooks.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"

class TableView {
 public:
  // The resource script below the data prefix; false when it or a required picture is missing.
  bool Load(HGE* hge, const std::string& dataPrefix);
  hgeResourceCache* Cache() { return cache_.get(); }
  // Once loaded: the fish's looks take the pictures, the game's catches and the
  // particle kit's emitters (may be null).
  void Attach(GameManager& game, MP_Manager* particles);
  TableFishLooks& Looks() { return looks_; }
  void Update(GameManager& game, float dt);
  void Render(GameManager& game, float sx, float sy);

 private:
  std::unique_ptr<hgeResourceCache> cache_;
  std::unique_ptr<CSceneManager> scene_;
  TableFishLooks looks_;
};
