// UTF-16 texts of the framework: conversions at the Linux boundary, bounded
// copies and comparisons, and the one printf-style formatter.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "types.h"

namespace win32 {

// UTF-8 <-> UTF-16. Invalid input becomes U+FFFD; nothing is dropped silently.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The system's "ANSI code page" is CP936 (GBK). Characters GBK cannot hold become '?'.
std::string Utf16ToGbk(std::u16string_view text);
std::u16string GbkToUtf16(std::string_view text);

}  // namespace win32

// Length of a terminated UTF-16 text; 0 for null.
std::size_t lstrlenW(const WCHAR* text);
// Copies at most count-1 characters and always terminates (count > 0). Returns dest.
WCHAR* lstrcpynW(WCHAR* dest, const WCHAR* src, std::size_t count);
// Ordinal comparison; null sorts before every text.
int lstrcmpW(const WCHAR* a, const WCHAR* b);
// Comparison without case for the Latin letters (and full-width Latin letters).
int lstrcmpiW(const WCHAR* a, const WCHAR* b);
int StrCmpNIW(const WCHAR* a, const WCHAR* b, std::size_t count);
// Appends src within a destination of count characters; always terminates.
WCHAR* StrCatBuffW(WCHAR* dest, const WCHAR* src, std::size_t count);
WCHAR ToUpperW(WCHAR c);
WCHAR ToLowerW(WCHAR c);

// Copies into a fixed array, truncating and terminating.
template <std::size_t N>
inline void CopyText(WCHAR (&dest)[N], const WCHAR* src) { lstrcpynW(dest, src, N); }
template <std::size_t N>
inline void CopyText(WCHAR (&dest)[N], std::u16string_view src) {
  std::size_t n = src.size() < N - 1 ? src.size() : N - 1;
  src.copy(dest, n);
  dest[n] = 0;
}

// printf-style formatting of UTF-16 texts into a buffer of count characters.
//   %s      a UTF-16 text (null prints "(null)")    %hs    an 8-bit text (taken as UTF-8)
//   %c      a UTF-16 character                       %d %i %u %x %X %o   32-bit integers
//   %ld %lu %lx  32-bit (LONG/DWORD)                 %I64d %I64u %I64x %lld %llu %llx  64-bit
//   %f %e %g  doubles     %p  pointers     %%       flags - + space 0 #, width, precision, *
// Never writes past the buffer and always terminates (count > 0). Returns the number of
// characters written without the terminator, or -1 when the text was cut short.
int FormatTextV(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args);
int FormatText(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);
template <std::size_t N>
inline int FormatText(WCHAR (&buffer)[N], const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatTextV(buffer, N, format, args);
  va_end(args);
  return n;
}
// The same into a growing string, never cut short.
std::u16string FormatStringV(const WCHAR* format, va_list args);
std::u16string FormatString(const WCHAR* format, ...);
