// Named resources of resource scripts: parsing declares them, the first request makes
// them, the cache keeps and frees them. Scripts may include scripts. Objects handed out
// stay the cache's. One thread at a time (the games load on their loading thread and use
// the cache on the main thread afterwards). The cache owns the parser of a load and the
// descriptors; they reach it only through the interfaces it implements for them.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "HGE.h"
#include "ResourceDescriptors.h"
#include "ResourceScriptParser.h"

class hgeResourceCache final : public IResourceLookup, private IResourceScriptSink {
 public:
  explicit hgeResourceCache(const char* scriptname = nullptr);
  ~hgeResourceCache();
  hgeResourceCache(const hgeResourceCache&) = delete;
  hgeResourceCache& operator=(const hgeResourceCache&) = delete;

  // Frees every resource, then declares those of the script: objects handed out for the
  // old declarations are gone, so each reload holds one set only.
  void LoadScript(const char* scriptname);
  // Frees every resource and forgets every declaration.
  void ReleaseAll();
  // Makes every resource of the group (0: all); stops at the first failure.
  bool CreateGroup(int group);
  // Frees what was made for the group's resources (0: all); they stay declared.
  void Purge(int group);

  // Declared, or else loaded from the file of that name and declared in the group.
  HTEXTURE GetTexture(const char* name, int group = 0) override;
  HEFFECT GetEffect(const char* name, int group = 0);
  HSTREAM GetStream(const char* name, int group = 0);
  // Null when not declared.
  hgeSprite* GetSprite(const char* name) override;
  hgeAnimation* GetAnimation(const char* name);

  // The first descriptor of that kind and name (names compare exactly), or null.
  ResDesc* FindDescriptor(int kind, const char* name) const override;
  HGE* Engine() const override { return hge_; }

 private:
  void AddDescriptor(std::unique_ptr<ResDesc> desc) override;
  template <class Desc>
  std::uintptr_t GetOrLoad(int kind, const char* name, int group);

  HGE* hge_;
  std::deque<std::unique_ptr<ResDesc>> lists_[RESTYPES];  // newest first
};
