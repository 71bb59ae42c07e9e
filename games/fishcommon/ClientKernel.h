// The game's end of the process link in the fish games: reads the lobby's window from
// the command line, owns the link window and the table's user list, unwraps the
// server's packets and hands them to one sink, and wraps the game's commands for the
// server. Without a lobby window it runs standalone and every send fails.
// Threads: the game's main thread (the one whose loop serves the link window) only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "FishRecords.h"
#include "GameLinkRecords.h"
#include "GameUserManager.h"
#include "ProcMsgWnd.h"

class IClientKernelSink {
 public:
  virtual void ReservedOperation() = 0;
  virtual void CloseGameWindow() = 0;
  virtual bool OnEventGameMessage(WORD main, WORD sub, void* data, WORD size) = 0;
  virtual bool OnEventSceneMessage(BYTE gameStatus, bool lookon, void* data, WORD size) = 0;
  virtual void OnEventUserEnter(IGameUserItem* item, bool lookon) = 0;
  virtual void OnEventUserLeave(IGameUserItem* item, bool lookon) = 0;
  virtual void OnEventUserScore(IGameUserItem* item, bool lookon) = 0;
  virtual void OnEventUserStatus(IGameUserItem* item, bool lookon) = 0;
  virtual void OnSystemMessage(const WCHAR* text, WORD length, WORD type) = 0;
  virtual ~IClientKernelSink() = default;
};

// What the two fish games set differently.
struct ClientKernelPolicy {
  std::string logFile = "./ferrow.log";
  // The start-up notice about a bad lobby window; null: the log and standard error.
  std::function<void(const std::u16string&)> showMessage = {};
  // Whether the server's packets come under the game-layer cipher or plain
  // ({WORD main, WORD sub, data}).
  bool cipheredPackets = true;
  // A server packet the game refuses closes the game (frame messages aside).
  bool refusalCloses = false;
  // One log line for every server packet.
  bool logEveryPacket = true;
  // Which frame messages besides status, scene and system message the kernel takes;
  // one it does not take closes the game. Null: every one.
  std::function<bool(WORD sub)> takesFrameMessage = {};
  // The fifth counter is the game's own: the lobby's user records leave it alone.
  bool keepFifthCounter = false;
  // After CloseLink the kernel runs standalone.
  bool closeForgetsLobby = false;
};

// The frame messages the lobby passes on besides status, scene and system message (ready,
// chat, the room's and the table's notices): taken and passed over.
inline bool TakesListedFrameMessage(WORD sub) { return sub == 2 || sub == 10 || sub == 11 || sub == 102 || sub == 201; }

#pragma pack(push, 1)
// The server attribute's own part: own user id to further rights.
struct tagOwnAttribute {
  WORD wTableID;
  WORD wChairID;
  DWORD dwUserID;
  DWORD dwUserRight;
  DWORD dwMasterRight;
};
// The room part: server type to server name.
struct tagServerAttributeBlock {
  WORD wServerType;
  WORD wServerWord2;
  WORD wServerWord3;
  DWORD dwServerValue;
  WCHAR szServerName[32];
};
#pragma pack(pop)

inline constexpr WORD kSocketSendLimit = 16376;
inline constexpr WORD kServerTypeMatch = 0x0004;
inline constexpr WORD kSystemMessageClose = 0x0200;

class ClientKernel final : public IProcessMessageSink, public IGameUserManagerSink {
 public:
  explicit ClientKernel(ClientKernelPolicy policy = {});
  ~ClientKernel();
  ClientKernel(const ClientKernel&) = delete;
  ClientKernel& operator=(const ClientKernel&) = delete;

  // False for a null command line or when the link window cannot be opened.
  bool InitClientKernel(const WCHAR* commandLine);
  bool SetClientKernelSink(IClientKernelSink* sink);
  bool SetGameAttribute(WORD kindID, WORD chairCount, DWORD clientVersion, const WCHAR* name);

  bool SendGameOption();
  bool SendClientStart();
  bool CloseLink();
  bool IsStandalone() const { return m_hWndLobby == nullptr; }
  bool IsLookonMode() const;
  bool IsAllowLookon() const { return m_bAllowLookon; }
  bool IsConfigComplete() const { return m_bConfigComplete; }
  BYTE GetGameStatus() const { return m_cbGameStatus; }

  IGameUserItem* GetMeUserItem() const { return m_pMeUserItem; }
  WORD GetMeChairID() const;
  IGameUserItem* GetTableUserItem(WORD chair) { return m_UserManager.GetTableUserItem(chair); }
  const std::vector<GameUserItem*>& GetLookonUserList() const { return m_UserManager.GetLookonUserList(); }
  IGameUserItem* SearchUserByUserID(DWORD id) { return m_UserManager.SearchUserByUserID(id); }
  IGameUserItem* SearchUserByGameID(DWORD id) { return m_UserManager.SearchUserByGameID(id); }
  IGameUserItem* SearchUserByNickName(const WCHAR* name) { return m_UserManager.SearchUserByNickName(name); }
  GameUserManager& Users() { return m_UserManager; }
  const tagOwnAttribute& GetOwnAttribute() const { return m_Own; }
  const tagServerAttributeBlock& GetServerAttribute() const { return m_Server; }
  HWND GetLobbyWindow() const { return m_hWndLobby; }
  HWND GetLinkWindow() const { return m_ProcMsgWnd.GetLinkWnd(); }

  bool SendSocketData(WORD main, WORD sub);
  bool SendSocketData(WORD main, WORD sub, const void* data, WORD size);
  bool SendProcessData(WORD main, WORD sub);
  bool SendProcessData(WORD main, WORD sub, const void* data, WORD size);
  bool SendProcessCommand(WORD main, WORD sub, const void* data, WORD size);
  bool SendFrameMessage2();
  bool SendFrameMessage3(DWORD value, bool flag);
  bool SendChatMessage(DWORD firstValue, const WCHAR* text, DWORD secondValue);

  // IProcessMessageSink
  bool OnProcessMessage(WORD main, WORD sub, VOID* data, WORD size, HWND sender) override;
  // IGameUserManagerSink
  void OnUserItemEnter(IGameUserItem* item) override;
  void OnUserItemLeave(IGameUserItem* item) override;
  void OnUserItemStatus(IGameUserItem* item, const tagUserStatusBlock& previous) override;
  void OnUserItemScore(IGameUserItem* item, const tagUserScoreBlock& previous) override;

 private:
  bool OnIPCSocket(WORD sub, const VOID* data, WORD size);
  bool OnFrameMessage(WORD sub, BYTE* data, WORD size);
  bool OnIPCControl(WORD sub);
  bool OnIPCConfig(WORD sub, const VOID* data, WORD size);
  bool OnIPCUser(WORD sub, const VOID* data, WORD size);
  static bool IsLookon(IGameUserItem* item) { return item->GetUserStatus() == US_LOOKON; }
  void ResetOwnState();

  ClientKernelPolicy m_Policy;
  bool m_bConfigComplete = false;
  bool m_bAllowLookon = false;
  BYTE m_cbGameStatus = 0;
  IGameUserItem* m_pMeUserItem = nullptr;
  GameUserManager m_UserManager;
  tagOwnAttribute m_Own{};
  WORD m_wKindID = 0;
  WORD m_wChairCount = 0;
  DWORD m_dwClientVersion = 0;
  WCHAR m_szGameName[32] = {};
  tagServerAttributeBlock m_Server{};
  HWND m_hWndLobby = nullptr;
  ProcMsgWnd m_ProcMsgWnd;
  IClientKernelSink* m_pSink = nullptr;
};
