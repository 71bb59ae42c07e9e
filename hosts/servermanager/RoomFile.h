// The room file a game server reads at start (hosts/gameserver/PROTOCOL.md, "Room file"),
// written from a room as the module manager stores it.
#pragma once

#include <string>

#include "ModuleRecords.h"

// The game module's library name from its "Name.dll" file name; empty when the name
// carries a path or is empty.
std::string ModuleLibraryName(const WCHAR* serverDllName);

// Writes [Room] of the file at path. Counts the room leaves at 0 are left out, so the
// game server's defaults hold. False with the reason in *error.
bool WriteRoomFile(const tagModuleInitParameter& room, const std::string& path, std::string* error);
