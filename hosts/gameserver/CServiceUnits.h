// Everything one room runs, made, wired, started and stopped in order: the game module,
// the kernel's engines, the tables, the user table and the robots. Built and driven by
// the main thread; the parts then run on the engines' threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CAttemperEngineSink.h"
#include "CGameItemInfo.h"
#include "CGamePropertyManager.h"
#include "COnlineRewardManager.h"
#include "CDataBaseEngineSink.h"
#include "CMatchUnits.h"
#include "CPersonalRoomUnits.h"
#include "ModuleInterfaces.h"
#include "RoomConfig.h"
#include "RoomDataBase.h"
#include "db/Connection.h"

class CServiceUnits {
 public:
  CServiceUnits(RoomConfig& config, const db::ConnectionSettings& database);
  ~CServiceUnits();
  CServiceUnits(const CServiceUnits&) = delete;
  CServiceUnits& operator=(const CServiceUnits&) = delete;

  // False with a reason when something cannot be loaded, made or started.
  bool Start(WORD wPort, const RoomTables& tables, std::string& error);
  void Stop();
  WORD Port() const;

 private:
  bool LoadModule(std::string& error);
  template <typename I>
  I* CreateEngine(const char* factory, std::string& error);

  RoomConfig& m_Config;
  db::ConnectionSettings m_DataBaseSettings;
  tagOstrelAttrib m_Attrib{};
  // The host record the robot manager reads: its second DWORD is the module's version.
  DWORD m_ServiceAttrib[2] = {};
  HMODULE m_hKernel = nullptr;
  HMODULE m_hModule = nullptr;
  IOstrelManager* m_pModule = nullptr;
  IAttemperEngine* m_pAttemper = nullptr;
  ITimerEngine* m_pTimer = nullptr;
  ITCPNetworkEngine* m_pNetwork = nullptr;
  IDataBaseEngine* m_pDataBase = nullptr;
  CGameItemInfo m_GameItemInfo;
  CGamePropertyManager m_GamePropertyManager;
  COnlineRewardManager m_OnlineRewardManager;
  std::unique_ptr<CAttemperEngineSink> m_pAttemperSink;
  std::unique_ptr<CDataBaseEngineSink> m_pDataBaseSink;
  std::unique_ptr<CMatchUnits> m_pMatchUnits;  // match rooms only
  std::unique_ptr<CPersonalRoomUnits> m_pPersonalUnits;  // personal-room rooms only
  bool m_bStarted = false;
};
