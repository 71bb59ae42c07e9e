// Stores a room written as a room file (the [Room] keys gameserver reads, see its
// PROTOCOL.md, and Port: the room's listen port, 0 any free one) in the platform
// database as a room of this machine, through the module manager's store, as the room
// wizard does. The room's game module must be in the game list. Main thread only; the
// platform database's parameters must have been set (CModuleDBParameter).
#pragma once

#include <string>

#include "types.h"

// The new room's server id, or 0 with the reason in *error.
WORD CreateRoomFromFile(const std::string& path, std::string* error);
