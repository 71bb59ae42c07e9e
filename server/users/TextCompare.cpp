/*
 * Compares UTF-16 texts through ICU and checks the form of password digests.
 */
#include "TextCompare.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "text.h"

namespace ostrel {

bool EqualNoCase(LPCWSTR a, LPCWSTR b) {
  if (a == nullptr || b == nullptr) return false;
  std::size_t length = lstrlenW(a);
  // Texts that match only after folding to another length, such as "ß" and "ss", count as
  // different.
  if (length != lstrlenW(b)) return false;
  UErrorCode status = U_ZERO_ERROR;
  int result = u_strCaseCompare(reinterpret_cast<const UChar*>(a), static_cast<int32_t>(length),
                                reinterpret_cast<const UChar*>(b), static_cast<int32_t>(length),
                                U_FOLD_CASE_DEFAULT, &status);
  return U_SUCCESS(status) && result == 0;
}

bool IsPasswordDigest(LPCWSTR text) {
  if (text == nullptr) return false;
  std::size_t n = 0;
  for (; text[n] != 0; ++n) {
    WCHAR c = text[n];
    bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    // Stops at a 33rd character, so long input is not read to its end.
    if (!hex || n >= 32) return false;
  }
  return n == 32;
}

}  // namespace ostrel
