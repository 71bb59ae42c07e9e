// The per-user registry hive file: loaded, walked, saved and loaded again.
#include "Hive.h"

#include <string>

using win32::Hive;

namespace {
void Walk(const Hive& hive, const std::u16string& path, int depth) {
  if (depth > 8) return;
  for (const auto& child : hive.Children(path)) {
    std::u16string sub;
    if (Hive::Join(path, child, sub)) Walk(hive, sub, depth + 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Hive hive;
  if (!hive.Load(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  Walk(hive, u"", 0);
  std::string saved = hive.Save();
  Hive again;
  if (!again.Load(saved)) __builtin_trap();  // what we write we read back
  if (again.Save() != saved) __builtin_trap();
  return 0;
}
