// Work handed to a thread of its own that runs a window message loop.
#pragma once

#include "CVoskDataQueue.h"
#include "IUnknownEx.h"

VANTOR_DECLARE_IID(IAsynchronismEngineSink, 0x55215681, 0x858A, 0x46F6, 0x84, 0xEC, 0x84, 0x9E, 0xC8, 0x7D, 0x82, 0x35);

// Implemented by the host; every call runs on the engine's message thread.
class IAsynchronismEngineSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IAsynchronismEngineSink;
  virtual bool OnAsynchronismEngineStart() = 0;
  virtual bool OnAsynchronismEngineConclude() = 0;
  // pData is valid only during the call; the result is not used.
  virtual bool OnAsynchronismEngineData(WORD wIdentifier, VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IAsynchronismEngineSink() = default;
};

VANTOR_DECLARE_IID(IAsynchronismEngine, 0xE03AD33D, 0xB285, 0x48EA, 0x86, 0x70, 0x0A, 0x95, 0x55, 0x92, 0x07, 0xE1);

class IAsynchronismEngine : public IServiceModule {
 public:
  static constexpr const GUID& kIID = IID_IAsynchronismEngine;
  virtual bool GetBurthenInfo(tagBurthenInfo& BurthenInfo) = 0;
  virtual bool RegisterAsynchronismEngineSink(IUnknownEx* pIUnknownEx) = 0;
  // Does nothing; true.
  virtual bool DeferRequest(WORD wRequestID, VOID* pBuffer, WORD wDataSize) = 0;
  // Names no sink, so it is refused (false).
  virtual bool InsertRequest(WORD wRequestID, VOID* pBuffer, WORD wDataSize) = 0;
  // Copies the data (at most 16384 bytes) for the registered sink; any thread.
  virtual bool InsertRequest(WORD wRequestID, VOID* pBuffer, WORD wDataSize, IUnknownEx* pIUnknownEx) = 0;
  virtual bool UnRegisterAsynchronismEngineSink(IUnknownEx* pIUnknownEx) = 0;

 protected:
  ~IAsynchronismEngine() = default;
};

extern "C" VANTOR_API void* CreateAsynchronismEngine(const GUID& guid, DWORD dwInterfaceVer);
