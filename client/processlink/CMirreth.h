// The lobby's link window: receives records into the lobby's sink, at once (0x101)
// or through its queue (0x201), and sends records to another process's link window.
// Threads: every call and every message on the thread that called InitializeLink.
#pragma once

#include "CVoskDataQueue.h"
#include "IMirreth.h"
#include "MessageWindow.h"
#include "ProcessPacket.h"

class MIRRETH_API CMirreth : public win32::MessageWindow, public IMirreth {
 public:
  CMirreth();
  ~CMirreth() override;

  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  HWND GetMirrethWnd() override;
  bool SetMirrethSink(IUnknownEx* pIUnknownEx) override;
  bool InitializeLink() override;
  bool UnInitializeLink() override;
  bool SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID) override;
  bool SendCommand(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) override;

  // Queued records not yet delivered (for tests).
  DWORD GetQueuedCount() const { return m_DataQueue.GetDataPacketCount(); }
  // Bounds the queue's bytes (for tests).
  void LimitQueue(DWORD dwBytes) { m_DataQueue.SetBufferLimit(dwBytes); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BOOL OnCopyData(HWND hWndSend, const COPYDATASTRUCT* pCopyData);
  LRESULT OnMessageAsynchronismData(WPARAM wParam, LPARAM lParam);
  bool SendRecord(HWND hWndServer, DWORD dwDataType, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData,
                  WORD wDataSize);

  CVoskDataQueue m_DataQueue;
  IMirrethSink* m_pIMirrethSink = nullptr;  // not owned
  HWND m_hLinkWnd = nullptr;                 // the window's link handle
};
