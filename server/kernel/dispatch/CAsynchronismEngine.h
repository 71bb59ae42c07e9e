#pragma once

#include <atomic>

#include "CVoskArray.h"
#include "CVoskDataQueue.h"
#include "CVoskThread.h"
#include "IAsynchronismEngine.h"
#include "MessageWindow.h"
#include "sync.h"

class CAsynchronismEngine;

// The engine's hidden window, owned by the message thread: hands each notice back.
class CControlWnd : public win32::MessageWindow {
 public:
  explicit CControlWnd(CAsynchronismEngine* pEngine) : m_pEngine(pEngine) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CAsynchronismEngine* m_pEngine;
};

// Runs the window message loop of the engine.
class CMessageThread : public CVoskThread {
 public:
  explicit CMessageThread(CAsynchronismEngine* pEngine) : m_pEngine(pEngine) {}

 protected:
  bool OnEventThreadStrat() override;
  bool OnEventThreadRun() override;
  bool OnEventThreadConclude() override;

 private:
  CAsynchronismEngine* m_pEngine;
};

// Inserts come from any thread; sink calls (start, data, conclude) run on the message
// thread. The lock guards the sink list, the data queue and each delivery, so an insert
// waits while a sink handles data, except one made by that sink itself.
// Start, conclude and release belong to the owner's thread.
class VANTOR_API CAsynchronismEngine : public IAsynchronismEngine {
  friend class CControlWnd;
  friend class CMessageThread;

 public:
  // The notice posted to the control window for each record.
  static constexpr UINT kNoticeMessage = 0x0400 + 10;
  static constexpr WORD kMaxRequestSize = 16384;

  CAsynchronismEngine();
  virtual ~CAsynchronismEngine();
  CAsynchronismEngine(const CAsynchronismEngine&) = delete;
  CAsynchronismEngine& operator=(const CAsynchronismEngine&) = delete;

  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;
  bool StartService() override;
  bool ConcludeService() override;
  bool GetBurthenInfo(tagBurthenInfo& BurthenInfo) override;
  bool RegisterAsynchronismEngineSink(IUnknownEx* pIUnknownEx) override;
  bool DeferRequest(WORD wRequestID, VOID* pBuffer, WORD wDataSize) override;
  bool InsertRequest(WORD wRequestID, VOID* pBuffer, WORD wDataSize) override;
  bool InsertRequest(WORD wRequestID, VOID* pBuffer, WORD wDataSize, IUnknownEx* pIUnknownEx) override;
  bool UnRegisterAsynchronismEngineSink(IUnknownEx* pIUnknownEx) override;
  virtual bool IsValid() { return true; }

 protected:
  // Posts the notice of a record just queued to the control window; false when it
  // cannot be posted.
  virtual bool PostNotice(WORD wRequestID, IAsynchronismEngineSink* pSink);

 private:
  bool OnMessageThreadStart();
  void OnMessageThreadConclude();
  void OnNotice(WORD wRequestID, IAsynchronismEngineSink* pSink);
  // Under the lock.
  int FindSink(IAsynchronismEngineSink* pSink);

  std::atomic<bool> m_bService{false};
  BYTE m_cbBuffer[kMaxRequestSize] = {};
  CVoskArray<IAsynchronismEngineSink*, IAsynchronismEngineSink*> m_AsynchronismEngineSinkArray;
  CControlWnd m_ControlWnd;
  CCriticalSection m_CriticalSection;
  CVoskDataQueue m_DataStorage;
  CMessageThread m_MessageThread;
};
