// A resource script as game data carries it: the tokenizer and every block parser, then
// each declared resource made (a '$' in the input names a small texture that exists).
#include "FuzzEngine.h"
#include "FuzzInput.h"
#include "ResourceDescriptors.h"
#include "hgeResourceCache.h"

#include <string>

namespace {
std::string Picture() {
  std::vector<char> d = Dxt1Image(16, 16);
  return std::string(d.begin(), d.end());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzEngine();
  static const std::string picture = "\"" + FuzzScratchFile("pic.dds", Picture()) + "\"";
  std::string text(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; (at = text.find('$', at)) != std::string::npos; at += picture.size())
    text.replace(at, 1, picture);
  std::string path = FuzzScratchFile("script.res", text);
  hgeResourceCache cache(path.c_str());
  cache.CreateGroup(0);
  cache.Purge(0);
  cache.GetSprite("s");
  cache.GetAnimation("a");
  return 0;
}
