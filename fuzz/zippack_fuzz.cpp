// A resource pack file: its directory, every entry located by key and read, plain or
// encrypted.
#include "FuzzInput.h"
#include "ZipPackReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = FuzzScratchFile("pack.zip", "");
  FuzzScratchFile("pack.zip", std::string(reinterpret_cast<const char*>(data), size));
  CZipPackReader reader;
  if (!reader.Open(path)) return 0;
  std::vector<std::string> keys = reader.EntryKeys();
  for (std::size_t i = 0; i < keys.size() && i < 16; ++i) {
    if (!reader.Locate(keys[i])) continue;
    std::vector<BYTE> out;
    std::string error;
    reader.ReadCurrent("password", out, &error);
  }
  return 0;
}
