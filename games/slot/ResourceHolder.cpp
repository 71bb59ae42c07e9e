/*
 * Holds the resource cache and the animation settings by name. LoadScripts has to come first:
 * CreateGroup fails without the cache, and ReadAnimationList takes its frame textures from it.
 * LoadAnimationList finds the file on disk, has ReadScrambledXml decode and parse it, and passes
 * the document to ReadAnimationList, which fills the map that GetAnimationConfig searches.
 */
#include "ResourceHolder.h"

#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "PackPaths.h"
#include "PackScramble.h"
#include "module.h"

namespace slot {

namespace {
ResourceHolder* g_holder = nullptr;
}

ResourceHolder& ResourceHolder::GetInstance() {
  if (g_holder == nullptr) g_holder = new ResourceHolder();
  return *g_holder;
}

void ResourceHolder::DestroyInstance() {
  delete g_holder;
  g_holder = nullptr;
}

ResourceHolder::ResourceHolder() : hge_(hgeCreate(HGE_VERSION)) {}

ResourceHolder::~ResourceHolder() {
  // The cache goes while this object still holds its engine reference.
  cache_.reset();
  if (hge_) hge_->System_Release();
}

bool ResourceHolder::LoadScripts() {
  cache_ = std::make_unique<hgeResourceCache>("Pelk2\\scripts\\scripts.res");
  return true;
}

bool ResourceHolder::CreateGroup(int group) { return cache_ && cache_->CreateGroup(group); }

bool ReadScrambledXml(pugi::xml_document& document, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return false;
  // The bytes are decoded in place, and the returned length, not the file size, bounds what is
  // parsed.
  DWORD length = DescrambleFileData(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  return document.load_buffer(bytes.data(), length);
}

bool ResourceHolder::LoadAnimationList() {
  pugi::xml_document document;
  auto path = CPackPaths::ResolveOnDisk(win32::ProgramFolder(), "Pelk2\\scripts\\animation.xml", true);
  if (!path || !ReadScrambledXml(document, *path)) return false;
  return ReadAnimationList(document);
}

bool ResourceHolder::ReadAnimationList(const pugi::xml_document& document) {
  pugi::xml_node root = document.child("AnimationConfig");
  if (!root) return true;
  for (pugi::xml_node entry : root.children()) {
    // Comments and stray text between entries are skipped; an element's tag name is not checked.
    if (entry.type() != pugi::node_element) continue;
    AnimationConfig c;
    std::string name = entry.attribute("name").as_string();
    c.fps = entry.attribute("fps").as_float(1.0f);
    c.frames = entry.attribute("frames").as_int(1);
    c.loop = entry.attribute("loop").as_bool(false);
    c.centerHotspot = entry.attribute("centerHotspot").as_bool(false);
    std::string prefix = entry.attribute("texPrefix").as_string();
    for (int i = 0; i < c.frames; ++i) {
      char texture[128];
      // Frames count from 0: prefix "dice" with 3 frames asks for dice0, dice1 and dice2.
      std::snprintf(texture, sizeof texture, "%s%d", prefix.c_str(), i);
      HTEXTURE t = cache_ ? cache_->GetTexture(texture, 0) : 0;
      // A texture that is not found leaves no gap, so textures can be shorter than frames; use its
      // own size when indexing.
      if (t) c.textures.push_back(t);
    }
    // With a repeated name the later entry replaces the earlier one.
    animations_[name] = std::move(c);
  }
  return true;
}

const AnimationConfig& ResourceHolder::GetAnimationConfig(const std::string& name) const {
  // Unknown names share this one default, so the returned reference is valid for them too.
  static const AnimationConfig kDefault;
  auto it = animations_.find(name);
  return it == animations_.end() ? kDefault : it->second;
}

}  // namespace slot
