/*
 * Holds a target and a sender handle and sends records between them. The public send methods
 * differ only in record type and data and meet in Send, which needs a target but not a client.
 */
#include "CProcessSendData.h"

#include "ProcessPacket.h"

CProcessSendData::CProcessSendData() = default;

// Stores both handles unchecked, unlike the setters, which test for a live window.
CProcessSendData::CProcessSendData(HWND hWndServer, HWND hWndClient)
    : m_hWndServer(hWndServer), m_hWndClient(hWndClient) {}

CProcessSendData::CProcessSendData(const CProcessSendData& other) = default;

CProcessSendData& CProcessSendData::operator=(const CProcessSendData& other) = default;

CProcessSendData::~CProcessSendData() = default;

bool CProcessSendData::SetServerHwnd(HWND hWndServer) {
  // Cleared first, so a rejected handle also drops the previous target.
  m_hWndServer = nullptr;
  if (hWndServer == nullptr || !IsWindow(hWndServer)) return false;
  m_hWndServer = hWndServer;
  return true;
}

bool CProcessSendData::SetServerHwnd(LPCWSTR pszClassName) {
  // A null name keeps the previous target, whereas a class that is not found replaces it with
  // null.
  if (pszClassName == nullptr) return false;
  m_hWndServer = FindWindowW(pszClassName, nullptr);
  return m_hWndServer != nullptr;
}

bool CProcessSendData::SetClientHwnd(HWND hWndClient) {
  m_hWndClient = nullptr;
  if (hWndClient == nullptr || !IsWindow(hWndClient)) return false;
  m_hWndClient = hWndClient;
  return true;
}

// Tests the window at each call, so the answer can change without any setter being used.
bool CProcessSendData::IsConnect() const { return m_hWndServer != nullptr && IsWindow(m_hWndServer); }

bool CProcessSendData::Send(DWORD dwDataType, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) {
  // A server window that went fails the send itself (no probe per record first).
  if (m_hWndServer == nullptr) return false;
  return SendProcessPacket(m_hWndServer, m_hWndClient, dwDataType, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CProcessSendData::SendData(WORD wMainCmdID, WORD wSubCmdID) {
  // Without data only the 8-byte head is sent.
  return Send(IDT_ASYNCHRONISM, wMainCmdID, wSubCmdID, nullptr, 0);
}

bool CProcessSendData::SendData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  return Send(IDT_ASYNCHRONISM, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CProcessSendData::TransferCommand(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  return Send(IDT_IMMEDIATE, wMainCmdID, wSubCmdID, pData, wDataSize);
}
