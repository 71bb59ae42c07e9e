// The beasts game's records, rules, limits, ring timing, history, texts and
// button rules, without a window.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include "BeastsProtocol.h"
#include "BeastsTexts.h"
#include "CBetAreas.h"
#include "CControlRules.h"
#include "CGameLogic.h"
#include "CResultRing.h"
#include "text.h"

namespace {

// Rebuilds a record from raw bytes as they would arrive. The size check pins the record's exact
// length, so padding or an added field shows up. It is an EXPECT because an ASSERT cannot be used
// in a function that returns a value.
template <typename T>
T FromBytes(const std::vector<BYTE>& bytes) {
  T record;
  EXPECT_EQ(bytes.size(), sizeof(T));
  std::memcpy(&record, bytes.data(), sizeof(T));
  return record;
}

// Writes the lowest byte first: 1000 is 0x3E8 and becomes E8 03, then zeros up to the width. The
// bytes must lie inside the vector, as the index is not checked.
void PutLE(std::vector<BYTE>& bytes, size_t at, unsigned long long value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

TEST(BeastsRecords, GameEndAndStartFieldsSitAtTheirOffsets) {
  std::vector<BYTE> end(62, 0);
  end[0] = 15;
  end[1] = 9;
  // The cast keeps the bit pattern of the negative number, so the signed field must read back as
  // -300.
  PutLE(end, 2, static_cast<unsigned long long>(-300LL), 8);
  PutLE(end, 10, 1000, 8);
  PutLE(end, 18, 777777, 8);
  PutLE(end, 26, 3, 2);
  PutLE(end, 30, 120000, 8);
  PutLE(end, 46, 11, 8);
  PutLE(end, 54, 22, 8);
  auto e = FromBytes<CMD_S_GameEnd>(end);
  // The unary plus makes a copy of the field. The records are packed, so a field may be unaligned
  // and cannot be bound to the reference EXPECT_EQ takes; the plus also turns a BYTE into a number
  // that prints as one.
  EXPECT_EQ(+e.cbTimeLeave, 15);
  EXPECT_EQ(+e.cbResultCell, 9);
  EXPECT_EQ(+e.lBankerScore, -300);
  EXPECT_EQ(+e.lBankerTotallScore, 1000);
  EXPECT_EQ(+e.lBankerCurScore, 777777);
  EXPECT_EQ(+e.nBankerTime, 3);
  EXPECT_EQ(+e.lUserScore, 120000);
  EXPECT_EQ(+e.lRevenue, 11);
  EXPECT_EQ(+e.lRevenue2, 22);

  std::vector<BYTE> start(24, 0);
  PutLE(start, 0, 0xFFFF, 2);
  PutLE(start, 2, 5, 8);
  // Eight different bytes, so a swapped or shifted byte would change the value.
  PutLE(start, 10, 0x0102030405060708ULL, 8);
  start[18] = 20;
  auto s = FromBytes<CMD_S_GameStart>(start);
  EXPECT_EQ(+s.wBankerUser, NO_BANKER);
  EXPECT_EQ(+s.lBankerScore, 5);
  EXPECT_EQ(+s.lUserMaxScore, 0x0102030405060708LL);
  EXPECT_EQ(+s.cbTimeLeave, 20);

  // Two bytes of chair, one of area, eight of amount and one flag. 40 4B 4C read from the low end
  // is 0x4C4B40, which is 5,000,000.
  std::vector<BYTE> bet = {0x07, 0x00, 0x03, 0x40, 0x4B, 0x4C, 0, 0, 0, 0, 0, 1};
  auto b = FromBytes<CMD_S_PlaceJetton>(bet);
  EXPECT_EQ(+b.wChairID, 7);
  EXPECT_EQ(+b.cbJettonArea, 3);
  EXPECT_EQ(+b.lJettonScore, 5000000);
  EXPECT_EQ(+b.cbAndroid, 1);
}

TEST(BeastsRecords, SnapshotsReadTheirFields) {
  std::vector<BYTE> play(867, 0);
  // The two bet arrays start at 1 and 73, which is nine slots of 8 bytes apart. They are indexed
  // by the area number itself, so area 3 sits at 1 + 24 = 25.
  PutLE(play, 1 + 8 * 3, 900, 8);      // all bets, area 3
  PutLE(play, 73 + 8 * 3, 100, 8);     // own bet, area 3
  PutLE(play, 145, 1000000, 8);
  play[169] = 13;
  PutLE(play, 170, 4, 2);
  play[190] = 1;
  play[231] = 9;
  play[232] = 101;
  PutLE(play, 297, u'T', 2);
  auto p = FromBytes<CMD_S_StatusPlay>(play);
  EXPECT_EQ(+p.lAllJettonScore[3], 900);
  EXPECT_EQ(+p.lUserJettonScore[3], 100);
  EXPECT_EQ(+p.lUserMaxScore, 1000000);
  EXPECT_EQ(+p.cbResultCell, 13);
  EXPECT_EQ(+p.wBankerUser, 4);
  EXPECT_EQ(+p.bEnableSysBanker, 1);
  EXPECT_EQ(+p.cbTimeLeave, 9);
  EXPECT_EQ(+p.cbGameStatus, 101);
  EXPECT_EQ(+p.szGameRoomName[0], u'T');

  // The record sent in the free phase has its own layout: the time left is at offset 1 here but at
  // 231 in the playing record, so the two cannot share offsets.
  std::vector<BYTE> free(681, 0);
  free[1] = 25;
  PutLE(free, 10, 0xFFFF, 2);
  free[30] = 1;
  PutLE(free, 31, 50000000, 8);
  PutLE(free, 39, 99, 8);
  PutLE(free, 111, u'R', 2);
  auto f = FromBytes<CMD_S_StatusFree>(free);
  EXPECT_EQ(+f.cbTimeLeave, 25);
  EXPECT_EQ(+f.wBankerUser, NO_BANKER);
  EXPECT_EQ(+f.bEnableSysBanker, 1);
  EXPECT_EQ(+f.lApplyBankerCondition, 50000000);
  EXPECT_EQ(+f.lAreaLimitScore, 99);
  EXPECT_EQ(+f.szGameRoomName[0], u'R');
}

TEST(BeastsLogic, CellsPayTheirAreaAndOnlyWithTheFlag) {
  CGameLogic logic;
  BYTE m[AREA_COUNT];
  // A filler that is no valid multiple shows whether the call wrote to the array. With the flag at
  // 0 it must return false and leave the filler alone.
  std::memset(m, 0xEE, sizeof m);
  EXPECT_FALSE(logic.GetWinMultiples(1, 0, m));
  EXPECT_EQ(m[0], 0xEE);
  struct Case { BYTE cell, area, multiple; } cases[] = {{1, 1, 20}, {2, 6, 5}, {5, 2, 20}, {9, 4, 20}, {13, 3, 20}, {16, 6, 5}};
  for (auto c : cases) {
    ASSERT_TRUE(logic.GetWinMultiples(c.cell, 1, m));
    // Areas count from 1 and the array from 0. Cell 13 pays area 3, so m[2] is 20 and the other
    // seven entries are 0.
    for (int a = 1; a <= AREA_COUNT; ++a) EXPECT_EQ(m[a - 1], a == c.area ? c.multiple : 0) << int(c.cell);
  }
  // A cell outside 1 to 16 still returns true, but clears the whole array and has an empty name,
  // so nothing is paid for it.
  for (BYTE bad : {0, 17, 255}) {
    ASSERT_TRUE(logic.GetWinMultiples(bad, 1, m));
    for (BYTE v : m) EXPECT_EQ(v, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(win32::Utf16ToUtf8(CGameLogic::GetCellName(bad)).c_str()), "");
  }
  EXPECT_EQ(win32::Utf16ToUtf8(CGameLogic::GetCellName(13)), "朱雀");
}

TEST(BeastsAreas, HitTestBands) {
  const int w = 1024, h = 768, cx = 512, cy = 384;
  struct Case { int x, y; BYTE area; } cases[] = {
      {cx - 150, cy - 150, 5}, {cx + 150, cy - 150, 6}, {cx - 150, cy - 90, 1}, {cx + 150, cy - 90, 2},
      {cx - 150, cy + 90, 3},  {cx + 150, cy + 90, 4},  {cx - 150, cy + 150, 7}, {cx + 150, cy + 150, 8},
      {cx - 150, cy + 3, NO_AREA}, {cx - 150, cy - 3, NO_AREA}, {cx - 150, cy - 4, 1},   // centre band
      {cx + 7, cy - 180, NO_AREA}, {cx - 7, cy - 180, NO_AREA}, {cx + 8, cy - 180, 6},   // centre column
      {cx, cy, NO_AREA}, {cx + 40, cy - 40, NO_AREA},                                     // inner circle
      {cx - 226, cy - 226, NO_AREA}, {0, 0, NO_AREA}};                                    // outside
  // Points are given from the centre of the window. The gaps between areas are tested on both
  // sides of their edges: 3 pixels above the centre hits nothing and 4 hits area 1; 7 pixels to
  // the right hits nothing and 8 hits area 6.
  for (auto c : cases) EXPECT_EQ(CBetAreas::HitTestArea(c.x, c.y, w, h), c.area) << c.x - cx << "," << c.y - cy;
}

// The most an area can still take is the purse plus the bets on areas that lose, minus what the
// area already costs, divided by its multiple. With 1,000,000 in the bank and 100,000 on area 6 at
// 5x, that is (1,000,000 - 500,000) / 5 = 100,000. The player's own remaining limit caps it:
// 50,000 - 20,000 = 30,000. Negative results, sums that overflow and unknown areas give 0.
TEST(BeastsAreas, MaxBetTable) {
  constexpr LONGLONG kMax = LLONG_MAX;
  struct Case {
    const char* what;
    bool banker;
    LONGLONG bankerScore, userLimit;
    std::vector<std::pair<BYTE, LONGLONG>> totals, own;
    BYTE area;
    LONGLONG expected;
  } cases[] = {
      {"no banker: the big purse", false, 0, kMax, {{1, 1000}, {5, 300}}, {}, 1,
       (NO_BANKER_PURSE + 300 - 1000 * 20) / 20},
      {"no banker: capped by the own limit", false, 0, 50000, {}, {{2, 20000}}, 3, 30000},
      {"banker pays 20x: just enough for 5M", true, 100000000, kMax, {}, {}, 1, 5000000},
      {"banker's losing areas add to the purse", true, 50000000, kMax, {{5, 50000000}}, {}, 2, 5000000},
      {"small beast pays 5x", true, 1000000, kMax, {{6, 100000}}, {}, 6, (1000000 - 500000) / 5},
      {"own limit used up", true, 100000000, 10000, {}, {{1, 10000}}, 4, 0},
      {"over-committed banker takes nothing", true, 1000, kMax, {{1, 1000}}, {}, 1, 0},
      {"negative banker", true, -5, kMax, {}, {}, 1, 0},
      {"negative own limit", true, 1000, -1, {}, {}, 1, 0},
      {"pay overflows", true, kMax, kMax, {{1, kMax / 10}}, {}, 1, 0},
      {"purse overflows", true, kMax, kMax, {{5, 10}}, {}, 1, 0},
      {"bad area", true, 1000, kMax, {}, {}, 9, 0},
  };
  for (const auto& c : cases) {
    // A new object for each case, because area totals add up and would leak into the next one.
    CBetAreas areas;
    areas.SetBanker(c.banker, c.bankerScore);
    areas.SetUserLimitScore(c.userLimit);
    for (auto [a, v] : c.totals) areas.AddAreaTotal(a, v);
    // The player's own bets count against the personal limit across areas: 20,000 on area 2
    // reduces what area 3 may take.
    for (auto [a, v] : c.own) areas.SetMyAreaBet(a, v);
    EXPECT_EQ(areas.GetAreaMaxBet(c.area), c.expected) << c.what;
  }
}

TEST(BeastsAreas, WorstCaseAndChipFit) {
  CBetAreas areas;
  EXPECT_EQ(areas.GetWorstCaseMultiples(3), (CBetAreas::Multiples{0, 0, 20, 0, 0, 0, 0, 0}));
  EXPECT_EQ(areas.GetWorstCaseMultiples(0), CBetAreas::Multiples{});
  // The negative total makes the worst case come out as no multiples, the same answer as for area
  // 0.
  areas.AddAreaTotal(3, -1);
  EXPECT_EQ(areas.GetWorstCaseMultiples(3), CBetAreas::Multiples{});

  CBetAreas fit;
  // Bank and personal limit are set so high that the area limit decides the result.
  fit.SetBanker(true, 1000000000);
  fit.SetUserLimitScore(LLONG_MAX);
  fit.SetAreaLimitScore(6000000);
  EXPECT_TRUE(fit.ChipFits(1, 5000000));
  fit.AddAreaTotal(1, 1000001);  // the area limit leaves less than the chip
  EXPECT_FALSE(fit.ChipFits(1, 5000000));
  // The area limit leaves 6,000,000 - 1,000,001 = 4,999,999, one less than the chip. The bank
  // alone would still allow 48,999,999.
  EXPECT_EQ(fit.GetHintAmount(1), 4999999);
}

// Window timers on a stepped clock: periodic until killed or set again.
class FakeRingHost : public IResultRingHost {
 public:
  // Setting a timer that already runs replaces it and counts again from now.
  void SetRingTimer(UINT id, UINT elapse) override { timers[id] = {now + elapse, elapse}; }
  void KillRingTimer(UINT id) override { timers.erase(id); }
  void PlayRingSound(UINT kind) override { sounds.push_back({now, kind}); }
  void OnShowResultName() override { events.push_back("name"); }
  void OnEndPanel() override { events.push_back("end"); endAt = now; }
  void RepaintRing() override {}

  // Fires the timers due up to the given time, earliest first; with equal times the lower id goes
  // first, since the map is ordered and the comparison strict. The clock then stands at the given
  // time, so a later call goes on from there. An elapse of 0 would keep the loop going until the
  // ring kills that timer.
  void Run(CResultRing& ring, unsigned long long until) {
    while (true) {
      auto next = timers.end();
      for (auto it = timers.begin(); it != timers.end(); ++it)
        if (next == timers.end() || it->second.due < next->second.due) next = it;
      if (next == timers.end() || next->second.due > until) break;
      // The id is copied because OnTimer may erase the map entry the iterator points to.
      UINT id = next->first;
      now = next->second.due;
      // Re-armed before the callback, so that a kill or a new setting made inside OnTimer stands.
      next->second.due = now + next->second.elapse;
      ring.OnTimer(id);
    }
    now = until;
  }

  struct Timer { unsigned long long due; UINT elapse; };
  std::map<UINT, Timer> timers;
  unsigned long long now = 0, endAt = 0;
  std::vector<std::pair<unsigned long long, UINT>> sounds;
  std::vector<std::string> events;
};

// Sound kind 3 goes with a light step, so the last one marks the moment the light stops. Returns 0
// when there was no step.
unsigned long long LastStepAt(const FakeRingHost& host) {
  unsigned long long at = 0;
  for (auto [t, kind] : host.sounds)
    if (kind == 3) at = t;
  return at;
}

// The step count is 46 plus the cell: 47 for cell 1, 54 for cell 8 and 62 for cell 16. The 15
// further steps from cell 1 to 16 take 900 ms, or 60 ms each. A time of 0 means that the timing is
// not checked.
TEST(BeastsRing, LightRunStepsAndTiming) {
  struct Case { BYTE cell; int steps; unsigned long long ms; } cases[] = {{1, 47, 5005}, {16, 62, 5905}, {8, 54, 0}};
  for (auto c : cases) {
    FakeRingHost host;
    CResultRing ring(host);
    ring.SetResultCell(c.cell);
    ring.StartLightRun(20);
    host.Run(ring, 20000);
    EXPECT_FALSE(ring.IsRunning());
    EXPECT_EQ(ring.GetStepCount(), c.steps);
    // Light positions count from 0 and cells from 1.
    EXPECT_EQ(ring.GetLightPosition() + 1, c.cell);
    if (c.ms) {
      EXPECT_EQ(LastStepAt(host), c.ms);
    }
    EXPECT_EQ(std::count_if(host.sounds.begin(), host.sounds.end(), [](auto s) { return s.second == 3; }), c.steps);
  }
}

TEST(BeastsRing, WarningComesFirstThenTheChainEndsWithTheEndPanel) {
  FakeRingHost host;
  CResultRing ring(host);
  ring.SetResultCell(5);
  ring.StartBeastWarning();
  EXPECT_TRUE(ring.IsWarningOn());
  // One millisecond before the warning ends; the next call crosses the boundary and the run must
  // have begun.
  host.Run(ring, 1499);
  EXPECT_FALSE(ring.IsRunning());
  EXPECT_GE(host.sounds.size(), 2u);
  for (auto s : host.sounds) EXPECT_EQ(+s.second, 9u);
  host.Run(ring, 1500);
  EXPECT_FALSE(ring.IsWarningOn());
  EXPECT_TRUE(ring.IsRunning());
  // 51 steps need 5005 + 4 * 60 = 5245 ms, counted from the end of the warning.
  host.Run(ring, 1500 + 5245);  // 51 steps
  EXPECT_FALSE(ring.IsRunning());
  EXPECT_EQ(ring.GetLightPosition(), 4);
  host.Run(ring, 30000);
  EXPECT_EQ(host.events, (std::vector<std::string>{"name", "end"}));
  EXPECT_TRUE(ring.IsEndPanelShown());
  EXPECT_TRUE(ring.IsDialShown());
  // stop + 1500 + 500 to the winner, + 5900 + 1000 to the end panel
  unsigned long long stop = LastStepAt(host);
  // Together the end panel opens 8900 ms after the last step.
  EXPECT_EQ(host.endAt, stop + 1500 + 500 + 5900 + 1000);
}

TEST(BeastsRing, SafetyStopAndSettling) {
  FakeRingHost host;
  CResultRing ring(host);
  ring.SetResultCell(3);
  ring.StartLightRun(20);
  // Taking the step timer away on the host's side means no step arrives, though the ring believes
  // it is running. Another of its timers must then finish the run on the right cell and leave no
  // timer behind.
  host.timers.erase(IDI_LIGHT_STEP);  // a stalled run
  host.Run(ring, 18000);
  EXPECT_EQ(ring.GetStepCount(), ring.GetTargetSteps());
  EXPECT_EQ(ring.GetLightPosition() + 1, 3);
  EXPECT_TRUE(host.timers.empty());

  ring.SetEndScores({-50, 0, 50, 1, 0});
  ring.SettleGame(true);
  // Settling twice must not add the result to the history twice; a new SetResultCell starts the
  // next result.
  ring.SettleGame(true);  // only once per result
  EXPECT_EQ(ring.History().GetAll(), std::vector<BYTE>{3});
  EXPECT_EQ(ring.GetOwnTotalResult(), -50);
  EXPECT_EQ(host.sounds.back().second, 4u);

  ring.SetResultCell(7);
  // Puts the light on the cell without a run: cell 7 is position 6. Settling with false then
  // leaves the history at one record.
  ring.ShowResultAtOnce();
  ring.SettleGame(false);
  EXPECT_EQ(ring.GetLightPosition(), 6);
  EXPECT_EQ(ring.History().GetCount(), 1);
}

TEST(BeastsHistory, KeepsSixtyFiveAndPagesEight) {
  CResultHistory h;
  // Eight records fill exactly one page, so there is nothing to page to and the buttons stay
  // hidden until the ninth.
  for (int i = 1; i <= 8; ++i) h.AppendRecord(static_cast<BYTE>(i));
  EXPECT_FALSE(h.ButtonsVisible());
  h.AppendRecord(9);
  EXPECT_TRUE(h.ButtonsVisible());
  EXPECT_TRUE(h.OlderUsable());
  EXPECT_FALSE(h.NewerUsable());
  EXPECT_EQ(h.GetShown(), (std::vector<BYTE>{2, 3, 4, 5, 6, 7, 8, 9}));
  // Paging moves by one record, not by a whole page: 2 to 9 becomes 1 to 8.
  h.ShowOlder();
  EXPECT_EQ(h.GetShown().front(), 1);
  EXPECT_FALSE(h.OlderUsable());
  EXPECT_TRUE(h.NewerUsable());
  h.ShowOlder();  // at the oldest: nothing
  EXPECT_EQ(h.GetShown().front(), 1);
  h.ShowNewer();
  EXPECT_EQ(h.GetShown().front(), 2);
  EXPECT_FALSE(h.NewerUsable());
  h.ShowNewer();
  EXPECT_EQ(h.GetShown().front(), 2);

  CResultHistory full;
  // Records repeat 1 to 16, so the 65th is 1 again. After one more, a front of 2 shows that the
  // oldest went and a back of 16 that the new one is last.
  for (int i = 0; i < 65; ++i) full.AppendRecord(static_cast<BYTE>(i % 16 + 1));
  EXPECT_EQ(full.GetCount(), 65);
  EXPECT_EQ(full.GetAll().front(), 1);
  full.AppendRecord(16);  // the 66th drops the oldest
  EXPECT_EQ(full.GetCount(), 65);
  EXPECT_EQ(full.GetAll().front(), 2);
  EXPECT_EQ(full.GetAll().back(), 16);
}

TEST(BeastsTexts, ScoresAndSummaries) {
  // LLONG_MIN has no positive counterpart in 64 bits, so formatting cannot simply negate the
  // value.
  struct Case { LONGLONG v; const char* text; } cases[] = {
      {0, "0"}, {100, "100"}, {1000, "1,000"}, {-1234567, "-1,234,567"},
      {LLONG_MAX, "9,223,372,036,854,775,807"}, {LLONG_MIN, "-9,223,372,036,854,775,808"}};
  for (auto c : cases) EXPECT_EQ(win32::Utf16ToUtf8(FormatScore(c.v)), c.text);

  // Bets are indexed by area number, with slot 0 unused, hence one slot more than there are areas.
  LONGLONG none[AREA_COUNT + 1] = {};
  EXPECT_EQ(win32::Utf16ToUtf8(BuildBetSummary(none)), "您的竞猜为：0");
  LONGLONG bets[AREA_COUNT + 1] = {0, 0, 0, 10000, 0, 0, 0, 500000, 0};
  // Areas without a bet are left out, amounts have no thousands separators, and the separator also
  // follows the last entry.
  EXPECT_EQ(win32::Utf16ToUtf8(BuildBetSummary(bets)), "您的竞猜为：朱雀 10000，小凤凰 500000，");

  // Own score 120 and banker score -120: the text lists the banker first and writes a plus before
  // a gain. The 5 is the fee shown when the flag is false.
  tagEndScores end{120, 0, -120, 5, 0};
  std::string text = win32::Utf16ToUtf8(BuildEndSummary(end, false, 510000));
  EXPECT_EQ(text, "本局结束,成绩统计:\r\n擂主:                    -120\r\n本家:                    +120\r\n"
                  "您的总竞猜额：510000\r\n本局消耗服务费: 5\r\n");
  end.lRevenue2 = 9;
  // With the flag true the line for the total bet disappears and the fee comes from lRevenue2, so
  // 9 is shown instead of 5.
  EXPECT_EQ(win32::Utf16ToUtf8(BuildEndSummary(end, true, 0)).find("您的总竞猜额"), std::string::npos);
  EXPECT_NE(win32::Utf16ToUtf8(BuildEndSummary(end, true, 0)).find("服务费: 9"), std::string::npos);
}

TEST(BeastsControls, ButtonRulesPerState) {
  // The bank is large enough not to matter; the personal limit of 2,000,000 is what rules out the
  // fifth chip.
  CBetAreas rich;
  rich.SetBanker(true, 1000000000);
  rich.SetUserLimitScore(2000000);
  using C = std::array<bool, CHIP_COUNT>;
  const C all{true, true, true, true, false}, none{};
  struct Case {
    const char* what;
    // As the cases use them, the values are the phase, then watching, valid, own banker, banker
    // present, system banker and queued, then the score and the score needed to apply.
    tagControlInput in;
    C chips;
    bool applyShown, applyUsable, giveShown, giveUsable, insure;
  } cases[] = {
      {"betting", {GS_BEASTS_BET, false, true, false, true, false, false, 100, 50}, all, true, true, false, false, true},
      {"free phase", {GS_BEASTS_FREE, false, true, false, true, false, false, 100, 50}, none, true, true, false, false, true},
      {"not yet valid", {GS_BEASTS_BET, false, false, false, true, false, false, 100, 50}, none, true, true, false, false, true},
      {"no banker, no system banker", {GS_BEASTS_BET, false, true, false, false, false, false, 100, 50}, none, true, true, false, false, true},
      {"system banker", {GS_BEASTS_BET, false, true, false, false, true, false, 100, 50}, all, true, true, false, false, true},
      {"own banker betting", {GS_BEASTS_BET, false, true, true, true, false, true, 100, 50}, none, false, false, true, false, false},
      {"own banker free", {GS_BEASTS_FREE, false, true, true, true, false, true, 100, 50}, none, false, false, true, true, false},
      {"queued", {GS_BEASTS_BET, false, true, false, true, false, true, 100, 50}, all, false, false, true, true, true},
      {"below the condition", {GS_BEASTS_BET, false, true, false, true, false, false, 49, 50}, all, true, false, false, false, true},
      {"watching", {GS_BEASTS_BET, true, true, false, true, false, false, 100, 50}, none, false, false, false, false, true},
  };
  // Applying gives way to giving up once the player is banker or queued. A banker may give up in
  // the free phase but sees the button disabled while bets are open. A score of 49 against a
  // condition of 50 keeps the apply button visible but unusable.
  for (const auto& c : cases) {
    tagControlState s = ComputeControls(c.in, rich);
    EXPECT_EQ(s.bChipUsable, c.chips) << c.what;
    EXPECT_EQ(s.bApplyShown, c.applyShown) << c.what;
    EXPECT_EQ(s.bApplyUsable, c.applyUsable) << c.what;
    EXPECT_EQ(s.bGiveUpShown, c.giveShown) << c.what;
    EXPECT_EQ(s.bGiveUpUsable, c.giveUsable) << c.what;
    EXPECT_EQ(s.bInsureSecond, c.insure) << c.what;
  }
  // A copy, so the extra bet does not touch the limits the cases above used.
  CBetAreas spent = rich;
  spent.SetMyAreaBet(1, 1950000);  // 50,000 left: only the smallest chip
  tagControlInput in{GS_BEASTS_BET, false, true, false, true, false, false, 0, 0};
  EXPECT_EQ(ComputeControls(in, spent).bChipUsable, (C{true, false, false, false, false}));
}

}  // namespace
