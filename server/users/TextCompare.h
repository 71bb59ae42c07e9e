// Comparing user texts without letter case, as the room's user table does: full Unicode
// case folding (ICU) over UTF-16. Any thread.
#pragma once

#include "types.h"

namespace ostrel {

// True when both texts are present, of equal length, and equal without case.
bool EqualNoCase(LPCWSTR a, LPCWSTR b);

// True for exactly 32 hexadecimal digits (either case): an MD5 digest as text.
bool IsPasswordDigest(LPCWSTR text);

}  // namespace ostrel
