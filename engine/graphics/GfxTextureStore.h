// Every texture the engine handed out, by handle. Any thread may make, load, lock and
// release textures; device objects are made, filled and destroyed only in Resolve and
// Collect, which the rendering thread calls. Handles are never reused, so a stale or
// twice-released handle is simply unknown.
#pragma once

#include "GfxDevice.h"
#include "GfxImage.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class GfxTextureStore {
 public:
  using Handle = std::uint32_t;
  static constexpr int kMaxSide = GfxImage::kMaxSide;

  Handle Make(int w, int h);                 // empty A8R8G8B8, image size 0
  Handle Add(GfxImage&& image);              // from a picture, keeps its size; 0 past the limit
  Handle AddTarget(GfxId deviceTexture, int w, int h);  // a render target's texture
  bool Release(Handle h);                    // false for an unknown handle
  // Gives the texture a full mipmap chain on the device (before it is first drawn).
  void SetMipmaps(Handle h, bool on);
  bool Known(Handle h) const;
  size_t Count() const;

  // Size of the top level (image false) or of the loaded picture (image true); 0 if unknown.
  int Width(Handle h, bool image) const;
  int Height(Handle h, bool image) const;

  // Pointer to the texel at (x, y) of the CPU copy, rows of Width(h,false) texels;
  // null for unknown handles, non-32-bit formats and targets.
  std::uint32_t* Lock(Handle h, bool readOnly, int x, int y, int w, int hgt);
  void Unlock(Handle h);

  // Rendering thread: the device texture for a handle, uploading what changed; 0 if unknown.
  GfxId Resolve(IGfxDevice& dev, Handle h);
  // Rendering thread: destroy device textures of released handles.
  void Collect(IGfxDevice& dev);
  // Rendering thread, at close: everything goes.
  void ReleaseAll(IGfxDevice* dev);

 private:
  struct Entry {
    int w = 0, h = 0, imageW = 0, imageH = 0;
    GfxFormat format = GfxFormat::A8R8G8B8;
    bool target = false, locked = false, lockedWrite = false, dirty = true, mipmaps = false;
    GfxId device = 0;
    std::vector<std::uint32_t> texels;
  };
  Handle Insert(Entry&& e);

  mutable std::mutex mutex_;
  Handle next_ = 1;
  std::map<Handle, Entry> entries_;
  std::vector<GfxId> dead_;  // device textures to destroy (not targets' own)
};
