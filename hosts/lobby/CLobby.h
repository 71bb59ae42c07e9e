// The lobby: logs on to one gameserver room, keeps the room's users, sits, starts the
// room's game client and carries records between the client (process link) and the
// server (wire format) both ways. Everything runs on the thread that made it (its own
// window, the socket's and the link's); Quit may come from any thread.
#pragma once

#include <set>
#include <string>

#include "CGameLink.h"
#include "CGameProcess.h"
#include "CGlobalUserInfo.h"
#include "CServerSession.h"
#include "ILobbyView.h"
#include "MessageWindow.h"
#include "RoomModel.h"

struct LobbyOptions {
  std::string dataFolder;    // where ServerInfo.INI is; empty: the program's folder
  std::string serverName;    // the entry of the server list
  DWORD firstUserID = 1001;  // the guest accounts, tried in turn
  WORD userCount = 16;
  std::string game;  // a client other than the room's
  // With a window: a failure or the game's end leaves the lobby open for the next try.
  bool stayOpen = false;
};

class CLobby final : public win32::MessageWindow, public IServerSessionSink, public IGameLinkSink {
 public:
  explicit CLobby(LobbyOptions options);
  ~CLobby() override;

  // Finds the server, connects and goes on by itself; false with a reason on stderr.
  bool Start();
  // The lobby's own window and link, for logons made later (LogOn).
  bool Prepare();
  // Connects to the server list's entry and logs on; the password is turned into the
  // digest the data layer keeps and wiped. False with a reason (also told the view).
  bool LogOn(const std::string& serverName, DWORD userID, std::u16string& password);
  // Sits on a free chair (then starts the game client, as --auto does); false when the
  // click asks nothing.
  bool SitAt(WORD tableID, WORD chairID);
  const RoomModel& Room() const { return model_; }
  void SetView(ILobbyView* view) { view_ = view; }
  // Runs the thread's messages until the lobby ends; the exit status.
  int Run();
  // From any thread (a signal): tells the game, stops it and ends Run.
  void Quit();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnSessionLink(INT errorCode) override;
  void OnSessionShut(BYTE reason) override;
  void OnLogonSuccess(const LogonInfo& logon) override;
  void OnLogonFailure(LONG code, const std::string& text) override;
  void OnLogonFinish() override;
  void OnRoomInfo(const RoomInfo& room) override;
  void OnUserEnter(const RoomUser& user) override;
  void OnUserStatus(DWORD userID, WORD tableID, WORD chairID, BYTE status) override;
  void OnUserScore(DWORD userID, SCORE score, SCORE grade, SCORE insure, const DWORD counters[4]) override;
  void OnRequestFailure(LONG code) override;
  void OnTablePacket(WORD mainCmdID, WORD subCmdID, const BYTE* data, WORD dataSize) override;

  void OnGameLinked() override;
  void OnGamePacket(WORD mainCmdID, WORD subCmdID, const BYTE* data, WORD dataSize) override;
  void OnGameClosed() override;

  void SendLogon();
  void StartGame();
  bool AtMyTable(WORD tableID) const { return myTable_ != kNoTable && tableID == myTable_; }
  void Finish(int status);
  // A failure: the end of a lobby without a window, else the view is told and the
  // connection closed.
  void Fail(const std::string& text);
  // The game is over (its client closed or ended) or the own user left the table.
  void LeaveTable();
  void Tell(const std::string& text);
  void Changed();

  LobbyOptions options_;
  CGlobalUserInfo userInfo_;  // the user as the data layer keeps it: id and password digest
  CServerSession session_;
  CGameLink link_;
  CGameProcess game_;

  DWORD tryUserID_ = 0;
  LogonInfo logon_;
  RoomInfo room_;
  RoomModel model_;
  ILobbyView* view_ = nullptr;
  bool connected_ = false;
  WORD myTable_ = kNoTable, myChair_ = kNoChair;
  std::set<WORD> toGame_, fromGame_;  // game messages told once
  int status_ = -1;  // set when the lobby ends
};
