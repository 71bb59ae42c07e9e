/*
 * Enciphers and deciphers 16-byte blocks with AES-128 under one process-wide key, each block on
 * its own with no chaining. The public calls that use that key go through AesInitialize first,
 * which reads it once and expands it into the shared CipherState. EncryptBlocks and DecryptBlocks
 * then choose between the processor's AES instructions and the table code, which give the same
 * bytes. The calls ending in With take the caller's schedule instead and leave the shared state
 * alone.
 */
#include "PacketCipher.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include <immintrin.h>

#include "PacketKey.h"

namespace {

// Multiplies by two in GF(2^8); a bit shifted out at the top is folded back with 0x1B, so 0xAE
// becomes 0x5C ^ 0x1B = 0x47.
constexpr BYTE Xtime(BYTE a) { return BYTE((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00)); }

// Adds, by XOR, the doublings of a that the set bits of b select: 3 times 3 is 3 ^ 6 = 5.
constexpr BYTE GfMultiply(BYTE a, BYTE b) {
  BYTE product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = Xtime(a);
    b >>= 1;
  }
  return product;
}

constexpr BYTE RotateLeft(BYTE v, int n) { return BYTE((v << n) | (v >> (8 - n))); }

struct SubstitutionTables {
  BYTE sbox[256];
  BYTE inverse[256];
};

// The substitution: multiplicative inverse in GF(2^8), then the affine map.
constexpr SubstitutionTables MakeTables() {
  SubstitutionTables t{};
  for (int x = 0; x < 256; ++x) {
    // Zero has no inverse and keeps 0 here, so its substitute is the bare constant 0x63.
    BYTE inv = 0;
    if (x != 0) {
      for (int y = 1; y < 256; ++y) {
        if (GfMultiply(BYTE(x), BYTE(y)) == 1) {
          inv = BYTE(y);
          break;
        }
      }
    }
    // For x = 1 the inverse is 1, the rotations XOR to 0x1F, and the result is 0x7C.
    BYTE s = BYTE(inv ^ RotateLeft(inv, 1) ^ RotateLeft(inv, 2) ^ RotateLeft(inv, 3) ^ RotateLeft(inv, 4) ^ 0x63);
    t.sbox[x] = s;
    // No two x share an s, so this fills the whole inverse table.
    t.inverse[s] = BYTE(x);
  }
  return t;
}

constexpr SubstitutionTables kTables = MakeTables();

// Products by the inverse mixing factors 9, 11, 13 and 14.
struct MixTables {
  BYTE by9[256], by11[256], by13[256], by14[256];
};
// Deciphering needs these larger factors for every byte, so they are looked up; enciphering needs
// only 2 and 3, which Xtime gives cheaply.
constexpr MixTables MakeMixTables() {
  MixTables t{};
  for (int x = 0; x < 256; ++x) {
    t.by9[x] = GfMultiply(BYTE(x), 9);
    t.by11[x] = GfMultiply(BYTE(x), 11);
    t.by13[x] = GfMultiply(BYTE(x), 13);
    t.by14[x] = GfMultiply(BYTE(x), 14);
  }
  return t;
}
constexpr MixTables kMix = MakeMixTables();
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x53] == 0xED && kTables.inverse[0x63] == 0x00);

// Process-wide cipher state: written once under the lock, read-only afterwards.
struct CipherState {
  std::mutex lock;
  // Stored last with release order; a thread that reads true with acquire order also sees both
  // finished schedules.
  std::atomic<bool> initialised{false};
  BYTE schedule[kAesScheduleSize]{};
  // Round keys in the order and form the decipher instructions want; the table code uses schedule
  // in both directions.
  alignas(16) BYTE nativeDecrypt[kAesScheduleSize]{};
  std::atomic<bool> useNative{false};
};

CipherState& State() {
  static CipherState state;
  return state;
}

bool DetectNative() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
}

const bool kNativeAvailable = DetectNative();

// Reverses the round keys and passes the middle nine through the inverse column mix, because the
// decipher instruction mixes before it adds the key. The first and last keys stay as they are. The
// output must not overlap the schedule, which is still being read while it is written.
__attribute__((target("aes,sse2"))) void NativeDecryptSchedule(const BYTE schedule[176], BYTE out[176]) {
  auto load = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(schedule + 16 * k)); };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), load(10));
  for (int i = 1; i < 10; ++i)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), _mm_aesimc_si128(load(10 - i)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 160), load(0));
}

template <bool kEncrypt>
__attribute__((target("aes,sse2"))) inline __m128i NativeRound(__m128i block, __m128i key) {
  if constexpr (kEncrypt) return _mm_aesenc_si128(block, key);
  else return _mm_aesdec_si128(block, key);
}

template <bool kEncrypt>
__attribute__((target("aes,sse2"))) inline __m128i NativeLastRound(__m128i block, __m128i key) {
  if constexpr (kEncrypt) return _mm_aesenclast_si128(block, key);
  else return _mm_aesdeclast_si128(block, key);
}

// Enciphers or deciphers `blocks` blocks in place, four at a time where it can. To
// decipher, `schedule` is the inverse-cipher schedule made by NativeDecryptSchedule.
template <bool kEncrypt>
__attribute__((target("aes,sse2"))) void NativeBlocks(const BYTE schedule[176], BYTE* data, int blocks) {
  __m128i k[11];
  for (int i = 0; i < 11; ++i) k[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(schedule + 16 * i));
  auto* p = reinterpret_cast<__m128i*>(data);
  int i = 0;
  // Blocks do not depend on each other, so four can be in the processor's pipeline together; with
  // 6 blocks, this loop takes 4 and the next one 2.
  for (; i + 4 <= blocks; i += 4) {
    __m128i b0 = _mm_xor_si128(_mm_loadu_si128(p + i), k[0]);
    __m128i b1 = _mm_xor_si128(_mm_loadu_si128(p + i + 1), k[0]);
    __m128i b2 = _mm_xor_si128(_mm_loadu_si128(p + i + 2), k[0]);
    __m128i b3 = _mm_xor_si128(_mm_loadu_si128(p + i + 3), k[0]);
    for (int r = 1; r < 10; ++r) {
      b0 = NativeRound<kEncrypt>(b0, k[r]);
      b1 = NativeRound<kEncrypt>(b1, k[r]);
      b2 = NativeRound<kEncrypt>(b2, k[r]);
      b3 = NativeRound<kEncrypt>(b3, k[r]);
    }
    _mm_storeu_si128(p + i, NativeLastRound<kEncrypt>(b0, k[10]));
    _mm_storeu_si128(p + i + 1, NativeLastRound<kEncrypt>(b1, k[10]));
    _mm_storeu_si128(p + i + 2, NativeLastRound<kEncrypt>(b2, k[10]));
    _mm_storeu_si128(p + i + 3, NativeLastRound<kEncrypt>(b3, k[10]));
  }
  for (; i < blocks; ++i) {
    __m128i b = _mm_xor_si128(_mm_loadu_si128(p + i), k[0]);
    for (int r = 1; r < 10; ++r) b = NativeRound<kEncrypt>(b, k[r]);
    _mm_storeu_si128(p + i, NativeLastRound<kEncrypt>(b, k[10]));
  }
}

constexpr auto NativeEncrypt = NativeBlocks<true>;
constexpr auto NativeDecrypt = NativeBlocks<false>;

// Fills the state column by column, as AES defines it: byte 5 goes to row 1, column 1.
void LoadState(const BYTE block[16], BYTE state[4][4]) {
  for (int i = 0; i < 16; ++i) state[i % 4][i / 4] = block[i];
}
void StoreState(const BYTE state[4][4], BYTE block[16]) {
  for (int i = 0; i < 16; ++i) block[i] = state[i % 4][i / 4];
}

void TableEncrypt(const BYTE schedule[176], BYTE block[16]) {
  BYTE state[4][4];
  LoadState(block, state);
  AesAddRoundKey(state, schedule);
  for (int round = 1; round < 10; ++round) {
    AesSubBytes(state);
    AesShiftRows(state);
    AesMixColumns(state);
    AesAddRoundKey(state, schedule + 16 * round);
  }
  // The last round has no column mix, so it stands outside the loop.
  AesSubBytes(state);
  AesShiftRows(state);
  AesAddRoundKey(state, schedule + 160);
  StoreState(state, block);
}

// Undoes TableEncrypt step by step from the last round key to the first. The key is added before
// the inverse mix, which is why the unchanged encryption schedule serves here.
void TableDecrypt(const BYTE schedule[176], BYTE block[16]) {
  BYTE state[4][4];
  LoadState(block, state);
  AesAddRoundKey(state, schedule + 160);
  for (int round = 9; round >= 1; --round) {
    AesInvShiftRows(state);
    AesInvSubBytes(state);
    AesAddRoundKey(state, schedule + 16 * round);
    AesInvMixColumns(state);
  }
  AesInvShiftRows(state);
  AesInvSubBytes(state);
  AesAddRoundKey(state, schedule);
  StoreState(state, block);
}

// Requires a successful AesInitialize, since the schedule is used unchecked. The flag is read once
// per call, so a call never switches method halfway, and relaxed order is enough because both
// methods agree.
void EncryptBlocks(BYTE* data, int blocks) {
  CipherState& s = State();
  if (s.useNative.load(std::memory_order_relaxed)) {
    NativeEncrypt(s.schedule, data, blocks);
    return;
  }
  for (int i = 0; i < blocks; ++i) TableEncrypt(s.schedule, data + 16 * i);
}

void DecryptBlocks(BYTE* data, int blocks) {
  CipherState& s = State();
  if (s.useNative.load(std::memory_order_relaxed)) {
    NativeDecrypt(s.nativeDecrypt, data, blocks);
    return;
  }
  for (int i = 0; i < blocks; ++i) TableDecrypt(s.schedule, data + 16 * i);
}

}  // namespace

BYTE AesGfMultiply(BYTE a, BYTE b) { return GfMultiply(a, b); }

void AesSubBytes(BYTE state[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) state[r][c] = kTables.sbox[state[r][c]];
}

void AesInvSubBytes(BYTE state[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) state[r][c] = kTables.inverse[state[r][c]];
}

// Row r moves left by r places, through a copy because source and target are the same row.
void AesShiftRows(BYTE state[4][4]) {
  for (int r = 1; r < 4; ++r) {
    BYTE row[4];
    for (int c = 0; c < 4; ++c) row[c] = state[r][(c + r) % 4];
    std::memcpy(state[r], row, 4);
  }
}

void AesInvShiftRows(BYTE state[4][4]) {
  for (int r = 1; r < 4; ++r) {
    BYTE row[4];
    for (int c = 0; c < 4; ++c) row[(c + r) % 4] = state[r][c];
    std::memcpy(state[r], row, 4);
  }
}

void AesMixColumns(BYTE state[4][4]) {
  for (int c = 0; c < 4; ++c) {
    // The whole column is read first, since each result needs all four old bytes. Below, Xtime(a)
    // ^ a is a times 3.
    BYTE a0 = state[0][c], a1 = state[1][c], a2 = state[2][c], a3 = state[3][c];
    state[0][c] = BYTE(Xtime(a0) ^ (Xtime(a1) ^ a1) ^ a2 ^ a3);
    state[1][c] = BYTE(a0 ^ Xtime(a1) ^ (Xtime(a2) ^ a2) ^ a3);
    state[2][c] = BYTE(a0 ^ a1 ^ Xtime(a2) ^ (Xtime(a3) ^ a3));
    state[3][c] = BYTE((Xtime(a0) ^ a0) ^ a1 ^ a2 ^ Xtime(a3));
  }
}

void AesInvMixColumns(BYTE state[4][4]) {
  for (int c = 0; c < 4; ++c) {
    BYTE a0 = state[0][c], a1 = state[1][c], a2 = state[2][c], a3 = state[3][c];
    state[0][c] = BYTE(kMix.by14[a0] ^ kMix.by11[a1] ^ kMix.by13[a2] ^ kMix.by9[a3]);
    state[1][c] = BYTE(kMix.by9[a0] ^ kMix.by14[a1] ^ kMix.by11[a2] ^ kMix.by13[a3]);
    state[2][c] = BYTE(kMix.by13[a0] ^ kMix.by9[a1] ^ kMix.by14[a2] ^ kMix.by11[a3]);
    state[3][c] = BYTE(kMix.by11[a0] ^ kMix.by13[a1] ^ kMix.by9[a2] ^ kMix.by14[a3]);
  }
}

void AesAddRoundKey(BYTE state[4][4], const BYTE roundKey[16]) {
  for (int i = 0; i < 16; ++i) state[i % 4][i / 4] ^= roundKey[i];
}

// Makes 44 words of four bytes, each the word four places back XORed with the previous word. Every
// fourth word first has the previous one rotated, substituted and combined with a round constant;
// word 40 uses the last, kRcon[9].
void AesExpandKey(const BYTE key[16], BYTE schedule[176]) {
  static constexpr BYTE kRcon[10] = {1, 2, 4, 8, 16, 32, 64, 128, 27, 54};
  std::memcpy(schedule, key, 16);
  for (int word = 4; word < 44; ++word) {
    BYTE t[4];
    std::memcpy(t, schedule + 4 * (word - 1), 4);
    if (word % 4 == 0) {
      // t[0] is overwritten on the next line but still needed for t[3].
      BYTE first = t[0];
      t[0] = BYTE(kTables.sbox[t[1]] ^ kRcon[word / 4 - 1]);
      t[1] = kTables.sbox[t[2]];
      t[2] = kTables.sbox[t[3]];
      t[3] = kTables.sbox[first];
    }
    for (int i = 0; i < 4; ++i) schedule[4 * word + i] = BYTE(schedule[4 * (word - 4) + i] ^ t[i]);
  }
}

// Only the first success reads the key; later calls return at the first test. If the key cannot be
// read nothing is marked done, so the next call tries again.
bool AesInitialize() {
  CipherState& s = State();
  if (s.initialised.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> guard(s.lock);
  // Another thread may have finished while this one waited for the lock.
  if (s.initialised.load(std::memory_order_relaxed)) return true;
  BYTE key[16];
  if (!ReadPacketKey(key)) return false;
  AesExpandKey(key, s.schedule);
  std::memset(key, 0, sizeof(key));
  if (kNativeAvailable) NativeDecryptSchedule(s.schedule, s.nativeDecrypt);
  // Sets the method anew, so a choice made through AesUseNative before this point is lost.
  s.useNative.store(kNativeAvailable, std::memory_order_relaxed);
  s.initialised.store(true, std::memory_order_release);
  return true;
}

// Without a key the block is left unchanged and the caller is not told.
void AesEncryptBlock(BYTE block[16]) {
  if (AesInitialize()) EncryptBlocks(block, 1);
}

void AesDecryptBlock(BYTE block[16]) {
  if (AesInitialize()) DecryptBlocks(block, 1);
}

// Pads with zeros and always adds at least one byte, so 16 bytes become 32 and 0 become 16. The
// target needs one byte beyond the padded size for the closing zero. Returns 0 on failure.
int AesEncryptBuffer(const void* src, int len, BYTE* dst) {
  if (len < 0 || len > kAesMaxBufferLength || !AesInitialize()) return 0;
  int padded = len + 16 - (len % 16);
  if (static_cast<const void*>(dst) != src) std::memmove(dst, src, static_cast<std::size_t>(len));
  std::memset(dst + len, 0, static_cast<std::size_t>(padded - len));
  EncryptBlocks(dst, padded / 16);
  dst[padded] = 0;
  return padded;
}

// Neither pads nor writes past the given blocks; zero blocks succeed once the key is there.
bool AesEncryptBlocks(BYTE* data, int blocks) {
  if (blocks < 0 || !AesInitialize()) return false;
  EncryptBlocks(data, blocks);
  return true;
}

// Rounds the length up to whole blocks, so length 20 reads and writes 32 bytes and returns 32. The
// source must hold that many.
int AesDecryptBuffer(const BYTE* src, int len, BYTE* dst) {
  if (len < 1 || len > kAesWorkBufferSize || !AesInitialize()) return 0;
  int blocks = (len + 15) / 16;
  if (dst != src) std::memmove(dst, src, static_cast<std::size_t>(blocks) * 16);
  DecryptBlocks(dst, blocks);
  // Lands just past a whole number of blocks, but inside the last block otherwise: length 20
  // clears deciphered byte 20.
  dst[len] = 0;
  return blocks * 16;
}

void AesEncryptBlockWith(const BYTE schedule[176], BYTE block[16], bool native) {
  if (native && kNativeAvailable) NativeEncrypt(schedule, block, 1);
  else TableEncrypt(schedule, block);
}

// Takes the encryption schedule for both methods; the native one derives its inverse on every
// call.
void AesDecryptBlockWith(const BYTE schedule[176], BYTE block[16], bool native) {
  if (native && kNativeAvailable) {
    alignas(16) BYTE inverse[176];
    NativeDecryptSchedule(schedule, inverse);
    NativeDecrypt(inverse, block, 1);
  } else {
    TableDecrypt(schedule, block);
  }
}

bool AesNativeAvailable() { return kNativeAvailable; }
bool AesNativeInUse() { return State().useNative.load(std::memory_order_relaxed); }
// Asking for the native method has no effect on a processor without it.
void AesUseNative(bool use) { State().useNative.store(use && kNativeAvailable, std::memory_order_relaxed); }
