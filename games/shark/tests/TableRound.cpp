/*
 * Plays one scripted round on a table module with two seated users, firing its timer by hand
 * around chair 0's bets, then picks the results out of what the table sent and wrote.
 */
#include "TableRound.h"

#include "CTableFrameSink.h"
#include "RecordingTable.h"

TableRound PlayTableRound(unsigned int seed, const std::vector<CMD_C_PlaceBet>& bets) {
  CTableFrameSink::SetScript(1, 2, 2);
  CTableFrameSink::SetSeed(seed);
  moduletest::RecordingTable table{2, GAME_PLAYER};
  CTableFrameSink sink;
  TableRound round;
  if (!sink.InitializeSink(&table)) return round;
  sink.OnActionUserSitDown(0, &table.users[0], false);
  sink.OnActionUserSitDown(1, &table.users[1], false);
  sink.OnTimerMessage(1, 0);
  for (CMD_C_PlaceBet b : bets) sink.OnGameMessage(SUB_C_PLACE_BET, &b, sizeof b, &table.users[0]);
  sink.OnTimerMessage(1, 0);
  sink.OnTimerMessage(1, 0);
  for (const auto& s : table.sent) {
    if (s.sub == SUB_S_PLACE_BET) round.placed.push_back(s.data);
    if (s.sub == SUB_S_GAME_END && s.chair == 0) round.end = s.data;
  }
  if (table.scores.count(0)) {
    // Tells a written score of 0 from no score written.
    round.wrote = true;
    round.written = table.scores[0].lScore;
  }
  return round;
}
