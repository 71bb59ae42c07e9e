// The game layer of the server's packets as the lobby hands them to a fish game
// (socket records, lobby to game): WORD main and sub in clear, a byte with the plain
// length modulo 16, then the plain bytes padded to whole blocks, inverted and
// enciphered block by block under the packet key. Any thread once the key is loaded.
#pragma once

#include <string>
#include <vector>

#include "types.h"

inline constexpr WORD kGameCipherHead = 5;
inline constexpr int kGameCipherMaxText = 16379;

struct GamePacket {
  WORD main = 0;
  WORD sub = 0;
  std::vector<BYTE> data;
};

// Loads the packet key setting; false when none is configured.
bool GameCipherReady();

// Unwraps one packet; false with a reason (the log line of the refusal) when the
// record is short, its cipher length is not a whole number of blocks, or no key is
// loaded.
bool DecipherGamePacket(const void* record, WORD size, GamePacket& packet, std::string& reason);

// The other way, for peers that play the lobby: the record for a plain message.
std::vector<BYTE> EncipherGamePacket(WORD main, WORD sub, const void* data, WORD size);
