// The echo host's dispatch sink: every packet of a main command other than 0 goes
// back to its sender on the same main and sub command. Runs on the dispatch thread.
#pragma once

#include "IAttemperEngine.h"
#include "ITCPNetworkEngine.h"

class CEchoAttemperSink : public IAttemperEngineSink {
 public:
  explicit CEchoAttemperSink(ITCPNetworkEngine* pNetworkEngine) : m_pNetworkEngine(pNetworkEngine) {}
  virtual ~CEchoAttemperSink() = default;

  void Release() override {}  // owned by the program
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  bool OnAttemperEngineStart(IUnknownEx*) override { return true; }
  bool OnAttemperEngineConclude(IUnknownEx*) override { return true; }
  bool OnEventControl(WORD, VOID*, WORD) override { return true; }
  bool OnEventCustom(WORD, VOID*, WORD) override { return true; }
  bool OnEventTimer(DWORD, DWORD) override { return true; }
  bool OnEventDataBase(WORD, DWORD, VOID*, WORD) override { return true; }
  bool OnEventTCPSocketLink(WORD, INT) override { return true; }
  bool OnEventTCPSocketShut(WORD, BYTE) override { return true; }
  bool OnEventTCPSocketRead(WORD, DWORD, VOID*, WORD) override { return true; }
  // Names the dispatch thread "dispatch" at the first connection, so its CPU time can
  // be told apart from the engine's other threads (the network benchmark reads it).
  bool OnEventTCPNetworkBind(DWORD, DWORD) override;
  bool OnEventTCPNetworkShut(DWORD, DWORD, DWORD) override { return true; }
  bool OnEventTCPNetworkRead(DWORD dwCommand, VOID* pData, WORD wDataSize, DWORD dwSocketID) override;

 private:
  ITCPNetworkEngine* m_pNetworkEngine;
  bool m_bThreadNamed = false;  // dispatch thread only
};
