// A "[HGEFONT]" description file beside its letter image: the grammar, the letters cut
// from the image, and measuring and placing a text with them.
#include "FuzzEngine.h"
#include "FuzzInput.h"
#include "hgeBitmapFont.h"

#include <string>

namespace {
std::string LetterImage() {
  std::string d(128 + 16 * 8 * 8, '\0');
  auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(&d[at], &v, 4); };
  std::memcpy(d.data(), "DDS ", 4);
  put(4, 124);
  put(12, 32);
  put(16, 64);
  put(76, 32);
  put(80, 4);
  std::memcpy(&d[84], "DXT1", 4);
  return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzEngine();
  static const std::string image = FuzzScratchFile("font.dds", LetterImage());
  std::string path = FuzzScratchFile("font.fnt", std::string(reinterpret_cast<const char*>(data), size));
  hgeBitmapFont font(path.c_str());
  const char* text = "Ab 09\n\xB0\xA1 ~";
  font.SetScale(1.5f);
  (void)font.GetStringWidth(text);
  for (int align : {HGETEXT_LEFT, HGETEXT_RIGHT, HGETEXT_CENTER}) (void)font.Layout(3, 4, align, text);
  return 0;
}
