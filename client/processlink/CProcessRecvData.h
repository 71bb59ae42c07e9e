// A plain receiving side: decodes a WM_COPYDATA that its owner's window received and
// hands the record to the trade sink at once. Threads: the owner window's.
#pragma once

#include "IMirreth.h"
#include "link.h"

class MIRRETH_API CProcessRecvData {
 public:
  CProcessRecvData();
  CProcessRecvData(const CProcessRecvData& other);
  CProcessRecvData& operator=(const CProcessRecvData& other);
  virtual ~CProcessRecvData();

  bool SetProcessTradeSink(IUnknownEx* pIUnknownEx);
  // True when the record was taken and handed on.
  bool OnCopyData(HWND hWndSend, COPYDATASTRUCT* pCopyDataStruct);

 private:
  IProcessTradeSink* m_pIProcessTradeSink = nullptr;  // not owned
};
