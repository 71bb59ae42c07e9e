#pragma once

#include <map>
#include <memory>
#include <string>

#include "CParameterGame.h"
#include "CParameterServer.h"
#include "LocalDataDefine.h"
#include "types.h"

// The user's global options in the registry: "Option\Interface", "Option\Golbal" and
// "Option\ProxyServer" of the program's main key. Keeps one CParameterGame per game kind
// and one CParameterServer per room. The first object made is the registered instance.
// The lobby's user-interface thread only.
class CParameterGlobal {
 public:
  CParameterGlobal();
  virtual ~CParameterGlobal();
  CParameterGlobal(const CParameterGlobal&) = delete;
  CParameterGlobal& operator=(const CParameterGlobal&) = delete;

  static CParameterGlobal* GetInstance();

  void DefaultParameter();
  // Reads each group whose key exists. A proxy password still stored as plain text by an
  // earlier installation is taken, then stored protected in its place.
  void LoadParameter();
  // Writes the three groups and every kept game kind. False when a key could not be made,
  // a value could not be written, or the proxy password could not be protected (it is then
  // not written at all).
  bool SaveParameter();

  // Kept for the kind's identifier; made, named and loaded on first request. Null when it
  // cannot be allocated.
  CParameterGame* GetParameterGame(const tagGameKind* pGameKind);
  CParameterServer* GetParameterServer(const tagGameServer* pGameServer);

  // Why the stored proxy password could not be taken (last load) or protected (last save);
  // empty when it could. It never holds the password.
  const std::string& GetPasswordError() const { return m_strPasswordError; }

  // "Option\Interface"
  bool m_bSalienceTable;
  bool m_bFullScreenBrowse;
  WORD m_wRenderColorH;
  double m_dRenderColorS;
  double m_dRenderColorB;

  // "Option\Golbal"
  bool m_bLogonAuto;
  bool m_bWriteCookie;
  BYTE m_cbInviteMode;          // 0 to 2
  BYTE m_cbMessageMode;         // 0, 1 or 2
  BYTE m_cbActionHitAutoJoin;   // 3 or 4
  BYTE m_cbActionLeftDoubleList;  // 0, 1 or 2
  COLORREF m_crChatTX;
  COLORREF m_crWhisperTX;
  bool m_bLimitDetest;
  bool m_bLimitSameIP;
  bool m_bNotifyUserInOut;
  bool m_bNotifyFriendCome;
  bool m_bAllowSound;
  bool m_bAllowBackMusic;
  bool m_bAutoSitDown;
  bool m_bAutoShowWhisper;
  bool m_bSaveWhisperChat;
  bool m_bSendWhisperByEnter;
  WORD m_wBossHotKey;
  WORD m_wWhisperHotKey;

  // "Option\ProxyServer": kind 0 none, 1 HTTP, 2 SOCKS4, 3 SOCKS5.
  BYTE m_cbProxyType;
  alignas(8) tagProxyServer m_ProxyServer;

 private:
  void LoadProxyPassword(class CVoskRegKey& key);
  bool SaveProxyPassword(class CVoskRegKey& key);

  std::string m_strPasswordError;
  std::map<WORD, std::unique_ptr<CParameterGame>> m_ParameterGameMap;
  std::map<WORD, std::unique_ptr<CParameterServer>> m_ParameterServerMap;

  static CParameterGlobal* m_pParameterGlobal;
};
