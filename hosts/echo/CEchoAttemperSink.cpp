/*
 * Answers a packet from within its read event, on the socket it came from, with the same data and
 * size. Packets of main command 0 are accepted without a reply.
 */
#include "CEchoAttemperSink.h"

#include <pthread.h>

void* CEchoAttemperSink::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IAttemperEngineSink, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IAttemperEngineSink, guid, dwQueryVer);
  return nullptr;
}

bool CEchoAttemperSink::OnEventTCPNetworkRead(DWORD dwCommand, VOID* pData, WORD wDataSize, DWORD dwSocketID) {
  WORD main = CommandMain(dwCommand);
  if (main == 0) return true;
  m_pNetworkEngine->SendData(dwSocketID, main, CommandSub(dwCommand), pData, wDataSize);
  return true;
}

bool CEchoAttemperSink::OnEventTCPNetworkBind(DWORD, DWORD) {
  // If naming fails the flag stays false, so the next connection tries again.
  if (!m_bThreadNamed) m_bThreadNamed = pthread_setname_np(pthread_self(), "dispatch") == 0;
  return true;
}
