// Pictures as game data carries them: through the decoder and into the texture store.
#include "GfxImageDecoder.h"
#include "GfxTextureStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GfxImage image;
  if (!GfxImageDecoder::Decode(data, size, image)) return 0;
  if (image.argb.size() != static_cast<std::size_t>(image.width) * image.height) __builtin_trap();
  GfxTextureStore store;
  store.Add(std::move(image));
  return 0;
}
