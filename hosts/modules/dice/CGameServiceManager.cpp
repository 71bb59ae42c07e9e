/*
 * Describes the dice module to the game server and makes its objects. CreateOstrelManager makes
 * the manager, which then makes a table sink or a robot sink on request. The robot script is one
 * static shared by all managers.
 */
#include "CGameServiceManager.h"

#include <cstring>
#include <new>

#include "CTableFrameSink.h"
#include "ModuleFactory.h"
#include "text.h"

DiceRobotScript CGameServiceManager::s_Script;

bool CGameServiceManager::GetOstrelAttrib(tagOstrelAttrib& a) {
  FillOstrelAttrib({DICE_KIND_ID, DICE_CHAIRS, GAME_GENRE_GOLD | GAME_GENRE_SCORE | GAME_GENRE_MATCH | GAME_GENRE_EDUCATE,
                    u"骰子桌", true, false, 0x06010100, 0x06010100, u"DiceServer.dll", u"Dice.exe"},
                   a);
  return true;
}

bool CGameServiceManager::RectifyServiceOption(tagOstrelOption& o) {
  // A player must be able to pay every other player of the table.
  RectifyRoomBasics(o, DICE_CHAIRS - 1);
  return true;
}

void* CGameServiceManager::CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) {
  return CreateModuleObject<CTableFrameSink>(Guid, dwQueryVer);
}

void* CGameServiceManager::CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) {
  return CreateModuleObject<CAndroidUserItemSink>(Guid, dwQueryVer, s_Script);
}

// A robot sink keeps its own copy of the script from its construction, so a change here reaches
// robots made afterwards and leaves existing ones on their old waits.
extern "C" void DiceSetRobotScript(UINT nReadySeconds, UINT nRollSeconds) {
  CGameServiceManager::SetRobotScript({nReadySeconds, nRollSeconds});
}

extern "C" void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<CGameServiceManager>(Guid, dwInterfaceVer);
}
