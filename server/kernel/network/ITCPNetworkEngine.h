// The server's TCP listener, as the attemper engine and the host see it.
#pragma once

#include "IUnknownEx.h"

VANTOR_DECLARE_IID(ITCPNetworkEngine, 0x9AA6931F, 0x417F, 0x43A7, 0x86, 0xAB, 0x56, 0x10, 0xE4, 0x34, 0x1C, 0x17);

class ITCPNetworkEngine : public IServiceModule {
 public:
  static constexpr const GUID& kIID = IID_ITCPNetworkEngine;
  virtual WORD GetServicePort() = 0;
  virtual WORD GetCurrentPort() = 0;
  // Binds the dispatch engine's IQueueService as the target of events 7 to 9.
  virtual bool SetTCPNetworkEngineEvent(IUnknownEx* pObject) = 0;
  virtual bool SetServiceParameter(WORD wServicePort, WORD wMaxConnect, DWORD dwReserved) = 0;
  virtual bool SendData(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) = 0;
  virtual bool SendData(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID) = 0;
  virtual bool SendDataBatch(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) = 0;
  virtual bool CloseSocket(DWORD dwSocketID) = 0;
  virtual bool ShutDownSocket(DWORD dwSocketID) = 0;
  virtual bool AllowBatchSend(DWORD dwSocketID, bool bAllow) = 0;

 protected:
  ~ITCPNetworkEngine() = default;
};

VANTOR_DECLARE_IID(ITCPNetworkEngineBacklog, 0x5E0B7C21, 0x8A4D, 0x4C3E, 0x9B, 0x61, 0x2F, 0xD4, 0x70, 0x1A, 0xC8, 0x93);

// How the dispatcher that takes the engine's read events tells it what it has taken, so
// the engine can bound what waits for the dispatch thread. Without a dispatcher that
// reports, reads are not bounded. Any thread.
class ITCPNetworkEngineBacklog : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_ITCPNetworkEngineBacklog;
  // The dispatcher starts (true) or stops (false) taking and reporting read events.
  virtual void SetReadReports(bool bReporting) = 0;
  // One read event of dwSocketID with wDataSize packet bytes was taken off the queue.
  virtual void OnNetworkReadTaken(DWORD dwSocketID, WORD wDataSize) = 0;

 protected:
  ~ITCPNetworkEngineBacklog() = default;
};

extern "C" VANTOR_API void* CreateTCPNetworkEngine(const GUID& guid, DWORD dwInterfaceVer);
