#include "CGameServiceManager.h"

#include <new>

#include "BeastsProtocol.h"
#include "CAndroidUserItemSink.h"
#include "CTableFrameSink.h"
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
  auto* sink = new (std::nothrow) CTableFrameSink(s_Rules);
  if (sink == nullptr) return nullptr;
  void* face = sink->QueryInterface(Guid, dwQueryVer);
  if (face == nullptr) sink->Release();
  return face;
}

void* CGameServiceManager::CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) {
  auto* sink = new (std::nothrow) CAndroidUserItemSink(s_Robots);
  if (sink == nullptr) return nullptr;
  void* face = sink->QueryInterface(Guid, dwQueryVer);
  if (face == nullptr) sink->Release();
  return face;
}

extern "C" void BeastsSetPhaseSeconds(BYTE cbFree, BYTE cbBet, BYTE cbEnd) {
  if (cbFree) CGameServiceManager::s_Rules.cbFreeSeconds = cbFree;
  if (cbBet) CGameServiceManager::s_Rules.cbBetSeconds = cbBet;
  if (cbEnd) CGameServiceManager::s_Rules.cbEndSeconds = cbEnd;
}

extern "C" void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  try {
    auto* manager = new CGameServiceManager();
    void* face = manager->QueryInterface(Guid, dwInterfaceVer);
    if (face == nullptr) manager->Release();
    return face;
  } catch (...) {
    return nullptr;
  }
}
