// A "[HGEFONT]" description file beside its letter image: the grammar, the letters cut
// from the image, and measuring and placing a text with them.
#include "FuzzEngine.h"
#include "FuzzInput.h"
#include "hgeBitmapFont.h"

#include <string>

namespace {
std::string LetterImage() {
  std::vector<char> d = Dxt1Image(64, 32);
  return std::string(d.begin(), d.end());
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
