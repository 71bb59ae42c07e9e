/*
 * Creates the gomoku engine, or returns null when the frame version does not fit or memory runs
 * out.
 */
#include "CGameClientApp.h"

#include <new>

#include "CGameClientEngine.h"
#include "IUnknownEx.h"

CDrovenEngine* CGameClientApp::CreateEngineInstance(DWORD frameVersion) {
  if (!IsInterfaceVersionCompatible(0x06000100, frameVersion)) return nullptr;
  return new (std::nothrow) CGameClientEngine();
}
