/*
 * Reads registry numbers strictly by type and converts colour settings to and from their stored
 * integers.
 */
#include "OptionValue.h"

#include <cmath>

namespace sevrin {

bool ReadNumber(CVoskRegKey& key, LPCTSTR pszName, DWORD& dwValue) {
  if (key.GetRegKey() == nullptr) return false;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  // The result goes to a local first, so a failed read leaves the caller's variable unchanged.
  if (RegQueryValueExW(key.GetRegKey(), pszName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    return false;
  dwValue = value;
  return true;
}

DWORD RenderColorToNumber(double value) {
  double scaled = (value + 1.0) * 100.0;
  // Anything at or below -1.0 is stored as 0.
  if (!(scaled > 0.0)) return 0;  // NaN too
  if (scaled >= 4294967295.0) return 0xFFFFFFFF;
  return DWORD(scaled);
}

double NumberToRenderColor(DWORD number) { return double(number) / 100.0 - 1.0; }

}  // namespace sevrin
