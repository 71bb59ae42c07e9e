// A room around the match service for tests: the host's service frame, database engine,
// timer engine and tables as recorders, users from the game service's user table, a
// manual clock and a pinned time zone.
#pragma once

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CGameTarnelManager.h"
#include "CServerUserManager.h"
#include "RecordingUserItemSink.h"
#include "clock.h"
#include "text.h"

struct SentRecord {
  IServerUserItem* user;  // null: the whole room
  WORD main, sub;
  std::vector<BYTE> data;
  std::u16string Text() const {  // the text of a system message record
    if (data.size() < 4) return u"";
    // The text starts after the first 4 bytes and is UTF-16: a record of 10 bytes gives (10 - 4) /
    // 2 = 3 characters. Trailing zeros are then dropped, so the result compares equal to a plain
    // literal.
    std::u16string text((data.size() - 4) / 2, u'\0');
    std::memcpy(text.data(), data.data() + 4, text.size() * 2);
    while (!text.empty() && text.back() == 0) text.pop_back();
    return text;
  }
  template <typename T>
  T As() const {
    T value{};
    // Copies no more than both sides hold: a record shorter than T leaves the rest of value zero,
    // and a longer one is cut. T must be a plain struct that can be copied byte by byte.
    std::memcpy(&value, data.data(), std::min(sizeof value, data.size()));
    return value;
  }
};

// Keeps what the manager sends, in the order sent within each list. The send calls report success,
// so the manager's paths for a failed send are not exercised.
class RecordingServiceFrame : public IMainServiceFrame {
 public:
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IMainServiceFrame, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IMainServiceFrame, guid, ver);
    return nullptr;
  }
  bool SendSocketMessage(DWORD socketId, LPCWSTR text, WORD type, BOOL) override {
    // The text is copied into a string, so the entry outlives the caller's buffer; the pointer
    // must not be null.
    socketTexts.push_back({socketId, text, type});
    return true;
  }
  bool SendUserMessage(IServerUserItem* user, LPCWSTR text, WORD type) override {
    userTexts.push_back({user, text, type});
    return true;
  }
  bool SendUserData(IServerUserItem* user, WORD main, WORD sub, VOID* data, WORD size) override {
    sent.push_back({user, main, sub, Bytes(data, size)});
    return true;
  }
  bool SendRoomData(DWORD, WORD main, WORD sub, VOID* data, WORD size) override {
    // A send to the whole room is stored with a null user, which is how Records tells it from a
    // send to one user. The room number is not kept.
    sent.push_back({nullptr, main, sub, Bytes(data, size)});
    return true;
  }
  // Takes a copy, because the sender's buffer is often a local record. A null pointer gives an
  // empty vector whatever the size says.
  static std::vector<BYTE> Bytes(const void* data, WORD size) {
    const BYTE* p = static_cast<const BYTE*>(data);
    return p != nullptr ? std::vector<BYTE>(p, p + size) : std::vector<BYTE>();
  }
  // Every text the user got, as room messages (1000/1), game messages (100/200) or user messages.
  std::vector<std::u16string> TextsOf(IServerUserItem* user) const {
    // Records from sent come first and user messages after them, so the order across the two lists
    // is not the order in time. Texts sent to the whole room or to a socket are not included.
    std::vector<std::u16string> texts;
    for (const SentRecord& r : sent)
      if (r.user == user && ((r.main == 1000 && r.sub == 1) || (r.main == 100 && r.sub == 200))) texts.push_back(r.Text());
    for (const auto& t : userTexts)
      if (t.user == user) texts.push_back(t.text);
    return texts;
  }
  // Compares the whole text, not a part of it.
  bool Got(IServerUserItem* user, const std::u16string& text) const {
    for (const std::u16string& t : TextsOf(user))
      if (t == text) return true;
    return false;
  }
  // With the defaults this returns the records sent to the whole room, whose user is null. Give a
  // user to get that user's, or anyUser to ignore the receiver.
  std::vector<SentRecord> Records(WORD main, WORD sub, IServerUserItem* user = nullptr, bool anyUser = false) const {
    std::vector<SentRecord> out;
    for (const SentRecord& r : sent)
      if (r.main == main && r.sub == sub && (anyUser || r.user == user)) out.push_back(r);
    return out;
  }
  struct UserText {
    IServerUserItem* user;
    std::u16string text;
    WORD type;
  };
  struct SocketText {
    DWORD socket;
    std::u16string text;
    WORD type;
  };
  std::vector<SentRecord> sent;
  std::vector<UserText> userTexts;
  std::vector<SocketText> socketTexts;
};

// Stores each request and, when onRequest is set, runs it at once in the caller's stack. A test
// can so answer from real procedures or just look at the list afterwards.
class RecordingDataBaseEngine : public IDataBaseEngine {
 public:
  struct Request {
    WORD id;
    DWORD context;
    std::vector<BYTE> data;
    template <typename T>
    T As() const {
      T value{};
      std::memcpy(&value, data.data(), std::min(sizeof value, data.size()));
      return value;
    }
  };
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IDataBaseEngine, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IDataBaseEngine, guid, ver);
    return nullptr;
  }
  bool StartService() override { return true; }
  bool ConcludeService() override { return true; }
  bool SetDataBaseEngineEvent(IUnknownEx*) override { return true; }
  bool SetDataBaseEngineSink(IUnknownEx*[], WORD) override { return true; }
  bool SetDataBaseEngineSink(IUnknownEx*) override { return true; }
  bool PostDataBaseControl(WORD, const VOID*, WORD) override { return true; }
  bool PostDataBaseRequest(WORD id, DWORD context, const VOID* data, WORD size) override {
    // The bytes are copied before the hook sees them. The hook gets a reference into requests,
    // which is good until the next request is added, so it should copy what it wants to keep.
    requests.push_back({id, context, RecordingServiceFrame::Bytes(data, size)});
    if (onRequest) onRequest(requests.back());
    return true;
  }
  // A deferred request is posted right away and looks like any other in the list; no delay is
  // simulated.
  bool DeferDataBaseRequest(WORD id, DWORD context, const VOID* data, WORD size) override {
    return PostDataBaseRequest(id, context, data, size);
  }
  std::vector<Request> Of(WORD id) const {
    std::vector<Request> out;
    for (const Request& r : requests)
      if (r.id == id) out.push_back(r);
    return out;
  }
  std::vector<Request> requests;
  // Empty by default, and then requests are only recorded.
  std::function<void(const Request&)> onRequest;
};

// Holds timers without running them. The elapse time is stored for a test to inspect but nothing
// waits for it; a timer goes off when MatchRoom::Fire is called with its id.
class ManualTimerEngine : public ITimerEngine {
 public:
  struct Timer {
    DWORD elapse, repeat;
    WPARAM param;
  };
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITimerEngine, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITimerEngine, guid, ver);
    return nullptr;
  }
  bool StartService() override { return true; }
  bool ConcludeService() override { return true; }
  bool SetTimerEngineEvent(IUnknownEx*) override { return true; }
  bool SetTimer(DWORD id, DWORD elapse, DWORD repeat, WPARAM param) override {
    // A timer with no repeats would never go off, so it is refused and leaves no trace in timers
    // or history.
    if (repeat == 0) return false;
    // Setting an id that is already there replaces its times and parameter, so there is one timer
    // per id.
    timers[id] = {elapse, repeat, param};
    // History keeps each accepted id even after the timer is killed or has fired, so a test can
    // check that it was once set.
    history.push_back(id);
    return true;
  }
  // Returns false when no such timer was set.
  bool KillTimer(DWORD id) override { return timers.erase(id) != 0; }
  bool KillAllTimer() override {
    timers.clear();
    return true;
  }
  bool Has(DWORD id) const { return timers.count(id) != 0; }
  std::map<DWORD, Timer> timers;
  std::vector<DWORD> history;
};

// Takes the network events and does nothing with them; it exists because InitMatchInterface wants
// a pointer.
class NullNetworkEvent : public ITCPNetworkEngineEvent {
 public:
  void Release() override {}
  void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  bool OnEventTCPNetworkBind(DWORD, DWORD) override { return true; }
  bool OnEventTCPNetworkShut(DWORD, DWORD, DWORD) override { return true; }
  bool OnEventTCPNetworkRead(DWORD, DWORD, VOID*, WORD) override { return true; }
};

// A table that seats and stands users, runs a game when told and reports through its sink.
class FakeTable : public ITableFrame {
 public:
  // The number of chairs is fixed here. A null entry in users_ is a free chair, and the counting
  // methods go by that.
  FakeTable(WORD id, WORD chairs) : id_(id), users_(chairs, nullptr) {}
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITableFrame, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITableFrame, guid, ver);
    return nullptr;
  }
  WORD GetTableID() override { return id_; }
  WORD GetChairCount() override { return static_cast<WORD>(users_.size()); }
  WORD GetNullChairCount() override {
    WORD n = 0;
    for (auto* u : users_) n += u == nullptr;
    return n;
  }
  void SetTableBaseScore(LONG score) override { baseScore = score; }
  bool IsGameRunning() override { return running; }
  BYTE GetTableStatus() override { return running ? GAME_STATUS_PLAY : GAME_STATUS_FREE; }
  bool StartTableGame() override {
    // A table that is already running or has nobody seated does not start, and then neither starts
    // nor the sink is touched.
    if (running || Seated() == 0) return false;
    // Set before the users change status, so whoever is told of the change already sees the table
    // as running.
    running = true;
    ++starts;
    for (auto* u : users_)
      if (u) u->SetUserStatus(US_PLAYING, id_, ChairOf(u));
    // The sink is null until Configure has run. It is given the number of chairs, not the number
    // of users seated.
    if (sink) sink->OnEventGameStart(this, static_cast<WORD>(users_.size()));
    return true;
  }
  bool DismissTableGame() override {
    if (!running) return false;
    ++dismissals;
    // An empty list changes no score and no win or loss count, but users still go back to sitting
    // and the sink still hears that the game ended.
    EndGame({});
    return true;
  }
  // Ends the game: each seated user's score changes by the given amount (by chair).
  void EndGame(const std::vector<SCORE>& deltas) {
    // Cleared first, because the sink may stand users up or start the next game from inside
    // OnEventGameEnd, and both are refused while running is true.
    running = false;
    for (std::size_t c = 0; c < users_.size(); ++c) {
      if (!users_[c]) continue;
      // A chair beyond the end of the list keeps its score and its counts.
      if (c < deltas.size()) {
        // The amount is written straight into the user's record. A positive one also counts as a
        // win and anything else, zero included, as a loss: {40, -15, -25} gives chair 0 a win and
        // the other two a loss.
        users_[c]->GetUserInfo()->lScore += deltas[c];
        (deltas[c] > 0 ? users_[c]->GetUserInfo()->dwWinCount : users_[c]->GetUserInfo()->dwLostCount)++;
      }
      users_[c]->SetUserStatus(US_SIT, id_, static_cast<WORD>(c));
    }
    // Comes after the loop, so the sink sees every score and status of the finished game.
    if (sink) sink->OnEventGameEnd(this, 0, nullptr, 0);
  }
  IServerUserItem* GetTableUserItem(WORD chair) override { return chair < users_.size() ? users_[chair] : nullptr; }
  bool SendTableMessage(WORD chair, WORD sub, VOID* data, WORD size, WORD main) override {
    // Chair 0xFFFF addresses the whole table and is stored with a null user; an empty chair also
    // ends up as null.
    messages.push_back({chair == 0xFFFF ? nullptr : GetTableUserItem(chair), main, sub,
                        RecordingServiceFrame::Bytes(data, size)});
    return true;
  }
  WORD GetSeatedUserCount(tagTableUserInfo& info) override {
    // The caller's struct is cleared because the counts below are added up. Robots and people are
    // counted apart, while the return value covers both.
    info = {};
    for (auto* u : users_)
      if (u) (u->IsAndroidUser() ? info.wTableAndroidCount : info.wTableUserCount)++;
    return Seated();
  }
  bool StandUpUser(IServerUserItem* user) override {
    for (std::size_t c = 0; c < users_.size(); ++c) {
      if (users_[c] != user) continue;
      // Nobody can leave during a game, so the caller has to end or dismiss it first.
      if (running) return false;
      users_[c] = nullptr;
      // The chair is already free at this point, and the user is now marked as having no table,
      // which SitDownUser demands before seating anyone again.
      user->SetUserStatus(US_FREE, INVALID_TABLE, INVALID_CHAIR);
      // Leaving is reported last, when chair and status are both up to date. A table without a
      // sink, or whose sink does not offer ITableUserAction, reports nothing.
      if (auto* action = sink ? QueryInterfaceOf<ITableUserAction>(sink) : nullptr)
        action->OnEventUserLeaveTable(static_cast<DWORD>(c), user, 0);
      return true;
    }
    return false;
  }
  bool SitDownUser(WORD chair, IServerUserItem* user, LPCWSTR, DWORD) override {
    // Refuses a chair that does not exist or is taken, and a user who still sits somewhere, so a
    // user is never at two tables. The sink is not told about sitting down.
    if (chair >= users_.size() || users_[chair] != nullptr || user->GetTableID() != INVALID_TABLE) return false;
    users_[chair] = user;
    user->SetUserStatus(US_SIT, id_, chair);
    return true;
  }
  IGameMatchSink* GetGameMatchSink() override { return sink; }
  // Counted so that a test can compare how often tables were prepared and released.
  bool PrepareMatchTable() override { ++prepares; return true; }
  bool ReleaseMatchTable() override { ++releases; return true; }
  // From here to GetOstrelAttrib the calls are empty: they report success or return zero or null
  // and change nothing.
  BYTE GetGameStatus() override { return 0; }
  void SetGameStatus(BYTE) override {}
  bool SendTableData(WORD, WORD, VOID*, WORD) override { return true; }
  bool SendUserItemData(IServerUserItem*, WORD, VOID*, WORD) override { return true; }
  bool WriteUserScore(WORD, const tagScoreInfo&) override { return true; }
  bool ConcludeGame(BYTE) override { return true; }
  bool SetGameTimer(DWORD, DWORD, DWORD, DWORD) override { return true; }
  bool KillGameTimer(DWORD) override { return true; }
  tagOstrelOption* GetOstrelOption() override { return nullptr; }
  tagOstrelAttrib* GetOstrelAttrib() override { return nullptr; }

  WORD Seated() const {
    WORD n = 0;
    for (auto* u : users_) n += u != nullptr;
    return n;
  }
  WORD ChairOf(IServerUserItem* user) const {
    for (std::size_t c = 0; c < users_.size(); ++c)
      if (users_[c] == user) return static_cast<WORD>(c);
    // The user does not sit at this table.
    return INVALID_CHAIR;
  }
  const std::vector<IServerUserItem*>& Users() const { return users_; }

  // Set by MatchRoom::Configure and not owned by the table.
  IGameMatchSink* sink = nullptr;
  bool running = false;
  LONG baseScore = 0;
  int starts = 0, dismissals = 0, prepares = 0, releases = 0;
  std::vector<SentRecord> messages;

 private:
  WORD id_;
  std::vector<IServerUserItem*> users_;
};

// Robots of the room as the robot manager shows them: free robots with their user items.
class FakeRobot : public IAndroidUserItem {
 public:
  // Keeps the pointer without owning it; the item belongs to the room's user table.
  explicit FakeRobot(IServerUserItem* user) : user_(user) {}
  void Release() override {}
  void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  DWORD GetUserID() override { return user_->GetUserID(); }
  WORD GetTableID() override { return user_->GetTableID(); }
  WORD GetChairID() override { return user_->GetChairID(); }
  BYTE GetGameStatus() override { return 0; }
  void SetGameStatus(BYTE) override {}
  tagAndroidService* GetAndroidService() override { return nullptr; }
  tagAndroidParameter* GetAndroidParameter() override { return nullptr; }
  IServerUserItem* GetMeUserItem() override { return user_; }
  IServerUserItem* GetTableUserItem(WORD) override { return nullptr; }
  // This robot does nothing by itself, so its actions report failure. Tests move it through the
  // manager and the tables.
  bool PerformSaveScore(SCORE) override { return false; }
  bool PerformTakeScore(SCORE) override { return false; }
  bool SendSocketData(WORD, VOID*, WORD) override { return false; }
  bool SendSocketData(WORD) override { return false; }
  bool KillGameTimer(UINT) override { return false; }
  bool SetGameTimer(UINT, UINT) override { return false; }
  bool SendUserReady(VOID*, WORD) override { return false; }
  bool SendChatMessage(DWORD, LPCWSTR, COLORREF) override { return false; }

 private:
  IServerUserItem* user_;
};

class FakeRobotManager : public IAndroidUserManager {
 public:
  // Takes a user already made by MatchRoom::AddUser. Without this call the user is marked as a
  // robot but the join tick does not find it.
  void Add(IServerUserItem* user) { robots.push_back(std::make_unique<FakeRobot>(user)); }
  void Release() override {}
  void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  bool StartService() override { return true; }
  bool ConcludeService() override { return true; }
  bool InitAndroidUser(tagAndroidUserParameter&) override { return true; }
  bool SetAndroidStock(tagAndroidParameter[], WORD) override { return true; }
  bool DeleteAndroidUserItem(DWORD) override { return false; }
  IAndroidUserItem* SearchAndroidUserItem(DWORD, DWORD) override { return nullptr; }
  IAndroidUserItem* CreateAndroidUserItem(tagAndroidParameter&) override { return nullptr; }
  bool OnEventTimerPulse(DWORD, UINT) override { return true; }
  WORD GetAndroidCount() override { return static_cast<WORD>(robots.size()); }
  WORD GetAndroidUserInfo(tagAndroidUserInfo& info, DWORD) override {
    // Only the free robots are listed, in the order they were added. The counts for playing and
    // seated stay zero even when some robots are at tables.
    info.wFreeUserCount = info.wPlayUserCount = info.wSitdownUserCount = 0;
    for (auto& r : robots)
      if (r->GetMeUserItem()->GetUserStatus() == US_FREE) info.pIAndroidUserFree[info.wFreeUserCount++] = r.get();
    return info.wFreeUserCount;
  }
  bool SendDataToClient(DWORD, WORD, WORD, VOID*, WORD) override { return true; }
  bool SendDataToClient(WORD, WORD, VOID*, WORD) override { return true; }
  bool SendDataToServer(DWORD, WORD, WORD, VOID*, WORD) override { return true; }
  std::vector<std::unique_ptr<FakeRobot>> robots;
};

// The whole room: write the option file with Configure, then Start.
class MatchRoom {
 public:
  // In the POSIX form the sign is turned round, so CST-8 means eight hours ahead of UTC. The zone
  // applies to the whole process and the destructor does not put the old one back.
  explicit MatchRoom(WORD tables = 4, WORD chairs = 3, WORD kind = 1) {
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
    // The clock source is global, so the previous one is kept for the destructor.
    previous_ = win32::SetClockSource(&clock);
    // A writable array, because mkdtemp replaces the X characters in place. Each room gets a
    // folder of its own.
    char pattern[] = "/tmp/halvik-match-XXXXXX";
    folder = ::mkdtemp(pattern);
    // This number is also part of the option file's name in Configure, MatchOption9.ini; the two
    // must be changed together.
    option.wServerID = 9;
    option.wTableCount = tables;
    attrib.wKindID = kind;
    attrib.wChairCount = chairs;
    users.SetServerUserItemSink(&userSink);
    for (WORD i = 0; i < tables; ++i) tableList.push_back(std::make_unique<FakeTable>(i, chairs));
    manager.SetConfigFolder(win32::Utf8ToUtf16(folder));
    manager.SetMatchLogFile(win32::Utf8ToUtf16(folder + "/MatchLog.txt"));
    SetLocal(2026, 12, 19, 15, 0, 0);
  }
  ~MatchRoom() {
    // The service stops while its clock and folder still exist. The old clock source is put back
    // before the clock member is destroyed, so the global pointer does not outlive it.
    manager.StopService();
    win32::SetClockSource(previous_);
    std::filesystem::remove_all(folder);
  }
  // Local time in the pinned zone.
  void SetLocal(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    // The tm struct counts years from 1900 and months from 0, so December 2026 is stored as 126
    // and 11.
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // A negative value lets mktime work out from the zone whether daylight saving applies.
    t.tm_isdst = -1;
    clock.SetUnixSeconds(std::mktime(&t));
  }
  std::int64_t Now() const { return const_cast<win32::ManualClock&>(clock).UnixSeconds(); }
  bool Configure(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // manager is asked to check its options. Binary mode leaves the bytes as given.
    std::ofstream(folder + "/MatchOption9.ini", std::ios::binary) << text;
    manager.InitMatchInterface(&network, &database, &users, &frame, &userSink, &timer, &robots);
    // When the options are rejected this returns before the tables have sinks, so such a room can
    // be inspected but not played.
    if (!manager.RectifyServiceOption(&option, &attrib)) return false;
    for (auto& t : tableList) {
      // The manager makes one sink per table. The next lines link both ways: the sink learns its
      // table, and the manager gets the table under its number.
      t->sink = static_cast<IGameMatchSink*>(manager.CreateGameMatchSink(IID_IGameMatchSink, VER_KERNEL));
      t->sink->SetTableFrame(t.get());
      manager.InitTableFrame(t.get(), t->GetTableID());
    }
    return true;
  }
  // The service is started only when the options were accepted.
  bool Start(const std::string& text) { return Configure(text) && manager.StartService(); }
  IServerUserItem* AddUser(DWORD id, SCORE score, bool robot = false, BYTE memberOrder = 0) {
    // The nickname is built from the id, for example user207.
    tagUserInfo info = MakeUserInfo(id, FormatString(u"user%u", id).c_str(), score);
    info.cbUserStatus = US_FREE;
    info.cbMemberOrder = memberOrder;
    tagUserInfoPlus plus = MakeUserInfoPlus(0, robot);
    IServerUserItem* user = nullptr;
    // The user table makes the item and hands it back through the first argument; the pointer
    // lasts as long as the table keeps that user.
    users.InsertUserItem(&user, info, plus);
    user->SetClientReady(true);
    return user;
  }
  // Fires a timer set on the engine (a repeat-1 timer is gone afterwards).
  bool Fire(DWORD id) {
    auto it = timer.timers.find(id);
    if (it == timer.timers.end()) return false;
    // Copied out first, because erasing the entry makes the iterator invalid.
    WPARAM param = it->second.param;
    // Removed before the event is delivered, so a handler that sets the same timer again does not
    // lose the new one. Other repeat counts are not counted down, and the clock does not move.
    if (it->second.repeat == 1) timer.timers.erase(it);
    manager.OnEventTimer(id, param);
    return true;
  }
  // Steps the clock by whole seconds, firing the group tick (k = 1) of group `number` and the housekeeping tick.
  void Seconds(int n, BYTE number = 0) {
    for (int i = 0; i < n; ++i) {
      // The clock moves first, so both ticks see the new second.
      clock.SetUnixSeconds(Now() + 1);
      Fire(IDI_MATCH_HOUSEKEEPING);
      // Each group has a block of ten timer ids: group 2's tick is the start value + 10 * 2 + 1,
      // that is + 21. A tick that is not set is passed over, so the wrong number just moves the
      // clock and the group stands still.
      Fire(IDI_GROUP_TIMER_START + 10 * number + 1);
    }
  }
  FakeTable& Table(WORD i) { return *tableList[i]; }

  // Members are destroyed in reverse order, so the manager, declared after everything it was given
  // pointers to, goes first.
  win32::ManualClock clock;
  std::string folder;
  tagOstrelOption option{};
  tagOstrelAttrib attrib{};
  RecordingUserItemSink userSink;
  CServerUserManager users;
  RecordingServiceFrame frame;
  RecordingDataBaseEngine database;
  ManualTimerEngine timer;
  NullNetworkEvent network;
  FakeRobotManager robots;
  std::vector<std::unique_ptr<FakeTable>> tableList;
  CGameTarnelManager manager;

 private:
  win32::ClockSource* previous_ = nullptr;
};
