/*
 * Builds the whole record in one buffer: the header stays clear, and the zero-padded body is
 * inverted and enciphered in place.
 */
#include "GameCipher.h"

#include <cstring>

#include "PacketCipher.h"

std::vector<BYTE> EncipherGamePacket(WORD main, WORD sub, const void* data, WORD size) {
  if (!AesInitialize() || size > kAesMaxBufferLength) return {};
  // A full block still gains another: 16 bytes become 32 with length byte 0, and 5 become 16 with
  // length byte 5.
  const int padded = (size / kAesBlockSize + 1) * kAesBlockSize;
  std::vector<BYTE> record(5 + padded, 0);
  std::memcpy(record.data(), &main, 2);
  std::memcpy(record.data() + 2, &sub, 2);
  record[4] = static_cast<BYTE>(size % kAesBlockSize);
  BYTE* body = record.data() + 5;
  if (size > 0) std::memcpy(body, data, size);
  for (int i = 0; i < padded; ++i) body[i] = static_cast<BYTE>(~body[i]);
  for (int at = 0; at < padded; at += kAesBlockSize) AesEncryptBlock(body + at);
  return record;
}
