// The database engine: one worker thread that hands queued requests to the host's
// database sink. Answers go back through the dispatch engine's IDataBaseEngineEvent.
#pragma once

#include "IUnknownEx.h"

VANTOR_DECLARE_IID(IDataBaseEngineSink, 0x295C258B, 0xFAD0, 0x41AC, 0x99, 0x19, 0xC5, 0x64, 0x54, 0xEC, 0x3A, 0xF9);

// Implemented by the host. Start and conclude run on the thread that starts and stops the
// engine; timer, control and request on the engine's worker, one record at a time.
class IDataBaseEngineSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IDataBaseEngineSink;
  virtual bool OnDataBaseEngineStart(IUnknownEx* pIUnknownEx) = 0;
  virtual bool OnDataBaseEngineConclude(IUnknownEx* pIUnknownEx) = 0;
  virtual bool OnDataBaseEngineTimer(DWORD dwTimerID, DWORD dwBindParameter) = 0;
  virtual bool OnDataBaseEngineControl(WORD wControlID, VOID* pData, WORD wDataSize) = 0;
  virtual bool OnDataBaseEngineRequest(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IDataBaseEngineSink() = default;
};

VANTOR_DECLARE_IID(IDataBaseEngine, 0x3C56956D, 0x1690, 0x4C22, 0x88, 0x34, 0x9E, 0xB9, 0xD0, 0x93, 0x66, 0x4C);

class IDataBaseEngine : public IServiceModule {
 public:
  static constexpr const GUID& kIID = IID_IDataBaseEngine;
  virtual bool SetDataBaseEngineEvent(IUnknownEx* pIUnknownEx) = 0;  // does nothing
  // Takes the first element only, whatever the count.
  virtual bool SetDataBaseEngineSink(IUnknownEx* pIUnknownEx[], WORD wSinkCount) = 0;
  virtual bool SetDataBaseEngineSink(IUnknownEx* pIUnknownEx) = 0;
  // Any thread; the data is copied.
  virtual bool PostDataBaseControl(WORD wControlID, const VOID* pData, WORD wDataSize) = 0;
  virtual bool PostDataBaseRequest(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) = 0;
  virtual bool DeferDataBaseRequest(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IDataBaseEngine() = default;
};

// Factory: the engine's interface, or null.
extern "C" VANTOR_API void* CreateDataBaseEngine(const GUID& guid, DWORD dwInterfaceVer);
