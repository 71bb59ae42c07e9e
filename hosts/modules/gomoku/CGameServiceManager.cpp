/*
 * Gives the server its way into the gomoku module. CreateOstrelManager yields the manager, whose
 * factory methods then build table and robot sinks for the GUID and version asked for. The robots'
 * timing is a static member handed to each new robot sink, so GomokuSetRobotScript works even
 * before a manager exists.
 */
#include "CGameServiceManager.h"

#include <cstring>
#include <new>

#include "CTableFrameSink.h"
#include "ModuleFactory.h"
#include "text.h"

GomokuRobotScript CGameServiceManager::s_Script;

bool CGameServiceManager::GetOstrelAttrib(tagOstrelAttrib& a) {
  FillOstrelAttrib({GOMOKU_KIND_ID, GOMOKU_CHAIRS, GAME_GENRE_GOLD | GAME_GENRE_SCORE | GAME_GENRE_EDUCATE, u"五子棋", true,
                    false, 0x06010100, GOMOKU_CLIENT_VERSION, u"GomokuServer.dll", u"Wendle.exe"}, a);
  return true;
}

bool CGameServiceManager::RectifyServiceOption(tagOstrelOption& o) {
  // A player must be able to pay the other player.
  RectifyRoomBasics(o, GOMOKU_CHAIRS - 1);
  return true;
}

void* CGameServiceManager::CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) {
  return CreateModuleObject<CTableFrameSink>(Guid, dwQueryVer);
}

void* CGameServiceManager::CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) {
  return CreateModuleObject<CAndroidUserItemSink>(Guid, dwQueryVer, s_Script);
}

extern "C" void GomokuSetRobotScript(UINT nReadySeconds, UINT nMoveSeconds) {
  CGameServiceManager::SetRobotScript({nReadySeconds, nMoveSeconds});
}

// C linkage keeps the exported name unmangled, so a loader can look it up by its plain name.
extern "C" void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<CGameServiceManager>(Guid, dwInterfaceVer);
}
