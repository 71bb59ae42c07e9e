// What a game server module gives the host, the robot manager and the module manager:
// its manager (CreateOstrelManager), one table logic per table, one robot sink per robot
// and, optionally, its custom-rule page.
#pragma once

#include "HostInterfaces.h"

VANTOR_DECLARE_IID(IOstrelManager, 0xA975CCEB, 0x0331, 0x4553, 0xA1, 0xE0, 0xA7, 0xC7, 0x7A, 0x7C, 0x4E, 0xFD);

class IOstrelManager : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IOstrelManager;
  // A new robot sink (IAndroidGameSink), owned by the caller, or null.
  virtual void* CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) = 0;
  // Fills the module's attributes into a zeroed record.
  virtual bool GetOstrelAttrib(tagOstrelAttrib& OstrelAttrib) = 0;
  // Adjusts a room's options to what the module allows.
  virtual bool RectifyServiceOption(tagOstrelOption& OstrelOption) = 0;
  // A new table logic (ITableFrameSink), owned by the caller, or null.
  virtual void* CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) = 0;

 protected:
  ~IOstrelManager() = default;
};

// Name and type of the factory every game server module exports.
inline constexpr const char* kCreateOstrelManager = "CreateOstrelManager";
using CreateOstrelManagerFn = void* (*)(const GUID& Guid, DWORD dwInterfaceVer);

VANTOR_DECLARE_IID(IAndroidGameSink, 0x0967632C, 0x93DA, 0x4F7F, 0x98, 0xE4, 0x6F, 0x9F, 0xF2, 0xCA, 0x7B, 0xC4);

// One robot's game logic. Release deletes it.
class IAndroidGameSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IAndroidGameSink;
  virtual bool ResetAndroidSink() = 0;
  // pIUnknownEx answers IAndroidUserItem; false discards the robot.
  virtual bool InitializeAndroidSink(IUnknownEx* pIUnknownEx) = 0;
  virtual bool OnEventTimer(UINT nTimerID) = 0;
  // false deletes the robot.
  virtual bool OnEventGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
  virtual bool OnEventFrameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
  virtual bool OnEventSceneMessage(BYTE cbGameStatus, bool bLookonOther, VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IAndroidGameSink() = default;
};

VANTOR_DECLARE_IID(IModuleCustomRule, 0x74A43B7D, 0x7C29, 0x4FB8, 0xA5, 0x00, 0x8E, 0x8D, 0xFF, 0x6E, 0x2A, 0xDD);

// The module's page of room rules (a block of 1024 bytes). Belongs to the manager.
class IModuleCustomRule : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IModuleCustomRule;
  // false keeps the wizard open.
  virtual bool SaveCustomRule(BYTE* pcbCustomRule, WORD wCustonSize) = 0;
  virtual bool DefaultCustomRule(BYTE* pcbCustomRule, WORD wCustonSize) = 0;
  virtual HWND CreateCustomRule(HWND hParentWnd, RECT rcCreate, BYTE* pcbCustomRule, WORD wCustonSize) = 0;

 protected:
  ~IModuleCustomRule() = default;
};

VANTOR_DECLARE_IID(ITableFrameSink, 0x75B45BE1, 0x7879, 0x43E7, 0x98, 0xF9, 0x94, 0x97, 0xE5, 0x6D, 0x96, 0x6C);

// A game module's logic of one table, driven by the host's table frame. Release deletes it.
class ITableFrameSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_ITableFrameSink;
  // pIUnknownEx answers ITableFrame.
  virtual bool InitializeSink(IUnknownEx* pIUnknownEx) = 0;
  virtual void RepositionSink() = 0;
  virtual bool OnEventGameStart() = 0;
  // A game ends early for one chair (a user fleeing) or, with 0xFFFF and no user, for all.
  virtual bool OnEventGameConclude(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbReason) = 0;
  // The table's state for one user who (re)opened the game (frame sub 101).
  virtual bool OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbGameStatus,
                                    bool bSendSecret) = 0;
  virtual bool OnTimerMessage(DWORD dwTimerID, DWORD dwBindParameter) = 0;
  // false closes the sender's connection.
  virtual bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) = 0;
  virtual bool OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) = 0;
  virtual bool OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) = 0;
  virtual bool OnActionUserOnReady(WORD wChairID, IServerUserItem* pIServerUserItem) = 0;

 protected:
  ~ITableFrameSink() = default;
};
