// The service manager of a module with one kind of table and, where the game has them,
// robots: its attributes from a small record, its sinks made by type. Any thread; the
// game server asks it once at start-up.
#pragma once

#include <type_traits>

#include "ModuleFactory.h"
#include "ModuleInterfaces.h"
#include "text.h"

struct TableModuleAttributes {
  WORD kind;
  WORD chairs;
  const char16_t* gameName;
  DWORD serverVersion;
  DWORD clientVersion;
  const char16_t* serverLibrary;
  const char16_t* clientProgram;
};

// TableSink is made for each table; RobotSink (void: none) for each robot.
template <typename TableSink, typename RobotSink = void>
class TableModuleManager final : public IOstrelManager {
 public:
  explicit TableModuleManager(const TableModuleAttributes& attributes) : attributes_(attributes) {}

  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override {
    QUERYINTERFACE(IOstrelManager, Guid, dwQueryVer);
    QUERYINTERFACE_IUNKNOWNEX(IOstrelManager, Guid, dwQueryVer);
    return nullptr;
  }
  void* CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) override {
    if constexpr (std::is_void_v<RobotSink>) {
      return nullptr;
    } else {
      return CreateModuleObject<RobotSink>(Guid, dwQueryVer);
    }
  }
  bool GetOstrelAttrib(tagOstrelAttrib& a) override {
    a.wKindID = attributes_.kind;
    a.wChairCount = attributes_.chairs;
    a.wSupporType = GAME_GENRE_GOLD;
    CopyText(a.szGameName, attributes_.gameName);
    a.cbAndroidUser = std::is_void_v<RobotSink> ? 0 : 1;
    a.cbDynamicJoin = 1;
    a.cbOffLineTrustee = 0;
    a.dwServerVersion = attributes_.serverVersion;
    a.dwClientVersion = attributes_.clientVersion;
    CopyText(a.szDataBaseName, u"halvik");
    CopyText(a.szServerDLLName, attributes_.serverLibrary);
    CopyText(a.szClientEXEName, attributes_.clientProgram);
    return true;
  }
  bool RectifyServiceOption(tagOstrelOption& o) override {
    if (o.lCellScore < 1) o.lCellScore = 1;
    if (o.wTableCount == 0) o.wTableCount = 1;
    return true;
  }
  void* CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) override {
    return CreateModuleObject<TableSink>(Guid, dwQueryVer);
  }

 private:
  TableModuleAttributes attributes_;
};

// The module's exported manager factory.
template <typename TableSink, typename RobotSink = void>
void* CreateTableModuleManager(const TableModuleAttributes& attributes, const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<TableModuleManager<TableSink, RobotSink>>(Guid, dwInterfaceVer, attributes);
}
