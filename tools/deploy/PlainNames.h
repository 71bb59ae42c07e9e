// What a value from the game list or the page may hold before it goes into a
// file name, an SQL line, a batch line or an installer script. No state.
#pragma once

#include <string_view>

namespace brannock {

// 1 to 64 Latin letters, digits, underscores or Chinese characters: safe in a file name,
// between SQL quotes or brackets, in a batch line and in a script string.
bool IsPlainName(std::u16string_view text);
// 1 to 9 decimal digits.
bool IsDecimalNumber(std::u16string_view text);
// A value for an installer script line: no control characters, quotes or braces.
bool IsScriptText(std::u16string_view text);
// Script text that also names one folder: no path separators or characters file names
// cannot hold, not "." or "..".
bool IsFolderName(std::u16string_view text);

}  // namespace brannock
