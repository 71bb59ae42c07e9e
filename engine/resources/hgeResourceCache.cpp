/*
 * Resource requests are answered from one list of descriptors per kind, and a descriptor's Get
 * does the making. LoadScript empties the lists and has the parser refill them through
 * FindDescriptor and AddDescriptor. Textures, effects and streams missing from their lists go
 * through GetOrLoad, which makes a descriptor from the file name; sprites and animations must have
 * been declared. Purge keeps descriptors for a later Get, while ReleaseAll drops them.
 */
#include "hgeResourceCache.h"

#include <cstring>

#include "ResourceScriptParser.h"
#include "hgeAnimation.h"
#include "hgeScriptReader.h"
#include "hgeSprite.h"

hgeResourceCache::hgeResourceCache(const char* scriptname) : hge_(hgeCreate(HGE_VERSION)) {
  LoadScript(scriptname);
}

hgeResourceCache::~hgeResourceCache() {
  // Descriptors free their objects through hge_, so this comes before the engine reference is
  // given back.
  ReleaseAll();
  hge_->System_Release();
}

void hgeResourceCache::LoadScript(const char* scriptname) {
  ReleaseAll();
  // A null name leaves the cache empty, which is how a default-constructed cache starts.
  if (scriptname == nullptr) return;
  ResourceScriptParser(*this).Parse(scriptname, nullptr);
  // the record of parsed scripts lives only during one parse
  lists_[RES_SCRIPT].clear();
}

void hgeResourceCache::ReleaseAll() {
  for (auto& list : lists_) {
    for (auto& desc : list) desc->Free(hge_);
    list.clear();
  }
}

bool hgeResourceCache::CreateGroup(int group) {
  // Get of a sprite may declare its texture, in the texture list, never in the list walked.
  for (auto& list : lists_)
    for (auto& desc : list)
      if ((group == 0 || desc->resgroup == group) && desc->kind != RES_SCRIPT && desc->Get(*this) == 0) return false;
  return true;
}

void hgeResourceCache::Purge(int group) {
  for (auto& list : lists_)
    for (auto& desc : list)
      if (group == 0 || desc->resgroup == group) desc->Free(hge_);
}

ResDesc* hgeResourceCache::FindDescriptor(int kind, const char* name) const {
  if (kind < 0 || kind >= RESTYPES || name == nullptr) return nullptr;
  for (const auto& desc : lists_[kind])
    if (desc->name == name) return desc.get();
  return nullptr;
}

void hgeResourceCache::AddDescriptor(std::unique_ptr<ResDesc> desc) {
  const int kind = desc->kind;
  // Of two equal names FindDescriptor meets the later one first, and the older stays hidden behind
  // it.
  lists_[kind].push_front(std::move(desc));
}

template <class Desc>
std::uintptr_t hgeResourceCache::GetOrLoad(int kind, const char* name, int group) {
  if (name == nullptr) return 0;
  // A declared name keeps its own group and file; the group argument counts just for a new
  // descriptor.
  if (ResDesc* desc = FindDescriptor(kind, name)) return desc->Get(*this);
  // a name that a declaration cannot hold whole is not loaded, so it is never cut
  if (name[0] == '\0' || std::strlen(name) > hgeScriptReader::kMaxToken) return 0;
  auto desc = std::make_unique<Desc>();
  desc->name = name;
  desc->filename = name;
  desc->resgroup = group;
  std::uintptr_t handle = desc->Get(*this);
  // A failed load leaves no descriptor behind, so the next request tries the file again.
  if (handle != 0) AddDescriptor(std::move(desc));
  return handle;
}

HTEXTURE hgeResourceCache::GetTexture(const char* name, int group) {
  return static_cast<HTEXTURE>(GetOrLoad<RTexture>(RES_TEXTURE, name, group));
}

HEFFECT hgeResourceCache::GetEffect(const char* name, int group) {
  return static_cast<HEFFECT>(GetOrLoad<REffect>(RES_EFFECT, name, group));
}

HSTREAM hgeResourceCache::GetStream(const char* name, int group) {
  return static_cast<HSTREAM>(GetOrLoad<RStream>(RES_STREAM, name, group));
}

hgeSprite* hgeResourceCache::GetSprite(const char* name) {
  ResDesc* desc = FindDescriptor(RES_SPRITE, name);
  return desc != nullptr ? reinterpret_cast<hgeSprite*>(desc->Get(*this)) : nullptr;
}

hgeAnimation* hgeResourceCache::GetAnimation(const char* name) {
  ResDesc* desc = FindDescriptor(RES_ANIMATION, name);
  return desc != nullptr ? reinterpret_cast<hgeAnimation*>(desc->Get(*this)) : nullptr;
}
