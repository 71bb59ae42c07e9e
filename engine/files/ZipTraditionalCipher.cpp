/*
 * Encrypts and decrypts in place with a key stream drawn from three keys that change after each
 * byte. Both directions feed the plain byte to UpdateKeys, so one object must take the entry's
 * bytes in order, the header before the body.
 */
#include "ZipTraditionalCipher.h"

#include <zlib.h>

namespace {

DWORD Crc32Step(DWORD crc, BYTE b) {
  static const z_crc_t* table = get_crc_table();
  return DWORD(table[(crc ^ b) & 0xFF]) ^ (crc >> 8);
}

}  // namespace

CZipTraditionalCipher::CZipTraditionalCipher(std::string_view password)
    : m_dwKeys{0x12345678u, 0x23456789u, 0x34567890u} {
  for (char c : password) UpdateKeys(BYTE(c));
}

BYTE CZipTraditionalCipher::KeyStreamByte() const {
  DWORD temp = (m_dwKeys[2] | 2u) & 0xFFFFu;
  return BYTE((temp * (temp ^ 1u)) >> 8);
}

void CZipTraditionalCipher::UpdateKeys(BYTE plain) {
  m_dwKeys[0] = Crc32Step(m_dwKeys[0], plain);
  m_dwKeys[1] = (m_dwKeys[1] + (m_dwKeys[0] & 0xFFu)) * 134775813u + 1u;
  m_dwKeys[2] = Crc32Step(m_dwKeys[2], BYTE(m_dwKeys[1] >> 24));
}

void CZipTraditionalCipher::Decrypt(BYTE* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    BYTE plain = BYTE(data[i] ^ KeyStreamByte());
    // The keys advance on the decrypted byte, so the XOR has to come first.
    UpdateKeys(plain);
    data[i] = plain;
  }
}

void CZipTraditionalCipher::Encrypt(BYTE* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    BYTE plain = data[i];
    data[i] = BYTE(plain ^ KeyStreamByte());
    UpdateKeys(plain);
  }
}

bool CZipTraditionalCipher::DecryptHeader(BYTE* header, BYTE checkByte) {
  Decrypt(header, kHeaderSize);
  return header[kHeaderSize - 1] == checkByte;
}
