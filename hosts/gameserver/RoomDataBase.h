// The room's database work before the service starts, on the main thread: the schema,
// the room's robot accounts and their stock, the item models, properties and online rewards.
#pragma once

#include <string>
#include <vector>

#include "RoomConfig.h"
#include "ServiceRecords.h"
#include "db/Connection.h"

// False with a reason when the database cannot be reached or refuses.
struct RoomTables {
  std::vector<tagAndroidParameter> stock;
  std::vector<_stItemModel> itemModels;
  std::vector<tagPropertyInfo> properties;
  std::vector<tagOnlineRewardInfo> onlineRewards;
};

// The variable holding the guests' password; the clear text stays in this process, only
// its digest goes to the database.
inline constexpr const char* kGuestPasswordVariable = "HALVIK_GUEST_PASSWORD";

bool PrepareRoomDataBase(const db::ConnectionSettings& settings, const RoomConfig& config, RoomTables& tables,
                         std::string& error);
