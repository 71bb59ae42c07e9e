/*
 * Makes the object or engine handle behind a declared resource when it is first asked for, and
 * keeps it until Free. The Get methods share one pattern: if nothing is held, load or build it
 * from the declared parameters, then return what is held as a number. A failed handle, font,
 * particle file or string table stores nothing, so the next Get tries again. Sprites, animations,
 * particles and distortions fetch what they are made of through the cache. Free empties the field,
 * so it can be repeated or followed by a new Get.
 */
#include "ResourceDescriptors.h"

namespace {
template <class T>
std::uintptr_t AsNumber(T* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}
}  // namespace

std::uintptr_t RResource::Get(IResourceLookup& cache) {
  // The block stays with this descriptor until Free hands it back to the engine, so the number
  // returned is an address that is valid only that long.
  if (data == nullptr) data = cache.Engine()->File_Read(filename.c_str(), &size);
  return AsNumber(data);
}
void RResource::Free(HGE* hge) {
  if (data != nullptr) hge->File_Release(data);
  data = nullptr;
  size = 0;
}

std::uintptr_t RTexture::Get(IResourceLookup& cache) {
  if (handle == 0) handle = cache.Engine()->Texture_LoadImage(filename.c_str(), 0, mipmap);
  return handle;
}
void RTexture::Free(HGE* hge) {
  if (handle != 0) hge->Texture_Release(handle);
  handle = 0;
}

std::uintptr_t REffect::Get(IResourceLookup& cache) {
  if (handle == 0) handle = cache.Engine()->Sound_LoadEffect(filename.c_str(), 0);
  return handle;
}
void REffect::Free(HGE* hge) {
  if (handle != 0) hge->Sound_FreeEffect(handle);
  handle = 0;
}

std::uintptr_t RMusic::Get(IResourceLookup& cache) {
  if (handle == 0) {
    handle = cache.Engine()->Music_LoadModule(filename.c_str(), 0);
    // Applied on loading only, so a later change of amplify takes effect after Free and another
    // Get.
    if (handle != 0) cache.Engine()->Music_SetAmplify(handle, amplify);
  }
  return handle;
}
void RMusic::Free(HGE* hge) {
  if (handle != 0) hge->Music_FreeModule(handle);
  handle = 0;
}

std::uintptr_t RStream::Get(IResourceLookup& cache) {
  if (handle == 0) handle = cache.Engine()->Stream_Open(filename.c_str(), 0);
  return handle;
}
void RStream::Free(HGE* hge) {
  if (handle != 0) hge->Stream_Close(handle);
  handle = 0;
}

std::uintptr_t RTarget::Get(IResourceLookup& cache) {
  if (handle == 0) handle = cache.Engine()->Target_Make(width, height, zbuffer);
  return handle;
}
void RTarget::Free(HGE* hge) {
  if (handle != 0) hge->Target_Release(handle);
  handle = 0;
}

namespace {
// Takes the sprite type by reference so that animations get the same settings through the same
// code.
void Configure(hgeSprite& s, const SpriteParams& p) {
  s.SetColor(p.color);
  s.SetDepth(p.z);
  s.SetBlendMode(p.blend);
  s.SetHotSpot(p.hotx, p.hoty);
  s.SetMirror(p.flipx, p.flipy, false);
}
}  // namespace

std::uintptr_t RSprite::Get(IResourceLookup& cache) {
  if (!sprite) {
    HTEXTURE tex = cache.GetTexture(filename.c_str(), resgroup);
    sprite = std::make_unique<hgeSprite>(tex, p.x, p.y, p.w, p.h);
    Configure(*sprite, p);
  }
  return AsNumber(sprite.get());
}
void RSprite::Free(HGE*) { sprite.reset(); }

std::uintptr_t RAnimation::Get(IResourceLookup& cache) {
  if (!anim) {
    HTEXTURE tex = cache.GetTexture(filename.c_str(), resgroup);
    anim = std::make_unique<hgeAnimation>(tex, frames, fps, p.x, p.y, p.w, p.h);
    Configure(*anim, p);
    anim->SetMode(mode);
  } else if (anim->GetTexture() == 0) {
    // its texture failed before: try again
    HTEXTURE tex = cache.GetTexture(filename.c_str(), resgroup);
    // The animation object itself is kept, so pointers handed out earlier stay valid; if the
    // texture fails once more, the next Get asks again.
    if (tex != 0) {
      anim->SetTexture(tex);
      anim->SetFrame(0);
    }
  }
  return AsNumber(anim.get());
}
void RAnimation::Free(HGE*) { anim.reset(); }

std::uintptr_t RFont::Get(IResourceLookup&) {
  if (!font) {
    // Held in a local until its texture is known to exist: on failure it is destroyed on return
    // and font stays empty, so IsLoaded is false and the next Get starts afresh.
    auto made = std::make_unique<hgeBitmapFont>(filename.c_str(), mipmap);
    if (made->GetTexture() == 0) return 0;  // never drawn with
    made->SetColor(color);
    made->SetDepth(z);
    made->SetBlendMode(blend);
    made->SetScale(scale);
    made->SetProportion(proportion);
    made->SetTracking(tracking);
    made->SetSpacing(spacing);
    made->SetRotation(rotation);
    font = std::move(made);
  }
  return AsNumber(font.get());
}
void RFont::Free(HGE*) { font.reset(); }

std::uintptr_t RParticle::Get(IResourceLookup& cache) {
  if (!emitter) {
    DWORD size = 0;
    void* data = cache.Engine()->File_Read(filename.c_str(), &size);
    if (data == nullptr) return 0;
    hgeEmitterInfo info{};
    bool whole = ReadEmitterInfo(data, size, &info);
    // Released before the result is tested, so a short file gives its block back too; info holds
    // plain values and does not point into the data.
    cache.Engine()->File_Release(data);
    if (!whole) return 0;
    // an undeclared sprite leaves the emitter without one: it draws nothing
    info.sprite = cache.GetSprite(sprite.c_str());
    emitter = std::make_unique<hgeEmitter>(info);
  }
  return AsNumber(emitter.get());
}
void RParticle::Free(HGE*) { emitter.reset(); }

std::uintptr_t RDistort::Get(IResourceLookup& cache) {
  if (!grid) {
    grid = std::make_unique<hgeWarpGrid>(cols, rows);
    grid->SetTexture(cache.GetTexture(filename.c_str(), resgroup));
    grid->SetSourceRect(x, y, w, h);
    grid->SetBlendMode(blend);
    grid->Clear(color, z);
  }
  return AsNumber(grid.get());
}
void RDistort::Free(HGE*) { grid.reset(); }

std::uintptr_t RStringTable::Get(IResourceLookup& cache) {
  if (!table) {
    // the table reads the file itself and keeps no word of a failure
    void* data = cache.Engine()->File_Read(filename.c_str(), nullptr);
    // The read only probes whether the file exists: its block is released at once and the table
    // opens the file by name. Without the probe a missing file would give a table object instead
    // of 0.
    if (data == nullptr) return 0;
    cache.Engine()->File_Release(data);
    table = std::make_unique<hgeTextTable>(filename.c_str());
  }
  return AsNumber(table.get());
}
void RStringTable::Free(HGE*) { table.reset(); }
