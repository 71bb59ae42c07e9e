// The slot game's end of the process link: reads the lobby's window from the
// command line, keeps the table's users and the own user, dispatches the
// lobby's records by main command and hands game traffic, the scene, user
// events and system messages to its sink. Threads: the main thread, which owns
// the link window and receives every record.
#pragma once

#include <memory>
#include <string>

#include "GameUserManager.h"
#include "ProcMsgWnd.h"

namespace slot {

class IClientKernelSink {
 public:
  virtual ~IClientKernelSink() = default;
  virtual void ReservedOperation() = 0;  // the own user left the table
  virtual void CloseGameWindow() = 0;
  virtual bool OnEventGameMessage(WORD main, WORD sub, const void* data, WORD size) = 0;
  virtual bool OnEventSceneMessage(BYTE gameStatus, bool lookon, const void* data, WORD size) = 0;
  virtual void OnEventUserEnter(IGameUserItem* item, bool lookon) = 0;
  virtual void OnEventUserLeave(IGameUserItem* item, bool lookon) = 0;
  virtual void OnEventUserScore(IGameUserItem* item, bool lookon) = 0;
  virtual void OnEventUserStatus(IGameUserItem* item, bool lookon) = 0;
  virtual void OnSystemMessage(const WCHAR* text, WORD length, WORD type) = 0;
};

class ClientKernel final : public IProcessMessageSink, public IGameUserManagerSink {
 public:
  explicit ClientKernel(IClientKernelSink* sink);
  ~ClientKernel();
  ClientKernel(const ClientKernel&) = delete;
  ClientKernel& operator=(const ClientKernel&) = delete;

  // False without a command line, or when the link window cannot be made. A
  // "/Transmittal:" that names no window is logged and the game runs alone.
  bool InitClientKernel(const WCHAR* commandLine);
  static bool SearchCommandLine(const WCHAR* commandLine, const WCHAR* key, WCHAR* value, std::size_t capacity);

  bool OnProcessMessage(WORD main, WORD sub, VOID* data, WORD size, HWND sender) override;

  IGameUserItem* GetMeUserItem() const { return m_pMeUserItem; }
  bool IsLookonMode() const;
  bool IsStandalone() const { return m_hLobbyWnd == nullptr; }
  BYTE GetGameStatus() const { return m_cbGameStatus; }
  bool IsAllowLookon() const { return m_bAllowLookon; }
  bool IsConfigured() const { return m_cbState != 0; }
  DWORD GetMeUserID() const { return m_dwMeUserID; }
  HWND GetLinkWnd() const { return m_LinkWnd.GetLinkWnd(); }
  GameUserManager& Users() { return m_Users; }

  bool SendClientStart();
  bool CloseLink();
  bool SendGameOption();
  bool SendSocketData(WORD main, WORD sub);
  bool SendSocketData(WORD main, WORD sub, const void* data, WORD size);
  bool SetGameAttribute(WORD kind, WORD chairs, DWORD clientVersion, const WCHAR* name);
  void SetClientKernelSink(IClientKernelSink* sink) { m_pSink = sink; }

 private:
  bool OnIPCSocket(WORD sub, const BYTE* data, WORD size);
  bool OnIPCControl(WORD sub);
  bool OnIPCConfig(WORD sub, const BYTE* data, WORD size);
  bool OnIPCUser(WORD sub, const BYTE* data, WORD size);
  void ForgetOwnUser();

  void OnUserItemEnter(IGameUserItem* item) override;
  void OnUserItemLeave(IGameUserItem* item) override;
  void OnUserItemStatus(IGameUserItem* item, const tagUserStatusBlock& previous) override;
  void OnUserItemScore(IGameUserItem* item, const tagUserScoreBlock& previous) override;

  BYTE m_cbState = 0;
  bool m_bAllowLookon = false;
  BYTE m_cbGameStatus = 0;
  IGameUserItem* m_pMeUserItem = nullptr;
  GameUserManager m_Users;
  DWORD m_dwMeUserID = 0;
  tagServerAttribute m_ServerAttribute{};
  WORD m_wKindID = 0;
  WORD m_wChairCount = 0;
  DWORD m_dwClientVersion = 0;
  std::u16string m_GameName;
  HWND m_hLobbyWnd = nullptr;
  ProcMsgWnd m_LinkWnd;
  IClientKernelSink* m_pSink;
};

}  // namespace slot
