// The service manager of a module with one kind of table and, where the game has them,
// robots: its attributes from the module's description, the room basics, its sinks made
// by type. Any thread; the game server asks it at start-up.
#pragma once

#include <type_traits>

#include "ModuleFactory.h"
#include "ModuleManager.h"

// TableSink is made for each table; RobotSink (void: none) for each robot.
template <typename TableSink, typename RobotSink = void>
class TableModuleManager final : public COstrelManagerBase {
 public:
  explicit TableModuleManager(const ModuleDescription& description) : description_(description) {}

  void* CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) override {
    if constexpr (std::is_void_v<RobotSink>) {
      return nullptr;
    } else {
      return CreateModuleObject<RobotSink>(Guid, dwQueryVer);
    }
  }
  bool GetOstrelAttrib(tagOstrelAttrib& a) override {
    FillOstrelAttrib(description_, a);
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
  ModuleDescription description_;
};

// The module's exported manager factory.
template <typename TableSink, typename RobotSink = void>
void* CreateTableModuleManager(const ModuleDescription& description, const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<TableModuleManager<TableSink, RobotSink>>(Guid, dwInterfaceVer, description);
}
