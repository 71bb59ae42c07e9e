// The game clients the lobby can start: by the room's kind, the program beside the lobby
// and how server packets travel to it over the link.
#pragma once

#include <string>

#include "types.h"

enum class SocketStyle {
  Plain,       // 1/2 carries WORD main, WORD sub, data (the game frame's clients)
  Enciphered,  // 1/2 carries the game layer's cipher under the packet key (the fish games)
};

struct GameEntry {
  WORD wKindID;
  const char* program;  // a file name in the lobby's folder
  SocketStyle style;
};

// Null for a kind without a client.
const GameEntry* FindGameByKind(WORD kindID);
// Null for a name that is not a known client.
const GameEntry* FindGameByName(const std::string& program);
