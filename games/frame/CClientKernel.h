// The frame's kernel: the game's end of the process link to the lobby. It keeps
// what the lobby tells (room, own user, the table's users), hands server
// messages and table events to its sink, and wraps the game's sends.
//
// Socket records carry {WORD main, WORD sub, data} in clear both ways: main 1
// sub 1 from the game, main 1 sub 2 from the lobby. Main 200 is the game's own
// messages; main 100 the frame's (1 game option, 2 user ready, 10 chat from the
// game; 100 status, 101 scene, 200 system message from the server).
//
// Threads: the user-interface thread, which owns the link window.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "DrovenInterfaces.h"
#include "GameUserManager.h"
#include "ProcMsgWnd.h"

// Where the kernel's news go (the frame service).
class IClientKernelSink {
 public:
  virtual bool OnKernelGameMessage(WORD subCmdID, const void* data, WORD dataSize) = 0;
  virtual bool OnKernelSceneMessage(BYTE gameStatus, bool lookon, const void* data, WORD dataSize) = 0;
  virtual void OnKernelUserEnter(IClientUserItem* user, bool lookon) = 0;
  virtual void OnKernelUserLeave(IClientUserItem* user, bool lookon) = 0;
  virtual void OnKernelUserScore(IClientUserItem* user, bool lookon) = 0;
  virtual void OnKernelUserStatus(IClientUserItem* user, BYTE previousStatus, bool lookon) = 0;
  virtual void OnKernelSystemMessage(const WCHAR* text, WORD length, WORD type) = 0;
  // The own user left the table: the game starts over.
  virtual void OnKernelReset() = 0;
  // The lobby has gone or told the game to close.
  virtual void OnKernelClose() = 0;

 protected:
  ~IClientKernelSink() = default;
};

class CClientKernel final : public IClientKernel, public IProcessMessageSink, public IGameUserManagerSink {
 public:
  CClientKernel();
  ~CClientKernel();

  void Release() override { delete this; }
  void* QueryInterface(const GUID& guid, DWORD version) override;

  // Links to the lobby named by "/Transmittal:<handle>"; without that token the
  // kernel runs alone (true, and every send fails). False when the token names
  // no window or the link window cannot be made.
  bool InitClientKernel(const std::u16string& commandLine, IClientKernelSink* sink);
  // Tells the lobby the game closes and drops the link.
  bool CloseLink();
  bool SendClientStart();
  bool SendGameOption();
  HWND GetLobbyWnd() const { return m_hLobbyWnd; }
  // The game's own link window (what the lobby sends to).
  HWND GetLinkWnd() const { return m_LinkWnd.GetLinkWnd(); }

  bool SetGameAttribute(WORD kindID, WORD chairCount, DWORD clientVersion, HICON icon, const WCHAR* title) override;
  WORD GetKindID() override { return m_wKindID; }
  const WCHAR* GetGameTitle() override { return m_Title.c_str(); }
  const tagServerAttribute* GetServerAttribute() override { return &m_ServerAttribute; }
  DWORD GetUserRight() override { return m_ServerAttribute.dwUserRight; }
  bool SendSocketData(WORD mainCmdID, WORD subCmdID, const void* data = nullptr, WORD dataSize = 0) override;
  bool SendUserReady(const void* data = nullptr, WORD dataSize = 0) override;
  bool SendChatMessage(const WCHAR* text) override;
  bool IsLookonMode() override;
  WORD GetMeChairID() override;
  IClientUserItem* GetMeUserItem() override { return m_pMeUserItem; }
  IClientUserItem* GetTableUserItem(WORD chairID) override;
  BYTE GetGameStatus() override { return m_cbGameStatus; }
  void SetGameStatus(BYTE status) override { m_cbGameStatus = status; }
  bool IsStandalone() override { return m_hLobbyWnd == nullptr; }
  bool IsAllowLookon() const { return m_bAllowLookon; }
  bool IsConfigComplete() const { return m_bConfigComplete; }

  bool OnProcessMessage(WORD mainCmdID, WORD subCmdID, VOID* data, WORD dataSize, HWND sender) override;

 private:
  class UserItem;
  void OnUserItemEnter(IGameUserItem* item) override;
  void OnUserItemLeave(IGameUserItem* item) override;
  void OnUserItemStatus(IGameUserItem* item, const tagUserStatusBlock& previous) override;
  void OnUserItemScore(IGameUserItem* item, const tagUserScoreBlock& previous) override;

  bool OnSocket(WORD subCmdID, const BYTE* data, WORD dataSize);
  bool OnFrameMessage(WORD subCmdID, const BYTE* data, WORD dataSize);
  bool OnConfig(WORD subCmdID, const BYTE* data, WORD dataSize);
  bool OnUser(WORD subCmdID, const BYTE* data, WORD dataSize);
  IClientUserItem* Wrap(IGameUserItem* item);
  static bool IsLookon(IGameUserItem* item) { return item->GetUserStatus() == US_LOOKON; }

  ProcMsgWnd m_LinkWnd;
  GameUserManager m_Users;
  std::map<IGameUserItem*, std::unique_ptr<UserItem>> m_Wrappers;
  IClientKernelSink* m_pSink = nullptr;
  HWND m_hLobbyWnd = nullptr;
  tagServerAttribute m_ServerAttribute{};
  IClientUserItem* m_pMeUserItem = nullptr;
  WORD m_wKindID = 0;
  WORD m_wChairCount = 0;
  DWORD m_dwClientVersion = 0;
  std::u16string m_Title;
  BYTE m_cbGameStatus = 0;
  bool m_bAllowLookon = false;
  bool m_bConfigComplete = false;
};
