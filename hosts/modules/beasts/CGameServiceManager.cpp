#include "CGameServiceManager.h"

#include <new>

#include "BeastsProtocol.h"
#include "CAndroidUserItemSink.h"
#include "CTableFrameSink.h"
#include "ModuleFactory.h"
#include "text.h"

BeastsTableRules CGameServiceManager::s_Rules;
BeastsRobotScript CGameServiceManager::s_Robots;

void* CGameServiceManager::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IOstrelManager, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IOstrelManager, Guid, dwQueryVer);
  return nullptr;
}

bool CGameServiceManager::GetOstrelAttrib(tagOstrelAttrib& a) {
  a.wKindID = BEASTS_KIND_ID;
  a.wChairCount = BEASTS_PLAYERS;
  a.wSupporType = GAME_GENRE_GOLD | GAME_GENRE_SCORE | GAME_GENRE_EDUCATE;
  CopyText(a.szGameName, u"四神兽");
  a.cbAndroidUser = 1;
  a.cbDynamicJoin = 1;
  a.cbOffLineTrustee = 0;
  a.dwServerVersion = 0x06070001;
  a.dwClientVersion = BEASTS_VERSION_CLIENT;
  CopyText(a.szDataBaseName, u"halvik");
  CopyText(a.szServerDLLName, u"BeastsServer.dll");
  CopyText(a.szClientEXEName, u"Skellan.exe");
  return true;
}

bool CGameServiceManager::RectifyServiceOption(tagOstrelOption& o) {
  if (o.lCellScore < 1) o.lCellScore = 1;
  if (o.wTableCount == 0) o.wTableCount = 1;
  return true;
}

void* CGameServiceManager::CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) {
  return CreateModuleObject<CTableFrameSink>(Guid, dwQueryVer, s_Rules);
}

void* CGameServiceManager::CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) {
  return CreateModuleObject<CAndroidUserItemSink>(Guid, dwQueryVer, s_Robots);
}

extern "C" void BeastsSetPhaseSeconds(BYTE cbFree, BYTE cbBet, BYTE cbEnd) {
  if (cbFree) CGameServiceManager::s_Rules.cbFreeSeconds = cbFree;
  if (cbBet) CGameServiceManager::s_Rules.cbBetSeconds = cbBet;
  if (cbEnd) CGameServiceManager::s_Rules.cbEndSeconds = cbEnd;
}

extern "C" void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<CGameServiceManager>(Guid, dwInterfaceVer);
}
