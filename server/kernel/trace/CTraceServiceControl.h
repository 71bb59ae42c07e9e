// The log window: a rich text control the host places in its dialog. It
// registers itself as the process's trace service and shows every traced line
// stamped with the local time, coloured by level, with its links.
//
// Threads: TraceString from any thread (it only queues the line);
// OnQueueServiceSink on the window's own queue worker; everything else on the
// user-interface thread that owns the control.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "CQueueService.h"
#include "CRichEditCtrl.h"
#include "CTraceLogModel.h"
#include "IQueueService.h"
#include "ITraceService.h"

class CMenu;

class VANTOR_API CTraceServiceControl : public CRichEditCtrl, public ITraceService, public IQueueServiceSink {
 public:
  // Context menu commands.
  static constexpr UINT IDM_COPY_STRING = 100;
  static constexpr UINT IDM_SELECT_ALL = 110;
  static constexpr UINT IDM_DELETE_STRING = 120;
  static constexpr UINT IDM_CLEAR_ALL = 130;
  static constexpr UINT IDM_SAVE_STRING = 140;
  // Posted to the window itself when queued lines wait to be shown.
  static constexpr UINT WM_TRACE_REFRESH = WM_USER + 100;

  CTraceServiceControl();
  ~CTraceServiceControl() override;

  // The host owns the window: Release does nothing.
  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;
  // Queues the line (at most 511 characters of it) and gives the queue's result.
  bool TraceString(const WCHAR* pszString, enTraceLevel TraceLevel) override;
  // Worker thread: composes the line of one queued record and inserts it.
  void OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) override;

  static COLORREF GetTraceColor(LONG level) { return CTraceLogModel::GetTraceColor(level); }
  // Appends the text with its links; false when the control has no window.
  bool InsertString(const WCHAR* pszString, const CHARFORMAT2& format);
  void InitializeService() {}
  // Without a registered trace service: false. Saving writes the text as a save
  // from the menu does; nothing is loaded back.
  bool LoadMessage(const WCHAR* pszFileName);
  bool SaveMessage(const WCHAR* pszFileName);
  static DWORD LoadCallBack(DWORD cookie, BYTE* buffer, LONG size, LONG* done);
  static DWORD SaveCallBack(DWORD cookie, BYTE* buffer, LONG size, LONG* done);
  LRESULT OnTraceServiceMessage(WPARAM wParam, LPARAM lParam) { return 0; }

  // Writes the whole text to the file as UTF-16LE without a byte-order mark;
  // on failure the text is kept and the reason is put in error.
  bool SaveToFile(const std::u16string& path, std::u16string* error = nullptr);
  // User-interface thread: shows the lines still waiting in the model.
  void RefreshControl();
  // The text as the model holds it (any thread).
  std::u16string GetLogText();
  // Builds the context menu with each entry enabled as the control's state says.
  void BuildContextMenu(CMenu& menu);

 protected:
  void PreSubclassWindow() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnRButtonDown(UINT flags, POINT point);
  void OnCopyString();
  void OnSelectAll();
  void OnDeleteString();
  void OnClearAll();
  void OnSaveString();

 private:
  IUnknownEx* GetUnknown() { return static_cast<IUnknownEx*>(static_cast<ITraceService*>(this)); }
  void RefreshLocked();

  CQueueService m_QueueService;
  std::mutex m_ModelLock;  // guards m_Model; the worker appends, the interface thread shows
  CTraceLogModel m_Model;
  std::atomic<bool> m_bRefreshPosted{false};
  std::atomic<int> m_nTracing{0};  // TraceString calls in flight
};
