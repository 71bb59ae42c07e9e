// The game's resources: the main resource cache of "Pelk2\scripts\scripts.res"
// and the animation list of the scrambled "Pelk2\scripts\animation.xml". Filled
// by the loading worker, read by the main thread only after loading ended.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "TextureAnimation.h"
#include "hgeResourceCache.h"

namespace pugi {
class xml_document;
}

namespace slot {

class ResourceHolder {
 public:
  static ResourceHolder& GetInstance();
  static void DestroyInstance();

  bool LoadScripts();
  bool CreateGroup(int group);
  hgeResourceCache* GetResourceCache() { return cache_.get(); }
  bool LoadAnimationList();
  // Reads a list from XML text (unscrambled); true also without the root element.
  bool ReadAnimationList(const pugi::xml_document& document);
  const AnimationConfig& GetAnimationConfig(const std::string& name) const;

 private:
  ResourceHolder();
  ~ResourceHolder();
  std::unique_ptr<hgeResourceCache> cache_;
  std::map<std::string, AnimationConfig> animations_;
  HGE* hge_;
};

// Reads a file the engine scrambled and parses it; false when it cannot be read or parsed.
bool ReadScrambledXml(pugi::xml_document& document, const std::string& path);

}  // namespace slot
