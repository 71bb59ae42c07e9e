/*
 * Finds a game client by kind or by program name with a linear scan of one constant table; the
 * pointers returned lead into that table and stay valid for the whole run.
 */
#include "GameTable.h"

namespace {

constexpr GameEntry kGames[] = {
    {124, "Skellan", SocketStyle::Plain},
    {8001, "Ferrow", SocketStyle::Enciphered},
    {2001, "Dunmere", SocketStyle::Plain},
    {2030, "Pelk2", SocketStyle::Plain},
    {402, "Wendle", SocketStyle::Plain},
    {601, "Shark", SocketStyle::Plain},
};

}  // namespace

const GameEntry* FindGameByKind(WORD kindID) {
  for (const GameEntry& game : kGames)
    if (game.wKindID == kindID) return &game;
  return nullptr;
}

const GameEntry* FindGameByName(const std::string& program) {
  for (const GameEntry& game : kGames)
    if (program == game.program) return &game;
  return nullptr;
}
