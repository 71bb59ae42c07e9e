// The token fish game two carries in every fire command: a digit transform of the value
// the server sends with its configuration and in its token message. Client and server
// share this header; the transform hides the token, it proves nothing. Any thread.
#pragma once

#include <cstdint>

// Each of the ten decimal digits (zero-padded, most significant first) becomes
// (7 d + 3 + position) mod 10; the digits are read back in reverse order and the number
// (modulo 2^32) is mixed with a fixed mask.
constexpr std::uint32_t FireTokenFromSeed(std::uint32_t seed) {
  int digits[10] = {};
  std::uint32_t v = seed;
  for (int i = 9; i >= 0; --i) {
    digits[i] = static_cast<int>(v % 10);
    v /= 10;
  }
  std::uint64_t out = 0;
  for (int i = 9; i >= 0; --i) out = out * 10 + static_cast<std::uint64_t>((digits[i] * 7 + 3 + i) % 10);
  return static_cast<std::uint32_t>(out & 0xFFFFFFFFu) ^ 0x5D1A7C39u;
}

// The game's one token: set from each seed the server sends, read by the fire command.
// Main thread only.
class FireToken {
 public:
  void SetSeed(std::uint32_t seed) {
    token_ = FireTokenFromSeed(seed);
    known_ = true;
  }
  void Reset() {
    token_ = 0;
    known_ = false;
  }
  bool Known() const { return known_; }
  std::uint32_t Value() const { return token_; }

 private:
  std::uint32_t token_ = 0;
  bool known_ = false;
};
