// The game frame's interfaces: what a frame game implements (engine callbacks,
// frame window, text sink) and what it calls (kernel, users, view). Every query
// asks for and answers version 6.1.1.0 under the component rule.
#pragma once

#include "GameLinkRecords.h"
#include "IUnknownEx.h"
#include "types.h"

inline constexpr DWORD VER_DROVEN = 0x06010100;

using HICON = void*;

VANTOR_DECLARE_IID(IDrovenEngine, 0x3C6B1C4E, 0x8D0B, 0x4F6A, 0x9E, 0x2A, 0x51, 0x7B, 0x40, 0x33, 0x1D, 0x90);
VANTOR_DECLARE_IID(IClientKernel, 0x4E1D2F7A, 0x6B39, 0x4C0E, 0xA1, 0x5C, 0x27, 0x8E, 0x93, 0x0F, 0x64, 0xB2);
// The identifiers the games ask for.
inline constexpr GUID IID_IDrovenFrameModule{0xA6DA55AE, 0x784B, 0x44FA, {0xBE, 0xAD, 0xD8, 0xC4, 0xAB, 0x2B, 0x9C, 0x27}};
inline constexpr GUID IID_IDrovenView{0x8B8011D9, 0x2E83, 0x419C, {0xA5, 0x90, 0x2F, 0xE5, 0xCF, 0xB6, 0xDB, 0x58}};
inline constexpr GUID IID_IDrovenFrameExtra{0x75F319B5, 0xCFA5, 0x49B0, {0x9A, 0x30, 0x92, 0x6A, 0xA7, 0x23, 0x5E, 0x8C}};
inline constexpr GUID IID_IDrovenWnd{0xB6AC5EC5, 0x26F9, 0x47DD, {0xB5, 0x0F, 0x4F, 0x73, 0xA1, 0x3E, 0xBC, 0xC9}};
inline constexpr GUID IID_IUserEventSink{0x6CFEDEE7, 0x4ACB, 0x4AE1, {0x84, 0x92, 0xE8, 0x49, 0x87, 0x60, 0xFF, 0x6F}};
inline constexpr GUID IID_IStringMessage{0x2947CADE, 0xFD9A, 0x40A2, {0x9F, 0x74, 0xAA, 0x7A, 0xB4, 0xFA, 0x06, 0x5D}};

// Global modules by number.
inline constexpr DWORD MODULE_FRAME_SERVICE = 1;  // receives the frame window's sinks, sends chat
inline constexpr DWORD MODULE_FRAME_WINDOW = 10;
inline constexpr DWORD MODULE_GAME_VIEW = 11;
inline constexpr DWORD MODULE_FRAME_EXTRA = 13;

class IClientUserItem {
 public:
  virtual const tagUserInfo* GetUserInfo() = 0;
  virtual DWORD GetUserID() = 0;
  virtual DWORD GetGameID() = 0;
  virtual const WCHAR* GetUserNickname() = 0;
  // The own user when the room gave it master rights.
  virtual bool HasControlRight() = 0;
  // A member (member order above 0).
  virtual bool HasMemberRight() = 0;
  virtual WORD GetChairID() = 0;
  virtual BYTE GetUserState() = 0;
  virtual LONGLONG GetUserScoreValue() = 0;

 protected:
  ~IClientUserItem() = default;
};

// The frame's kernel: the game's registration, its link to the server through
// the lobby, and the table.
class IClientKernel : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IClientKernel;
  virtual bool SetGameAttribute(WORD kindID, WORD chairCount, DWORD clientVersion, HICON icon, const WCHAR* title) = 0;
  virtual WORD GetKindID() = 0;
  virtual const WCHAR* GetGameTitle() = 0;
  virtual const tagServerAttribute* GetServerAttribute() = 0;
  // The own user's rights; bit 0x10 forbids chat.
  virtual DWORD GetUserRight() = 0;
  virtual bool SendSocketData(WORD mainCmdID, WORD subCmdID, const void* data = nullptr, WORD dataSize = 0) = 0;
  virtual bool SendUserReady(const void* data = nullptr, WORD dataSize = 0) = 0;
  virtual bool SendChatMessage(const WCHAR* text) = 0;
  virtual bool IsLookonMode() = 0;
  virtual WORD GetMeChairID() = 0;
  virtual IClientUserItem* GetMeUserItem() = 0;
  virtual IClientUserItem* GetTableUserItem(WORD chairID) = 0;
  virtual BYTE GetGameStatus() = 0;
  virtual void SetGameStatus(BYTE status) = 0;
  virtual bool IsStandalone() = 0;

 protected:
  ~IClientKernel() = default;
};

// Implemented by the game's engine; the frame calls it.
class IDrovenEngine : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IDrovenEngine;
  virtual bool OnEngineInit() = 0;
  virtual bool OnEngineReset() = 0;
  virtual bool OnClockStopped() = 0;
  virtual bool OnClockTick(WORD chairID, UINT secondsLeft, WORD clockID) = 0;
  virtual bool OnLookonChange() = 0;
  virtual bool OnGameMessage(WORD subCmdID, const void* data, WORD dataSize) = 0;
  virtual bool OnSceneMessage(BYTE gameStatus, bool lookon, const void* data, WORD dataSize) = 0;
  virtual bool OnEventInsureMessage(WORD subCmdID, const void* data, WORD dataSize) = 0;
  virtual bool OnEventUserEnter(IClientUserItem* user, bool lookon) = 0;
  virtual bool OnEventUserLeave(IClientUserItem* user, bool lookon) = 0;
  virtual bool OnEventUserScore(IClientUserItem* user, bool lookon) = 0;
  virtual bool OnEventUserStatus(IClientUserItem* user, bool lookon) = 0;
  // The text (size characters of room) is the tip the frame shows; the game may change it.
  virtual bool OnEventUserForceQuit(IClientUserItem* user, WCHAR* text, WORD size) = 0;
  virtual bool GetUserForceQuitScoreTips(IClientUserItem* user, WCHAR* text, WORD size) = 0;
  virtual bool OnEventUserOnlineReward(const void* data, WORD dataSize) = 0;

 protected:
  ~IDrovenEngine() = default;
};

class CWnd;

// The game view, global module 11.
class IDrovenView : public IUnknownEx {
 public:
  virtual bool CreateGameViewWnd(CWnd* parent, UINT controlID) = 0;
  virtual CWnd* GetGameViewHwnd() = 0;
  // The frame's clock of a view chair changed (0: none runs for it).
  virtual void SetUserClock(WORD viewChairID, UINT seconds) = 0;

 protected:
  ~IDrovenView() = default;
};

// The frame window, implemented by a game that brings its own.
class IDrovenWnd : public IUnknownEx {
 public:
  virtual bool OnFrameActive() = 0;
  virtual bool OnFrameReset() = 0;
  virtual bool OnFrameClose() = 0;
  virtual bool OnFrameEvent(DWORD value) = 0;
  virtual bool OnFrameOption(DWORD value) = 0;
  virtual bool OnFrameNotify(DWORD first, DWORD second) = 0;
  virtual bool OnFrameRestore() = 0;

 protected:
  ~IDrovenWnd() = default;
};

// Table events the frame hands a game's frame window.
class IUserEventSink : public IUnknownEx {
 public:
  virtual void OnUserEnter(IClientUserItem* user, bool lookon) = 0;
  virtual void OnUserLeave(IClientUserItem* user, bool lookon) = 0;
  virtual void OnUserScore(IClientUserItem* user, bool lookon) = 0;
  virtual void OnUserStatus(IClientUserItem* user, bool lookon) = 0;
  virtual void OnUserFace(IClientUserItem* user, bool lookon) = 0;
  virtual void OnUserRight(IClientUserItem* user, bool lookon) = 0;
  virtual void OnUserChat(IClientUserItem* user, bool lookon) = 0;

 protected:
  ~IUserEventSink() = default;
};

// The message pane: user, system and chat lines.
class IStringMessage : public IUnknownEx {
 public:
  virtual bool InsertUserEnter(const WCHAR* userName) = 0;
  virtual bool InsertUserLeave(const WCHAR* userName) = 0;
  virtual bool InsertUserOffLine(const WCHAR* userName) = 0;
  virtual bool InsertNormalString(const WCHAR* text) = 0;
  virtual bool InsertSystemString(const WCHAR* text) = 0;
  virtual bool InsertPromptString(const WCHAR* text) = 0;
  virtual bool InsertAfficheString(const WCHAR* text) = 0;
  virtual bool InsertCustomString(const WCHAR* text, COLORREF colour, COLORREF background) = 0;
  virtual bool InsertString(const WCHAR* text, COLORREF colour) = 0;
  virtual bool InsertUserTrumpet(const WCHAR* sender, const WCHAR* text, COLORREF colour) = 0;
  virtual bool InsertUserTyphon(const WCHAR* sender, const WCHAR* text, COLORREF colour) = 0;
  virtual bool InsertExpression(const WCHAR* sender, const WCHAR* path) = 0;
  virtual bool InsertWhisper(const WCHAR* sender, const WCHAR* target, const WCHAR* text, COLORREF colour) = 0;
  virtual bool InsertUserChat(const WCHAR* sender, const WCHAR* text, COLORREF colour) = 0;
  virtual bool InsertUserChatTo(const WCHAR* sender, const WCHAR* target, const WCHAR* text, COLORREF colour) = 0;
  virtual bool InsertGift(const WCHAR* sender, const WCHAR* target, UINT count) = 0;
  virtual bool InsertBroadcast(const WCHAR* text, COLORREF colour, UINT kind) = 0;

 protected:
  ~IStringMessage() = default;
};

// Global module 1: where a frame window leaves its sinks, and the chat road.
class IDrovenFrameModule : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IDrovenFrameModule;
  virtual bool SendChatMessage(const WCHAR* text) = 0;
  virtual bool SetUserEventSink(IUnknownEx* sink) = 0;
  virtual bool SetStringMessage(IUnknownEx* sink) = 0;

 protected:
  ~IDrovenFrameModule() = default;
};
