// Reading option values of an open key: a value that is missing or of another kind leaves
// the field as it is. Internal to the library.
#pragma once

#include <type_traits>

#include "CVoskRegKey.h"
#include "types.h"

namespace sevrin {

// The 32-bit number, when the value is one.
bool ReadNumber(CVoskRegKey& key, LPCTSTR pszName, DWORD& dwValue);

template <typename T>
void ReadOption(CVoskRegKey& key, LPCTSTR pszName, T& field) {
  DWORD value = 0;
  if (!ReadNumber(key, pszName, value)) return;
  if constexpr (std::is_same_v<T, bool>)
    field = value != 0;
  else
    field = T(value);
}

// Stored as (value + 1) x 100, truncated, and read back as the stored number / 100 - 1.
DWORD RenderColorToNumber(double value);
double NumberToRenderColor(DWORD number);

}  // namespace sevrin
