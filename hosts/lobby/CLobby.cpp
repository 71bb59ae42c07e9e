/*
 * Drives one room session from logon to the end of the game client by reacting to callbacks from
 * session_ and link_. LogOn opens the connection, the link callback sends the logon, the server's
 * records fill model_, and the own user's first seat starts the client. Once that client links, it
 * gets the table's state and packets, and its own packets go back to the server. connected_,
 * myTable_ and status_ decide which callbacks still count. stayOpen decides whether a failure or
 * the client's end runs Finish, which ends Run, or leaves the lobby ready for another try.
 */
#include "CLobby.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "CGlobalServer.h"
#include "CVoskEncrypt.h"
#include "link.h"
#include "module.h"
#include "text.h"

namespace {

inline constexpr UINT kQuitMessage = WM_USER + 1;
inline constexpr UINT_PTR kReapTimer = 1;
inline constexpr UINT kReapInterval = 200;
inline constexpr const char* kPasswordVariable = "HALVIK_GUEST_PASSWORD";

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::fputs("lobby: ", stdout);
  std::vfprintf(stdout, format, arguments);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  va_end(arguments);
}

// Stops at the first zero or after `room` units, so a fixed array filled to its end without a
// terminator is not read past it.
std::string Narrow(const WCHAR* text, std::size_t room) {
  std::u16string wide;
  for (std::size_t i = 0; i < room && text[i] != 0; ++i) wide += text[i];
  return win32::Utf16ToUtf8(wide);
}

}  // namespace

CLobby::CLobby(LobbyOptions options) : options_(std::move(options)), session_(*this), link_(*this) {}

CLobby::~CLobby() { game_.Stop(); }

bool CLobby::Prepare() {
  // An existing window means the set-up was done before, so Start can follow an earlier Prepare
  // without a second window or timer.
  if (GetSafeHwnd() != nullptr) return true;
  if (!CreateMessageWindow(GetDesktopWindow(), 1)) {
    std::fprintf(stderr, "lobby: no window\n");
    return false;
  }
  if (!link_.Initialize()) {
    std::fprintf(stderr, "lobby: the process link did not start\n");
    return false;
  }
  SetTimer(kReapTimer, kReapInterval);
  return true;
}

bool CLobby::Start() {
  if (!Prepare()) return false;
  const char* clear = std::getenv(kPasswordVariable);
  if (clear == nullptr || clear[0] == 0) {
    std::fprintf(stderr, "lobby: the guests' password is not set (%s)\n", kPasswordVariable);
    return false;
  }
  std::u16string password = win32::Utf8ToUtf16(clear);
  return LogOn(options_.serverName, options_.firstUserID, password);
}

bool CLobby::LogOn(const std::string& serverName, DWORD userID, std::u16string& password) {
  // The password becomes the digest the data layer keeps; the clear text goes no further.
  CVoskEncrypt::MD5Encrypt(password.c_str(), userInfo_.GetGlobalUserData()->szPassword);
  // Wiped ahead of the first return, so the caller's string is cleared on the refusals below too.
  std::fill(password.begin(), password.end(), u'\0');
  if (connected_) {
    Tell("already connected");
    return false;
  }
  std::u16string folder = win32::Utf8ToUtf16(options_.dataFolder);
  CGlobalServer servers = options_.dataFolder.empty() ? CGlobalServer() : CGlobalServer(folder.c_str());
  tagServerItem item;
  std::u16string name = win32::Utf8ToUtf16(serverName);
  if (!servers.GetServerItemInfo(name.c_str(), item) || item.dwServerAddr == kNoServerAddr) {
    std::fprintf(stderr, "lobby: the server list has no address for \"%s\"\n", serverName.c_str());
    Tell("the server list has no address for \"" + serverName + "\"");
    return false;
  }
  servers.SetLastServerName(name.c_str());
  // Must be set before Connect: SendLogon reads it when the link callback comes.
  tryUserID_ = userID;
  DWORD address = item.dwServerAddr;
  // The first octet sits in the lowest byte, so 0x0100007F prints as 127.0.0.1.
  Say("connecting to %u.%u.%u.%u:%u", address & 0xFF, (address >> 8) & 0xFF, (address >> 16) & 0xFF, address >> 24,
      unsigned(item.wServerPort));
  Tell("connecting to " + serverName);
  if (!session_.Connect(address, item.wServerPort)) {
    std::fprintf(stderr, "lobby: cannot connect\n");
    Tell("cannot connect");
    return false;
  }
  // True from the moment the connect is under way, not from the logon. It turns away a second
  // LogOn and lets OnSessionShut treat a closed connection as a failure.
  connected_ = true;
  return true;
}

bool CLobby::SitAt(WORD tableID, WORD chairID) {
  std::optional<SeatRequest> request = model_.ClickChair(tableID, chairID);
  // An empty request means the model found nothing to ask for with this click. A client still
  // running also blocks a new seat, because game_ holds one process at a time.
  if (!request || game_.IsRunning()) return false;
  // Table and chair count from 0 in the records and from 1 for the user: table 0, chair 2 is told
  // as table 1, chair 3.
  Tell("sitting at table " + std::to_string(request->wTableID + 1) + ", chair " + std::to_string(request->wChairID + 1));
  return session_.SendSitDown(request->wTableID, request->wChairID);
}

void CLobby::Tell(const std::string& text) {
  if (view_ != nullptr) view_->OnLobbyStatus(text);
}

void CLobby::Changed() {
  if (view_ != nullptr) view_->OnRoomChanged();
}

void CLobby::Fail(const std::string& text) {
  std::fprintf(stderr, "lobby: %s\n", text.c_str());
  if (!options_.stayOpen) {
    Finish(1);
    return;
  }
  Tell(text);
  LeaveTable();
  // Cleared before Close, so that a shut reported by the closing socket returns early in
  // OnSessionShut and does not come back into Fail.
  connected_ = false;
  session_.Close();
  model_.Clear();
  logon_ = LogonInfo{};
  Changed();
}

void CLobby::LeaveTable() {
  // Either can hold alone: a client just started has not linked yet, and one already reaped may
  // still count as linked. The closing record goes out before Stop, while the client can still
  // read it.
  if (game_.IsRunning() || link_.IsLinked()) {
    link_.SendLobbyClosed();
    game_.Stop();
  }
  link_.SetRunning(false);
  myTable_ = kNoTable;
  myChair_ = kNoChair;
  // Emptied so that the next game's messages are logged again on their first appearance.
  toGame_.clear();
  fromGame_.clear();
}

int CLobby::Run() {
  MSG msg;
  // Two ways out: Finish sets status_ while a message is dispatched, or GetMessageW returns 0 for
  // WM_QUIT.
  while (status_ < 0 && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return status_ < 0 ? 0 : status_;
}

// Only posts; the stopping itself is done by Finish(0) on the lobby's thread when WindowProc gets
// the message.
void CLobby::Quit() { PostMessage(kQuitMessage); }

LRESULT CLobby::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kQuitMessage) {
    Finish(0);
    return 0;
  }
  if (message == WM_TIMER && wParam == kReapTimer) {
    int status = 0;
    // True once per client, since HasEnded reaps it and forgets its pid, so the next timer ticks
    // do not report the same end again.
    if (game_.HasEnded(status)) {
      link_.SetRunning(false);
      Say("the game client ended (%d)", status);
      if (!options_.stayOpen) {
        Finish(status == 0 ? 0 : 1);
      } else {
        Tell("the game client ended");
        // The seat is kept until the server confirms: OnUserStatus sees the own user with kNoTable
        // and calls LeaveTable then.
        if (myTable_ != kNoTable) session_.SendStandUp(myTable_, myChair_);
      }
    }
    return 0;
  }
  return MessageWindow::WindowProc(message, wParam, lParam);
}

void CLobby::Finish(int status) {
  // The first status wins. After Finish(1), a later Finish(0) changes nothing and Run returns 1.
  if (status_ >= 0) return;
  status_ = status;  // first: the close below calls back
  link_.SendLobbyClosed();
  game_.Stop();
  link_.SetRunning(false);
  session_.Close();
  if (options_.stayOpen) PostQuitMessage(status);  // the window's loop
}

// The server.

void CLobby::OnSessionLink(INT errorCode) {
  if (errorCode != 0) {
    Fail("the connect failed (" + std::to_string(errorCode) + ")");
    return;
  }
  SendLogon();
}

void CLobby::SendLogon() {
  Say("logging on as user %u", unsigned(tryUserID_));
  session_.SendLogon(tryUserID_, userInfo_.GetGlobalUserData()->szPassword);
}

void CLobby::OnSessionShut(BYTE reason) {
  // A close that the lobby caused itself, through Finish or Fail, is no failure.
  if (status_ >= 0 || !connected_) return;
  Fail("the server closed the connection (" + std::to_string(reason) + ")");
}

void CLobby::OnLogonSuccess(const LogonInfo& logon) {
  logon_ = logon;
  userInfo_.GetGlobalUserData()->dwUserID = logon.dwUserID;
  model_.SetOwnUser(logon.dwUserID);
  Say("logged on as user %u", unsigned(logon.dwUserID));
  Tell("logged on as user " + std::to_string(logon.dwUserID));
}

void CLobby::OnLogonFailure(LONG code, const std::string& text) {
  // A guest already in the room: the next one.
  if (!options_.stayOpen && code == 4 && tryUserID_ + 1 < options_.firstUserID + options_.userCount) {
    ++tryUserID_;
    SendLogon();
    return;
  }
  Fail("logon refused (" + std::to_string(code) + ") " + text);
}

void CLobby::OnLogonFinish() {
  Say("room \"%s\": %u users", Narrow(room_.szServerName, 32).c_str(), unsigned(model_.Users().size()));
  Changed();
  // Names no particular seat. Where the user ends up is learned from OnUserStatus, which then
  // starts the game.
  if (!options_.stayOpen) session_.SendSitDown(kNoTable, kNoChair);
}

void CLobby::OnRoomInfo(const RoomInfo& room) {
  room_ = room;
  model_.SetRoom(room.wTableCount, room.wChairCount);
  Changed();
}

void CLobby::OnRequestFailure(LONG code) {
  // Once seated, a refusal changes nothing; without this check it would end a windowless lobby in
  // the middle of a game.
  if (myTable_ != kNoTable) return;
  if (options_.stayOpen) {
    Tell("no chair (" + std::to_string(code) + ")");
    return;
  }
  std::fprintf(stderr, "lobby: no chair (%ld)\n", long(code));
  Finish(1);
}

void CLobby::OnUserEnter(const RoomUser& user) {
  model_.UserEnter(user);
  // Users who enter before the client links are not lost to it: OnGameLinked sends those at the
  // table from the model.
  if (link_.IsLinked() && AtMyTable(user.wTableID)) link_.SendUserCome(user);
  Changed();
}

void CLobby::OnUserStatus(DWORD userID, WORD tableID, WORD chairID, BYTE status) {
  RoomUser* known = model_.FindUser(userID);
  if (known == nullptr) return;
  // Taken before model_.UserStatus below overwrites the old table. The copy carries the new values
  // for the client, whatever the model or a failing StartGame does to the entry meanwhile.
  const bool wasHere = AtMyTable(known->wTableID);
  RoomUser user = *known;
  user.wTableID = tableID;
  user.wChairID = chairID;
  user.cbUserStatus = status;
  model_.UserStatus(userID, tableID, chairID, status);
  // Only the own user's first seat starts a client. While myTable_ is set, further status changes
  // such as getting ready do not start another.
  if (userID == logon_.dwUserID && status >= kStatusSeated && tableID != kNoTable && myTable_ == kNoTable) {
    myTable_ = tableID;
    myChair_ = chairID;
    Say("seated at table %u chair %u", unsigned(myTable_), unsigned(myChair_));
    StartGame();
  }
  // With the own table 3: a user going from 5 to 3 is sent as come, one staying at 3 as a status,
  // one leaving 3 as kStatusFree, and one going from 5 to 6 not at all.
  const bool isHere = AtMyTable(tableID);
  if (link_.IsLinked()) {
    if (isHere && !wasHere)
      link_.SendUserCome(user);
    else if (wasHere)  // gone from the table, as the game sees it, when not here any more
      link_.SendUserStatus(userID, tableID, chairID, isHere ? status : kStatusFree);
  }
  // With a window, standing up ends the game and frees the lobby for another chair.
  if (options_.stayOpen && userID == logon_.dwUserID && tableID == kNoTable && myTable_ != kNoTable) {
    Say("stood up");
    Tell("stood up");
    LeaveTable();
  }
  Changed();
}

void CLobby::OnUserScore(DWORD userID, SCORE score, SCORE grade, SCORE insure, const DWORD counters[4]) {
  RoomUser* found = model_.FindUser(userID);
  if (found == nullptr) return;
  RoomUser& user = *found;
  user.lScore = score;
  user.lGrade = grade;
  user.lInsure = insure;
  std::memcpy(user.dwCounters, counters, sizeof user.dwCounters);
  if (userID == logon_.dwUserID) Say("score %lld", static_cast<long long>(score));
  if (link_.IsLinked() && AtMyTable(user.wTableID)) link_.SendUserScore(user);
  Changed();
}

void CLobby::OnTablePacket(WORD mainCmdID, WORD subCmdID, const BYTE* data, WORD dataSize) {
  // Frame messages each time, game messages the first time of each kind.
  if (mainCmdID == 100 || toGame_.insert(subCmdID).second)
    Say("to the game %u/%u (%u bytes)", mainCmdID, subCmdID, unsigned(dataSize));
  // Passed on whether logged or not; the link drops it while no client is linked.
  link_.SendTablePacket(mainCmdID, subCmdID, data, dataSize);
}

// The game client.

void CLobby::StartGame() {
  // A game named in the options goes before the one that fits the room's kind.
  const GameEntry* game = options_.game.empty() ? FindGameByKind(room_.wKindID) : FindGameByName(options_.game);
  if (game == nullptr) {
    Fail("no game client for kind " + std::to_string(room_.wKindID));
    return;
  }
  std::string program = win32::ProgramFolder() + "/" + game->program;
  // The link takes a client's start record only with a game expected and running set, so both
  // belong to a successful start. Running is set only after Start, so a failed one leaves the link
  // closed to clients.
  link_.Expect(game);
  if (!game_.Start(program, win32::HandleToDecimal(link_.GetLinkWnd()))) {
    Fail("cannot start " + program);
    return;
  }
  link_.SetRunning(true);
  Say("started %s", game->program);
  Tell(std::string("started ") + game->program);
}

void CLobby::OnGameLinked() {
  Say("the game client is linked");
  // Table and chair are known here, because OnUserStatus stores them before it starts the client.
  link_.SendServerAttribute(logon_, room_, myTable_, myChair_);
  // The own user first, then the others at the table.
  if (const RoomUser* me = model_.FindUser(logon_.dwUserID)) link_.SendUserCome(*me);
  for (const auto& [id, user] : model_.Users())
    if (id != logon_.dwUserID && AtMyTable(user.wTableID)) link_.SendUserCome(user);
  link_.SendConfigFinish();
}

void CLobby::OnGamePacket(WORD mainCmdID, WORD subCmdID, const BYTE* data, WORD dataSize) {
  if (mainCmdID == 100 || fromGame_.insert(subCmdID).second)
    Say("from the game %u/%u (%u bytes)", mainCmdID, subCmdID, unsigned(dataSize));
  session_.SendTablePacket(mainCmdID, subCmdID, data, dataSize);
}

void CLobby::OnGameClosed() {
  Say("the game client closed");
  // The closing client and its ended process can each ask to stand up. Once the server's answer
  // has cleared myTable_, the later one sends nothing.
  if (myTable_ != kNoTable) session_.SendStandUp(myTable_, myChair_);
}
