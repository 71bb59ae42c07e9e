// A room around the robot manager for tests: the user table, a network entry that answers
// like a game server host (logon, status, ready, shut), a timer engine that only records,
// a module that gives scriptable robot sinks, and a manual clock.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "CAndroidUserManager.h"
#include "CServerUserManager.h"
#include "IAttemperEngine.h"
#include "ITimerEngine.h"
#include "RecordingUserItemSink.h"
#include "RoomProtocol.h"
#include "clock.h"
#include "text.h"

// Fires nothing itself. It keeps the last elapse and repeat set for an id, and a test calls the
// pulse handler directly.
class RecordingTimerEngine : public ITimerEngine {
 public:
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITimerEngine, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITimerEngine, guid, ver);
    return nullptr;
  }
  bool StartService() override { return true; }
  bool ConcludeService() override { return true; }
  bool SetTimerEngineEvent(IUnknownEx*) override { return true; }
  bool SetTimer(DWORD id, DWORD elapse, DWORD repeat, WPARAM) override {
    timers[id] = {elapse, repeat};
    return true;
  }
  // True only if the timer was set, as erase returns how many entries it removed.
  bool KillTimer(DWORD id) override { return timers.erase(id) != 0; }
  bool KillAllTimer() override {
    timers.clear();
    return true;
  }
  std::map<DWORD, std::pair<DWORD, DWORD>> timers;
};

// A robot's game logic whose answers and record tests set.
class ScriptedAndroidSink final : public IAndroidGameSink {
 public:
  // Sinks are created with new and end themselves here, so a pointer kept in ScriptedModule::sinks
  // dangles once its robot has released it.
  void Release() override { delete this; }
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IAndroidGameSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IAndroidGameSink, guid, ver);
    return nullptr;
  }
  bool ResetAndroidSink() override {
    ++resets;
    return true;
  }
  bool InitializeAndroidSink(IUnknownEx* robot) override {
    // The parameter hides the member of the same name, hence this->. The result below tests the
    // parameter, not the interface that was found.
    this->robot = QueryInterfaceOf<IAndroidUserItem>(robot);
    return robot != nullptr;
  }
  bool OnEventTimer(UINT id) override {
    fired.push_back(id);
    if (onTimer) onTimer(id);
    return true;
  }
  bool OnEventGameMessage(WORD sub, VOID*, WORD) override {
    games.push_back(sub);
    // False makes the robot treat the game message as refused.
    return gameAnswer;
  }
  bool OnEventFrameMessage(WORD, VOID*, WORD) override { return true; }
  bool OnEventSceneMessage(BYTE, bool lookon, VOID*, WORD) override {
    ++scenes;
    return true;
  }
  IAndroidUserItem* robot = nullptr;
  std::vector<UINT> fired;
  std::vector<WORD> games;
  std::function<void(UINT)> onTimer;
  bool gameAnswer = true;
  int resets = 0, scenes = 0;
};

class ScriptedModule : public IOstrelManager {
 public:
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IOstrelManager, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IOstrelManager, guid, ver);
    return nullptr;
  }
  void* CreateAndroidUserSink(const GUID& guid, DWORD ver) override {
    auto* sink = new ScriptedAndroidSink;
    // Recorded in creation order, so back() is the sink of the robot loaded last.
    sinks.push_back(sink);
    return sink->QueryInterface(guid, ver);
  }
  bool GetOstrelAttrib(tagOstrelAttrib&) override { return true; }
  bool RectifyServiceOption(tagOstrelOption&) override { return true; }
  void* CreateTableFrameSink(const GUID&, DWORD) override { return nullptr; }
  std::vector<ScriptedAndroidSink*> sinks;  // owned by their robots
};

// Plays the host for the manager. Requests arrive through the network events, change the user
// table and may be answered at once through SendDataToClient, so calls can nest.
class ScriptedRoom : public ITCPNetworkEngineEvent {
 public:
  ScriptedRoom() {
    // Replaces the clock for the whole process, so the old source is kept and the destructor puts
    // it back. Two rooms alive together must end in reverse order.
    previous_ = win32::SetClockSource(&clock);
    clock.SetUnixSeconds(1'000'000);
    SetHour(10);
    // A writable array, because mkdtemp replaces the X characters in place with the name of the
    // folder it creates.
    char pattern[] = "/tmp/halvik-robots-XXXXXX";
    logFolder = ::mkdtemp(pattern);
    robots.SetLogFolder(logFolder);
    users.SetServerUserItemSink(&userSink);
    std::memset(&option, 0, sizeof option);
    option.wKindID = 0x1234;
    option.wServerID = 9;
    option.dwServerRule = SR_ALLOW_ANDROID_ATTEND;
    option.wServerType = GAME_GENRE_GOLD;
    std::memset(attrib, 0, sizeof attrib);
    attrib[4] = 0x78;
    // Hands over pointers to the room's own members, so a test can still change option or the
    // switches afterwards and the manager sees it.
    tagAndroidUserParameter p{attrib, nullptr, &option, &timer, &users, &module, this};
    robots.InitAndroidUser(p);
  }
  ~ScriptedRoom() {
    // Ends the service while the room is whole. The lists declared after robots are destroyed
    // before it, so a shut event arriving later would write into dead members.
    robots.ConcludeService();
    win32::SetClockSource(previous_);
    std::filesystem::remove_all(logFolder);
  }

  void SetHour(WORD hour) {
    // Minute 30 and second 5 are fixed, which makes the time in the log predictable.
    SYSTEMTIME t{2026, 12, 6, 19, hour, 30, 5, 0};
    clock.SetLocalTime(t);
  }
  // Round bounds stay zero, and the equal default stay bounds make the drawn stay exactly 600.
  static tagAndroidParameter Entry(DWORD userId, DWORD hourMask = 0xFFFFFF, DWORD mode = 1, DWORD minStay = 600,
                                   DWORD maxStay = 600) {
    tagAndroidParameter e{};
    e.dwUserID = userId;
    e.dwHourMask = hourMask;
    e.dwServiceMode = mode;
    e.dwMinReposeTime = minStay;
    e.dwMaxReposeTime = maxStay;
    return e;
  }
  void Stock(std::vector<tagAndroidParameter> entries) {
    robots.SetAndroidStock(entries.data(), static_cast<WORD>(entries.size()));
  }
  void Pulse5() { robots.OnEventTimerPulse(IDI_ANDROID_INOUT, 0); }
  void Pulse1() { robots.OnEventTimerPulse(IDI_ANDROID_PULSE, 0); }
  std::string Log() const {
    std::string all;
    // The order of files in a folder is not specified; the text is only predictable in order while
    // there is one log file.
    for (const auto& e : std::filesystem::directory_iterator(logFolder)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      all += s.str();
    }
    return all;
  }
  // The log as text (each line's mark dropped).
  std::u16string LogText() const {
    std::string bytes = Log();
    std::u16string text;
    // Joins two bytes, low byte first: FF FE becomes 0xFEFF and is dropped. A single byte at the
    // end is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      char16_t c = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
      if (c != 0xFEFF) text += c;
    }
    return text;
  }
  IServerUserItem* UserOf(DWORD userId) { return users.SearchUserItem(userId); }
  CAndroidUserItem* RobotOf(DWORD userId) {
    // Goes through the created objects and not just the active ones, with indexes starting at
    // INDEX_ANDROID.
    for (WORD i = 0; i < robots.GetCreatedCount(); ++i) {
      CAndroidUserItem* r = robots.GetAndroidUserItem(static_cast<WORD>(INDEX_ANDROID + i));
      if (r && r->GetUserID() == userId) return r;
    }
    return nullptr;
  }

  // The host's side.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITCPNetworkEngineEvent, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITCPNetworkEngineEvent, guid, ver);
    return nullptr;
  }
  bool OnEventTCPNetworkBind(DWORD socketId, DWORD) override { return !failBind; }
  // Sets the user to US_NULL before deleting the record, so the status change is reported while
  // the user still exists. An unknown socket is recorded but changes nothing else.
  bool OnEventTCPNetworkShut(DWORD socketId, DWORD, DWORD) override {
    shuts.push_back(socketId);
    auto it = socketUser.find(socketId);
    if (it != socketUser.end()) {
      if (IServerUserItem* user = users.SearchUserItem(it->second)) {
        user->SetUserStatus(US_NULL, INVALID_TABLE, INVALID_CHAIR);
        users.DeleteUserItem(user);
      }
      socketUser.erase(it);
    }
    return true;
  }
  bool OnEventTCPNetworkRead(DWORD socketId, DWORD command, VOID* data, WORD size) override {
    // The main command is in the low word, the sub command in the high word.
    WORD main = command & 0xFFFF, sub = command >> 16;
    reads.emplace_back(socketId, main, sub, size);
    if (main == MDM_GR_LOGON && sub == SUB_GR_LOGON_USERID) {
      // Returning false is how the host refuses a logon; the request is already in reads, but no
      // user is made.
      if (failLogon || size != sizeof(CMD_GR_LogonUserID)) return false;
      std::memcpy(&lastLogon, data, sizeof lastLogon);
      DWORD loggedOn = lastLogon.dwUserID;  // a packed field: copied, never bound
      logons.push_back(loggedOn);
      tagUserInfo info = MakeUserInfo(lastLogon.dwUserID, u"robot", robotScore);
      tagUserInfoPlus plus = MakeUserInfoPlus(0, true);
      // The stay of a robot is measured from here, so it has to come from the same manual clock.
      plus.dwLogonTime = static_cast<DWORD>(clock.UnixSeconds());
      IServerUserItem* user = nullptr;
      users.InsertUserItem(&user, info, plus);
      user->SetUserStatus(US_FREE, INVALID_TABLE, INVALID_CHAIR);
      // Must be stored before the finish message goes out, because the robot answers it and the
      // room may then need the user behind this socket.
      socketUser[socketId] = lastLogon.dwUserID;
      robots.SendDataToClient(socketId, MDM_GR_LOGON, SUB_GR_LOGON_FINISH, nullptr, 0);
      return true;
    }
    if (main == MDM_GF_FRAME && sub == SUB_GF_USER_READY) {
      IServerUserItem* user = users.SearchUserItem(socketUser[socketId]);
      if (user) user->SetUserStatus(US_READY, user->GetTableID(), user->GetChairID());
    }
    return true;
  }
  // Seats a robot as the host would and tells it.
  void Seat(DWORD userId, WORD table, WORD chair, BYTE status = US_SIT) {
    IServerUserItem* user = users.SearchUserItem(userId);
    // The user record changes before the message is sent, so the robot finds the new table and
    // chair when it reacts. The robot has to be loaded already, as neither lookup is checked.
    user->SetUserStatus(status, table, chair);
    CMD_GR_UserStatus s{userId, table, chair, status};
    robots.SendDataToClient(RobotOf(userId)->GetSocketID(), MDM_GR_USER, SUB_GR_USER_STATUS, &s, sizeof s);
  }

  win32::ManualClock clock;
  RecordingUserItemSink userSink;
  CServerUserManager users;
  RecordingTimerEngine timer;
  ScriptedModule module;
  tagOstrelOption option;
  BYTE attrib[16];
  CAndroidUserManager robots;
  std::string logFolder;
  bool failBind = false, failLogon = false;
  SCORE robotScore = 1000;
  CMD_GR_LogonUserID lastLogon{};
  std::vector<DWORD> logons;  // user ids in the order they logged on
  // Socket id, main command, sub command and size, in order of arrival.
  std::vector<std::tuple<DWORD, WORD, WORD, WORD>> reads;
  std::vector<DWORD> shuts;
  std::map<DWORD, DWORD> socketUser;

 private:
  win32::ClockSource* previous_ = nullptr;
};
