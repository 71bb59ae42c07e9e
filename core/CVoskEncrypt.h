#pragma once

#include "types.h"

// Text digests and two light scramblings. Stateless; any thread.
// The Xor text carries its own key: it hides a text from a casual look, it keeps no secret.
class CVoskEncrypt {
 public:
  virtual ~CVoskEncrypt() = default;

  // 32 upper-case hex digits of the MD5 of the text in code page 936, and a zero.
  static bool MD5Encrypt(LPCTSTR pszSourceData, TCHAR szMD5Result[33]);

  // Longest text the Xor format carries.
  static constexpr WORD kXorMaxLength = 63;
  // Self-keyed hex text: 8 digits per character, padded to a multiple of 8 characters.
  static bool XorEncrypt(LPCTSTR pszSourceData, LPTSTR pszEncrypData, WORD wMaxCount);
  // The destination is emptied first, so it is empty after any failure.
  static bool XorCrevasse(LPCTSTR pszEncrypData, LPTSTR pszSourceData, WORD wMaxCount);

  // Byte substitution through a fixed table and its inverse.
  static bool MapEncrypt(LPCTSTR pszSourceData, LPTSTR pszEncrypData, WORD wMaxCount);
  static bool MapCrevasse(LPCTSTR pszEncrypData, LPTSTR pszSourceData, WORD wMaxCount);
};
