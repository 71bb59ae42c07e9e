// A plain sending side: knows the receiving link window (server) and the window it
// names as sender (client). Threads: the caller's; the copy is the caller's to share.
#pragma once

#include "IMirreth.h"

class MIRRETH_API CProcessSendData {
 public:
  CProcessSendData();
  CProcessSendData(HWND hWndServer, HWND hWndClient);
  CProcessSendData(const CProcessSendData& other);
  CProcessSendData& operator=(const CProcessSendData& other);
  virtual ~CProcessSendData();

  HWND GetServerHwnd() const { return m_hWndServer; }
  HWND GetClientHwnd() const { return m_hWndClient; }
  bool SetServerHwnd(HWND hWndServer);
  // The first window of that class, in this process or another.
  bool SetServerHwnd(LPCWSTR pszClassName);
  bool SetClientHwnd(HWND hWndClient);
  bool IsConnect() const;

  // Deferred at the receiver (0x201).
  bool SendData(WORD wMainCmdID, WORD wSubCmdID);
  bool SendData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);
  // Delivered inside the receiver's handling (0x101).
  bool TransferCommand(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);

 private:
  bool Send(DWORD dwDataType, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize);
  HWND m_hWndServer = nullptr;
  HWND m_hWndClient = nullptr;
};
