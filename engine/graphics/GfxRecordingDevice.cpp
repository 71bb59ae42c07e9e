/*
 * Logs state changes, resource calls and draws in one list, in call order, and keeps the texels of
 * live textures in a map beside it. Reading the screen or its size leaves no entry. Reset empties
 * the list alone, so textures and targets made earlier live on and ids keep counting up.
 */
#include "GfxRecordingDevice.h"

void GfxRecordingDevice::Add(Op op, int a, int b, int c, int d) {
  Call call{op, a, b, c, d, {}};
  calls_.push_back(call);
}

int GfxRecordingDevice::Count(Op op) const {
  int n = 0;
  for (const Call& c : calls_) n += c.op == op;
  return n;
}

// Textures and targets draw ids from one counter that starts at 1, so 0 stays free to mean none.
// The texels start as zeros.
GfxId GfxRecordingDevice::CreateTexture(int w, int h, bool mipmaps) {
  GfxId id = next_++;
  textures_[id].assign(static_cast<std::size_t>(w) * h, 0);
  Add(Op::CreateTexture, static_cast<int>(id), w, h, mipmaps);
  return id;
}

// An unknown id stores nothing but is still logged. The stored size follows this upload, not the
// creation.
void GfxRecordingDevice::UploadTexture(GfxId tex, int w, int h, const std::uint32_t* argb) {
  auto it = textures_.find(tex);
  if (it != textures_.end()) it->second.assign(argb, argb + static_cast<std::size_t>(w) * h);
  Add(Op::Upload, static_cast<int>(tex), w, h);
}

void GfxRecordingDevice::DestroyTexture(GfxId tex) {
  textures_.erase(tex);
  Add(Op::DestroyTexture, static_cast<int>(tex));
}

// Logs CreateTexture before CreateTarget and uses two ids: on a new device the texture is 1 and
// the target 2.
GfxId GfxRecordingDevice::CreateTarget(int w, int h, bool depth, GfxId* texture) {
  *texture = CreateTexture(w, h, false);
  GfxId id = next_++;
  targetTextures_[id] = *texture;
  Add(Op::CreateTarget, static_cast<int>(id), w, h, depth);
  return id;
}

// The target's texture goes with it, as on a real device.
void GfxRecordingDevice::DestroyTarget(GfxId target) {
  // The texture is erased without a DestroyTexture entry: LiveTextures falls by one while that
  // count stays the same.
  auto it = targetTextures_.find(target);
  if (it != targetTextures_.end()) {
    textures_.erase(it->second);
    targetTextures_.erase(it);
  }
  Add(Op::DestroyTarget, static_cast<int>(target));
}
// Succeeds for any id, known or not.
bool GfxRecordingDevice::BindTarget(GfxId target) {
  Add(Op::BindTarget, static_cast<int>(target));
  return true;
}
void GfxRecordingDevice::SetTexture(GfxId tex) { Add(Op::SetTexture, static_cast<int>(tex)); }
void GfxRecordingDevice::SetBlend(int flags) { Add(Op::SetBlend, flags); }
void GfxRecordingDevice::SetFilter(bool linear) { Add(Op::SetFilter, linear); }
void GfxRecordingDevice::SetDepthTest(bool on) { Add(Op::SetDepthTest, on); }
void GfxRecordingDevice::SetViewport(const GfxRect& r) { Add(Op::SetViewport, r.x, r.y, r.w, r.h); }
void GfxRecordingDevice::SetTransform(const GfxMatrix& m) {
  Add(Op::SetTransform);
  // Add has just pushed the entry, so back() is this call's own.
  calls_.back().m = m;
}
void GfxRecordingDevice::Clear(std::uint32_t argb, bool depth) {
  // The colour is kept as an int: opaque black, 0xFF000000, reads as -16777216 until cast back.
  Add(Op::Clear, static_cast<int>(argb), depth);
}
void GfxRecordingDevice::Draw(GfxPrim kind, const GfxVertex*, int primitives) {
  Add(Op::Draw, kind, primitives);
}
void GfxRecordingDevice::Present() { Add(Op::Present); }

// Gives a black picture of the constructor's size, three bytes a pixel, whatever was drawn.
bool GfxRecordingDevice::ReadScreen(int& w, int& h, std::vector<std::uint8_t>& bgr) {
  w = width_;
  h = height_;
  bgr.assign(static_cast<std::size_t>(w) * h * 3, 0);
  return true;
}

// The pointer leads into the map: it holds until the texture is destroyed, and a later upload
// changes what it shows.
const std::vector<std::uint32_t>* GfxRecordingDevice::Texels(GfxId tex) const {
  auto it = textures_.find(tex);
  return it == textures_.end() ? nullptr : &it->second;
}
