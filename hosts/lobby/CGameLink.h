// The lobby's end of the process link to the game client it started: sends the room's
// records in the link's terms and accepts records only from that client's window.
// The lobby's thread only (the link window lives there).
#pragma once

#include "GameTable.h"
#include "LobbyRecords.h"
#include "IMirreth.h"

class IGameLinkSink {
 public:
  virtual void OnGameLinked() = 0;
  // A frame or game packet for the table.
  virtual void OnGamePacket(WORD mainCmdID, WORD subCmdID, const BYTE* data, WORD dataSize) = 0;
  virtual void OnGameClosed() = 0;

 protected:
  ~IGameLinkSink() = default;
};

class CGameLink final : public IMirrethSink {
 public:
  explicit CGameLink(IGameLinkSink& sink);
  ~CGameLink();
  CGameLink(const CGameLink&) = delete;
  CGameLink& operator=(const CGameLink&) = delete;

  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  bool Initialize();
  // The handle the client is given on its command line.
  HWND GetLinkWnd();
  // From now on the first client to say it started is the one (while `running` says so).
  void Expect(const GameEntry* game) { game_ = game; }
  bool IsLinked() const { return gameWnd_ != nullptr; }
  void SetRunning(bool running) { running_ = running; }

  void SendServerAttribute(const LogonInfo& logon, const RoomInfo& room, WORD tableID, WORD chairID);
  void SendConfigFinish();
  void SendUserCome(const RoomUser& user);
  void SendUserStatus(DWORD userID, WORD tableID, WORD chairID, BYTE status);
  void SendUserScore(const RoomUser& user);
  void SendTablePacket(WORD mainCmdID, WORD subCmdID, const BYTE* data, WORD dataSize);
  // Tells the client the lobby is gone; no record goes to it afterwards.
  void SendLobbyClosed();

  bool OnProcessData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize, HWND hWndSend) override;

 private:
  void Send(WORD mainCmdID, WORD subCmdID, const void* data, WORD dataSize);

  IGameLinkSink& sink_;
  IMirreth* link_ = nullptr;  // owned
  const GameEntry* game_ = nullptr;
  HWND gameWnd_ = nullptr;
  bool running_ = false;
};
