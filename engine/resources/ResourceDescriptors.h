// The descriptors of a resource script, one class per kind of resource: the parameters a
// block declared, and the object or engine handle made from them on first request.
// Owned by the resource cache, which they reach only through IResourceLookup; one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HGE.h"
#include "hgeAnimation.h"
#include "hgeBitmapFont.h"
#include "hgeEmitter.h"
#include "hgeSprite.h"
#include "hgeTextTable.h"
#include "hgeWarpGrid.h"

// What a descriptor's Get may ask of the cache that owns it: the engine, and the texture
// and sprite resources it is made of (a texture not declared is loaded and declared).
class IResourceLookup {
 public:
  virtual HGE* Engine() const = 0;
  virtual HTEXTURE GetTexture(const char* name, int group) = 0;
  virtual hgeSprite* GetSprite(const char* name) = 0;

 protected:
  ~IResourceLookup() = default;
};

// Resource kinds; a resource keyword's token code is its kind + 11.
enum : int {
  RES_SCRIPT = 0,
  RES_RESOURCE,
  RES_TEXTURE,
  RES_EFFECT,
  RES_MUSIC,
  RES_STREAM,
  RES_TARGET,
  RES_SPRITE,
  RES_ANIMATION,
  RES_FONT,
  RES_PARTICLE,
  RES_DISTORT,
  RES_STRTABLE,
  RESTYPES,
};

struct ResDesc {
  explicit ResDesc(int k) : kind(k) {}
  virtual ~ResDesc() = default;
  ResDesc(const ResDesc&) = delete;
  ResDesc& operator=(const ResDesc&) = delete;

  // The handle or object as a number, made on the first call; 0 when it cannot be made.
  virtual std::uintptr_t Get(IResourceLookup& cache) = 0;
  // Destroys what Get made; the next Get makes it again.
  virtual void Free(HGE* hge) = 0;
  // Whether Get has made something that Free would destroy.
  virtual bool IsLoaded() const = 0;

  const int kind;
  std::string name;  // at most 127 characters
  int resgroup = 0;
  std::string filename;  // the texture resource's name for sprites, animations, distortions
};

// Kind 0: a script parsed in this run.
struct RScript final : ResDesc {
  RScript() : ResDesc(RES_SCRIPT) {}
  std::uintptr_t Get(IResourceLookup&) override { return 0; }
  void Free(HGE*) override {}
  bool IsLoaded() const override { return false; }
};

// Kinds whose handle comes from one engine call on the file name.
struct RResource final : ResDesc {
  RResource() : ResDesc(RES_RESOURCE) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return data != nullptr; }
  void* data = nullptr;
  DWORD size = 0;
};

struct RTexture final : ResDesc {
  RTexture() : ResDesc(RES_TEXTURE) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return handle != 0; }
  bool mipmap = false;
  HTEXTURE handle = 0;
};

struct REffect final : ResDesc {
  REffect() : ResDesc(RES_EFFECT) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return handle != 0; }
  HEFFECT handle = 0;
};

struct RMusic final : ResDesc {
  RMusic() : ResDesc(RES_MUSIC) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return handle != 0; }
  int amplify = 50;
  HMUSIC handle = 0;
};

struct RStream final : ResDesc {
  RStream() : ResDesc(RES_STREAM) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return handle != 0; }
  HSTREAM handle = 0;
};

struct RTarget final : ResDesc {
  RTarget() : ResDesc(RES_TARGET) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return handle != 0; }
  int width = 256, height = 256;
  bool zbuffer = false;
  HTARGET handle = 0;
};

struct SpriteParams {
  float x = 0, y = 0, w = 0, h = 0;
  float hotx = 0, hoty = 0;
  int blend = BLEND_DEFAULT;
  DWORD color = 0xFFFFFFFFu;
  float z = 0.5f;
  bool flipx = false, flipy = false;
};

struct RSprite final : ResDesc {
  RSprite() : ResDesc(RES_SPRITE) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return sprite != nullptr; }
  SpriteParams p;
  std::unique_ptr<hgeSprite> sprite;
};

struct RAnimation final : ResDesc {
  RAnimation() : ResDesc(RES_ANIMATION) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return anim != nullptr; }
  SpriteParams p;
  int frames = 1;
  float fps = 12.0f;
  int mode = 4;  // forward, loop
  std::unique_ptr<hgeAnimation> anim;
};

struct RFont final : ResDesc {
  RFont() : ResDesc(RES_FONT) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return font != nullptr; }
  bool mipmap = false;
  int blend = BLEND_DEFAULT;
  DWORD color = 0xFFFFFFFFu;
  float z = 0.5f, scale = 1.0f, proportion = 1.0f, tracking = 0.0f, spacing = 1.0f, rotation = 0.0f;
  std::unique_ptr<hgeBitmapFont> font;
};

struct RParticle final : ResDesc {
  RParticle() : ResDesc(RES_PARTICLE) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return emitter != nullptr; }
  std::string sprite;  // name of a Sprite resource
  std::unique_ptr<hgeEmitter> emitter;
};

struct RDistort final : ResDesc {
  RDistort() : ResDesc(RES_DISTORT) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return grid != nullptr; }
  float x = 0, y = 0, w = 0, h = 0;
  int cols = 2, rows = 2;
  int blend = BLEND_DEFAULT;
  DWORD color = 0xFFFFFFFFu;
  float z = 0.5f;
  std::unique_ptr<hgeWarpGrid> grid;
};

struct RStringTable final : ResDesc {
  RStringTable() : ResDesc(RES_STRTABLE) {}
  std::uintptr_t Get(IResourceLookup& cache) override;
  void Free(HGE* hge) override;
  bool IsLoaded() const override { return table != nullptr; }
  std::unique_ptr<hgeTextTable> table;
};
