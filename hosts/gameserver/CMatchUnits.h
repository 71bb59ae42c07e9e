// A match room's match service: libTarnel.so loaded by name, its manager wired to the
// room's engines, users and tables, and the room's events handed to it. Made and started
// by the service units on the main thread before the engines run; afterwards called on
// the dispatch thread only.
#pragma once

#include <string>
#include <vector>

#include "CTableFrame.h"
#include "MatchInterfaces.h"
#include "module.h"

class CMatchUnits {
 public:
  CMatchUnits() = default;
  ~CMatchUnits();
  CMatchUnits(const CMatchUnits&) = delete;
  CMatchUnits& operator=(const CMatchUnits&) = delete;

  // Loads the library, hands the manager the room and lends it every table's sink.
  bool Create(ITCPNetworkEngineEvent* pNetworkEvent, IDataBaseEngine* pDataBase, IServerUserManager* pUsers,
              IMainServiceFrame* pFrame, IServerUserItemSink* pUserItemSink, ITimerEngine* pTimer,
              IAndroidUserManager* pRobots, tagOstrelOption* pOption, tagOstrelAttrib* pAttrib,
              std::vector<CTableFrame*> tables, std::string& error);
  bool Start();
  void Stop();

  IGameTarnelManager* Manager() const { return m_pManager; }
  // Timers of the match service (205 up to the tables' own).
  static bool IsMatchTimer(DWORD dwTimerID);

 private:
  HMODULE m_hModule = nullptr;
  IGameTarnelManager* m_pManager = nullptr;
  std::vector<CTableFrame*> m_Tables;
};
