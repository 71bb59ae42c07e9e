#include "CGameServiceManager.h"

#include <cstring>
#include <new>

#include "CTableFrameSink.h"
#include "ModuleFactory.h"
#include "text.h"

DiceRobotScript CGameServiceManager::s_Script;

void* CGameServiceManager::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IOstrelManager, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IOstrelManager, Guid, dwQueryVer);
  return nullptr;  // no custom-rule page
}

bool CGameServiceManager::GetOstrelAttrib(tagOstrelAttrib& a) {
  a.wKindID = DICE_KIND_ID;
  a.wChairCount = DICE_CHAIRS;
  a.wSupporType = GAME_GENRE_GOLD | GAME_GENRE_SCORE | GAME_GENRE_MATCH | GAME_GENRE_EDUCATE;
  CopyText(a.szGameName, u"骰子桌");
  a.cbAndroidUser = 1;
  a.cbDynamicJoin = 0;
  a.cbOffLineTrustee = 0;
  a.dwServerVersion = 0x06010100;
  a.dwClientVersion = 0x06010100;
  CopyText(a.szDataBaseName, u"halvik");
  CopyText(a.szServerDLLName, u"DiceServer.dll");
  CopyText(a.szClientEXEName, u"Dice.exe");
  return true;
}

bool CGameServiceManager::RectifyServiceOption(tagOstrelOption& o) {
  if (o.lCellScore < 1) o.lCellScore = 1;
  // A player must be able to pay every other player of the table.
  SCORE least = static_cast<SCORE>(o.lCellScore) * (DICE_CHAIRS - 1);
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

extern "C" void DiceSetRobotScript(UINT nReadySeconds, UINT nRollSeconds) {
  CGameServiceManager::SetRobotScript({nReadySeconds, nRollSeconds});
}

extern "C" void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<CGameServiceManager>(Guid, dwInterfaceVer);
}
