// The attemper (dispatch) engine: every event of a game server, one at a time, into
// the host's sink under one re-entrant lock.
#pragma once

#include "IQueueService.h"
#include "IUnknownEx.h"
#include "KernelEvents.h"

VANTOR_DECLARE_IID(IAttemperEngineSink, 0x133D1F30, 0x54CE, 0x4360, 0x84, 0x50, 0x87, 0x29, 0xE0, 0x95, 0xAA, 0xBB);

// The host's sink. Data pointers are valid only during the call.
class IAttemperEngineSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IAttemperEngineSink;
  // false fails the engine's StartService.
  virtual bool OnAttemperEngineStart(IUnknownEx* pIUnknownEx) = 0;
  virtual bool OnAttemperEngineConclude(IUnknownEx* pIUnknownEx) = 0;
  virtual bool OnEventControl(WORD wControlID, VOID* pData, WORD wDataSize) = 0;
  virtual bool OnEventCustom(WORD wRequestID, VOID* pData, WORD wDataSize) = 0;
  virtual bool OnEventTimer(DWORD dwTimerID, DWORD dwBindParameter) = 0;
  virtual bool OnEventDataBase(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) = 0;
  // false (queued) closes the socket service's connection.
  virtual bool OnEventTCPSocketLink(WORD wServiceID, INT nErrorCode) = 0;
  virtual bool OnEventTCPSocketShut(WORD wServiceID, BYTE cbShutReason) = 0;
  // false (queued) closes the socket service's connection.
  virtual bool OnEventTCPSocketRead(WORD wServiceID, DWORD dwCommand, VOID* pData, WORD wDataSize) = 0;
  // Note the order: address first, socket id last. false (queued) closes the connection.
  virtual bool OnEventTCPNetworkBind(DWORD dwClientAddr, DWORD dwSocketID) = 0;
  virtual bool OnEventTCPNetworkShut(DWORD dwClientAddr, DWORD dwActiveTime, DWORD dwSocketID) = 0;
  // false (queued) closes the connection.
  virtual bool OnEventTCPNetworkRead(DWORD dwCommand, VOID* pData, WORD wDataSize, DWORD dwSocketID) = 0;

 protected:
  ~IAttemperEngineSink() = default;
};

VANTOR_DECLARE_IID(IAttemperEngine, 0x4D5D2424, 0x40FD, 0x4747, 0x86, 0xD8, 0x8F, 0xCA, 0x6B, 0x96, 0xEA, 0x0B);

class IAttemperEngine : public IServiceModule {
 public:
  static constexpr const GUID& kIID = IID_IAttemperEngine;
  // Keeps what pObject gives for ITCPNetworkEngine; true when bound.
  virtual bool SetNetworkEngine(IUnknownEx* pObject) = 0;
  // Binds the host's sink once; false when one is bound already.
  virtual bool SetAttemperEngineSink(IUnknownEx* pObject) = 0;
  // Synchronous: the sink's OnEventCustom under the engine's lock, on the caller's thread.
  virtual bool OnEventCustom(WORD wRequestID, VOID* pData, WORD wDataSize) = 0;
  // Synchronous: the sink's OnEventControl under the engine's lock, on the caller's thread.
  virtual bool OnEventControl(WORD wControlID, VOID* pData, WORD wDataSize) = 0;
  // The engine's queue service: the target the host hands to the event sources.
  virtual void* GetQueueService(const GUID& guid, DWORD dwQueryVer) = 0;

 protected:
  ~IAttemperEngine() = default;
};

VANTOR_DECLARE_IID(IDataBaseEngineEvent, 0x344EA7F2, 0x633B, 0x4580, 0x80, 0xA9, 0xA9, 0x4A, 0x46, 0x12, 0xCE, 0x73);

// Where a database sink sends its answer: queued as dispatch event 3.
class IDataBaseEngineEvent : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IDataBaseEngineEvent;
  virtual bool OnEventDataBaseResult(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IDataBaseEngineEvent() = default;
};

VANTOR_DECLARE_IID(ITCPNetworkEngineEvent, 0x9759FFB3, 0x5BEC, 0x4199, 0x91, 0xEF, 0x49, 0x5B, 0xCA, 0xDC, 0x00, 0x98);

// Synchronous entries for connections that in-process code simulates (robots, matches).
// Each runs on the caller's thread under the engine's lock.
class ITCPNetworkEngineEvent : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_ITCPNetworkEngineEvent;
  // Note the order: socket id first (the host sink takes the address first).
  virtual bool OnEventTCPNetworkBind(DWORD dwSocketID, DWORD dwClientAddr) = 0;
  virtual bool OnEventTCPNetworkShut(DWORD dwSocketID, DWORD dwClientAddr, DWORD dwActiveTime) = 0;
  // false, reaching nothing, for a socket id that was never bound here.
  virtual bool OnEventTCPNetworkRead(DWORD dwSocketID, DWORD dwCommand, VOID* pData, WORD wDataSize) = 0;

 protected:
  ~ITCPNetworkEngineEvent() = default;
};

VANTOR_DECLARE_IID(IAttemperSocketBinding, 0xD6CAF654, 0xCE1F, 0x4FB9, 0x9A, 0x3D, 0x86, 0x57, 0xB6, 0x5D, 0x26, 0x85);

// Lets a host bind the socket service to an attemper made by the factory.
class IAttemperSocketBinding : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IAttemperSocketBinding;
  // Keeps what pObject gives for ITCPSocketService; null or none clears; true when bound.
  virtual bool SetTCPSocketService(IUnknownEx* pObject) = 0;

 protected:
  ~IAttemperSocketBinding() = default;
};

extern "C" VANTOR_API void* CreateAttemperEngine(const GUID& guid, DWORD dwInterfaceVer);
