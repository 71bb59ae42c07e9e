/*
 * Checks a copy-data block received by an outer window and passes its record to the trade sink.
 * Nothing is queued: the record type only selects which sink method runs before OnCopyData
 * returns. Without a sink, records are refused.
 */
#include "CProcessRecvData.h"

#include "ProcessPacket.h"

CProcessRecvData::CProcessRecvData() = default;

// Copies share the same sink pointer, so the sink must outlive them all.
CProcessRecvData::CProcessRecvData(const CProcessRecvData& other) = default;

CProcessRecvData& CProcessRecvData::operator=(const CProcessRecvData& other) = default;

CProcessRecvData::~CProcessRecvData() = default;

bool CProcessRecvData::SetProcessTradeSink(IUnknownEx* pIUnknownEx) {
  if (pIUnknownEx == nullptr) {
    m_pIProcessTradeSink = nullptr;
    return true;
  }
  m_pIProcessTradeSink = QueryInterfaceOf<IProcessTradeSink>(pIUnknownEx, VER_IProcessTradeSink);
  return m_pIProcessTradeSink != nullptr;
}

bool CProcessRecvData::OnCopyData(HWND hWndSend, COPYDATASTRUCT* pCopyDataStruct) {
  if (m_pIProcessTradeSink == nullptr) return false;
  const tagProcessPacketHead* head = AcceptProcessPacket(pCopyDataStruct);
  if (head == nullptr) return false;
  // Points into the caller's block; nothing is copied here.
  auto* data = static_cast<BYTE*>(pCopyDataStruct->lpData) + sizeof(tagProcessPacketHead);
  WORD dataSize = static_cast<WORD>(head->wPacketSize - sizeof(tagProcessPacketHead));
  switch (pCopyDataStruct->dwData) {
    case IDT_IMMEDIATE:
      // The sender handle is passed on as received, without a check that it is still a window.
      m_pIProcessTradeSink->OnProcessTradeCommand(head->wMainCmdID, head->wSubCmdID, data, dataSize, hWndSend);
      return true;
    case IDT_ASYNCHRONISM:
      m_pIProcessTradeSink->OnProcessTradeData(head->wMainCmdID, head->wSubCmdID, data, dataSize, hWndSend);
      return true;
    default:
      return false;
  }
}
