/*
 * Converts between a socket record and a plain packet. The head holds main at byte 0, sub at 2 and
 * the length remainder at 4; the cipher text follows. Enciphering pads, inverts and then encrypts,
 * so deciphering must decrypt, invert and then cut the padding. Both ask for the key before using
 * the cipher, and a refused record leaves the packet untouched.
 */
#include "GameCipher.h"

#include <cstdio>
#include <cstring>

#include "PacketCipher.h"

bool GameCipherReady() { return AesInitialize(); }

bool DecipherGamePacket(const void* record, WORD size, GamePacket& packet, std::string& reason) {
  reason.clear();
  if (size < kGameCipherHead) {
    char line[96];
    std::snprintf(line, sizeof(line), "OnProcessMainSocket FAIL: data_size=%d < %d", size, kGameCipherHead);
    reason = line;
    return false;
  }
  // The one refusal that leaves the reason empty.
  if (record == nullptr) return false;
  const auto* bytes = static_cast<const BYTE*>(record);
  const int cipherLength = size - kGameCipherHead;
  // Even an empty message carries one block, so a length of 0 is refused.
  if (cipherLength == 0 || cipherLength % kAesBlockSize != 0 || cipherLength > kGameCipherMaxText) {
    char line[96];
    std::snprintf(line, sizeof(line), "OnProcessMainSocket rejected invalid encrypted length=%u",
                  static_cast<unsigned>(cipherLength));
    reason = line;
    return false;
  }
  if (!GameCipherReady()) {
    reason = "OnProcessMainSocket FAIL: no packet key";
    return false;
  }
  std::vector<BYTE> plain(kAesWorkBufferSize + 1, 0);
  if (AesDecryptBuffer(bytes + kGameCipherHead, cipherLength, plain.data()) != cipherLength) {
    reason = "OnProcessMainSocket FAIL: decipher";
    return false;
  }
  for (int i = 0; i < cipherLength; ++i) plain[i] = static_cast<BYTE>(~plain[i]);
  // The last block holds 0 to 15 plain bytes: 32 cipher bytes with remainder 4 give 20, with
  // remainder 0 they give 16.
  const int length = cipherLength - kAesBlockSize + (bytes[4] & 15);
  std::memcpy(&packet.main, bytes, 2);
  std::memcpy(&packet.sub, bytes + 2, 2);
  packet.data.assign(plain.begin(), plain.begin() + length);
  return true;
}

std::vector<BYTE> EncipherGamePacket(WORD main, WORD sub, const void* data, WORD size) {
  // An empty vector means failure; a real record has at least 21 bytes.
  if (!GameCipherReady() || size > kAesMaxBufferLength) return {};
  // At least one padding byte is added: 20 becomes 32, and 16 becomes 32 as well, which the length
  // rule in DecipherGamePacket relies on.
  const int padded = (size / kAesBlockSize + 1) * kAesBlockSize;
  std::vector<BYTE> plain(padded + 1, 0);
  if (size > 0) std::memcpy(plain.data(), data, size);
  for (int i = 0; i < padded; ++i) plain[i] = static_cast<BYTE>(~plain[i]);
  std::vector<BYTE> record(kGameCipherHead + padded + 1, 0);
  std::memcpy(record.data(), &main, 2);
  std::memcpy(record.data() + 2, &sub, 2);
  record[4] = static_cast<BYTE>(size % kAesBlockSize);
  // Whole blocks already: the buffer routine adds no padding of its own beyond them.
  for (int at = 0; at < padded; at += kAesBlockSize) {
    BYTE block[kAesBlockSize];
    std::memcpy(block, plain.data() + at, kAesBlockSize);
    AesEncryptBlock(block);
    std::memcpy(record.data() + kGameCipherHead + at, block, kAesBlockSize);
  }
  record.resize(kGameCipherHead + padded);
  return record;
}
