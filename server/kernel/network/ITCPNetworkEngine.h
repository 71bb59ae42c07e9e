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

extern "C" VANTOR_API void* CreateTCPNetworkEngine(const GUID& guid, DWORD dwInterfaceVer);
