/*
 * Collects the manifests by starting the engine's file search with a mask and repeating it with
 * null until no name is left.
 */
#include "MP_Platform.h"

#include "HGE.h"

std::vector<std::string> MP_Platform::ListEffectFiles() const {
  std::vector<std::string> out;
  HGE* hge = hgeCreate(HGE_VERSION);
  const std::string prefix = folder_.empty() ? std::string() : folder_ + "\\";
  for (char* name = hge->File_FindFiles((prefix + "*.effects").c_str()); name != nullptr;
       name = hge->File_FindFiles(nullptr))
    out.push_back(prefix + name);
  hge->System_Release();
  return out;
}
