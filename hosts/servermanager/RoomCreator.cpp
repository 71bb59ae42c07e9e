#include "RoomCreator.h"

#include "CModuleInfoManager.h"
#include "CServerInfoManager.h"
#include "CVoskService.h"
#include "ModuleRecords.h"
#include "RoomConfig.h"
#include "profile.h"
#include "text.h"

WORD CreateRoomFromFile(const std::string& path, std::string* error) {
  RoomConfig config;
  std::string reason;
  if (!LoadRoomConfig(path, config, reason)) {
    if (error) *error = path + ": " + reason;
    return 0;
  }
  const std::u16string library = win32::Utf8ToUtf16(config.moduleName + ".dll");
  tagOstrelAttrib attrib{};
  if (!CModuleInfoManager().GetOstrelAttrib(library.c_str(), attrib)) {
    if (error) *error = path + ": the game module " + config.moduleName + " cannot be loaded";
    return 0;
  }
  UINT port = GetPrivateProfileIntW(u"Room", u"Port", 0, win32::Utf8ToUtf16(path).c_str());
  if (port > 65535) {
    if (error) *error = path + ": [Room] Port=" + std::to_string(port) + " is not a port";
    return 0;
  }
  tagOstrelOption& option = config.option;
  option.wServerID = 0;  // the store gives the id
  option.wServerPort = static_cast<WORD>(port);
  if (option.wKindID == 0) option.wKindID = attrib.wKindID;

  tagGameServerCreate create{};
  create.wGameID = attrib.wKindID;
  CopyRoomRules(create, option);
  CVoskService::GetMachineID(create.szServiceMachine);
  tagGameServerInfo stored{};
  if (!CServerInfoManager().InsertGameServer(&create, stored)) {
    if (error) *error = path + ": the room was not stored";
    return 0;
  }
  return stored.wServerID;
}
