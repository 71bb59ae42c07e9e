// The game layer the fish games expect of server packets on the link (socket records,
// lobby to game): WORD main and sub in clear, a byte with the plain length modulo 16, then
// the plain bytes padded to whole blocks, inverted and enciphered block by block under the
// packet key. Any thread once the key is loaded.
#pragma once

#include <vector>

#include "types.h"

// Empty when no packet key is configured or the data is too long.
std::vector<BYTE> EncipherGamePacket(WORD main, WORD sub, const void* data, WORD size);
