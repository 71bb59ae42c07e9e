// The room's database work before the service starts, on the main thread: the schema,
// the room's robot accounts and their stock.
#pragma once

#include <string>
#include <vector>

#include "RoomConfig.h"
#include "ServiceRecords.h"
#include "db/Connection.h"

// False with a reason when the database cannot be reached or refuses.
bool PrepareRoomDataBase(const db::ConnectionSettings& settings, const RoomConfig& config,
                         std::vector<tagAndroidParameter>& stock, std::string& error);
