// The packet cipher: AES-128 in ECB mode under the process's packet key.
// The tables and the key schedule are process-wide and read-only after AesInitialize;
// call it once before several threads encipher (the network engine does so at start).
#pragma once

#include "types.h"

inline constexpr int kAesBlockSize = 16;
inline constexpr int kAesScheduleSize = 176;     // 11 round keys of 16 bytes
inline constexpr int kAesWorkBufferSize = 16384;  // the buffer routines' working space
inline constexpr int kAesMaxBufferLength = 16380;

// Loads the packet key setting and expands it; later calls return at once.
// False when no packet key is configured (then the buffer routines do nothing).
bool AesInitialize();
void AesExpandKey(const BYTE key[16], BYTE schedule[176]);
void AesEncryptBlock(BYTE block[16]);
void AesDecryptBlock(BYTE block[16]);
// Copies, zero-pads by 1 to 16 bytes, enciphers into dst and writes one zero byte after
// the padded length, which it returns. src and dst may be the same. 0 when len is
// outside 0..16380 or no key is configured.
int AesEncryptBuffer(const void* src, int len, BYTE* dst);
// Enciphers `blocks` whole blocks in place; nothing when no key is configured (false).
bool AesEncryptBlocks(BYTE* data, int blocks);
// Deciphers ceil(len / 16) whole blocks, writes one zero byte at dst[len] and returns
// 16 x blocks. 0 when len is outside 1..16384 or no key is configured.
int AesDecryptBuffer(const BYTE* src, int len, BYTE* dst);

// Block steps of the table version, on a row-major state[row][column].
void AesSubBytes(BYTE state[4][4]);
void AesInvSubBytes(BYTE state[4][4]);
void AesShiftRows(BYTE state[4][4]);
void AesInvShiftRows(BYTE state[4][4]);
void AesMixColumns(BYTE state[4][4]);
void AesInvMixColumns(BYTE state[4][4]);
void AesAddRoundKey(BYTE state[4][4], const BYTE roundKey[16]);
BYTE AesGfMultiply(BYTE a, BYTE b);

// One block under an explicit schedule; `native` picks the processor's AES
// instructions (when present) instead of the tables.
void AesEncryptBlockWith(const BYTE schedule[176], BYTE block[16], bool native);
void AesDecryptBlockWith(const BYTE schedule[176], BYTE block[16], bool native);
// Whether this processor has the AES instructions, and whether they are in use.
bool AesNativeAvailable();
bool AesNativeInUse();
// Tests and benchmarks: choose the tables even where the instructions exist.
void AesUseNative(bool use);
