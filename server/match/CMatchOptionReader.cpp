/*
 * Loads one match's settings from its ini file into the configuration given to the constructor,
 * and adjusts two bits of the caller's server rule word. Read drives it all: basic options first,
 * then awards, the consistency check or its substitute, the sign-up windows of a timed match, and
 * last the description. A refused setting throws CMatchOptionError through Fail, and since options
 * are stored as they are read, the configuration is then left partly filled. Read must set
 * m_pszFile before any helper runs, because they all take the path from there.
 */
#include "CMatchOptionReader.h"

#include <cstdio>

#include "CTraceService.h"
#include "CVoskIniData.h"
#include "MatchClock.h"
#include "profile.h"
#include "text.h"

namespace {
constexpr LPCWSTR kOption = u"MatchOption";

[[noreturn]] void Fail(std::u16string text) { throw CMatchOptionError{std::move(text)}; }

// "%d:%d" as the C runtime's scanner reads it: both numbers, or the count read.
int ScanTime(const std::u16string& text, int& hour, int& minute) {
  // The narrow scanner needs bytes, and digits and the colon are unchanged in UTF-8. Callers must
  // compare the result with 2: "12" gives 1, and an empty text gives EOF.
  std::string bytes = win32::Utf16ToUtf8(text);
  return std::sscanf(bytes.c_str(), "%d:%d", &hour, &minute);
}
}  // namespace

CMatchOptionReader::CMatchOptionReader(tagMatchConfig& config, WORD wKindID, WORD wChairCount, DWORD& dwServerRule)
    : m_Config(config), m_wKindID(wKindID), m_wChairCount(wChairCount), m_dwServerRule(dwServerRule) {}

// Each server has its own file: directory "/srv" and server 7 give "/srv/MatchOption7.ini".
std::u16string CMatchOptionReader::FileName(LPCWSTR pszWorkDirectory, WORD wServerID) {
  return FormatString(u"%s/MatchOption%d.ini", pszWorkDirectory, static_cast<int>(wServerID));
}

// A missing key yields def converted to unsigned, so a default of -1 comes back as 0xFFFFFFFF.
UINT CMatchOptionReader::Int(LPCWSTR section, LPCWSTR key, INT def) {
  return GetPrivateProfileIntW(section, key, def, m_pszFile);
}

// The extra element holds the terminator that the profile call writes; resizing to the returned
// count drops it again. Longer values are cut to maxChars.
std::u16string CMatchOptionReader::Text(LPCWSTR section, LPCWSTR key, DWORD maxChars) {
  std::u16string buffer(maxChars + 1, u'\0');
  DWORD n = GetPrivateProfileStringW(section, key, u"", buffer.data(), maxChars + 1, m_pszFile);
  buffer.resize(n);
  return buffer;
}

void CMatchOptionReader::Read(LPCWSTR pszFile) {
  m_pszFile = pszFile;
  tagMatchOption& o = m_Config.option;

  o.dwMatchID = Int(kOption, u"MatchID", -1);
  // The -1 default serves as the mark of an absent ID, so a MatchID of 0 is accepted.
  if (o.dwMatchID == 0xFFFFFFFF) Fail(u"MatchID配置错误……");
  CopyText(o.szMatchName, Text(kOption, u"MatchName", 31));

  o.dwFirstRoundRule = Int(kOption, u"FirstRoundRule", 0);
  if (o.dwFirstRoundRule == 1) Fail(u"时间模式暂不能使用~~");
  // Only rule 2 uses a daily period and game count limits; under other rules these fields keep
  // whatever they held before.
  if (o.dwFirstRoundRule == 2) {
    o.cbStartHour = static_cast<BYTE>(Int(kOption, u"StartHour", 0));
    o.cbStartMinute = static_cast<BYTE>(Int(kOption, u"StartMinute", 0));
    o.cbEndHour = static_cast<BYTE>(Int(kOption, u"EndHour", 0));
    o.cbEndMinute = static_cast<BYTE>(Int(kOption, u"EndMinute", 0));
    o.wMaxGameCount = static_cast<WORD>(Int(kOption, u"MaxGameCount", 255));
    o.wMinGameCount = static_cast<WORD>(Int(kOption, u"MinGameCount", 10));
    o.cbOutRoomCount = static_cast<BYTE>(Int(kOption, u"OutRoomCount", 3));
    if (!match_clock::IsTimeOfDay(o.cbStartHour, o.cbStartMinute) || !match_clock::IsTimeOfDay(o.cbEndHour, o.cbEndMinute))
      Fail(u"参数StartHour、StartMinute、EndHour或EndMinute错误，时间必须在00:00-23:59之间");
  }

  BYTE cbWriteGold = static_cast<BYTE>(Int(kOption, u"GameEndWriteGold", 0));
  // Both bits follow the file in either direction: a zero or missing GameEndWriteGold clears them
  // even if the caller had set them. The other bits of the rule word are kept.
  if (cbWriteGold != 0)
    m_dwServerRule |= SR_RECORD_GAME_SCORE | SR_IMMEDIATE_WRITE_SCORE;
  else
    m_dwServerRule &= ~(SR_RECORD_GAME_SCORE | SR_IMMEDIATE_WRITE_SCORE);

  o.wUserCount = static_cast<WORD>(Int(kOption, u"UserCount", 0));
  o.wAndroidUserCount = static_cast<WORD>(Int(kOption, u"AndroidUserCount", 0));
  o.wWaitTime = static_cast<WORD>(Int(kOption, u"WaitTime", 3));
  o.dwInitalBase = Int(kOption, u"InitalBase", 0);
  o.wRemainUserCount = static_cast<WORD>(Int(kOption, u"RemainUserCount", 0));
  o.cbFixedBase = static_cast<BYTE>(Int(kOption, u"FixedBase", 0));
  o.wEnterBase = static_cast<WORD>(Int(kOption, u"EnterBase", 0));
  o.wLeaveBase = static_cast<WORD>(Int(kOption, u"LeaveBase", 0));
  o.cbGrowthTime = static_cast<BYTE>(Int(kOption, u"GrowthTime", 0));
  o.dwGrowthRange = Int(kOption, u"GrowthRange", 0);
  o.dwFee = Int(kOption, u"Fee", 0);
  o.wTicketID = static_cast<WORD>(Int(kOption, u"TicketID", 0));
  o.wTicketCount = static_cast<WORD>(Int(kOption, u"TicketCount", 0));
  o.dwInitalScore = Int(kOption, u"InitalScore", 0);
  o.dwSecRoundUserCount = Int(kOption, u"SecRoundUserCount", 0);
  o.wLeastScore = static_cast<WORD>(Int(kOption, u"LeastScore", 25));
  o.cbFirScoreRule = static_cast<BYTE>(Int(kOption, u"FirScoreRule", 0));
  o.cbFirGameCount = static_cast<BYTE>(Int(kOption, u"FirGameCount", 1));
  o.cbSecGameCount = static_cast<BYTE>(Int(kOption, u"SecGameCount", 1));
  o.cbSecSwitchTableCount = static_cast<BYTE>(Int(kOption, u"SecSwitchTableCount", 0));
  o.wSecSwitchTableTime = static_cast<WORD>(Int(kOption, u"SecSwitchTableTime", 30));
  o.cbSecScoreRule = static_cast<BYTE>(Int(kOption, u"SecScoreRule", 0));
  o.cbSecRoundCount = static_cast<BYTE>(Int(kOption, u"SecRoundCount", 0));
  o.wPrecedeTimer = static_cast<WORD>(Int(kOption, u"PrecedeTimer", 60));
  // A short value is raised instead of refused: 30 becomes 60.
  if (o.wPrecedeTimer < 60) o.wPrecedeTimer = 60;
  o.cbMatchEndTimer = static_cast<BYTE>(Int(kOption, u"MatchEndTimer", 45));

  // The cap of 16 is needed here because Check has not yet judged cbSecRoundCount, and for two
  // kinds it never does. Keys count from 1 and slots from 0, so Round1 goes to wRoundUserCount[0].
  for (int i = 1; i <= o.cbSecRoundCount && i <= 16; ++i) {
    o.wRoundUserCount[i - 1] = static_cast<WORD>(Int(kOption, FormatString(u"Round%d", i).c_str(), 0));
    o.wRoundExpand[i - 1] = static_cast<WORD>(Int(kOption, FormatString(u"Expand%d", i).c_str(), 0));
  }

  o.cbIsTimeMatch = static_cast<BYTE>(Int(kOption, u"IsTimeMatch", 0));
  o.wLeastUserCount = static_cast<WORD>(Int(kOption, u"LeastUserCount", 0));

  ReadAwards();

  // These two kinds take a table size from the file and skip Check altogether, so its limits on
  // user count, base, rounds and timers do not apply to them.
  if (m_wKindID == MATCH_KIND_SPECIAL || m_wKindID == MATCH_KIND_600)
    o.wTableUserCount = static_cast<WORD>(Int(kOption, u"TableUserCount", 3));
  else
    Check();

  o.cbKeepBest = 0;
  o.wClosingWord = 3;

  // The 50 is added after Check has seen the file's own number. With 3 chairs, a UserCount of 30
  // passes and then becomes 80, which is no multiple of 3 and would be refused if the order were
  // reversed.
  if (o.cbIsTimeMatch != 0) {
    o.wMatchLastTime = static_cast<WORD>(Int(kOption, u"MatchLastTime", 0));
    ReadTimes();
    o.wUserCount = static_cast<WORD>(o.wUserCount + 50);
  }

  ReadDescription();
}

// One entry is pushed for every rank up to Count, even when its keys are missing, so rewards[r -
// 1] belongs to rank r. Count is unsigned, so a negative value turns into a huge one and is held
// to 255.
void CMatchOptionReader::ReadAwards() {
  m_Config.rewards.clear();
  UINT count = Int(u"Award", u"Count", 0);
  if (count > 255) count = 255;
  for (UINT r = 1; r <= count; ++r) {
    tagMatchReward reward{};
    reward.dwGold = Int(u"Award", FormatString(u"Rank%dGold", r).c_str(), 0);
    reward.dwMedal = Int(u"Award", FormatString(u"Rank%dMedal", r).c_str(), 0);
    reward.dwExperience = Int(u"Award", FormatString(u"Rank%dExp", r).c_str(), 0);
    reward.dwLoveLiness = Int(u"Award", FormatString(u"Rank%dLoveLiness", r).c_str(), 0);
    std::u16string items = Text(u"Award", FormatString(u"Rank%dItem", r).c_str(), 63);
    if (!items.empty()) {
      std::vector<WORD> values;
      std::size_t start = 0;
      // Splits at commas and keeps empty pieces, which convert to 0. "101,2,102,1" gives four
      // values and so two pairs, while "101,2," gives three and is rejected below as odd.
      while (true) {
        std::size_t comma = items.find(u',', start);
        std::u16string piece = items.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
        values.push_back(static_cast<WORD>(std::strtoul(win32::Utf16ToUtf8(piece).c_str(), nullptr, 10)));
        if (comma == std::u16string::npos) break;
        start = comma + 1;
      }
      if (values.size() % 2 != 0) {
        // A malformed item list is only traced, not thrown: the rank keeps its gold, medal,
        // experience and loveliness, with no items.
        CTraceService::TraceString(u"配置的奖励物品数据不对！", TraceLevel_Exception);
      } else {
        // At most five pairs are stored, pair i / 2 taking values i and i + 1; a sixth pair is
        // dropped without a trace.
        for (std::size_t i = 0; i + 1 < values.size() && i / 2 < 5; i += 2)
          reward.Items[i / 2] = tagMatchRewardItem{values[i], values[i + 1]};
      }
    }
    m_Config.rewards.push_back(reward);
  }
}

// Runs on values already stored in m_Config.option and throws at the first one out of range, so
// only one fault is reported per load.
void CMatchOptionReader::Check() {
  const tagMatchOption& o = m_Config.option;
  // The zero tests stand ahead of the remainder so that it never divides by zero chairs. With 3
  // chairs, 30 users pass and 31 are refused. Rule 2 is exempt here and from the round count test
  // below.
  if (o.dwFirstRoundRule != 2 && (o.wUserCount == 0 || m_wChairCount == 0 || o.wUserCount % m_wChairCount != 0))
    Fail(u"参数UserCount错误，开赛人数不能为0，并且开赛人数必须是单桌椅子数的倍数。");
  if (o.dwInitalBase == 0) Fail(u"参数InitalBase错误，初始积分必须大于0。");
  if (o.cbSecGameCount == 0) Fail(u"参数FirGameCount或者SecGameCount错误，游戏局数不能为0");
  if (o.wSecSwitchTableTime < 5 || o.wSecSwitchTableTime > 300) Fail(u"参数SecSwitchTableTime错误，必须5-300之间");
  if (o.dwFirstRoundRule != 2 && (o.cbSecRoundCount == 0 || o.cbSecRoundCount > 16))
    Fail(u"参数SecRoundCount错误，游戏轮数必须是大于0小于16");
  if (o.cbMatchEndTimer < 5) Fail(u"比赛时间错误，游戏时间必须大于5分钟");
  if (o.wLeastScore < 25 || o.wLeastScore > 500) Fail(u"LeastScore 必须在 25 ~ 500 之间");
}

// The windows gather in a local list that is moved into the configuration only once all have
// passed, so a bad one leaves startTimes empty, not half filled. A Count of 0 is no error. Start
// and end are not compared, so 22:00 to 02:00 is accepted.
void CMatchOptionReader::ReadTimes() {
  m_Config.startTimes.clear();
  UINT count = Int(u"TimeConfig", u"Count", 0);
  if (count > 255) count = 255;
  std::vector<tagMatchStartTime> times;
  for (UINT i = 1; i <= count; ++i) {
    std::u16string start = Text(u"TimeConfig", FormatString(u"SignUpStartTime%d", i).c_str(), 63);
    std::u16string end = Text(u"TimeConfig", FormatString(u"SignUpEndTime%d", i).c_str(), 63);
    int sh = 0, sm = 0, eh = 0, em = 0;
    // A window whose start or end is not a time of day would fail every computation that
    // meets it: it is refused here, once.
    if (ScanTime(start, sh, sm) != 2 || ScanTime(end, eh, em) != 2 || !match_clock::IsTimeOfDay(sh, sm) ||
        !match_clock::IsTimeOfDay(eh, em))
      Fail(FormatString(u"参数SignUpStartTime%d或SignUpEndTime%d错误，时间必须写作时:分，在00:00-23:59之间", i, i));
    // The narrowing to BYTE loses nothing, since the range test above was made on the full ints.
    times.push_back(tagMatchStartTime{static_cast<BYTE>(sh), static_cast<BYTE>(sm), static_cast<BYTE>(eh),
                                      static_cast<BYTE>(em)});
  }
  m_Config.startTimes = std::move(times);
}

void CMatchOptionReader::ReadDescription() {
  tagMatchDesc& d = m_Config.desc;
  for (int i = 1; i <= 4; ++i) {
    CopyText(d.szTitle[i - 1], Text(u"MatchDesc", FormatString(u"Title%d", i).c_str(), 15));
    CopyText(d.szDescribe[i - 1], Text(u"MatchDesc", FormatString(u"Describe%d", i).c_str(), 63));
  }
  // Relies on Read having stored szMatchName earlier; the name is not read from the file a second
  // time.
  CopyText(d.szMatchName, m_Config.option.szMatchName);
  CVoskIniData ini;
  ini.SetIniFilePath(m_pszFile);
  COLORREF colour = 0;
  ini.ReadColor(colour, u"MatchDesc", u"TitleColor");
  d.crTitleColor = colour;
  ini.ReadColor(colour, u"MatchDesc", u"DescribeColor");
  d.crDescribeColor = colour;
}
