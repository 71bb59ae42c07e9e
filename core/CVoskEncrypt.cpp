/*
 * Turns text into an MD5 digest in hex and into two forms that can be turned back. The Xor pair
 * shares a layout of 64-digit blocks in which each character stands beside the key word it was
 * combined with, and the first key word doubles as the text length. The Map pair shares one loop
 * and differs only in the table passed to it.
 */
#include "CVoskEncrypt.h"

#include <array>
#include <string>

#include "Md5Digest.h"
#include "crand.h"
#include "text.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Any permutation of the byte values serves; 167 is odd, so this one is.
constexpr std::array<BYTE, 256> MakeForward() {
  std::array<BYTE, 256> t{};
  // 0 maps to 0x5B and 1 to (167 + 91) & 0xFF = 2, so MakeReverse stores 1 at index 2.
  for (int b = 0; b < 256; ++b) t[b] = BYTE((b * 167 + 0x5B) & 0xFF);
  return t;
}
constexpr std::array<BYTE, 256> MakeReverse(const std::array<BYTE, 256>& forward) {
  std::array<BYTE, 256> t{};
  for (int b = 0; b < 256; ++b) t[forward[b]] = BYTE(b);
  return t;
}
constexpr std::array<BYTE, 256> kForward = MakeForward();
constexpr std::array<BYTE, 256> kReverse = MakeReverse(kForward);

WORD RandomWord() { return WORD(win32::Random() % 65535); }

void PutHex4(TCHAR* out, WORD v) {
  for (int i = 0; i < 4; ++i) out[i] = TCHAR(kHex[(v >> (12 - 4 * i)) & 0xF]);
}

int HexValue(TCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Four hex digits; false when one of them is not a hex digit.
bool ReadHex4(const TCHAR* in, WORD& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    int v = HexValue(in[i]);
    if (v < 0) return false;
    value = WORD((value << 4) | v);
  }
  return true;
}

bool MapText(const std::array<BYTE, 256>& table, LPCTSTR source, LPTSTR dest, WORD count) {
  if (source == nullptr || dest == nullptr) return false;
  std::size_t length = lstrlenW(source);
  if (length + 1 > count) return false;
  for (std::size_t i = 0; i < length; ++i) {
    WORD c = source[i];
    // The two bytes of a character are replaced separately: 0x0041 becomes 0x5BC2. Each character
    // is read before its place is written, so source and dest may be the same buffer.
    dest[i] = TCHAR(table[c & 0xFF] | (WORD(table[c >> 8]) << 8));
  }
  dest[length] = 0;
  return true;
}

}  // namespace

bool CVoskEncrypt::MD5Encrypt(LPCTSTR pszSourceData, TCHAR szMD5Result[33]) {
  std::string bytes = win32::Utf16ToGbk(pszSourceData == nullptr ? u"" : pszSourceData);
  Md5Digest md5;
  md5.Update(bytes.data(), bytes.size());
  BYTE digest[16];
  md5.Final(digest);
  for (int i = 0; i < 16; ++i) {
    szMD5Result[2 * i] = TCHAR(kHex[digest[i] >> 4]);
    szMD5Result[2 * i + 1] = TCHAR(kHex[digest[i] & 0xF]);
  }
  szMD5Result[32] = 0;
  return true;
}

bool CVoskEncrypt::XorEncrypt(LPCTSTR pszSourceData, LPTSTR pszEncrypData, WORD wMaxCount) {
  if (pszSourceData == nullptr || pszEncrypData == nullptr) return false;
  std::size_t length = lstrlenW(pszSourceData);
  // A text of 64 or more could be written but never read back.
  if (length > kXorMaxLength) return false;
  // Rounds up to whole blocks of 8 characters: 9 gives 16, which needs 16 * 8 = 128 digits and a
  // terminator.
  std::size_t padded = (length + 7) / 8 * 8;
  if (wMaxCount < 8 * padded + 1) return false;

  WORD key[8];
  // The reader learns the length from the first four digits, so this word must not be random.
  key[0] = WORD(length);
  for (int i = 1; i < 8; ++i) key[i] = RandomWord();

  TCHAR work[8 * 64 + 1];
  for (std::size_t i = 0; i < padded; ++i) {
    WORD k = key[i % 8];
    // Places past the end get random filler, which the reader drops by length. With length 2, a
    // first character 0x0041 is written as "00020043".
    WORD c = i < length ? WORD(pszSourceData[i]) : RandomWord();
    PutHex4(work + 8 * i, k);
    PutHex4(work + 8 * i + 4, WORD(k ^ c));
  }
  work[8 * padded] = 0;
  lstrcpynW(pszEncrypData, work, 8 * padded + 1);
  return true;
}

bool CVoskEncrypt::XorCrevasse(LPCTSTR pszEncrypData, LPTSTR pszSourceData, WORD wMaxCount) {
  if (pszSourceData == nullptr) return false;
  // Emptying comes before the input is read, so the two buffers must differ.
  if (wMaxCount > 0) pszSourceData[0] = 0;
  if (pszEncrypData == nullptr || wMaxCount == 0) return false;

  std::size_t size = lstrlenW(pszEncrypData);
  if (size < 64) return false;
  // The length: up to four hex digits, read until the first that is not one.
  std::size_t length = 0;
  for (int i = 0; i < 4; ++i) {
    int v = HexValue(pszEncrypData[i]);
    if (v < 0) break;
    length = length * 16 + v;
  }
  // The digit count must fit the decoded length: 9 needs 128 digits. Text that does not start with
  // a hex digit yields length 0 and fails here.
  if (size != 64 * ((length + 7) / 8)) return false;
  if (wMaxCount < length + 1 || length > kXorMaxLength) return false;

  // Decoding goes through a local buffer, so a bad digit halfway leaves the destination empty.
  TCHAR work[kXorMaxLength + 1];
  for (std::size_t i = 0; i < length; ++i) {
    WORD key, code;
    if (!ReadHex4(pszEncrypData + 8 * i, key) || !ReadHex4(pszEncrypData + 8 * i + 4, code)) return false;
    WORD c = WORD(key ^ code);
    if (c == 0) return false;  // never written: a zero would cut the text
    work[i] = TCHAR(c);
  }
  work[length] = 0;
  lstrcpynW(pszSourceData, work, length + 1);
  return true;
}

bool CVoskEncrypt::MapEncrypt(LPCTSTR pszSourceData, LPTSTR pszEncrypData, WORD wMaxCount) {
  return MapText(kForward, pszSourceData, pszEncrypData, wMaxCount);
}

bool CVoskEncrypt::MapCrevasse(LPCTSTR pszEncrypData, LPTSTR pszSourceData, WORD wMaxCount) {
  return MapText(kReverse, pszEncrypData, pszSourceData, wMaxCount);
}
