/*
 * Converts text between UTF-8, UTF-16 and GBK, offers null-tolerant copy and compare helpers, and
 * formats printf-style UTF-16 text. UTF-8 is decoded and encoded by hand, while GBK goes through
 * one shared, locked iconv converter per direction. All formatting entry points end in Format,
 * which parses each conversion, takes its arguments and hands them to PutText, PutNumber or
 * PutFloat. These write into a Sink, which is either a bounded buffer or a growing string, so the
 * same parser serves both.
 */
#include "text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace win32 {
namespace {

// Expects a code point up to 0x10FFFF that is no surrogate; Utf16ToUtf8 replaces lone halves
// before calling.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += char16_t(c);
  } else {
    // U+1F600 leaves 0xF600: the upper ten bits give 0xD83D and the lower ten 0xDE00.
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
  }
}

// One converter per direction; iconv descriptors are not thread-safe.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // Converts whole input; an unconvertible unit is replaced by `bad` and skipped over `skip` bytes.
  std::string Run(const char* in, std::size_t size, const std::string& bad, std::size_t skip) {
    // Held for the whole run, since the descriptor's conversion state and errno handling belong to
    // one text at a time.
    std::lock_guard<std::mutex> guard(lock_);
    std::string out;
    // If iconv_open failed, every conversion yields an empty string.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    // Puts the descriptor back into its initial state, so nothing of an earlier text carries over.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    std::size_t left = size;
    char chunk[1024];
    while (left > 0) {
      char* dst = chunk;
      std::size_t room = sizeof(chunk);
      std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      // Output made before an error is valid and has to be kept ahead of the replacement.
      out.append(chunk, dst - chunk);
      if (r == static_cast<std::size_t>(-1)) {
        // Only the chunk was full; iconv has advanced src and left, so the next round goes on from
        // there.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: replace and move on.
        out += bad;
        // A truncated last character may have fewer bytes left than skip; the limit keeps left
        // from wrapping below zero.
        std::size_t step = left < skip ? left : skip;
        src += step;
        left -= step;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
  std::mutex lock_;
};

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // No UTF-8 sequence yields more UTF-16 units than it has bytes, so this is enough for the whole
  // result.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c;
    std::size_t n;
    if (b < 0x80) { c = b; n = 1; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
    else { out += u'\uFFFD'; ++i; continue; }
    if (i + n > text.size()) { out += u'\uFFFD'; break; }
    bool ok = true;
    for (std::size_t k = 1; k < n; ++k) {
      unsigned char cb = static_cast<unsigned char>(text[i + k]);
      if ((cb & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (cb & 0x3F);
    }
    // Smallest code point that needs a sequence of n bytes. Anything lower is an overlong form: C0
    // AF gives 0x2F, below the 0x80 required for two bytes.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += u'\uFFFD';
      // Moves on by one byte, not n, so that a valid character right after a broken lead byte is
      // still decoded.
      ++i;
      continue;
    }
    AppendUtf16(out, c);
    i += n;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A half without its partner cannot be encoded and becomes U+FFFD.
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf16ToGbk(std::u16string_view text) {
  static Converter conv("GBK", "UTF-16LE");
  // Characters outside the basic plane have no GBK form: one '?' each, not one per half.
  std::u16string bmp;
  bmp.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = u'?';
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = u'?';
    }
    bmp += c;
  }
  // Sizes are in bytes here: two per unit, and an unconvertible unit is skipped as a whole. The
  // UTF-16LE name matches the memory layout of a little-endian host.
  return conv.Run(reinterpret_cast<const char*>(bmp.data()), bmp.size() * 2, "?", 2);
}

std::u16string GbkToUtf16(std::string_view text) {
  static Converter conv("UTF-16LE", "GBK");
  // The replacement is U+FFFD in little-endian byte order. Skipping a single byte lets decoding
  // resume at the very next one.
  std::string bytes = conv.Run(text.data(), text.size(), std::string("\xFD\xFF", 2), 1);
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

}  // namespace win32

std::size_t lstrlenW(const WCHAR* text) {
  if (text == nullptr) return 0;
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

WCHAR* lstrcpynW(WCHAR* dest, const WCHAR* src, std::size_t count) {
  if (dest == nullptr || count == 0) return dest;
  std::size_t i = 0;
  if (src != nullptr) {
    // The test on i + 1 keeps one slot for the terminator; with a null src the result is an empty
    // text.
    for (; i + 1 < count && src[i] != 0; ++i) dest[i] = src[i];
  }
  dest[i] = 0;
  return dest;
}

int lstrcmpW(const WCHAR* a, const WCHAR* b) {
  // Also covers two nulls, which compare equal.
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  for (;; ++a, ++b) {
    // Units are compared by value, so the order is not that of a language or of code points above
    // 0xFFFF.
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

WCHAR ToUpperW(WCHAR c) {
  if (c >= u'a' && c <= u'z') return WCHAR(c - 32);
  // Full-width a to z, which lie 32 above their capitals just as in ASCII.
  if (c >= 0xFF41 && c <= 0xFF5A) return WCHAR(c - 32);
  return c;
}

WCHAR ToLowerW(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return WCHAR(c + 32);
  if (c >= 0xFF21 && c <= 0xFF3A) return WCHAR(c + 32);
  return c;
}

int StrCmpNIW(const WCHAR* a, const WCHAR* b, std::size_t count) {
  // A null argument is ordered by lstrcmpW whatever the count, even 0.
  if (a == nullptr || b == nullptr) return lstrcmpW(a, b);
  for (std::size_t i = 0; i < count; ++i) {
    WCHAR x = ToLowerW(a[i]), y = ToLowerW(b[i]);
    if (x != y) return x < y ? -1 : 1;
    // Both texts end here, so reading on would pass their terminators.
    if (x == 0) return 0;
  }
  return 0;
}

// The largest count means that in practice the terminators end the comparison.
int lstrcmpiW(const WCHAR* a, const WCHAR* b) { return StrCmpNIW(a, b, static_cast<std::size_t>(-1)); }

WCHAR* StrCatBuffW(WCHAR* dest, const WCHAR* src, std::size_t count) {
  if (dest == nullptr || count == 0) return dest;
  std::size_t n = 0;
  while (n < count && dest[n] != 0) ++n;
  if (n >= count) {
    // No terminator was found within count, so the last character is given up for one and nothing
    // is appended.
    dest[count - 1] = 0;
    return dest;
  }
  lstrcpynW(dest + n, src, count - n);
  return dest;
}

namespace {

// Output sink of the formatter: a fixed buffer that remembers whether it overflowed,
// or a growing string.
struct Sink {
  WCHAR* buffer = nullptr;
  std::size_t capacity = 0;  // characters, terminator excluded
  // Never exceeds capacity, which leaves buffer[length] free for the terminator.
  std::size_t length = 0;
  // Once set it stays set, and FormatTextV turns it into -1.
  bool cut = false;
  std::u16string* grow = nullptr;

  void Put(WCHAR c) {
    if (grow != nullptr) {
      grow->push_back(c);
      return;
    }
    if (length < capacity) buffer[length++] = c;
    else cut = true;
  }
  void Put(std::u16string_view s) {
    for (WCHAR c : s) Put(c);
  }
  void PutAscii(const char* s, std::size_t n) {
    // Going through unsigned char keeps bytes above 0x7F from being sign-extended.
    for (std::size_t i = 0; i < n; ++i) Put(WCHAR(static_cast<unsigned char>(s[i])));
  }
};

struct FieldFormat {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  // For width and precision -1 means not given, which differs from an explicit precision of 0.
  int width = -1;
  int precision = -1;
};

void Pad(Sink& out, int n, WCHAR c) {
  for (int i = 0; i < n; ++i) out.Put(c);
}

// Precision cuts the text first, then width pads what remains: %6.2s of abcdef gives four spaces
// and ab.
void PutText(Sink& out, std::u16string_view text, const FieldFormat& field) {
  if (field.precision >= 0 && text.size() > static_cast<std::size_t>(field.precision)) text = text.substr(0, field.precision);
  int pad = field.width > static_cast<int>(text.size()) ? field.width - static_cast<int>(text.size()) : 0;
  if (!field.left) Pad(out, pad, u' ');
  out.Put(text);
  if (field.left) Pad(out, pad, u' ');
}

// Collects the digits from lowest to highest and prints them backwards after padding, sign and
// zeros. The caller passes the sign separately, so magnitude can hold the most negative value too.
void PutNumber(Sink& out, unsigned long long magnitude, bool negative, int base, bool upper, const FieldFormat& field) {
  char digits[72];
  int n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Zero with an explicit precision of 0 prints no digit at all.
  if (magnitude == 0 && field.precision != 0) digits[n++] = '0';
  while (magnitude != 0) {
    digits[n++] = set[magnitude % base];
    magnitude /= base;
  }
  int zeros = field.precision > n ? field.precision - n : 0;
  std::string prefix;
  if (negative) prefix = "-";
  else if (field.plus && base == 10) prefix = "+";
  else if (field.space && base == 10) prefix = " ";
  // The 0x prefix is left out for zero.
  if (field.alt && base == 16 && n > 0 && !(n == 1 && digits[0] == '0')) prefix += upper ? "0X" : "0x";
  // The octal form needs one leading zero unless precision or the value already supplies it.
  if (field.alt && base == 8 && zeros == 0 && !(n > 0 && digits[n - 1] == '0')) zeros = 1;
  int body = static_cast<int>(prefix.size()) + zeros + n;
  int pad = field.width > body ? field.width - body : 0;
  // Turns the blank padding into zeros behind the sign: %05d of 42 has a body of 2 and a pad of 3,
  // giving 00042. A left flag or a precision switches this off.
  if (field.zero && !field.left && field.precision < 0) {
    zeros += pad;
    pad = 0;
  }
  if (!field.left) Pad(out, pad, u' ');
  out.PutAscii(prefix.data(), prefix.size());
  Pad(out, zeros, u'0');
  while (n > 0) out.Put(WCHAR(digits[--n]));
  if (field.left) Pad(out, pad, u' ');
}

// Rebuilds a narrow format string and lets snprintf do the work, with width and precision passed
// through the two stars.
void PutFloat(Sink& out, double value, char conv, const FieldFormat& field) {
  char fmt[32];
  int k = 0;
  fmt[k++] = '%';
  if (field.left) fmt[k++] = '-';
  if (field.plus) fmt[k++] = '+';
  if (field.space) fmt[k++] = ' ';
  if (field.zero) fmt[k++] = '0';
  if (field.alt) fmt[k++] = '#';
  fmt[k++] = '*';
  fmt[k++] = '.';
  fmt[k++] = '*';
  fmt[k++] = conv;
  fmt[k] = 0;
  char text[512];
  // With at most 100 decimals even the largest double, 309 digits before the point, fits into
  // text.
  int precision = field.precision < 0 ? 6 : (field.precision > 100 ? 100 : field.precision);
  int width = field.width > 300 ? 300 : field.width;
  int n = std::snprintf(text, sizeof(text), fmt, width < 0 ? 0 : width, precision, value);
  if (n < 0) return;
  out.PutAscii(text, static_cast<std::size_t>(n) < sizeof(text) ? n : sizeof(text) - 1);
}

void Format(Sink& out, const WCHAR* format, va_list args) {
  if (format == nullptr) return;
  for (const WCHAR* p = format; *p != 0; ++p) {
    if (*p != u'%') {
      out.Put(*p);
      continue;
    }
    // Remembers the percent sign so that an unknown conversion can be printed back as written.
    const WCHAR* start = p;
    ++p;
    if (*p == u'%') {
      out.Put(u'%');
      continue;
    }
    FieldFormat field;
    // Flags may come in any order and may repeat; the first other character ends them.
    for (;; ++p) {
      if (*p == u'-') field.left = true;
      else if (*p == u'+') field.plus = true;
      else if (*p == u' ') field.space = true;
      else if (*p == u'0') field.zero = true;
      else if (*p == u'#') field.alt = true;
      else break;
    }
    if (*p == u'*') {
      field.width = va_arg(args, int);
      if (field.width < 0) {
        // A negative width argument means left alignment with its absolute value.
        field.left = true;
        field.width = -field.width;
      }
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') {
        field.width = (field.width < 0 ? 0 : field.width) * 10 + (*p - u'0');
        // The cap keeps a long run of digits from overflowing int.
        if (field.width > 100000) field.width = 100000;
        ++p;
      }
    }
    if (*p == u'.') {
      ++p;
      field.precision = 0;
      if (*p == u'*') {
        field.precision = va_arg(args, int);
        // A negative precision argument counts as none given.
        if (field.precision < 0) field.precision = -1;
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') {
          field.precision = field.precision * 10 + (*p - u'0');
          if (field.precision > 100000) field.precision = 100000;
          ++p;
        }
      }
    }
    // Size: h (short / 8-bit text), l (32-bit: LONG is 32 bits), ll / I64 (64-bit).
    bool wide64 = false, narrow = false;
    if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
      wide64 = true;
      p += 3;
    } else if (p[0] == u'l' && p[1] == u'l') {
      wide64 = true;
      p += 2;
    } else if (*p == u'l' || *p == u'w') {
      // Changes nothing in the reading of integers: LONG and DWORD arguments are 32 bits, so they
      // are taken as int below.
      ++p;
    } else if (*p == u'h') {
      narrow = true;
      ++p;
    } else if (*p == u'z') {
      wide64 = sizeof(std::size_t) == 8;
      ++p;
    }
    WCHAR conv = *p;
    switch (conv) {
      case u'd':
      case u'i': {
        // The type read must match what the caller passed, or this and the following arguments
        // come out wrong.
        long long v = wide64 ? va_arg(args, long long) : va_arg(args, int);
        if (narrow && !wide64) v = static_cast<short>(v);
        bool neg = v < 0;
        // Subtracting in unsigned arithmetic avoids the overflow that negating the smallest long
        // long would cause.
        unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        PutNumber(out, mag, neg, 10, false, field);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        unsigned long long v = wide64 ? va_arg(args, unsigned long long) : va_arg(args, unsigned int);
        if (narrow && !wide64) v = static_cast<unsigned short>(v);
        int base = conv == u'u' ? 10 : (conv == u'o' ? 8 : 16);
        PutNumber(out, v, false, base, conv == u'X', field);
        break;
      }
      case u'c': {
        // A character passed through the ellipsis is promoted to int, so it is read as one.
        WCHAR c = static_cast<WCHAR>(va_arg(args, int));
        WCHAR s[1] = {c};
        PutText(out, std::u16string_view(s, 1), field);
        break;
      }
      case u's':
      case u'S': {
        if (narrow) {
          const char* s = va_arg(args, const char*);
          // Converted before PutText, so precision counts UTF-16 units here, not bytes.
          PutText(out, s == nullptr ? u"(null)" : win32::Utf8ToUtf16(s), field);
        } else {
          const WCHAR* s = va_arg(args, const WCHAR*);
          if (s == nullptr) {
            PutText(out, u"(null)", field);
          } else {
            std::size_t n = 0;
            // With a precision, read no further than it allows.
            while ((field.precision < 0 || n < static_cast<std::size_t>(field.precision)) && s[n] != 0) ++n;
            PutText(out, std::u16string_view(s, n), field);
          }
        }
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
        PutFloat(out, va_arg(args, double), static_cast<char>(conv), field);
        break;
      case u'p': {
        void* v = va_arg(args, void*);
        FieldFormat pointerField = field;
        // Fixes the digit count at two per byte, 16 on a 64-bit system, and thereby overrides the
        // zero flag.
        pointerField.precision = 2 * static_cast<int>(sizeof(void*));
        PutNumber(out, reinterpret_cast<std::uintptr_t>(v), false, 16, true, pointerField);
        break;
      }
      default:
        // Unknown conversion: print it as written.
        for (const WCHAR* q = start; q <= p && *q != 0; ++q) out.Put(*q);
        // The format ended inside a conversion; the loop's increment would otherwise step past the
        // terminator.
        if (*p == 0) return;
        break;
    }
  }
}

}  // namespace

int FormatTextV(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args) {
  if (buffer == nullptr || count == 0) return -1;
  Sink out;
  out.buffer = buffer;
  // One slot is set aside, so the terminator below fits even when the text was cut.
  out.capacity = count - 1;
  Format(out, format, args);
  buffer[out.length] = 0;
  return out.cut ? -1 : static_cast<int>(out.length);
}

int FormatText(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatTextV(buffer, count, format, args);
  va_end(args);
  return n;
}

std::u16string FormatStringV(const WCHAR* format, va_list args) {
  std::u16string text;
  Sink out;
  // With grow set, Put ignores capacity and never marks the text as cut.
  out.grow = &text;
  Format(out, format, args);
  return text;
}

std::u16string FormatString(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string text = FormatStringV(format, args);
  va_end(args);
  return text;
}
