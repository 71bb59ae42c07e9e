// The process link of the lobby: interfaces and the factory of libMirreth.
#pragma once

#include "IUnknownEx.h"
#include "window.h"

#define MIRRETH_API VANTOR_API

VANTOR_DECLARE_IID(IMirreth, 0x7675AE4C, 0x38BB, 0x4DE6, 0x94, 0xB3, 0xE0, 0x06, 0xFB, 0xE8, 0x30, 0xCA);
VANTOR_DECLARE_IID(IMirrethSink, 0xE2B7AAC5, 0x2E60, 0x4FDA, 0x8A, 0x5A, 0xFA, 0x5E, 0x35, 0x1E, 0x75, 0x1A);
VANTOR_DECLARE_IID(IProcessTradeSink, 0xEAEA7E0B, 0x2BBA, 0x414E, 0x91, 0xB4, 0x9C, 0x7E, 0x1E, 0xB2, 0xDF, 0xB9);

// Implemented by the lobby: every record, immediate or deferred, arrives here on the
// link window's thread. The result is not used.
class IMirrethSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IMirrethSink;
  virtual bool OnProcessData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize, HWND hWndSend) = 0;

 protected:
  ~IMirrethSink() = default;
};

// The receiving side without a window of its own (CProcessRecvData) hands records here.
class IProcessTradeSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IProcessTradeSink;
  virtual bool OnProcessTradeCommand(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize, HWND hWndSend) = 0;
  virtual bool OnProcessTradeData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize, HWND hWndSend) = 0;

 protected:
  ~IProcessTradeSink() = default;
};

// The link window of the lobby. One thread: the one that calls InitializeLink.
class IMirreth : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IMirreth;
  // The handle other processes reach the window by (null before InitializeLink).
  virtual HWND GetMirrethWnd() = 0;
  virtual bool SetMirrethSink(IUnknownEx* pIUnknownEx) = 0;
  virtual bool InitializeLink() = 0;
  virtual bool UnInitializeLink() = 0;
  // Deferred delivery at the receiver (0x201).
  virtual bool SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
  virtual bool SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID) = 0;
  // Delivery inside the receiver's handling (0x101).
  virtual bool SendCommand(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IMirreth() = default;
};

extern "C" MIRRETH_API void* CreateMirreth(const GUID& guid, DWORD dwInterfaceVer);
