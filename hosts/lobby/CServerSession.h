// The lobby's connection to one gameserver room: connects, logs on with the user id and
// the password digest, sits and stands, and turns the room's packets into the lobby's
// records. The table's own packets (frame, game, system texts) pass through as they are.
// The lobby's thread only (the socket's window lives there).
#pragma once

#include <string>

#include "ITCPSocket.h"
#include "LobbyRecords.h"

class IServerSessionSink {
 public:
  virtual void OnSessionLink(INT errorCode) = 0;
  virtual void OnSessionShut(BYTE reason) = 0;
  virtual void OnLogonSuccess(const LogonInfo& logon) = 0;
  virtual void OnLogonFailure(LONG code, const std::string& text) = 0;
  virtual void OnLogonFinish() = 0;
  virtual void OnRoomInfo(const RoomInfo& room) = 0;
  virtual void OnUserEnter(const RoomUser& user) = 0;
  virtual void OnUserStatus(DWORD userID, WORD tableID, WORD chairID, BYTE status) = 0;
  virtual void OnUserScore(DWORD userID, SCORE score, SCORE grade, SCORE insure, const DWORD counters[4]) = 0;
  virtual void OnRequestFailure(LONG code) = 0;
  // Frame (100) and game (200) packets; system texts as the frame's 100/200.
  virtual void OnTablePacket(WORD mainCmdID, WORD subCmdID, const BYTE* data, WORD dataSize) = 0;

 protected:
  ~IServerSessionSink() = default;
};

class CServerSession final : public ITCPSocketSink {
 public:
  explicit CServerSession(IServerSessionSink& sink);
  ~CServerSession();
  CServerSession(const CServerSession&) = delete;
  CServerSession& operator=(const CServerSession&) = delete;

  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  // False when the socket cannot be made or the connect is refused at once.
  bool Connect(DWORD address, WORD port);
  // The digest is the 32 hexadecimal digits the data layer keeps; never the password.
  bool SendLogon(DWORD userID, const WCHAR* passwordDigest);
  bool SendSitDown(WORD tableID, WORD chairID);
  bool SendStandUp(WORD tableID, WORD chairID);
  // The game client's packets: frame and game messages only.
  bool SendTablePacket(WORD mainCmdID, WORD subCmdID, const void* data, WORD dataSize);
  void Close();

  bool OnEventTCPSocketLink(WORD wSocketID, INT nErrorCode) override;
  bool OnEventTCPSocketShut(WORD wSocketID, BYTE cbShutReason) override;
  bool OnEventTCPSocketRead(WORD wSocketID, DWORD dwCommand, VOID* pData, WORD wDataSize) override;

 private:
  bool Send(WORD mainCmdID, WORD subCmdID, const void* data, WORD dataSize);
  void OnUserPacket(WORD subCmdID, const BYTE* data, WORD dataSize);

  IServerSessionSink& sink_;
  ITCPSocket* socket_ = nullptr;  // owned
};
