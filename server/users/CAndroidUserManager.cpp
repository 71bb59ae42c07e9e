/*
 * Brings robots into the room and takes them out, and carries messages between them and the
 * server's network entry as if each had a socket. InitAndroidUser must come before StartService,
 * which takes the timer engine from those parameters. Waiting entries sit in the stock; every
 * robot object stays in m_AndroidUserItemArray until the service ends and is found either in the
 * map by user id or, when idle, in the buffer. TimerInout lets robots in and out, TimerPulse
 * drives their game timers. An exception or a refusal on either path ends in
 * DeleteAndroidUserItem. Calls can lead back into this class, so loops that go on after calling a
 * robot run over a copied list.
 */
#include "CAndroidUserManager.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "CTraceService.h"
#include "IAttemperEngine.h"
#include "ITimerEngine.h"
#include "RoomProtocol.h"
#include "clock.h"
#include "crand.h"
#include "module.h"
#include "text.h"

namespace {

// Either of the two bits is enough to let robots in; once both are gone, TimerInout starts sending
// them out.
constexpr DWORD kRobotRules = SR_ALLOW_ANDROID_ATTEND | SR_ALLOW_ANDROID_SIMULATE;

// One bit per hour of the day: at 14:30 this is 1 << 14, or 0x4000, to be compared with an entry's
// hour mask.
DWORD HourBit() { return 1u << (win32::Clock().LocalTime().wHour % 24); }

}  // namespace

CAndroidUserManager::CAndroidUserManager() : m_AndroidUserItemMap(503), m_strLogFolder(win32::ProgramFolder() + "/log") {}

CAndroidUserManager::~CAndroidUserManager() { ConcludeService(); }

void* CAndroidUserManager::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IAndroidUserManager, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IAndroidUserManager, Guid, dwQueryVer);
  return nullptr;
}

bool CAndroidUserManager::StartService() {
  ITimerEngine* timer = m_Parameter.pITimerEngine;
  // There is no engine before InitAndroidUser has been called, so starting too early fails here.
  if (timer == nullptr) return false;
  timer->SetTimer(IDI_ANDROID_INOUT, 5000, 0xFFFFFFFF, 0);
  timer->SetTimer(IDI_ANDROID_PULSE, 1000, 0xFFFFFFFF, 0);
  return true;
}

bool CAndroidUserManager::ConcludeService() {
  // The array is the owner. Map and buffer hold the same pointers and are just cleared; releasing
  // through them as well would delete robots twice.
  for (CAndroidUserItem* robot : m_AndroidUserItemArray) robot->Release();
  m_AndroidUserItemArray.clear();
  m_AndroidUserItemBuffer.clear();
  m_AndroidUserItemMap.clear();
  m_wStockCount = 0;
  return true;
}

bool CAndroidUserManager::InitAndroidUser(tagAndroidUserParameter& Parameter) {
  // The structure is copied, but the engines and options it points to are not, so they must
  // outlive their use here.
  m_Parameter = Parameter;
  return true;
}

bool CAndroidUserManager::SetAndroidStock(tagAndroidParameter AndroidParameter[], WORD wStockCount) {
  // The new list replaces the old stock. Robots already in the room are untouched.
  m_wStockCount = 0;
  for (WORD i = 0; i < wStockCount && AndroidParameter != nullptr && m_wStockCount < MAX_ANDROID; ++i) {
    tagAndroidParameter& entry = AndroidParameter[i];
    // A user who is in the room is left out, otherwise the next tick would log the same id on a
    // second time.
    if (m_AndroidUserItemMap.count(entry.dwUserID) != 0) continue;
    // A zero bound means unset and makes DrawBetween use its fallback, so just two nonzero bounds
    // are compared. An entry such as 600 to 300 is turned away here because the subtraction in
    // DrawBetween would wrap around.
    bool stayBad = entry.dwMinReposeTime != 0 && entry.dwMaxReposeTime != 0 &&
                   entry.dwMinReposeTime > entry.dwMaxReposeTime;
    bool roundsBad = entry.dwMinPlayDraw != 0 && entry.dwMaxPlayDraw != 0 && entry.dwMinPlayDraw > entry.dwMaxPlayDraw;
    if (stayBad || roundsBad) {
      std::u16string text = FormatString(u"机器人(%u)参数有误：逗留 %u..%u 秒，局数 %u..%u，未载入", entry.dwUserID,
                                         entry.dwMinReposeTime, entry.dwMaxReposeTime, entry.dwMinPlayDraw,
                                         entry.dwMaxPlayDraw);
      CTraceService::TraceString(text.c_str(), TraceLevel_Warning);
      Log(text);
      continue;
    }
    // Accepted entries close up without gaps, so the first m_wStockCount places are valid.
    m_AndroidParameter[m_wStockCount++] = entry;
  }
  // The three numbers are the entries kept, the entries offered and the robots in the room.
  Log(FormatString(u"设置机器人(%d,%d,%d)", static_cast<int>(m_wStockCount), static_cast<int>(wStockCount),
                   static_cast<int>(m_AndroidUserItemMap.size())));
  return true;
}

CAndroidUserItem* CAndroidUserManager::GetAndroidUserItem(WORD wIndex) {
  // Robot indexes start at INDEX_ANDROID, so the first robot of the array has that index and not
  // 0.
  if (wIndex < INDEX_ANDROID || wIndex >= INDEX_ANDROID + m_AndroidUserItemArray.size()) return nullptr;
  return m_AndroidUserItemArray[wIndex - INDEX_ANDROID];
}

CAndroidUserItem* CAndroidUserManager::RobotOfSocket(DWORD dwAndroidID) {
  CAndroidUserItem* robot = GetAndroidUserItem(static_cast<WORD>(dwAndroidID & 0xFFFF));
  // The lower 16 bits find the object, the upper 16 bits must equal its current round. An id from
  // an earlier stay finds the same object but carries an old round and gives null.
  if (robot == nullptr || robot->GetRoundID() != (dwAndroidID >> 16)) return nullptr;
  return robot;
}

IAndroidUserItem* CAndroidUserManager::SearchAndroidUserItem(DWORD dwUserID, DWORD dwContextID) {
  auto it = m_AndroidUserItemMap.find(dwUserID);
  // The user id alone is not enough: if the same user has come back in a new stay, the old context
  // id is refused.
  if (it == m_AndroidUserItemMap.end() || it->second->GetSocketID() != dwContextID) return nullptr;
  return it->second;
}

DWORD CAndroidUserManager::DrawBetween(DWORD lower, DWORD upper, DWORD fallback) {
  // The upper bound is not reached: 300 and 600 give 300 to 599. Equal bounds are answered
  // separately because the remainder would otherwise divide by zero.
  if (lower == 0 || upper == 0) return fallback;
  if (lower == upper) return lower;
  return lower + static_cast<DWORD>(win32::Random()) % (upper - lower);
}

CAndroidUserItem* CAndroidUserManager::ActiveAndroidUserItem(tagAndroidParameter& AndroidParameter) {
  CAndroidUserItem* robot = nullptr;
  // An idle robot is reused before a new one is made; it still has its index and its sink.
  if (!m_AndroidUserItemBuffer.empty()) {
    robot = m_AndroidUserItemBuffer.back();
    m_AndroidUserItemBuffer.pop_back();
  } else {
    // The array also counts idle robots, but the buffer is empty at this point, so the limit
    // applies to robots that are all in use.
    if (m_AndroidUserItemArray.size() >= MAX_ANDROID) return nullptr;
    IAndroidGameSink* sink = nullptr;
    const tagOstrelOption* option = m_Parameter.pOstrelOption;
    // The sink comes from the game module, whose calls may throw. Robot and sink start as null, so
    // the handler can clean up whichever of them exists.
    try {
      if (option && (option->dwServerRule & SR_ALLOW_ANDROID_ATTEND) && m_Parameter.pIOstrelManager)
        sink = static_cast<IAndroidGameSink*>(
            m_Parameter.pIOstrelManager->CreateAndroidUserSink(IID_IAndroidGameSink, VER_IAndroidGameSink));
      robot = new (std::nothrow) CAndroidUserItem();
      if (robot == nullptr) {
        if (sink) sink->Release();
        return nullptr;
      }
      // The robot has not been given the sink yet, so deleting it leaves the sink alone and the
      // sink is released separately. Once Place has run, that would release it twice.
      if (sink && !sink->InitializeAndroidSink(static_cast<IUnknownEx*>(static_cast<IAndroidUserItem*>(robot)))) {
        delete robot;
        sink->Release();
        return nullptr;
      }
    } catch (...) {
      delete robot;
      if (sink) sink->Release();
      return nullptr;
    }
    m_AndroidUserItemArray.push_back(robot);
    // The index follows from the position in the array. Positions do not change while the service
    // runs, since robots are added at the end and removed just by ConcludeService.
    WORD index = static_cast<WORD>(INDEX_ANDROID + m_AndroidUserItemArray.size() - 1);
    robot->Place(index, m_Parameter.pIServerUserManager, this, sink);
  }
  tagAndroidService* service = robot->GetAndroidService();
  // Both limits are drawn anew for every stay, reused robots included. Without bounds a robot
  // stays 1800 seconds and has 10 rounds.
  service->dwReposeTime = DrawBetween(AndroidParameter.dwMinReposeTime, AndroidParameter.dwMaxReposeTime, 1800);
  service->dwResidualPlayDraw = DrawBetween(AndroidParameter.dwMinPlayDraw, AndroidParameter.dwMaxPlayDraw, 10);
  // Without a sink, a mode containing bit 1 is reduced to that bit: 7 becomes 1, while 6 stays 6.
  // The change is written into the caller's entry, which is why TimerInout passes a copy.
  if (!robot->HasSink() && (AndroidParameter.dwServiceMode & 1) != 0) AndroidParameter.dwServiceMode = 1;
  *robot->GetAndroidParameter() = AndroidParameter;
  m_AndroidUserItemMap[AndroidParameter.dwUserID] = robot;
  return robot;
}

IAndroidUserItem* CAndroidUserManager::CreateAndroidUserItem(tagAndroidParameter& AndroidParameter) {
  // User id 0 marks a robot without a user, so it cannot be logged on.
  if (AndroidParameter.dwUserID == 0) return nullptr;
  CAndroidUserItem* robot = ActiveAndroidUserItem(AndroidParameter);
  if (robot == nullptr) return nullptr;
  // The id is kept for the clean-up below. A reset changes the robot's round, so asking the robot
  // again later could name a different stay.
  DWORD socketId = robot->GetSocketID();
  ITCPNetworkEngineEvent* entry = m_Parameter.pITCPNetworkEngineEvent;
  bool bound = false;
  try {
    bound = entry != nullptr && entry->OnEventTCPNetworkBind(socketId, 0);
  } catch (...) {
    bound = false;
  }
  if (!bound) {
    // The connection was not accepted, so the robot is just put back; DeleteAndroidUserItem would
    // also report a shutdown for it.
    FreeAndroidUserItem(AndroidParameter.dwUserID);
    return nullptr;
  }
  CMD_GR_LogonUserID logon;
  std::memset(&logon, 0, sizeof logon);
  logon.dwPlazaVersion = VERSION_PLAZA;
  logon.dwFrameVersion = VERSION_FRAME;
  // Without an attribute block the version stays 0 from the memset.
  if (m_Parameter.pGameServiceAttrib)
    std::memcpy(&logon.dwProcessVersion, static_cast<const BYTE*>(m_Parameter.pGameServiceAttrib) + 4, 4);
  logon.dwUserID = AndroidParameter.dwUserID;
  if (m_Parameter.pOstrelOption) logon.wKindID = m_Parameter.pOstrelOption->wKindID;
  bool read = false;
  try {
    // Main and sub command travel in one number, the main command in the lower 16 bits and the sub
    // command in the upper 16.
    read = entry->OnEventTCPNetworkRead(socketId, MDM_GR_LOGON | (static_cast<DWORD>(SUB_GR_LOGON_USERID) << 16),
                                        &logon, sizeof logon);
  } catch (...) {
    read = false;
  }
  if (!read) {
    // If the robot was already removed during the read, its round has changed, so this finds
    // nothing and does no harm.
    DeleteAndroidUserItem(socketId);
    Log(u"异常离开5");
    return nullptr;
  }
  return robot;
}

void CAndroidUserManager::FreeAndroidUserItem(DWORD dwUserID) {
  if (dwUserID == 0) {
    Log(FormatString(u"robot(%d) leave failed1", static_cast<int>(dwUserID)));
    return;
  }
  auto it = m_AndroidUserItemMap.find(dwUserID);
  if (it == m_AndroidUserItemMap.end()) {
    Log(FormatString(u"robot(%d) leave failed2", static_cast<int>(dwUserID)));
    return;
  }
  CAndroidUserItem* robot = it->second;
  // The reset sets the robot's user id to 0, so the map entry is erased through the iterator and
  // the log uses the id passed in.
  robot->RepositUserItem();
  Log(FormatString(u"robot(%d) leave success", static_cast<int>(dwUserID)));
  m_AndroidUserItemMap.erase(it);
  // The robot enters the buffer after it has been cleared and has left the map, so no robot is
  // idle and in the room at once.
  m_AndroidUserItemBuffer.push_back(robot);
}

bool CAndroidUserManager::DeleteAndroidUserItem(DWORD dwAndroidID) {
  CAndroidUserItem* robot = RobotOfSocket(dwAndroidID);
  if (robot == nullptr) return false;
  // The robot is freed before the shutdown is reported. If that report leads back here with the
  // same id, the round no longer matches and the second call ends at once.
  FreeAndroidUserItem(robot->GetUserID());
  try {
    // The old id is passed on, because that is the one the connection was bound with. An exception
    // is dropped, since the robot is already back in the buffer.
    if (m_Parameter.pITCPNetworkEngineEvent) m_Parameter.pITCPNetworkEngineEvent->OnEventTCPNetworkShut(dwAndroidID, 0, 0);
  } catch (...) {
  }
  return true;
}

// Just the two timers set in StartService are answered; false tells the caller that the id belongs
// to someone else.
bool CAndroidUserManager::OnEventTimerPulse(DWORD dwTimerID, UINT nParameter) {
  if (dwTimerID == IDI_ANDROID_INOUT) return TimerInout();
  if (dwTimerID == IDI_ANDROID_PULSE) return TimerPulse();
  return false;
}

// At most one robot comes and one goes per tick, so with a tick of 5 seconds the room fills and
// empties gradually.
bool CAndroidUserManager::TimerInout() {
  const tagOstrelOption* option = m_Parameter.pOstrelOption;
  if (option == nullptr) return true;
  DWORD hourBit = HourBit();
  if (option->dwServerRule & kRobotRules) {
    for (WORD i = 0; i < m_wStockCount; ++i) {
      tagAndroidParameter& entry = m_AndroidParameter[i];
      // In a match room an entry needs bit 2 or 4 besides bit 1: mode 1 is passed over, mode 3 is
      // taken because 3 & 6 is 2.
      if ((option->wServerType & GAME_GENRE_MATCH) && (entry.dwServiceMode & 1) && (entry.dwServiceMode & 6) == 0)
        continue;
      if ((entry.dwHourMask & hourBit) == 0) continue;
      // The logon may alter the service mode, and a failed attempt must leave the stock entry as
      // it was for the next tick.
      tagAndroidParameter copy = entry;
      if (CreateAndroidUserItem(copy) != nullptr) {
        // The last entry moves into the gap, so removal is quick but the order is not kept. A
        // robot that leaves does not return to the stock; it comes back with the next
        // SetAndroidStock.
        m_AndroidParameter[i] = m_AndroidParameter[--m_wStockCount];
        break;
      }
    }
  }
  DWORD now = static_cast<DWORD>(win32::Clock().UnixSeconds());
  // The higher of the two minimum scores counts, so a robot that could enter but not sit at a
  // table is sent out too.
  SCORE least = option->lMinTableScore > option->lMinEnterScore ? option->lMinTableScore : option->lMinEnterScore;
  for (auto& [userId, robot] : m_AndroidUserItemMap) {
    IServerUserItem* user = robot->GetMeUserItem();
    if (user == nullptr) continue;
    BYTE status = user->GetUserStatus();
    // Just robots that are free or seated and not enlisted may leave, so a running game does not
    // lose its player.
    if ((status != US_FREE && status != US_SIT) || user->GetUserEnlist() != 0) continue;
    // With a logon at 1000 and a stay of 1800 seconds the robot may leave from 2801 on. A changed
    // hour, room rule or too low a score ends the stay earlier.
    bool leave = user->GetLogonTime() + robot->GetAndroidService()->dwReposeTime < now ||
                 (robot->GetAndroidParameter()->dwHourMask & hourBit) == 0 || (option->dwServerRule & kRobotRules) == 0 ||
                 user->GetUserScore() < least;
    if (leave) {
      // The deletion erases from the map this loop runs over, so the loop must stop right after
      // it.
      DeleteAndroidUserItem(robot->GetSocketID());
      break;
    }
  }
  return true;
}

bool CAndroidUserManager::TimerPulse() {
  // Timer handlers can remove robots from the map, so the pulse works on a copy. The objects stay
  // valid because the array keeps them, and one removed meanwhile has no timers left to fire.
  std::vector<CAndroidUserItem*> active;
  for (auto& [userId, robot] : m_AndroidUserItemMap)
    if (robot->GetMeUserItem() != nullptr) active.push_back(robot);
  for (CAndroidUserItem* robot : active) {
    try {
      robot->OnTimerPulse(IDI_ANDROID_PULSE, 0);
    } catch (...) {
      // After an exception the robot goes and the round ends; the remaining robots get their next
      // pulse a second later.
      DeleteAndroidUserItem(robot->GetSocketID());
      Log(u"异常离开1");
      break;
    }
  }
  return true;
}

WORD CAndroidUserManager::GetAndroidUserInfo(tagAndroidUserInfo& AndroidUserInfo, DWORD dwServiceMode) {
  // The counters serve as positions for the next entry below, so they must start at zero.
  std::memset(&AndroidUserInfo, 0, sizeof AndroidUserInfo);
  DWORD hourBit = HourBit();
  for (CAndroidUserItem* robot : m_AndroidUserItemArray) {
    // An idle robot has user id 0, which is not in the map, so the whole array can be walked.
    if (m_AndroidUserItemMap.count(robot->GetUserID()) == 0) continue;
    IServerUserItem* user = robot->GetMeUserItem();
    // A robot with no rounds left is not offered for another game, though it stays in the room
    // until TimerInout lets it go.
    if (user == nullptr || robot->GetAndroidService()->dwResidualPlayDraw == 0) continue;
    const tagAndroidParameter* p = robot->GetAndroidParameter();
    // One shared bit is enough: a robot of mode 6 matches a request for 2 but not one for 1.
    if ((p->dwHourMask & hourBit) == 0 || (p->dwServiceMode & dwServiceMode) == 0) continue;
    switch (user->GetUserStatus()) {
      case US_FREE:
        AndroidUserInfo.pIAndroidUserFree[AndroidUserInfo.wFreeUserCount++] = robot;
        break;
      case US_SIT:
      case US_READY:
        AndroidUserInfo.pIAndroidUserSitdown[AndroidUserInfo.wSitdownUserCount++] = robot;
        break;
      case US_PLAYING:
      // A player who dropped out of the connection still belongs to the running game and is
      // counted with those playing.
      case US_OFFLINE:
        AndroidUserInfo.pIAndroidUserPlay[AndroidUserInfo.wPlayUserCount++] = robot;
        break;
      default:
        break;
    }
  }
  return static_cast<WORD>(AndroidUserInfo.wFreeUserCount + AndroidUserInfo.wPlayUserCount +
                           AndroidUserInfo.wSitdownUserCount);
}

// False means that the id matches no current robot. When the robot refuses the message it is
// removed, but the answer is still true.
bool CAndroidUserManager::SendDataToClient(DWORD dwAndroidID, WORD wMainCmdID, WORD wSubCmdID, VOID* pData,
                                           WORD wDataSize) {
  CAndroidUserItem* robot = RobotOfSocket(dwAndroidID);
  if (robot == nullptr) {
    Log(FormatString(u"异常:%d,%d", static_cast<int>(wMainCmdID), static_cast<int>(wSubCmdID)));
    return false;
  }
  bool ok = false;
  try {
    ok = robot->OnSocketRead(wMainCmdID, wSubCmdID, pData, wDataSize);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    DeleteAndroidUserItem(dwAndroidID);
    Log(FormatString(u"异常离开3,%d,%d", static_cast<int>(wMainCmdID), static_cast<int>(wSubCmdID)));
  }
  return true;
}

bool CAndroidUserManager::SendDataToClient(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  // The receivers are collected first because handling a message can remove robots while the rest
  // is still being served.
  std::vector<CAndroidUserItem*> targets;
  for (CAndroidUserItem* robot : m_AndroidUserItemArray)
    if (robot->GetMeUserItem() != nullptr && robot->GetUserID() != 0) targets.push_back(robot);
  for (CAndroidUserItem* robot : targets) {
    // A robot removed by an earlier receiver's handling has lost its user and is skipped. Unlike
    // in TimerPulse, a failure does not stop the round for the others.
    if (robot->GetMeUserItem() == nullptr) continue;
    bool ok = false;
    try {
      ok = robot->OnSocketRead(wMainCmdID, wSubCmdID, pData, wDataSize);
    } catch (...) {
      ok = false;
    }
    if (!ok) {
      DeleteAndroidUserItem(robot->GetSocketID());
      Log(u"机器人异常离开2");
    }
  }
  return true;
}

bool CAndroidUserManager::SendDataToServer(DWORD dwAndroidID, WORD wMainCmdID, WORD wSubCmdID, VOID* pData,
                                           WORD wDataSize) {
  bool ok = false;
  try {
    ITCPNetworkEngineEvent* entry = m_Parameter.pITCPNetworkEngineEvent;
    // The command is packed as for the logon, main part low and sub part high. A missing entry
    // counts as a refusal.
    ok = entry != nullptr &&
         entry->OnEventTCPNetworkRead(dwAndroidID, wMainCmdID | (static_cast<DWORD>(wSubCmdID) << 16), pData, wDataSize);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    // The sending robot is removed while its own send is still running, so its methods must expect
    // to find their state cleared when this returns.
    DeleteAndroidUserItem(dwAndroidID);
    Log(u"异常离开4");
  }
  // This is the message a robot sends when its logon has finished, so it serves as the mark for
  // the log.
  if (wMainCmdID == MDM_GR_USER && wSubCmdID == SUB_GR_USER_RULE)
    Log(FormatString(u"robot dwAndroidID:(%d) logon success", static_cast<int>(dwAndroidID)));
  return true;
}

void CAndroidUserManager::Log(const std::u16string& text) {
  // Before InitAndroidUser has supplied an option, lines go to the log of server 0.
  NcaTextOut1(text, m_Parameter.pOstrelOption ? m_Parameter.pOstrelOption->wServerID : 0);
}

void CAndroidUserManager::NcaTextOut1(const std::u16string& text, WORD wServerID) {
  SYSTEMTIME now = win32::Clock().LocalTime();
  std::error_code ec;
  // The error code form does not throw. A folder that cannot be made shows up as a failed fopen,
  // and the line is then dropped so that logging cannot disturb the room.
  std::filesystem::create_directories(m_strLogFolder, ec);
  char name[64];
  // One file per server and day: server 5 on 9 March writes to "[android5]03_09.log".
  std::snprintf(name, sizeof name, "/[android%d]%02d_%02d.log", static_cast<int>(wServerID), now.wMonth, now.wDay);
  std::u16string line = FormatString(u"%02d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                                     now.wMinute, now.wSecond);
  line = FormatString(u"%s,%s\r\n", line.c_str(), text.c_str());
  // Binary append keeps earlier lines and leaves the bytes as they are; the file is closed after
  // every line, so each one is on its way to disk at once.
  std::FILE* file = std::fopen((m_strLogFolder + name).c_str(), "ab");
  if (file == nullptr) return;
  std::string bytes = "\xFF\xFE";
  for (char16_t c : line) {
    // Each character is written with its low byte first, whatever the machine's own order: 'A',
    // 0x0041, becomes 41 00.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}
