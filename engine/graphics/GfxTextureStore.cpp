/*
 * Keeps a CPU copy of each ordinary texture under a numeric handle and brings the device copy up
 * to date lazily. Make and Add only fill map entries; Lock and Unlock mark them dirty, and Resolve
 * creates and uploads the device texture when one is needed. Release queues device ids in dead_
 * for Collect to destroy. One mutex guards the entries, the handle counter and the queue.
 */
#include "GfxTextureStore.h"

GfxTextureStore::Handle GfxTextureStore::Insert(Entry&& e) {
  std::lock_guard lock(mutex_);
  Handle h = next_++;
  // Zero is the failure result of Make and Add, so the counter steps over it when it wraps.
  if (next_ == 0) next_ = 1;
  entries_.emplace(h, std::move(e));
  return h;
}

GfxTextureStore::Handle GfxTextureStore::Make(int w, int h) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return 0;
  Entry e;
  e.w = w;
  e.h = h;
  e.texels.assign(static_cast<size_t>(w) * h, 0);
  return Insert(std::move(e));
}

GfxTextureStore::Handle GfxTextureStore::Add(GfxImage&& image) {
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide) return 0;
  // Lock and the upload both index texels as width times height, so a picture with any other count
  // is refused.
  if (image.argb.size() != static_cast<size_t>(image.width) * image.height) return 0;
  Entry e;
  e.w = e.imageW = image.width;
  e.h = e.imageH = image.height;
  e.format = image.format;
  e.texels = std::move(image.argb);
  return Insert(std::move(e));
}

GfxTextureStore::Handle GfxTextureStore::AddTarget(GfxId deviceTexture, int w, int h) {
  Entry e;
  e.w = w;
  e.h = h;
  e.format = GfxFormat::X8R8G8B8;
  e.target = true;
  // A target has no CPU texels, so there is nothing to upload.
  e.dirty = false;
  e.device = deviceTexture;
  return Insert(std::move(e));
}

bool GfxTextureStore::Release(Handle h) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(h);
  if (it == entries_.end()) return false;
  // Release may run off the rendering thread, so the device id is only queued. A target's device
  // texture is not queued, because it is not the store's to destroy.
  if (it->second.device && !it->second.target) dead_.push_back(it->second.device);
  entries_.erase(it);
  return true;
}

void GfxTextureStore::SetMipmaps(Handle h, bool on) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(h);
  // The flag is read only when the device texture is created, so it is left alone once one exists.
  if (it != entries_.end() && !it->second.target && !it->second.device) it->second.mipmaps = on;
}

bool GfxTextureStore::Known(Handle h) const {
  std::lock_guard lock(mutex_);
  return entries_.count(h) != 0;
}

size_t GfxTextureStore::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

int GfxTextureStore::Width(Handle h, bool image) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(h);
  return it == entries_.end() ? 0 : image ? it->second.imageW : it->second.w;
}

int GfxTextureStore::Height(Handle h, bool image) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(h);
  return it == entries_.end() ? 0 : image ? it->second.imageH : it->second.h;
}

std::uint32_t* GfxTextureStore::Lock(Handle h, bool readOnly, int x, int y, int w, int hgt) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(h);
  if (it == entries_.end()) return nullptr;
  Entry& e = it->second;
  if (e.target || e.locked || !GfxImage::IsLockable(e.format)) return nullptr;
  // A zero width or height selects the whole texture, whatever x and y were.
  if (w == 0 || hgt == 0) {
    x = y = 0;
  } else if (x < 0 || y < 0 || w < 0 || hgt < 0 || x + w > e.w || y + hgt > e.h) {
    return nullptr;
  }
  // The mutex is dropped on return, so this flag is what refuses a second Lock and holds back
  // uploads until Unlock.
  e.locked = true;
  e.lockedWrite = !readOnly;
  return e.texels.data() + static_cast<size_t>(y) * e.w + x;
}

void GfxTextureStore::Unlock(Handle h) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(h);
  if (it == entries_.end() || !it->second.locked) return;
  it->second.locked = false;
  if (it->second.lockedWrite) it->second.dirty = true;
}

GfxId GfxTextureStore::Resolve(IGfxDevice& dev, Handle h) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(h);
  if (it == entries_.end()) return 0;
  Entry& e = it->second;
  if (e.target) return e.device;
  if (!e.device) e.device = dev.CreateTexture(e.w, e.h, e.mipmaps);
  // While the texture is locked the upload waits, and the device keeps its earlier contents. If
  // creation failed, the entry stays dirty and the next call tries again.
  if (e.dirty && !e.locked && e.device) {
    dev.UploadTexture(e.device, e.w, e.h, e.texels.data());
    e.dirty = false;
  }
  return e.device;
}

void GfxTextureStore::Collect(IGfxDevice& dev) {
  std::vector<GfxId> dead;
  {
    std::lock_guard lock(mutex_);
    // Swapping the queue out lets the device calls run without holding the mutex.
    dead.swap(dead_);
  }
  for (GfxId id : dead) dev.DestroyTexture(id);
}

void GfxTextureStore::ReleaseAll(IGfxDevice* dev) {
  std::lock_guard lock(mutex_);
  for (auto& [h, e] : entries_)
    if (e.device && !e.target) dead_.push_back(e.device);
  entries_.clear();
  if (dev)
    for (GfxId id : dead_) dev->DestroyTexture(id);
  dead_.clear();
}
