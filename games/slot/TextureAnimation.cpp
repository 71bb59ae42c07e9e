/*
 * Draws one frame of a clip through a single shared sprite, though each frame is a texture of its
 * own. The constructor builds the sprite from the first texture; without textures or an engine
 * there is no sprite and Render draws nothing. Otherwise Render has Select load the clip's current
 * frame into the sprite before drawing.
 */
#include "TextureAnimation.h"

namespace slot {

TextureAnimation::TextureAnimation(HGE* hge, const AnimationConfig& config)
    : hge_(hge), center_(config.centerHotspot), textures_(config.textures) {
  if (textures_.empty() || hge_ == nullptr) return;
  float w = static_cast<float>(hge_->Texture_Width(textures_[0], true));
  float h = static_cast<float>(hge_->Texture_Height(textures_[0], true));
  sprite_ = std::make_unique<hgeSprite>(textures_[0], 0.0f, 0.0f, w, h);
  if (center_) sprite_->SetHotSpot(w / 2, h / 2);
}

float TextureAnimation::FrameWidth(int frame) const {
  if (textures_.empty()) return 0.0f;
  return static_cast<float>(hge_->Texture_Width(textures_[static_cast<std::size_t>(frame) % textures_.size()], true));
}

float TextureAnimation::FrameHeight(int frame) const {
  if (textures_.empty()) return 0.0f;
  return static_cast<float>(hge_->Texture_Height(textures_[static_cast<std::size_t>(frame) % textures_.size()], true));
}

void TextureAnimation::Select(int frame) {
  int count = static_cast<int>(textures_.size());
  // Wraps any frame number into the list, negatives too: with 4 textures, -1 gives (-1 + 4) % 4 =
  // 3 and 5 gives 1. The list is not empty here, since Render returns first when there is no
  // sprite.
  int n = ((frame % count) + count) % count;
  HTEXTURE t = textures_[static_cast<std::size_t>(n)];
  float w = static_cast<float>(hge_->Texture_Width(t, true));
  float h = static_cast<float>(hge_->Texture_Height(t, true));
  sprite_->SetTexture(t);
  sprite_->SetSourceRect(0, 0, w, h);
  if (center_) sprite_->SetHotSpot(w / 2, h / 2);
}

void TextureAnimation::Render(const AnimationClip& clip, float x, float y, float scale, bool mirror) {
  if (!sprite_) return;
  Select(clip.GetFrame());
  sprite_->SetMirror(mirror, false, true);
  if (scale == 1.0f) {
    sprite_->Render(x, y);
  } else {
    sprite_->RenderTransformed(x, y, 0.0f, scale, scale);
  }
}

}  // namespace slot
