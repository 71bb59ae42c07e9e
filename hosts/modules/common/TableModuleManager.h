// The service manager of a module with one kind of table and, where the game has them,
// robots: its attributes from a small record, its sinks made by type. Any thread; the
// game server asks it once at start-up.
#pragma once

#include <type_traits>

#include "ModuleFactory.h"
#include "ModuleManager.h"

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
class TableModuleManager final : public COstrelManagerBase {
 public:
  explicit TableModuleManager(const TableModuleAttributes& attributes) : attributes_(attributes) {}

  void* CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) override {
    if constexpr (std::is_void_v<RobotSink>) {
      return nullptr;
    } else {
      return CreateModuleObject<RobotSink>(Guid, dwQueryVer);
    }
  }
  bool GetOstrelAttrib(tagOstrelAttrib& a) override {
    FillOstrelAttrib({attributes_.kind, attributes_.chairs, GAME_GENRE_GOLD, attributes_.gameName,
                      !std::is_void_v<RobotSink>, true, attributes_.serverVersion, attributes_.clientVersion,
                      attributes_.serverLibrary, attributes_.clientProgram},
                     a);
    return true;
  }
  bool RectifyServiceOption(tagOstrelOption& o) override {
    RectifyRoomBasics(o);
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
