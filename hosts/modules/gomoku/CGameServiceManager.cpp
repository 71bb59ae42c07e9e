#include "CGameServiceManager.h"

#include <cstring>
#include <new>

#include "CTableFrameSink.h"
#include "ModuleFactory.h"
#include "text.h"

GomokuRobotScript CGameServiceManager::s_Script;

void* CGameServiceManager::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IOstrelManager, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IOstrelManager, Guid, dwQueryVer);
  return nullptr;  // no custom-rule page
}

bool CGameServiceManager::GetOstrelAttrib(tagOstrelAttrib& a) {
  a.wKindID = GOMOKU_KIND_ID;
  a.wChairCount = GOMOKU_CHAIRS;
  a.wSupporType = GAME_GENRE_GOLD | GAME_GENRE_SCORE | GAME_GENRE_EDUCATE;
  CopyText(a.szGameName, u"五子棋");
  a.cbAndroidUser = 1;
  a.cbDynamicJoin = 0;
  a.cbOffLineTrustee = 0;
  a.dwServerVersion = 0x06010100;
  a.dwClientVersion = GOMOKU_CLIENT_VERSION;
  CopyText(a.szDataBaseName, u"halvik");
  CopyText(a.szServerDLLName, u"GomokuServer.dll");
  CopyText(a.szClientEXEName, u"Wendle.exe");
  return true;
}

bool CGameServiceManager::RectifyServiceOption(tagOstrelOption& o) {
  if (o.lCellScore < 1) o.lCellScore = 1;
  // A player must be able to pay the other player.
  SCORE least = static_cast<SCORE>(o.lCellScore) * (GOMOKU_CHAIRS - 1);
  if (o.lMinTableScore < least) o.lMinTableScore = least;
  if (o.wTableCount == 0) o.wTableCount = 1;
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

extern "C" void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<CGameServiceManager>(Guid, dwInterfaceVer);
}
