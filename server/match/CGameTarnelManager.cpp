// The manager's groups, tables, timers and time windows; the sign-up, quit, award and
// message flows are in CGameTarnelManagerSignUp.cpp.
#include "CGameTarnelManager.h"

#include <algorithm>
#include <memory>

#include "CEliminationMatch.h"
#include "CRankingMatch.h"
#include "CTraceService.h"
#include "CVoskService.h"
#include "ComponentFactory.h"
#include "MatchClock.h"
#include "text.h"

// Runs the match groups of one room: builds them, lends them the host's tables, passes them timer
// ticks and frees them. RectifyServiceOption must come before InitTableFrame, because it sizes the
// table array, and before StartService, which builds the first group from the configuration it
// read. One current group takes the sign-ups and sits in the active list beside the running ones.
// A group that ends moves to the finished list and is deleted later, since it may still be on the
// call stack when it reports its end. Numbers from a pool tie engine timers to groups.
CGameTarnelManager::CGameTarnelManager() = default;

CGameTarnelManager::~CGameTarnelManager() {
  // The host's tables may be gone by now (StopService unbinds them): only our own objects go.
  m_MatchLog.StopLog();
  // The two lists own the groups. m_pCurrentMatch points to a group that is also in the active
  // list, so it must not be deleted separately.
  for (CChampionshipMatch* match : m_ActiveMatches) delete match;
  for (CChampionshipMatch* match : m_FinishedMatches) delete match;
}

// Each macro line answers for one interface, and a guid or version that none of them accepts ends
// in null. The manager has three interface bases, so the general face is given through a fixed one
// of them, IGameTarnelManager.
void* CGameTarnelManager::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IGameTarnelManager, guid, dwQueryVer);
  QUERYINTERFACE(IChampionshipMatchSink, guid, dwQueryVer);
  QUERYINTERFACE(IMatchScoreRule, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IGameTarnelManager, guid, dwQueryVer);
  return nullptr;
}

// --- lifecycle -----------------------------------------------------------------------

bool CGameTarnelManager::InitMatchInterface(ITCPNetworkEngineEvent* pTCPNetworkEngine,
                                            IDataBaseEngine* pIDataBaseEngine, IServerUserManager* pIServerUserManager,
                                            IMainServiceFrame* pIMainServiceFrame,
                                            IServerUserItemSink* pIServerUserItemSink, ITimerEngine* pITimerEngine,
                                            IAndroidUserManager* pIAndroidUserManager) {
  // The item sink and the robot manager may be null: TakeFee, GiveFeeBack and
  // GetFreeAndroidUserItem test for that. When a required pointer is missing, nothing is stored.
  if (pTCPNetworkEngine == nullptr || pIDataBaseEngine == nullptr || pIServerUserManager == nullptr ||
      pIMainServiceFrame == nullptr || pITimerEngine == nullptr)
    return false;
  m_pITCPNetworkEngineEvent = pTCPNetworkEngine;
  m_pIDataBaseEngine = pIDataBaseEngine;
  m_pIServerUserManager = pIServerUserManager;
  m_pIMainServiceFrame = pIMainServiceFrame;
  m_pIServerUserItemSink = pIServerUserItemSink;
  m_pITimerEngine = pITimerEngine;
  m_pIAndroidUserManager = pIAndroidUserManager;
  m_Messenger.SetServiceFrame(pIMainServiceFrame);
  return true;
}

// Fails until RectifyServiceOption has sized the array. Table ids are zero-based: with 10 tables,
// 0 to 9 are accepted and 10 is refused.
bool CGameTarnelManager::InitTableFrame(ITableFrame* pITableFrame, WORD wTableID) {
  if (pITableFrame == nullptr || !m_bTableArray || wTableID >= TableCount()) return false;
  m_TableFrames[wTableID] = pITableFrame;
  return true;
}

ITableFrame* CGameTarnelManager::GetTableFrame(WORD wTableID) {
  if (wTableID >= TableCount()) return nullptr;
  return m_TableFrames[wTableID];
}

// Keeps the host's pointers, not copies, so both records must outlive their use here. OnUserOut
// later sets a flag in this same option record, and CheckSignUp reads it there.
bool CGameTarnelManager::RectifyServiceOption(tagOstrelOption* pOstrelOption, tagOstrelAttrib* pOstrelAttrib) {
  if (pOstrelOption == nullptr) return false;
  m_pOstrelOption = pOstrelOption;
  m_pOstrelAttrib = pOstrelAttrib;
  // The chair count is shared by all groups, not held per group. Without attributes it is 0, and
  // InsertNullTable then binds no table.
  CChampionshipMatch::SetChairCount(pOstrelAttrib != nullptr ? pOstrelAttrib->wChairCount : 0);
  // Sized once until StopService clears it, so a repeated call keeps the tables that are already
  // registered.
  if (!m_bTableArray) {
    m_TableFrames.assign(pOstrelOption->wTableCount, nullptr);
    m_bTableArray = true;
  }
  std::u16string folder = m_ConfigFolder;
  if (folder.empty()) {
    WCHAR work[260] = {};
    CVoskService::GetWorkDirectory(work, 260);
    folder = work;
  }
  std::u16string file = CMatchOptionReader::FileName(folder.c_str(), pOstrelOption->wServerID);
  // A configuration error is traced and turned into false for the host. Other exception types are
  // not caught here.
  try {
    CMatchOptionReader reader(m_Config, KindID(), CChampionshipMatch::ChairCount(), pOstrelOption->dwServerRule);
    reader.Read(file.c_str());
  } catch (const CMatchOptionError& error) {
    CTraceService::TraceString(error.text.c_str(), TraceLevel_Exception);
    return false;
  }
  return true;
}

// A non-zero wMatchLastTime makes a ranking group, zero an elimination group. The match number is
// the current time in seconds. The caller owns the result and has to put it into m_ActiveMatches.
CChampionshipMatch* CGameTarnelManager::NewGroup() {
  DWORD matchNo = static_cast<DWORD>(match_clock::Now());
  if (m_Config.option.wMatchLastTime != 0) return new CRankingMatch(m_Config.option, matchNo, this);
  return new CEliminationMatch(m_Config.option, matchNo, this);
}

bool CGameTarnelManager::StartService() {
  // With rule 2 the room runs no groups here; its users go through OnEventEnterMatch, so neither
  // pool nor timers are needed.
  if (m_Config.option.dwFirstRoundRule == 2) return true;
  if (m_bServiceStarted) return true;  // a second start would hand out every number twice
  m_bServiceStarted = true;
  m_NumberPool.clear();
  // The numbers run from 0 to MATCH_GROUP_NUMBERS - 1, the same range OnEventTimer accepts when it
  // decodes a timer id.
  for (BYTE n = 0; n < MATCH_GROUP_NUMBERS; ++n) m_NumberPool.push_back(n);
  if (m_pCurrentMatch == nullptr) {
    m_pCurrentMatch = NewGroup();
    // A ranking group gets its number and tables at once. An elimination group gets its number
    // only in OnMatchStart, when it begins to play.
    if (m_Config.option.wMatchLastTime != 0) {
      AssignGroupNumber(m_pCurrentMatch);
      InsertNullTable();
    }
    SetMatchSignStartEndTime(m_pCurrentMatch);
    m_ActiveMatches.push_back(m_pCurrentMatch);
  }
  // The periods are in milliseconds: shortage checks each minute, housekeeping each second, one
  // robot sign-up attempt every three seconds.
  if (m_pITimerEngine != nullptr) {
    m_pITimerEngine->SetTimer(IDI_MATCH_MINUTE, 60000, 0xFFFFFFFF, 0);
    m_pITimerEngine->SetTimer(IDI_MATCH_HOUSEKEEPING, 1000, 0xFFFFFFFF, 0);
    m_pITimerEngine->SetTimer(IDI_MATCH_ANDROID_JOIN, 3000, 0xFFFFFFFF, 0);
  }
  m_MatchLog.StartLog(nullptr, m_MatchLogFile.c_str(), nullptr);
  return true;
}

// Empties the group's table list. The ITableFrameEx records belong to the group and are deleted;
// the frames inside them belong to the host and are only detached.
void CGameTarnelManager::UnbindTables(CChampionshipMatch* pMatch, bool bReleaseTables) {
  std::vector<ITableFrameEx*>& tables = pMatch->TableList();
  while (!tables.empty()) {
    ITableFrameEx* table = tables.front();
    // The entry leaves the list before the host is called, so code reached from those calls no
    // longer finds it.
    tables.erase(tables.begin());
    if (table->pTableFrame != nullptr) {
      if (bReleaseTables && m_Config.option.cbFirGameCount == 0) table->pTableFrame->ReleaseMatchTable();
      // Done with or without a release, since the sink would otherwise keep a pointer to a group
      // that is about to be deleted.
      if (IGameMatchSink* sink = table->pTableFrame->GetGameMatchSink()) sink->ClearMatchEventSink();
    }
    delete table;
  }
}

// After a full stop the tables, rewards and start times are gone, so RectifyServiceOption and
// InitTableFrame must run again before the next StartService.
bool CGameTarnelManager::StopService() {
  m_Config.rewards.clear();
  m_Config.startTimes.clear();
  if (m_Config.option.dwFirstRoundRule == 2) return true;
  if (m_pITimerEngine != nullptr && m_bServiceStarted) {
    m_pITimerEngine->KillTimer(IDI_MATCH_MINUTE);
    m_pITimerEngine->KillTimer(IDI_MATCH_HOUSEKEEPING);
    m_pITimerEngine->KillTimer(IDI_MATCH_ANDROID_JOIN);
  }
  m_bServiceStarted = false;
  m_NumberPool.clear();
  m_MatchLog.StopLog();
  // The table sinks forget their groups before the groups go.
  for (CChampionshipMatch* match : m_ActiveMatches) {
    UnbindTables(match, false);
    try {
      delete match;
    } catch (...) {
    }
  }
  m_ActiveMatches.clear();
  DeleteFinishedGroups();
  // The current group was deleted with the active list; a null pointer here makes the next
  // StartService build a new one.
  m_pCurrentMatch = nullptr;
  m_TableFrames.clear();
  m_bTableArray = false;
  return true;
}

void* CGameTarnelManager::CreateGameMatchSink(const GUID& guid, DWORD dwQueryVer) {
  // The sink is kept only if it knows the requested interface; otherwise the unique_ptr frees it.
  // Moving the unique_ptr does not move the sink, so the returned pointer stays valid when the
  // vector grows.
  try {
    auto sink = std::make_unique<CGameMatchSink>();
    void* face = sink->QueryInterface(guid, dwQueryVer);
    if (face == nullptr) return nullptr;
    m_MatchSinks.push_back(std::move(sink));
    return face;
  } catch (...) {
    return nullptr;
  }
}

// --- timers --------------------------------------------------------------------------

bool CGameTarnelManager::OnEventTimer(DWORD dwTimerID, WPARAM dwBindParameter) {
  if (dwTimerID == IDI_MATCH_HOUSEKEEPING) {
    // Groups that ended since the last tick are deleted here, outside their own callbacks.
    DeleteFinishedGroups();
    if (m_pCurrentMatch == nullptr) return true;
    if (KindID() == MATCH_KIND_SPECIAL) {
      // CheckCanSignUp is called for its effect: it opens the sign-up once the window has begun.
      // Rooms of this kind are not started by this timer.
      if (IsTimeMatch() && m_pCurrentMatch->GetMatchState() == MatchState_Idle) CheckCanSignUp();
      return true;
    }
    if (IsTimeMatch() && CheckCanStart()) {
      // Too few users when the start is due: they are told and the group is left unstarted.
      if (m_pCurrentMatch->UserMap().GetCount() < m_Config.option.wLeastUserCount) {
        for (const auto& item : m_pCurrentMatch->UserMap().Items())
          SendRoomMessage(item.second, u"本场比赛因人数不够开赛，请退赛或者等待下一场比赛开始！", 3);
        SendMatchTime();
      } else {
        m_pCurrentMatch->StartMatch();
        m_MatchLog.WriteLog(u"%s", u"定时比赛开始...");
      }
    }
    return true;
  }
  if (dwTimerID == IDI_MATCH_MINUTE) {
    // Works on a copy, since a check can end a group and change the active list. IsActive skips
    // groups that ended meanwhile; their deletion is deferred, so the copied pointers stay usable.
    std::vector<CChampionshipMatch*> groups = m_ActiveMatches;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
      if (IsActive(*it) && (*it)->GetMatchState() > MatchState_SignUp) (*it)->CheckUserShortage();
    return true;
  }
  if (dwTimerID == IDI_MATCH_ANDROID_JOIN) {
    OnTimerAndroidJoinGame();
    return true;
  }
  if (dwTimerID >= IDI_GROUP_TIMER_START) {
    // Each group has ten timer ids. Group 3's timer 2 has the id IDI_GROUP_TIMER_START + 32: 32 /
    // 10 gives number 3, and taking off 30 hands the group IDI_GROUP_TIMER_START + 2, the same id
    // whatever its number.
    DWORD number = (dwTimerID - IDI_GROUP_TIMER_START) / 10;
    if (number >= MATCH_GROUP_NUMBERS) return true;
    std::vector<CChampionshipMatch*> groups = m_ActiveMatches;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
      CChampionshipMatch* match = *it;
      // A group without a number owns no timers.
      if (!IsActive(match) || !match->HasGroupNumber() || match->GetGroupNumber() != number) continue;
      match->OnGroupTimer(dwTimerID - 10 * number, dwBindParameter);
    }
  }
  return true;
}

void CGameTarnelManager::DeleteFinishedGroups() {
  while (!m_FinishedMatches.empty()) {
    CChampionshipMatch* match = m_FinishedMatches.front();
    m_FinishedMatches.erase(m_FinishedMatches.begin());
    try {
      delete match;
    } catch (...) {
    }
  }
}

void CGameTarnelManager::OnTimerAndroidJoinGame() {
  if (KindID() == MATCH_KIND_SPECIAL) {
    if (m_pCurrentMatch == nullptr || !m_pCurrentMatch->IsSignUpOpen()) return;
  } else if (m_pCurrentMatch != nullptr && m_pCurrentMatch->UserMap().GetCount() > 3) {
    const auto& users = m_pCurrentMatch->UserMap().Items();
    // Robots stop joining once more than 3 users are signed up and none is a real one. With 4
    // robots no fifth comes; one real user among them lets the filling go on.
    if (std::all_of(users.begin(), users.end(), [](const auto& item) { return item.second->IsAndroidUser(); })) return;
  }
  if (IAndroidUserItem* robot = GetFreeAndroidUserItem())
    if (IServerUserItem* user = robot->GetMeUserItem()) OnUserJoinGame(user, 0);
}

IAndroidUserItem* CGameTarnelManager::GetFreeAndroidUserItem() {
  if (m_pIAndroidUserManager == nullptr || m_pIAndroidUserManager->GetAndroidCount() == 0) return nullptr;
  auto info = std::make_unique<tagAndroidUserInfo>();
  m_pIAndroidUserManager->GetAndroidUserInfo(*info, 7);
  // Bounded by the reported count and by the array size. Takes the first free robot that is not
  // enlisted; it is not reserved, so the caller must sign it up at once.
  for (WORD i = 0; i < info->wFreeUserCount && i < MAX_ANDROID; ++i) {
    IAndroidUserItem* robot = info->pIAndroidUserFree[i];
    if (robot == nullptr) continue;
    IServerUserItem* user = robot->GetMeUserItem();
    if (user != nullptr && user->GetUserEnlist() == 0) return robot;
  }
  return nullptr;
}

bool CGameTarnelManager::SetGameTimer(DWORD dwTimerID, DWORD dwElapse, DWORD dwRepeat, WPARAM dwBindParameter,
                                      CChampionshipMatch*) {
  // The id goes to the engine unchanged, so it must already contain ten times the group's number,
  // or OnEventTimer cannot find the group.
  if (m_pITimerEngine == nullptr) return false;
  return m_pITimerEngine->SetTimer(dwTimerID, dwElapse, dwRepeat, dwBindParameter);
}

bool CGameTarnelManager::KillGameTimer(DWORD dwTimerID, CChampionshipMatch*) {
  if (m_pITimerEngine == nullptr) return false;
  return m_pITimerEngine->KillTimer(dwTimerID);
}

// Calling it again for a numbered group changes nothing. Numbers are taken from the front and
// given back at the rear, so a freed number is reused as late as possible. With an empty pool the
// group stays unnumbered and receives no group timers.
bool CGameTarnelManager::AssignGroupNumber(CChampionshipMatch* pMatch) {
  if (pMatch == nullptr) return false;
  if (pMatch->HasGroupNumber()) return true;
  if (m_NumberPool.empty()) return false;
  BYTE number = m_NumberPool.front();
  m_NumberPool.pop_front();
  pMatch->SetGroupNumber(number);
  return true;
}

void CGameTarnelManager::AdoptGroup(CChampionshipMatch* pMatch, bool bNumbered) {
  if (pMatch == nullptr || IsActive(pMatch)) return;
  if (bNumbered) AssignGroupNumber(pMatch);
  m_ActiveMatches.push_back(pMatch);
}

// --- groups --------------------------------------------------------------------------

bool CGameTarnelManager::IsActive(CChampionshipMatch* pMatch) const {
  // Compares addresses without reading the group, so it can be asked about a pointer whose group
  // has already ended.
  return std::find(m_ActiveMatches.begin(), m_ActiveMatches.end(), pMatch) != m_ActiveMatches.end();
}

bool CGameTarnelManager::OnMatchStart(CChampionshipMatch* pMatch) {
  // In elimination rooms the starting group stops being the current one, and a fresh group takes
  // the next sign-ups. A ranking group remains current while it plays.
  if (m_Config.option.wMatchLastTime == 0) {
    AssignGroupNumber(pMatch);
    m_pCurrentMatch = new CEliminationMatch(m_Config.option, static_cast<DWORD>(match_clock::Now()), this);
    m_ActiveMatches.push_back(m_pCurrentMatch);
    SetMatchSignStartEndTime(m_pCurrentMatch);
  }
  SendMatchInfo(nullptr);
  SendGroupStatus(pMatch, MS_MATCHING);
  if (IsTimeMatch() && m_pIMainServiceFrame != nullptr) SendMatchTime();
  return true;
}

bool CGameTarnelManager::OnEventMatchOver(CChampionshipMatch* pMatch) {
  // A second report for the same group skips this block, so its number cannot enter the pool
  // twice.
  if (IsActive(pMatch)) {
    SendGroupStatus(pMatch, MS_NULL);
    if (pMatch == m_pCurrentMatch) m_pCurrentMatch = nullptr;
    if (pMatch->HasGroupNumber()) m_NumberPool.push_back(pMatch->GetGroupNumber());
    UnbindTables(pMatch, true);
    m_ActiveMatches.erase(std::find(m_ActiveMatches.begin(), m_ActiveMatches.end(), pMatch));
    // Not deleted here: the group is the caller, and pMatch is used again below.
    m_FinishedMatches.push_back(pMatch);
  }
  // A replacement is built only when no group is left and the service runs, not after a stop.
  if (m_ActiveMatches.empty() && m_bServiceStarted) {
    // The replacement is of the room's own kind.
    m_pCurrentMatch = NewGroup();
    if (m_Config.option.wMatchLastTime != 0) {
      AssignGroupNumber(m_pCurrentMatch);
      InsertNullTable();
    }
    SetMatchSignStartEndTime(m_pCurrentMatch);
    m_ActiveMatches.push_back(m_pCurrentMatch);
    SendMatchInfo(nullptr);
    SendGroupStatus(pMatch, MS_NULL);
    if (IsTimeMatch() && m_pIMainServiceFrame != nullptr) SendMatchTime();
  }
  return true;
}

void CGameTarnelManager::InsertNullTable() {
  if (m_pCurrentMatch == nullptr) return;
  WORD chairs = CChampionshipMatch::ChairCount();
  if (chairs == 0) return;
  // Whole tables only: 300 users at 4 chairs want 75 tables.
  std::size_t wanted = m_Config.option.wUserCount / chairs;
  for (WORD i = 0; i < TableCount(); ++i) {
    if (m_pCurrentMatch->TableList().size() >= wanted) break;
    bool held = false;
    for (CChampionshipMatch* match : m_ActiveMatches)
      for (const ITableFrameEx* table : match->TableList())
        if (table->wTableID == i) held = true;
    ITableFrame* frame = m_TableFrames[i];
    // A table qualifies when no active group holds it and all its chairs are empty.
    if (held || frame == nullptr || frame->GetNullChairCount() != chairs) continue;
    auto* table = new ITableFrameEx;
    table->pTableFrame = frame;
    table->lBaseScore = m_Config.option.dwInitalBase;
    table->wTableID = i;
    // From here the table's events go to the group directly, until UnbindTables clears the sink.
    if (IGameMatchSink* sink = frame->GetGameMatchSink())
      sink->SetMatchEventSink(UnknownOf<IGameEventSink>(m_pCurrentMatch));
    m_pCurrentMatch->AddMatchTable(table);
  }
}

// Counts tables by the same test InsertNullTable uses, but binds none. CheckSignUp compares the
// result with the tables a full group needs.
WORD CGameTarnelManager::GetNullTable() {
  WORD chairs = CChampionshipMatch::ChairCount();
  WORD count = 0;
  for (WORD i = 0; i < TableCount(); ++i) {
    bool held = false;
    for (CChampionshipMatch* match : m_ActiveMatches)
      for (const ITableFrameEx* table : match->TableList())
        if (table->wTableID == i) held = true;
    if (!held && m_TableFrames[i] != nullptr && m_TableFrames[i]->GetNullChairCount() == chairs) ++count;
  }
  return count;
}

// --- time windows --------------------------------------------------------------------

void CGameTarnelManager::SetMatchSignStartEndTime(CChampionshipMatch* pMatch) {
  if (!IsTimeMatch() || pMatch == nullptr || m_Config.startTimes.empty()) return;
  std::int64_t now = match_clock::Now();
  // The first entry whose end is still ahead wins, so the list must be in ascending order for it
  // to be the nearest.
  for (const tagMatchStartTime& t : m_Config.startTimes) {
    std::int64_t end = match_clock::TodayAt(t.cbEndHour, t.cbEndMinute);
    if (end > now) {
      pMatch->SetMatchSignStartEndTime(match_clock::TodayAt(t.cbStartHour, t.cbStartMinute), end);
      return;
    }
  }
  // All windows are over, so the first one is taken a day later. With 10:00-11:00 and 20:00-21:00
  // at 21:30, the group gets tomorrow's 10:00-11:00.
  const tagMatchStartTime& first = m_Config.startTimes.front();
  pMatch->SetMatchSignStartEndTime(match_clock::TodayAt(first.cbStartHour, first.cbStartMinute) + 86400,
                                   match_clock::TodayAt(first.cbEndHour, first.cbEndMinute) + 86400);
}

// More than a test: inside the window it opens the sign-up of the current group. The start belongs
// to the window, the end does not. Rooms without fixed times get true and nothing is opened.
bool CGameTarnelManager::CheckCanSignUp() {
  if (!IsTimeMatch()) return true;
  if (m_pCurrentMatch == nullptr) return false;
  if (m_pCurrentMatch->GetMatchState() == MatchState_SignUp) return true;
  std::int64_t now = match_clock::Now();
  if (now < m_pCurrentMatch->GetSignUpStart() || now >= m_pCurrentMatch->GetSignUpEnd()) return false;
  m_pCurrentMatch->OpenSignUp();
  return true;
}

bool CGameTarnelManager::CheckCanStart() {
  if (!IsTimeMatch()) return true;
  std::int64_t now = match_clock::Now();
  for (const tagMatchStartTime& t : m_Config.startTimes) {
    std::int64_t t0 = match_clock::TodayAt(t.cbEndHour, t.cbEndMinute);
    if (m_pIMainServiceFrame == nullptr) CTraceService::TraceString(u"比赛模块没有逻辑主模块指针", TraceLevel_Debug);
    // The start stays due for a few seconds so that a late tick does not miss it: an end of
    // 20:00:00 gives true from 20:00:00 to 20:00:06.
    if (t0 <= now && now <= t0 + 6) return true;
  }
  return false;
}

// Seconds until the next start, or 0 when none is known. Ranking rooms use the current group's
// sign-up end, other rooms the configured times.
DWORD CGameTarnelManager::CalNextMatchTime() {
  if (!IsTimeMatch()) return 0;
  std::int64_t now = match_clock::Now();
  if (m_Config.option.wMatchLastTime != 0) {
    if (m_pCurrentMatch == nullptr) return 0;
    std::int64_t end = m_pCurrentMatch->GetSignUpEnd();
    return now < end ? static_cast<DWORD>(end - now) : 0;
  }
  for (const tagMatchStartTime& t : m_Config.startTimes) {
    std::int64_t end = match_clock::TodayAt(t.cbEndHour, t.cbEndMinute);
    if (end > now) return static_cast<DWORD>(end - now);
  }
  if (m_Config.startTimes.empty()) return 0;
  const tagMatchStartTime& first = m_Config.startTimes.front();
  // After the last end of the day the count runs on to tomorrow's first one: at 23:00:00 with an
  // end of 10:00 it is 3599 + 36000 = 39599.
  return static_cast<DWORD>(match_clock::TodayAt(23, 59, 59) - now + first.cbEndHour * 3600 + first.cbEndMinute * 60);
}

DWORD CGameTarnelManager::CalMatchEndTime() {
  if (!IsTimeMatch() || m_Config.option.wMatchLastTime == 0 || m_pCurrentMatch == nullptr) return 0;
  // wMatchLastTime is added as seconds: sign-up end 20:00:00 and 1800 give 1200 at 20:10:00.
  return static_cast<DWORD>(m_pCurrentMatch->GetSignUpEnd() + m_Config.option.wMatchLastTime - match_clock::Now());
}

// --- factory -------------------------------------------------------------------------

// One manager per process; it stays until the library is unloaded.
extern "C" VANTOR_API void* CreateGameTarnelManager(const GUID& guid, DWORD dwInterfaceVer) {
  try {
    static CGameTarnelManager manager;
    void* face = manager.QueryInterface(guid, dwInterfaceVer);
    // Thrown only to reach the handler below, which turns any failure into null, so no exception
    // leaves this C entry point.
    if (face == nullptr) throw u"接口查询失败";
    return face;
  } catch (...) {
    return nullptr;
  }
}
