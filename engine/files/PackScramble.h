// File scrambling of game data on disk: undone by the engine's reader while the
// descramble state is on, and made by the scrambling tool (tools/PackScramble.cpp).
// Stateless; any thread.
#pragma once

#include "win32/types.h"

// The scrambling values. The game's data files are scrambled with exactly these,
// so changing them means scrambling the data again with the tool.
struct tagScrambleSettings {
  DWORD dwKey;         // first key, and XORed into every next key
  DWORD dwMultiplier;  // the linear step x -> x * multiplier + addend
  DWORD dwAddend;
  BYTE cbSubstitution[256];  // byte stage of descrambling: a permutation
};

// The values the game data are scrambled with; the one place they are kept.
const tagScrambleSettings& DefaultScrambleSettings();

// Undoes the scrambling in place; returns length.
DWORD DescrambleFileData(BYTE* data, DWORD length);
DWORD DescrambleFileData(BYTE* data, DWORD length, const tagScrambleSettings& settings);

// The inverse: scrambles in place so that DescrambleFileData restores the bytes.
DWORD ScrambleFileData(BYTE* data, DWORD length);
DWORD ScrambleFileData(BYTE* data, DWORD length, const tagScrambleSettings& settings);
