// The match option file: one small ini fixture per case, read as a room reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "CGameTarnelManager.h"
#include "CMatchOptionReader.h"
#include "RecordingTraceService.h"
#include "text.h"

namespace {

// The smallest valid file for an ordinary kind with three chairs.
const char* kValid =
    "[MatchOption]\nMatchID=7\nMatchName=周赛\nUserCount=12\nInitalBase=10\nSecRoundCount=2\nRound1=6\nRound2=3\n";

// The valid file with some keys of [MatchOption] given first (the first of a key counts),
// then further sections.
std::string Valid(const std::string& keys, const std::string& sections = "") {
  // Adding 14 skips "[MatchOption]\n" in kValid, 13 characters and the newline, so that the header
  // is not repeated. Keys must end in a newline, or the last one would run into "MatchID=7".
  return "[MatchOption]\n" + keys + (kValid + 14) + sections;
}

// Each test gets its own folder. Write puts a fixture where a room would look for it, and Read
// parses it into config_, which the test then inspects.
class OptionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/halvik-matchoption-XXXXXX";
    folder_ = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::u16string Write(const std::string& text, WORD serverId = 9) {
    // The reader builds the name itself, so fixture and room agree on it. The default id 9 is also
    // the wServerID used in the room test.
    std::u16string name = CMatchOptionReader::FileName(win32::Utf8ToUtf16(folder_).c_str(), serverId);
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // reader opens it. An earlier fixture of the same id is overwritten.
    std::ofstream(win32::Utf16ToUtf8(name), std::ios::binary) << text;
    return name;
  }

  // Reads the text; the error text, or empty when it was accepted.
  std::u16string Read(const std::string& text, WORD kind = 1, DWORD* rule = nullptr) {
    std::u16string file = Write(text);
    DWORD own = 0;
    // The chair count is fixed at 3, which is why UserCount=12 passes and 10 is refused. A caller
    // that passes no rule gets a local one that is thrown away.
    CMatchOptionReader reader(config_, kind, 3, rule != nullptr ? *rule : own);
    try {
      reader.Read(file.c_str());
    } catch (const CMatchOptionError& e) {
      // Refusals arrive as exceptions. They are turned into text so that one comparison covers
      // both accepted and refused files.
      return e.text;
    }
    return u"";
  }

  std::string folder_;
  tagMatchConfig config_;
};

TEST_F(OptionFile, EdgeCasesOfTheFile) {
  // An empty error means the file must be accepted. The check is optional and also runs after a
  // refusal, to look at what was left in the config.
  struct Case {
    const char* name;
    std::string text;
    WORD kind;
    std::u16string error;
    std::function<void(const tagMatchConfig&)> check;
  };
  Case cases[] = {
      {"no MatchID", "[MatchOption]\nUserCount=12\n", 1, u"MatchID配置错误……", nullptr},
      {"rule 1 refused even when valid", Valid("FirstRoundRule=1\n"), 1, u"时间模式暂不能使用~~", nullptr},
      {"defaults", kValid, 1, u"",
       [](const tagMatchConfig& c) {
         EXPECT_EQ(c.option.dwMatchID, 7u);
         EXPECT_EQ(std::u16string(c.option.szMatchName), u"周赛");
         // None of the keys behind this value and the five after it is in kValid, so these are the
         // reader's defaults.
         EXPECT_EQ(c.option.cbMatchEndTimer, 45);
         EXPECT_EQ(c.option.wWaitTime, 3);
         EXPECT_EQ(c.option.wLeastScore, 25);
         EXPECT_EQ(c.option.cbFirGameCount, 1);
         EXPECT_EQ(c.option.wSecSwitchTableTime, 30);
         EXPECT_EQ(c.option.wPrecedeTimer, 60);
         EXPECT_EQ(c.option.wRoundUserCount[0], 6);
         EXPECT_EQ(c.option.wRoundUserCount[1], 3);
         EXPECT_EQ(c.option.wClosingWord, 3);
         EXPECT_EQ(std::u16string(c.desc.szMatchName), u"周赛");
       }},
      {"precede 30 raised", Valid("PrecedeTimer=30\n"), 1, u"",
       [](const tagMatchConfig& c) { EXPECT_EQ(c.option.wPrecedeTimer, 60); }},
      {"precede 90 kept", Valid("PrecedeTimer=90\n"), 1, u"",
       [](const tagMatchConfig& c) { EXPECT_EQ(c.option.wPrecedeTimer, 90); }},
      {"16 rounds", Valid("SecRoundCount=16\nRound16=3\n"), 1, u"",
       [](const tagMatchConfig& c) { EXPECT_EQ(c.option.wRoundUserCount[15], 3); }},
      {"17 rounds refused", Valid("SecRoundCount=17\n"), 1, u"参数SecRoundCount错误，游戏轮数必须是大于0小于16", nullptr},
      {"17 rounds for kind 8001", Valid("SecRoundCount=17\nRound16=4\nRound17=9\nTableUserCount=2\n"), 8001, u"",
       [](const tagMatchConfig& c) {
         EXPECT_EQ(c.option.cbSecRoundCount, 17);
         // Index 15 belongs to Round16, so the 4 must survive although Round17=9 follows it.
         EXPECT_EQ(c.option.wRoundUserCount[15], 4);
         EXPECT_EQ(c.option.wTableUserCount, 2);
       }},
      {"items in pairs", Valid("", "[Award]\nCount=1\nRank1Gold=100\nRank1Item=101,2,102,1\n"), 1, u"",
       [](const tagMatchConfig& c) {
         ASSERT_EQ(c.rewards.size(), 1u);
         EXPECT_EQ(c.rewards[0].dwGold, 100u);
         // The list is read as id,count pairs: 101,2 fills the first slot and 102,1 the second. An
         // id of 0 marks the unused third slot.
         EXPECT_EQ(c.rewards[0].Items[0].wItemID, 101);
         EXPECT_EQ(c.rewards[0].Items[0].wItemCount, 2);
         EXPECT_EQ(c.rewards[0].Items[1].wItemID, 102);
         EXPECT_EQ(c.rewards[0].Items[2].wItemID, 0);
       }},
      {"odd items dropped", Valid("", "[Award]\nCount=1\nRank1Item=101,2,102\n"), 1, u"",
       [](const tagMatchConfig& c) { EXPECT_EQ(c.rewards[0].Items[0].wItemID, 0); }},
      {"six pairs keep five", Valid("", "[Award]\nCount=1\nRank1Item=1,1,2,1,3,1,4,1,5,1,6,1\n"), 1, u"",
       [](const tagMatchConfig& c) { EXPECT_EQ(c.rewards[0].Items[4].wItemID, 5); }},
      {"timed match adds 50", Valid("IsTimeMatch=1\nUserCount=99\n", "[TimeConfig]\nCount=1\nSignUpStartTime1=9:30\nSignUpEndTime1=10:00\n"), 1, u"",
       [](const tagMatchConfig& c) {
         // A timed match gets 50 places on top of the file's number: 99 + 50 = 149.
         EXPECT_EQ(c.option.wUserCount, 149);
         ASSERT_EQ(c.startTimes.size(), 1u);
         EXPECT_EQ(c.startTimes[0].cbStartHour, 9);
         EXPECT_EQ(c.startTimes[0].cbEndMinute, 0);
       }},
      {"missing end refused", Valid("IsTimeMatch=1\n", "[TimeConfig]\nCount=1\nSignUpStartTime1=9:30\n"), 1,
       u"参数SignUpStartTime1或SignUpEndTime1错误，时间必须写作时:分，在00:00-23:59之间", nullptr},
      {"hour 24 refused", Valid("IsTimeMatch=1\n", "[TimeConfig]\nCount=2\nSignUpStartTime1=9:30\nSignUpEndTime1=10:00\nSignUpStartTime2=23:00\nSignUpEndTime2=24:10\n"), 1,
       u"参数SignUpStartTime2或SignUpEndTime2错误，时间必须写作时:分，在00:00-23:59之间",
       [](const tagMatchConfig& c) { EXPECT_TRUE(c.startTimes.empty()); }},
      {"colour", Valid("", "[MatchDesc]\nTitleColor=255,128,0\nTitle1=第一\nDescribe1=说明\n"), 1, u"",
       [](const tagMatchConfig& c) {
         // Red goes into the high byte: 255,128,0 gives FF, 80, 00. A COLORREF built with RGB
         // would hold the same colour as 0x0080FF.
         EXPECT_EQ(c.desc.crTitleColor, 0xFF8000u);
         EXPECT_EQ(c.desc.crDescribeColor, 0u);
         EXPECT_EQ(std::u16string(c.desc.szTitle[0]), u"第一");
       }},
      {"title cut to 15", Valid("", "[MatchDesc]\nTitle1=ABCDEFGHIJKLMNOPQRST\n"), 1, u"",
       [](const tagMatchConfig& c) { EXPECT_EQ(std::u16string(c.desc.szTitle[0]), u"ABCDEFGHIJKLMNO"); }},
      {"kind 600 skips the checks", "[MatchOption]\nMatchID=1\n", 600, u"",
       [](const tagMatchConfig& c) { EXPECT_EQ(c.option.wTableUserCount, 3); }},
      {"user count not a multiple", Valid("UserCount=10\n"), 1,
       u"参数UserCount错误，开赛人数不能为0，并且开赛人数必须是单桌椅子数的倍数。", nullptr},
      {"base 0", Valid("InitalBase=0\n"), 1, u"参数InitalBase错误，初始积分必须大于0。", nullptr},
      {"games 0", Valid("SecGameCount=0\n"), 1, u"参数FirGameCount或者SecGameCount错误，游戏局数不能为0", nullptr},
      {"switch 4", Valid("SecSwitchTableTime=4\n"), 1, u"参数SecSwitchTableTime错误，必须5-300之间", nullptr},
      {"end timer 4", Valid("MatchEndTimer=4\n"), 1, u"比赛时间错误，游戏时间必须大于5分钟", nullptr},
      {"least score 501", Valid("LeastScore=501\n"), 1, u"LeastScore 必须在 25 ~ 500 之间", nullptr},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh config for each case keeps rewards, start times and texts of an earlier case from
    // satisfying or breaking a later check.
    config_ = tagMatchConfig{};
    // Both sides are converted to UTF-8 so that a mismatch prints as readable text.
    EXPECT_EQ(win32::Utf16ToUtf8(Read(c.text, c.kind)), win32::Utf16ToUtf8(c.error));
    // This also runs for refused files. In the hour 24 case the first time slot is valid, yet
    // startTimes must end up empty.
    if (c.check) c.check(config_);
  }
}

// Only bits 0x100 and 0x800 may change. The value 256 has a low byte of 0, so it counts as off and
// clears them: 0x1900 becomes 0x1000, with the unrelated bit 0x1000 kept.
TEST_F(OptionFile, WriteGoldDecidesTheScoreBitsByItsLowByte) {
  struct Case {
    const char* value;
    DWORD before, after;
  } cases[] = {{"1", 0, 0x900}, {"256", 0x1900, 0x1000}, {"0", 0x900, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The rule goes in with its old bits and comes back changed through the pointer, so each case
    // starts from its own value.
    DWORD rule = c.before;
    EXPECT_EQ(Read(Valid(std::string("GameEndWriteGold=") + c.value + "\n"), 1, &rule), u"");
    EXPECT_EQ(rule, c.after);
  }
}

TEST_F(OptionFile, AnErrorIsTracedOnceAndTheRoomRefused) {
  // The recorder is not passed to the manager, so it has to exist before the call that raises the
  // trace.
  RecordingTraceService trace;
  Write("[MatchOption]\nUserCount=12\n", 9);
  tagOstrelOption option{};
  option.wServerID = 9;
  option.wTableCount = 4;
  tagOstrelAttrib attrib{};
  attrib.wKindID = 1;
  attrib.wChairCount = 3;
  CGameTarnelManager manager;
  manager.SetConfigFolder(win32::Utf8ToUtf16(folder_));
  EXPECT_FALSE(manager.RectifyServiceOption(&option, &attrib));
  EXPECT_TRUE(trace.Has(u"MatchID配置错误……", TraceLevel_Exception));
  // Counting the lines catches an error that is traced both where it is thrown and where it is
  // caught.
  EXPECT_EQ(trace.Lines().size(), 1u);
  EXPECT_FALSE(manager.RectifyServiceOption(nullptr, &attrib));
  // The good file replaces the bad one under the same name, and the same manager must now accept
  // the room: a refusal is not remembered.
  Write(kValid, 9);
  EXPECT_TRUE(manager.RectifyServiceOption(&option, &attrib));
}

}  // namespace
