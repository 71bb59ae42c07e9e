/*
 * Hands records inserted from any thread to their sinks on one message thread. InsertRequest
 * stores the bytes in a queue and posts a window notice with the request number and the sink; the
 * message loop passes the notice to CControlWnd, and OnNotice takes the oldest record for it.
 * Notices carry no link to their record, so the two must stay in the same order and number, and
 * one lock covers both. A sink has to be registered before it can receive data, and before the
 * start to get the start call.
 */
#include "CAsynchronismEngine.h"

#include "CVoskDataLocker.h"
#include "ComponentFactory.h"
#include "window.h"

// The sink pointer in lParam may be out of date by now, so it is only compared with the list until
// OnNotice has found it there.
LRESULT CControlWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CAsynchronismEngine::kNoticeMessage) {
    m_pEngine->OnNotice(static_cast<WORD>(wParam), reinterpret_cast<IAsynchronismEngineSink*>(lParam));
    return 0;
  }
  return MessageWindow::WindowProc(message, wParam, lParam);
}

bool CMessageThread::OnEventThreadStrat() { return m_pEngine->OnMessageThreadStart(); }

bool CMessageThread::OnEventThreadRun() {
  MSG msg;
  // Blocks until a message comes. The result is 0 for WM_QUIT and -1 for an error, and both end
  // the loop.
  if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

bool CMessageThread::OnEventThreadConclude() {
  m_pEngine->OnMessageThreadConclude();
  return true;
}

CAsynchronismEngine::CAsynchronismEngine() : m_ControlWnd(this), m_MessageThread(this) {}

CAsynchronismEngine::~CAsynchronismEngine() { ConcludeService(); }

void CAsynchronismEngine::Release() {
  if (IsValid()) delete this;
}

void* CAsynchronismEngine::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IAsynchronismEngine, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IAsynchronismEngine, guid, dwQueryVer);
  return nullptr;
}

bool CAsynchronismEngine::StartService() {
  if (m_bService) return true;
  if (!m_MessageThread.StartThread()) return false;
  // Taken only after StartThread, because OnMessageThreadStart needs the same lock on the new
  // thread.
  CVoskDataLocker locker(m_CriticalSection);
  m_bService = true;
  return true;
}

// The flag goes down first so that no new record gets in. The lock is then free while the thread
// is awaited, since OnNotice and OnMessageThreadConclude take it and would otherwise never finish.
bool CAsynchronismEngine::ConcludeService() {
  {
    CVoskDataLocker locker(m_CriticalSection);
    m_bService = false;
  }
  m_MessageThread.PostThreadMessageW(WM_QUIT, 0, 0);
  m_MessageThread.ConcludeThread(INFINITE);
  CVoskDataLocker locker(m_CriticalSection);
  // Records whose notice was not handled go too; one left here would be paired with the first
  // notice after a restart.
  m_DataStorage.RemoveData(false);
  return true;
}

bool CAsynchronismEngine::GetBurthenInfo(tagBurthenInfo& BurthenInfo) {
  CVoskDataLocker locker(m_CriticalSection);
  m_DataStorage.GetBurthenInfo(BurthenInfo);
  return true;
}

int CAsynchronismEngine::FindSink(IAsynchronismEngineSink* pSink) {
  for (INT i = 0; i < m_AsynchronismEngineSinkArray.GetItemCount(); ++i)
    if (m_AsynchronismEngineSinkArray[i] == pSink) return i;
  return -1;
}

bool CAsynchronismEngine::RegisterAsynchronismEngineSink(IUnknownEx* pIUnknownEx) {
  auto* sink = QueryInterfaceOf<IAsynchronismEngineSink>(pIUnknownEx);
  if (sink == nullptr) return false;
  CVoskDataLocker locker(m_CriticalSection);
  if (FindSink(sink) >= 0) return false;
  m_AsynchronismEngineSinkArray.AppendItem(sink);
  return true;
}

// Waits for a delivery in progress on the message thread, because OnNotice holds the lock through
// the sink call. Later notices no longer find the sink, so another thread may free it once this
// returns.
bool CAsynchronismEngine::UnRegisterAsynchronismEngineSink(IUnknownEx* pIUnknownEx) {
  auto* sink = QueryInterfaceOf<IAsynchronismEngineSink>(pIUnknownEx);
  if (sink == nullptr) return false;
  CVoskDataLocker locker(m_CriticalSection);
  int index = FindSink(sink);
  if (index < 0) return false;
  m_AsynchronismEngineSinkArray.RemoveAt(index);
  return true;
}

bool CAsynchronismEngine::DeferRequest(WORD, VOID*, WORD) { return true; }

bool CAsynchronismEngine::InsertRequest(WORD, VOID*, WORD) { return false; }

// The size limit equals that of m_cbBuffer, into which OnNotice copies the record. A null buffer
// is accepted only with size 0.
bool CAsynchronismEngine::InsertRequest(WORD wRequestID, VOID* pBuffer, WORD wDataSize, IUnknownEx* pIUnknownEx) {
  if (wDataSize > kMaxRequestSize || (pBuffer == nullptr && wDataSize > 0)) return false;
  auto* sink = QueryInterfaceOf<IAsynchronismEngineSink>(pIUnknownEx);
  if (sink == nullptr) return false;
  CVoskDataLocker locker(m_CriticalSection);
  // A sink that was never registered could be gone by the time its record is handed over.
  if (!m_bService || FindSink(sink) < 0) return false;
  // Record and notice are made under one hold of the lock. Otherwise two threads could store A, B
  // but post B, A, and each sink would get the other's data.
  if (!m_DataStorage.InsertData(wRequestID, pBuffer, wDataSize)) return false;
  if (!PostNotice(wRequestID, sink)) {
    // Notices and records pair in order: only this record, which has no notice, goes.
    m_DataStorage.TakeBackData();
    return false;
  }
  return true;
}

bool CAsynchronismEngine::PostNotice(WORD wRequestID, IAsynchronismEngineSink* pSink) {
  return m_ControlWnd.PostMessage(kNoticeMessage, wRequestID, reinterpret_cast<LPARAM>(pSink)) != FALSE;
}

bool CAsynchronismEngine::OnMessageThreadStart() {
  CVoskDataLocker locker(m_CriticalSection);
  // Created here and not by the starting thread, because Windows delivers a window's messages to
  // the thread that created it.
  if (!m_ControlWnd.HasWindow() && !m_ControlWnd.CreateMessageWindow(GetDesktopWindow(), 10)) return false;
  bool success = true;
  for (INT i = 0; i < m_AsynchronismEngineSinkArray.GetItemCount(); ++i) {
    try {
      // The loop goes on after a refusal, so every sink gets its start call even when the start as
      // a whole fails.
      if (!m_AsynchronismEngineSinkArray[i]->OnAsynchronismEngineStart()) success = false;
    } catch (...) {
      success = false;
    }
  }
  // The thread ends without its loop: its window goes with it.
  if (!success) m_ControlWnd.DestroyWindow();
  return success;
}

void CAsynchronismEngine::OnMessageThreadConclude() {
  // A window can be destroyed only by the thread that created it, so this has to happen before the
  // message thread ends.
  m_ControlWnd.DestroyWindow();
  CVoskDataLocker locker(m_CriticalSection);
  for (INT i = 0; i < m_AsynchronismEngineSinkArray.GetItemCount(); ++i) {
    try {
      m_AsynchronismEngineSinkArray[i]->OnAsynchronismEngineConclude();
    } catch (...) {
    }
  }
}

void CAsynchronismEngine::OnNotice(WORD wRequestID, IAsynchronismEngineSink* pSink) {
  CVoskDataLocker locker(m_CriticalSection);
  tagDataHead head{};
  // The record is taken out before the sink is looked up. If it stayed behind for a missing sink,
  // the next notice would pick it up in place of its own.
  if (!m_DataStorage.DistillData(head, m_cbBuffer, sizeof(m_cbBuffer))) return;
  // Unregistered since the insert: the record is dropped.
  if (FindSink(pSink) < 0) return;
  try {
    // m_cbBuffer is filled again by the next notice, so the sink must copy what it wants to keep.
    // The lock is held during the call.
    pSink->OnAsynchronismEngineData(wRequestID, m_cbBuffer, head.wDataSize);
  } catch (...) {
  }
}

extern "C" VANTOR_API void* CreateAsynchronismEngine(const GUID& guid, DWORD dwInterfaceVer) {
  return CreateComponent<CAsynchronismEngine>(guid, dwInterfaceVer);
}
