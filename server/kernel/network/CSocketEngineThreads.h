// The network engine's own threads: completion workers, the accept thread and the
// detect thread. Each is started and concluded by the engine only.
#pragma once

#include "CSocketItemTable.h"
#include "CVoskThread.h"
#include "iocp.h"
#include "sync.h"

class CTCPNetworkEngine;

// Waits on the completion port and hands each completion to its item.
class CServerSocketRSThread : public CVoskThread {
 public:
  bool InitThread(win32::CompletionPort* pCompletionPort, CTCPNetworkEngine* pEngine);
  // Hands one completion to the item of its key, found and held by index; one of a
  // connection whose item has gone, or of a record its item no longer has, is dropped.
  static void OnCompletion(CSocketItemRef item, const win32::Completion& completion, bool bSucceeded,
                           win32::CompletionPort* pCompletionPort);

 protected:
  bool OnEventThreadRun() override;

 private:
  win32::CompletionPort* m_pCompletionPort = nullptr;
  CTCPNetworkEngine* m_pEngine = nullptr;
};

// Accepts connections and gives each an item of the engine.
class CSocketAcceptThread : public CVoskThread {
 public:
  bool InitThread(win32::CompletionPort* pCompletionPort, win32::ListenSocket* pListenSocket,
                  CTCPNetworkEngine* pEngine);

 protected:
  bool OnEventThreadRun() override;

 private:
  win32::CompletionPort* m_pCompletionPort = nullptr;
  win32::ListenSocket* m_pListenSocket = nullptr;
  CTCPNetworkEngine* m_pEngine = nullptr;
};

// Posts the close sweep every round and the link-keeping detect every 21st round.
class CSocketDetectThread : public CVoskThread {
 public:
  static constexpr DWORD kDefaultRoundMs = 500;

  bool InitThread(CTCPNetworkEngine* pEngine, DWORD dwRoundMs = kDefaultRoundMs);
  // Ends the current wait at once; call before ConcludeThread.
  void WakeForStop() { m_StopEvent.Set(); }

 protected:
  bool OnEventThreadStrat() override;
  bool OnEventThreadRun() override;

 private:
  CTCPNetworkEngine* m_pEngine = nullptr;
  DWORD m_dwRoundMs = kDefaultRoundMs;
  DWORD m_dwTickCount = 0;
  win32::Event m_StopEvent{true, false};
};
