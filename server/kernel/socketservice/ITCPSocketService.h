// The server side's one outgoing TCP connection, as the attemper engine and the host see it.
#pragma once

#include "IUnknownEx.h"

VANTOR_DECLARE_IID(ITCPSocketService, 0x0F8A5C14, 0xAB92, 0x467C, 0xB6, 0x7B, 0x6D, 0x8A, 0xCF, 0x64, 0x52, 0xD7);

class ITCPSocketService : public IServiceModule {
 public:
  static constexpr const GUID& kIID = IID_ITCPSocketService;
  virtual bool SetServiceID(WORD wServiceID) = 0;
  // Binds the dispatch engine's IQueueService as the target of events 4 to 6.
  virtual bool SetTCPSocketEvent(IUnknownEx* pObject) = 0;
  virtual bool CloseSocket() = 0;
  virtual bool Connect(const WCHAR* pszServerAddr, WORD wPort) = 0;
  virtual bool Connect(DWORD dwServerIP, WORD wPort) = 0;
  virtual bool SendData(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) = 0;
  virtual bool SendData(WORD wMainCmdID, WORD wSubCmdID) = 0;

 protected:
  ~ITCPSocketService() = default;
};

extern "C" VANTOR_API void* CreateTCPSocketService(const GUID& guid, DWORD dwInterfaceVer);
