// The traditional zip entry encryption (12-byte header, three running keys).
// Our minizip is built without it, so encrypted entries are read raw and
// undone here. One object per entry; one thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "win32/types.h"

class CZipTraditionalCipher {
 public:
  static constexpr size_t kHeaderSize = 12;

  explicit CZipTraditionalCipher(std::string_view password);

  void Decrypt(BYTE* data, size_t size);
  void Encrypt(BYTE* data, size_t size);

  // Decrypts the 12-byte header in place; true when its last byte is the
  // expected check byte (the password is right, with a 1 in 256 chance of a
  // false match that the CRC check of the entry then catches).
  bool DecryptHeader(BYTE* header, BYTE checkByte);

 private:
  BYTE KeyStreamByte() const;
  void UpdateKeys(BYTE plain);

  DWORD m_dwKeys[3];
};
