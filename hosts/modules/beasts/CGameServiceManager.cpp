/*
 * Describes the beasts module to the server and makes its objects. Table sinks are built from the
 * shared rules and robot sinks from the shared script, so a change to these statics must come
 * before the objects it is meant for.
 */
#include "CGameServiceManager.h"

#include <new>

#include "BeastsProtocol.h"
#include "CAndroidUserItemSink.h"
#include "CTableFrameSink.h"
#include "ModuleFactory.h"
#include "text.h"

BeastsTableRules CGameServiceManager::s_Rules;
BeastsRobotScript CGameServiceManager::s_Robots;

bool CGameServiceManager::GetOstrelAttrib(tagOstrelAttrib& a) {
  FillOstrelAttrib({BEASTS_KIND_ID, BEASTS_PLAYERS, GAME_GENRE_GOLD | GAME_GENRE_SCORE | GAME_GENRE_EDUCATE, u"四神兽", true,
                    true, 0x06070001, BEASTS_VERSION_CLIENT, u"BeastsServer.dll", u"Skellan.exe"}, a);
  return true;
}

bool CGameServiceManager::RectifyServiceOption(tagOstrelOption& o) {
  RectifyRoomBasics(o);
  return true;
}

// The rules are handed to the sink as it is made; null is for the caller to expect, as with the
// other factories.
void* CGameServiceManager::CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) {
  return CreateModuleObject<CTableFrameSink>(Guid, dwQueryVer, s_Rules);
}

void* CGameServiceManager::CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) {
  return CreateModuleObject<CAndroidUserItemSink>(Guid, dwQueryVer, s_Robots);
}

// A zero keeps that phase as it is: (0, 3, 0) only makes betting last 3 seconds. No phase can be
// set to zero length this way.
extern "C" void BeastsSetPhaseSeconds(BYTE cbFree, BYTE cbBet, BYTE cbEnd) {
  if (cbFree) CGameServiceManager::s_Rules.cbFreeSeconds = cbFree;
  if (cbBet) CGameServiceManager::s_Rules.cbBetSeconds = cbBet;
  if (cbEnd) CGameServiceManager::s_Rules.cbEndSeconds = cbEnd;
}

extern "C" void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<CGameServiceManager>(Guid, dwInterfaceVer);
}
