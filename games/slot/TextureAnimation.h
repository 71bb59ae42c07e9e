// An animation of the animation list: each frame a texture of its own, drawn
// through one sprite. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "AnimationClip.h"
#include "HGE.h"
#include "hgeSprite.h"

namespace slot {

struct AnimationConfig {
  float fps = 1.0f;
  int frames = 1;
  bool loop = false;
  bool centerHotspot = false;
  std::vector<HTEXTURE> textures;
};

class TextureAnimation {
 public:
  TextureAnimation(HGE* hge, const AnimationConfig& config);
  // Draws the frame the clip shows (the clip may be the game's own).
  void Render(const AnimationClip& clip, float x, float y, float scale = 1.0f, bool mirror = false);
  hgeSprite* Sprite() { return sprite_.get(); }
  float FrameWidth(int frame) const;
  float FrameHeight(int frame) const;

 private:
  void Select(int frame);
  HGE* hge_;
  bool center_;
  std::vector<HTEXTURE> textures_;
  std::unique_ptr<hgeSprite> sprite_;
};

}  // namespace slot
