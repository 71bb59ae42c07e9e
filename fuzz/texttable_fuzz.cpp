// A "[HGESTRINGTABLE]" file: the grammar, and every text looked up by its name.
#include "FuzzEngine.h"
#include "FuzzInput.h"
#include "hgeTextTable.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzEngine();
  std::string path = FuzzScratchFile("table.txt", std::string(reinterpret_cast<const char*>(data), size));
  hgeTextTable table(path.c_str());
  for (const auto& entry : table.Entries()) {
    if (std::strlen(entry.name) > hgeTextTable::kMaxName || entry.text.size() > hgeTextTable::kMaxText)
      __builtin_trap();
    if (table.GetString(entry.name) == nullptr) __builtin_trap();
  }
  return 0;
}
