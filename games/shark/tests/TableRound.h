// One round of the shark table module with scripted bets of chair 0 (kept apart: the
// server's records and the client's share names).
#pragma once

#include <vector>

#include "CMD_Shark.h"

struct TableRound {
  std::vector<std::vector<BYTE>> placed;  // the 101 records the table sent
  std::vector<BYTE> end;                   // chair 0's 102 record
  SCORE written = 0;                       // chair 0's score written by the table
  bool wrote = false;
};

TableRound PlayTableRound(unsigned int seed, const std::vector<CMD_C_PlaceBet>& bets);
