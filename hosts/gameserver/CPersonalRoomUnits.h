// A personal-room room's service: libPavrel.so loaded by name, its manager started, and
// the room's outgoing socket service it forwards to. Made and started by the service
// units on the main thread before the engines run; afterwards called on the dispatch
// thread only.
#pragma once

#include <string>
#include <vector>

#include "PersonalRoomInterfaces.h"
#include "module.h"

class CPersonalRoomUnits {
 public:
  CPersonalRoomUnits() = default;
  ~CPersonalRoomUnits();
  CPersonalRoomUnits(const CPersonalRoomUnits&) = delete;
  CPersonalRoomUnits& operator=(const CPersonalRoomUnits&) = delete;

  // Loads the library and makes the manager and the socket service, whose events go to
  // the dispatch engine's queue.
  bool Create(HMODULE hKernel, IUnknownEx* pQueueService, IDataBaseEngine* pDataBase, std::string& error);
  bool Start();
  void Stop();

  // One client request of main 8 from a logged-on user's connection; false refuses it
  // (wrong size, unknown sub, or a user id that is not the connection's own).
  bool OnClientRequest(WORD wSubCmdID, VOID* pData, WORD wDataSize, const tagBindParameter& binding);

 private:
  HMODULE m_hModule = nullptr;
  IPavrelManager* m_pManager = nullptr;
  ITCPSocketService* m_pSocketService = nullptr;
  IDataBaseEngine* m_pDataBase = nullptr;
  // The binding handed to the manager, at the index of the connection's socket id.
  std::vector<tagBindParameter> m_Bindings;
};
