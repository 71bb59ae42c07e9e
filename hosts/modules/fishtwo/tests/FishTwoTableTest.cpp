// Fish game two's table with its sources built in: a scripted random source decides hits
// and rewards, fish are put into the pond by hand, and a manual clock steps time. Special
// catches, the freeze, growing fish, the special cannon and rings are driven and read back
// as the bytes the client reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>

#include "CTableFrameSink.h"
#include "LoadedModule.h"
#include "MessageReaders.h"
#include "RecordingTable.h"
#include "ShotReturn.h"
#include "clock.h"

namespace {

using moduletest::As;
using moduletest::RecordingTable;

// Values the table draws, in order; once they run out, `otherwise` (a miss, no reward).
struct Script {
  std::deque<int> next;
  int otherwise = 1;
  int Draw() {
    if (next.empty()) return otherwise;
    int v = next.front();
    next.pop_front();
    return v;
  }
};
Script g_script;

constexpr INT kBullet = 10;  // every test shot's multiple

class FishTwoTable : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = win32::SetClockSource(&clock_);
    clock_.SetTick(100000);
    g_script = Script{};
    CTableFrameSink::SetRandomSource([] { return g_script.Draw(); });
    std::strcpy(reinterpret_cast<char*>(table.option.cbCustomRule), rule_);
    sink = new CTableFrameSink();
    ASSERT_TRUE(sink->InitializeSink(&table));
    for (WORD chair = 0; chair < 2; ++chair) {
      ASSERT_TRUE(sink->OnActionUserSitDown(chair, &table.users[chair], false));
      table.sent.clear();
      ASSERT_TRUE(sink->OnEventSendGameScene(chair, &table.users[chair], 0, true));
      token_[chair] = FireTokenFromSeed(As<FishTwoConfig>(Of(SUB_S_GAME_CONFIG, chair).at(0)).tokenValue);
      if (!exchangeIn_) continue;
      // The seat starts empty: the user's score is brought on.
      ASSERT_TRUE(Exchange(CTableFrameSink::kExchangeIn, chair));
      ASSERT_EQ(sink->SeatScore(chair), 100000);
    }
    table.sent.clear();
  }
  void TearDown() override {
    sink->Release();
    CTableFrameSink::SetRandomSource(nullptr);
    win32::SetClockSource(previous_);
  }

  std::vector<std::vector<BYTE>> Of(WORD sub, WORD chair = 0) const {
    std::vector<std::vector<BYTE>> found;
    for (const auto& s : table.sent)
      if (s.main == MDM_GF_GAME && s.sub == sub && s.chair == chair) found.push_back(s.data);
    return found;
  }
  bool Send(WORD sub, const void* data, std::size_t size, WORD chair = 0) {
    return sink->OnGameMessage(sub, const_cast<void*>(data), static_cast<WORD>(size), &table.users[chair]);
  }
  bool Exchange(BYTE mode, WORD chair = 0) {
    CMD_C_ScoreSync asked{1, mode};
    return Send(SUB_C_SCORE_SYNC, &asked, sizeof asked, chair);
  }
  DWORD Add(INT kind) { return sink->Pond().Add(kind, GetTickCount()); }
  // A shot of chair 0; whether it was confirmed.
  bool Fire(INT multiple, float angle = 0.5f, DWORD lock = 0) {
    const std::size_t before = Of(SUB_S_USER_FIRE).size();
    FishTwoFire fire{token_[0], 0, angle, DWORD(multiple), lock, ++shots_};
    EXPECT_TRUE(Send(SUB_C_FIRE, &fire, sizeof fire));
    return Of(SUB_S_USER_FIRE).size() > before;
  }
  // A confirmed shot of chair 0 hitting the fish; `draws` decide the hit and what follows.
  void Shoot(DWORD fish, std::initializer_list<int> draws) {
    ASSERT_TRUE(Fire(kBullet));
    g_script.next.assign(draws);
    CMD_C_HitFish hit{0, 0, shots_, DWORD(kBullet), 1, {fish, 0}};
    ASSERT_TRUE(Send(SUB_C_HIT_FISH, &hit, sizeof hit));
  }
  static std::vector<BYTE> Area(WORD chair, DWORD fish, const std::vector<DWORD>& ids) {
    std::vector<BYTE> bytes(14 + 4 * ids.size());
    const DWORD count = static_cast<DWORD>(ids.size()), level = 1;
    std::memcpy(&bytes[0], &chair, 2);
    std::memcpy(&bytes[2], &fish, 4);
    std::memcpy(&bytes[6], &level, 4);
    std::memcpy(&bytes[10], &count, 4);
    if (!ids.empty()) std::memcpy(&bytes[14], ids.data(), 4 * ids.size());
    return bytes;
  }
  bool SendArea(DWORD fish, const std::vector<DWORD>& ids, WORD chair = 0, WORD from = 0) {
    const std::vector<BYTE> bytes = Area(chair, fish, ids);
    return Send(SUB_C_SPECIAL_CATCH, bytes.data(), bytes.size(), from);
  }
  // The last group catch as the client reads it.
  CatchGroupRecord LastGroup() const {
    const auto groups = Of(SUB_S_CATCH_GROUP);
    CatchGroupRecord group;
    if (groups.empty()) return group;
    EXPECT_EQ(ReadCatchGroup(group, groups.back().data(), static_cast<std::uint16_t>(groups.back().size())),
              groups.back().size());
    return group;
  }

  const char* rule_ = "";
  bool exchangeIn_ = true;
  win32::ManualClock clock_;
  win32::ClockSource* previous_ = nullptr;
  RecordingTable table{2, FISHTWO_CHAIRS};
  CTableFrameSink* sink = nullptr;
  DWORD token_[2] = {};
  DWORD shots_ = 0;
};

TEST_F(FishTwoTable, RecordsHaveTheClientsLayout) {
  struct Size {
    const char* name;
    std::size_t size, expected;
  } sizes[] = {{"cannon update", sizeof(CMD_S_CannonUpdate), 2}, {"special catch", sizeof(CMD_S_SpecialCatch), 10},
               {"group head", sizeof(CMD_S_CatchGroupHead), 34}, {"fish multiple", sizeof(CMD_S_FishMultiple), 10},
               {"catch", sizeof(CMD_S_CatchFish), 23},           {"fish circle", sizeof(CMD_S_FishCircle), 264}};
  for (const Size& s : sizes) EXPECT_EQ(s.size, s.expected) << s.name;

  // A special catch and its group as bytes.
  const DWORD bomb = Add(22), other = Add(3);
  Shoot(bomb, {0});
  ASSERT_EQ(Of(SUB_S_SPECIAL_CATCH).size(), 1u);
  const std::vector<BYTE> start = Of(SUB_S_SPECIAL_CATCH)[0];
  const std::vector<BYTE> expected = {0x00, 0x00, BYTE(bomb), 0, 0, 0, 22, 0, 0, 0};
  EXPECT_EQ(start, expected);
  ASSERT_TRUE(SendArea(bomb, {other}));
  const std::vector<BYTE> bytes = Of(SUB_S_CATCH_GROUP).at(0);
  ASSERT_EQ(bytes.size(), 34u + 8);
  LONGLONG total, own;
  INT count, score;
  DWORD id;
  std::memcpy(&total, &bytes[10], 8);
  std::memcpy(&own, &bytes[18], 8);
  std::memcpy(&count, &bytes[26], 4);
  std::memcpy(&id, &bytes[34], 4);
  std::memcpy(&score, &bytes[38], 4);
  EXPECT_EQ(own, kBullet * 24);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(id, other);
  EXPECT_EQ(score, kBullet * 5);
  EXPECT_EQ(total, own + score);
  // Every opened seat hears it; the catching seat is paid.
  EXPECT_EQ(Of(SUB_S_CATCH_GROUP, 1).size(), 1u);
  EXPECT_EQ(sink->SeatScore(0), 100000 - kBullet + total);
}

TEST_F(FishTwoTable, AreaCatchesTakeTheNamedLiveFishOfTheirRule) {
  struct Case {
    const char* name;
    INT special;
    std::vector<INT> others;
    std::vector<bool> taken;
  } cases[] = {
      {"bomb: whatever the client drew", 22, {1, 15, 43}, {true, true, true}},
      {"whole screen", 23, {0, 19, 30}, {true, true, true}},
      {"king: its base kind only", 35, {5, 4, 5, 15}, {true, false, true, false}},
      {"multiple catcher 20: multiples up to the bound", 20, {2, 18, 19}, {true, true, false}},
      {"multiple catcher 41", 41, {0, 18, 40}, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.sent.clear();
    const DWORD special = Add(c.special);
    std::vector<DWORD> ids;
    for (INT kind : c.others) ids.push_back(Add(kind));
    const DWORD gone = Add(1);
    sink->Pond().Remove(gone);
    std::vector<DWORD> named = ids;
    named.push_back(ids[0]);  // named twice
    named.push_back(gone);    // not there any more
    named.push_back(special); // the special fish itself
    Shoot(special, {0});
    ASSERT_EQ(Of(SUB_S_SPECIAL_CATCH).size(), 1u);
    EXPECT_TRUE(Of(SUB_S_CATCH_FISH).empty());
    // Another seat's answer and an answer for another chair count for nothing.
    ASSERT_TRUE(SendArea(special, named, 1, 1));
    ASSERT_TRUE(SendArea(special, named, 1, 0));
    EXPECT_TRUE(Of(SUB_S_CATCH_GROUP).empty());
    ASSERT_TRUE(SendArea(special, named));
    const CatchGroupRecord group = LastGroup();
    EXPECT_EQ(group.fishId, special);
    std::size_t n = 0;
    LONGLONG total = LONGLONG(kBullet) * (c.special + 2);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (!c.taken[i]) {
        EXPECT_NE(sink->Pond().Find(ids[i]), nullptr) << i << " stays";
        continue;
      }
      ASSERT_LT(n, group.count);
      EXPECT_EQ(group.listA[n], ids[i]);
      EXPECT_EQ(INT(group.listB[n]), kBullet * (c.others[i] + 2));
      total += INT(group.listB[n]);
      EXPECT_EQ(sink->Pond().Find(ids[i]), nullptr) << i << " caught";
      ++n;
    }
    EXPECT_EQ(group.count, n);
    EXPECT_EQ(group.score, total);
    // Finished: the same answer again takes nothing.
    ASSERT_TRUE(SendArea(special, named));
    EXPECT_EQ(Of(SUB_S_CATCH_GROUP).size(), 1u);
    for (DWORD id : ids) sink->Pond().Remove(id);
  }
}

TEST_F(FishTwoTable, AreaCatchCapsAndBadRecords) {
  struct Case {
    INT special;
    int fish;
    std::uint32_t cap;
  } cases[] = {{23, 350, 300}, {41, 40, 30}, {20, 40, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.special);
    table.sent.clear();
    const DWORD special = Add(c.special);
    std::vector<DWORD> ids;
    for (int i = 0; i < c.fish; ++i) ids.push_back(Add(1));
    Shoot(special, {0});
    ids.resize(std::min<std::size_t>(ids.size(), kMaxCatchIds));  // a record holds 300
    ASSERT_TRUE(SendArea(special, ids));
    EXPECT_EQ(LastGroup().count, c.cap);
    for (DWORD id : ids) sink->Pond().Remove(id);
  }
  // A count that is not the record's, a short record, or more than 300 ids: refused.
  const std::vector<BYTE> bytes = Area(0, 1, {1, 2});
  EXPECT_FALSE(Send(SUB_C_SPECIAL_CATCH, bytes.data(), bytes.size() - 4));
  EXPECT_FALSE(Send(SUB_C_SPECIAL_CATCH, bytes.data(), 13));
  const std::vector<BYTE> many = Area(0, 1, std::vector<DWORD>(301, 5));
  EXPECT_FALSE(Send(SUB_C_SPECIAL_CATCH, many.data(), many.size()));
  EXPECT_TRUE(SendArea(12345, {}));  // no such catch: nothing
}

TEST_F(FishTwoTable, ASpecialCatchNeverAnsweredPaysAfterItsWaitOrOnLeaving) {
  const DWORD bomb = Add(22);
  Shoot(bomb, {0});
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));  // the shot written
  const SCORE before = sink->SeatScore(0);
  clock_.Advance(AreaCatches::kWaitMs);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  EXPECT_TRUE(Of(SUB_S_CATCH_GROUP).empty()) << "not late yet";
  clock_.Advance(1);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  CatchGroupRecord group = LastGroup();
  EXPECT_EQ(group.fishId, bomb);
  EXPECT_EQ(group.count, 0u);
  EXPECT_EQ(group.score, kBullet * 24);
  EXPECT_EQ(sink->SeatScore(0), before + kBullet * 24);
  // Answers after that take nothing.
  ASSERT_TRUE(SendArea(bomb, {Add(1)}));
  EXPECT_EQ(Of(SUB_S_CATCH_GROUP).size(), 1u);

  // Leaving with one open: the user's own score takes it.
  Shoot(Add(35), {0});
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  table.users[0].written = 0;
  ASSERT_TRUE(sink->OnActionUserStandUp(0, &table.users[0], false));
  EXPECT_EQ(table.users[0].written, kBullet * 37);
}

TEST_F(FishTwoTable, FreezeGrowingFishAndTheSpecialCannon) {
  // The freeze fish: a plain catch, and the fish swim again 10 s later.
  Shoot(Add(21), {0});
  ASSERT_EQ(Of(SUB_S_CATCH_FISH).size(), 1u);
  EXPECT_TRUE(table.timers.count(CTableFrameSink::IDI_FREEZE_END));
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_FREEZE_END, 0));
  EXPECT_EQ(Of(SUB_S_FREEZE_END).size(), 1u);
  EXPECT_EQ(Of(SUB_S_FREEZE_END, 1).size(), 1u);

  // A growing fish missed is worth more; a plain one is not told.
  const DWORD grows = Add(42), plain = Add(7);
  Shoot(plain, {1});
  EXPECT_TRUE(Of(SUB_S_FISH_MULTIPLE).empty());
  Shoot(grows, {1, 2});
  ASSERT_EQ(Of(SUB_S_FISH_MULTIPLE).size(), 1u);
  const auto grown = As<CMD_S_FishMultiple>(Of(SUB_S_FISH_MULTIPLE)[0]);
  EXPECT_EQ(+grown.fishID, grows);
  EXPECT_EQ(+grown.multiple, 44 + 3);
  EXPECT_EQ(sink->Pond().Find(grows)->multiple, 47);

  // A catch may give the special cannon; it ends with a cannon update for the chair.
  Shoot(Add(3), {0, 0});
  const auto caught = As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH).back());
  EXPECT_EQ(+caught.cannonState, 1);
  EXPECT_EQ(+caught.multiple, kBullet);
  EXPECT_TRUE(table.timers.count(CTableFrameSink::IDI_SPECIAL_END + 0));
  Shoot(Add(3), {0, 0});
  EXPECT_EQ(+As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH).back()).cannonState, 0) << "one at a time";
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_SPECIAL_END + 0, 0));
  ASSERT_EQ(Of(SUB_S_CANNON_UPDATE, 1).size(), 1u);
  EXPECT_EQ(+As<CMD_S_CannonUpdate>(Of(SUB_S_CANNON_UPDATE, 1)[0]).chair, 0);
}

TEST_F(FishTwoTable, RingsOfLiveFishNowAndThen) {
  EXPECT_TRUE(table.timers.count(CTableFrameSink::IDI_CIRCLE));
  g_script.otherwise = 5;
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_CIRCLE, 0));
  ASSERT_EQ(Of(SUB_S_FISH_CIRCLE).size(), 1u);
  const auto ring = As<CMD_S_FishCircle>(Of(SUB_S_FISH_CIRCLE)[0]);
  ASSERT_GE(+ring.count, 20);
  ASSERT_LE(+ring.count, kCircleFish);
  for (INT i = 0; i < ring.count; ++i) {
    EXPECT_LT(+ring.kinds[i], kFishTwoKinds);
    EXPECT_EQ(sink->Pond().KindOf(ring.ids[i]), ring.kinds[i]);
  }
  // Ring fish are not told to a newcomer as traces.
  table.sent.clear();
  ASSERT_TRUE(sink->OnEventSendGameScene(1, &table.users[1], 0, true));
  EXPECT_TRUE(Of(SUB_S_FISH_TRACE_TIMED, 1).empty());
}

}  // namespace

namespace {

TEST_F(FishTwoTable, BeatFishSwimOnLinesAndCurvesOrThePathTable) {
  // Kind 0 on a curve from the left, kind 1 on a line from the right; a beat later kind 2
  // on the path table and one more on a line.
  g_script.next = {0, 0, 1, 0, 5, 6, 0, 300, 400, /**/ 1, 1, 1, 1, 7, 8, 1, /**/ 2, 2, 0, 17};
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  const auto lines = Of(SUB_S_FISH_TRACE);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 2 * sizeof(FishTwoTrace));
  FishTwoTrace curve, line;
  std::memcpy(&curve, lines[0].data(), sizeof curve);
  std::memcpy(&line, lines[0].data() + sizeof curve, sizeof line);
  const float curvePoints[6] = {-120, 105, 600, 450, 1721, 106};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(curve.points[i], curvePoints[i]) << i;
  EXPECT_EQ(+curve.count, 3u);
  EXPECT_EQ(+curve.pathMode, 1u);
  EXPECT_EQ(+curve.kind, 0u);
  EXPECT_EQ(+curve.startStamp, GetTickCount());
  const float linePoints[4] = {1721, 107, -120, 108};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(line.points[i], linePoints[i]) << i;
  EXPECT_EQ(+line.count, 2u);
  EXPECT_EQ(+line.pathMode, 0u);
  EXPECT_EQ(+line.kind, 1u);
  const auto table0 = Of(SUB_S_FISH_TRACE_TIMED);
  ASSERT_EQ(table0.size(), 1u);
  const auto onTable = As<CMD_S_FishTraceTimed>(std::vector<BYTE>(table0[0].begin(), table0[0].begin() + 36));
  EXPECT_EQ(+onTable.kind, 2);
  EXPECT_EQ(+onTable.pathIndex, 17);
  EXPECT_EQ(+onTable.pathKind, 2);
  // A newcomer hears of each again the way it swims.
  table.sent.clear();
  ASSERT_TRUE(sink->OnEventSendGameScene(1, &table.users[1], 0, true));
  ASSERT_EQ(Of(SUB_S_FISH_TRACE, 1).size(), 1u);
  EXPECT_EQ(Of(SUB_S_FISH_TRACE, 1)[0].size(), 3 * sizeof(FishTwoTrace));
  EXPECT_EQ(Of(SUB_S_FISH_TRACE_TIMED, 1).size(), 1u);
}

}  // namespace

namespace {

TEST_F(FishTwoTable, AHitReportIsTheOneChanceOfItsBulletSharedByTheFishItNames) {
  // Kind 8 is worth 10: a draw of 0 catches it, 1 misses; with two fish named the first
  // draw picks which one is tried.
  struct Case {
    const char* name;
    int first, second;  // 0: fish a, 1: fish b; -1 none
    std::initializer_list<int> draws;
    int caught;  // as named, -1 none
  } cases[] = {
      {"one fish", 0, -1, {0, 1}, 0},
      {"the same fish twice is tried once", 0, 0, {1, 0, 1}, -1},
      {"two fish: the one drawn alone is tried", 0, 1, {0, 1, 0, 1}, -1},
      {"two fish: the second drawn", 0, 1, {1, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.sent.clear();
    const DWORD fish[2] = {Add(8), Add(8)};
    ASSERT_TRUE(Fire(1));
    g_script.next.assign(c.draws);
    CMD_C_HitFish hit{0, 0, shots_, 1, c.second < 0 ? 1u : 2u, {fish[c.first], c.second < 0 ? 0 : fish[c.second]}};
    ASSERT_TRUE(Send(SUB_C_HIT_FISH, &hit, sizeof hit));
    ASSERT_EQ(Of(SUB_S_CATCH_FISH).size(), c.caught < 0 ? 0u : 1u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(sink->Pond().Find(fish[i]) == nullptr, i == c.caught) << "fish " << i;
    for (DWORD id : fish) sink->Pond().Remove(id);
  }
  // The first report spends the bullet: a second one for it is not tried.
  table.sent.clear();
  const DWORD fish = Add(8);
  ASSERT_TRUE(Fire(1));
  g_script.next = {1};
  CMD_C_HitFish hit{0, 0, shots_, 1, 1, {fish, 0}};
  ASSERT_TRUE(Send(SUB_C_HIT_FISH, &hit, sizeof hit));
  g_script.next = {0, 1};
  ASSERT_TRUE(Send(SUB_C_HIT_FISH, &hit, sizeof hit));
  EXPECT_TRUE(Of(SUB_S_CATCH_FISH).empty());
  EXPECT_EQ(g_script.next.size(), 2u) << "nothing drawn";
}

TEST_F(FishTwoTable, TheReturnPerUnitStaysNearOneWhateverTheReportsName) {
  CTableFrameSink::SetRandomSource(nullptr);  // the table's seeded source
  moduletest::ExpectReturnNearOne(
      {[this] { return sink->SeatScore(0); }, [this] { return Add(8); },  // worth 10
       [this](DWORD fish) { return sink->Pond().Find(fish) != nullptr; },
       [this](INT stake) {
         table.sent.clear();
         EXPECT_TRUE(Fire(stake));
         return shots_;
       },
       [this](const CMD_C_HitFish& hit) { EXPECT_TRUE(Send(SUB_C_HIT_FISH, &hit, sizeof hit)); }},
      20000, 1, 0.1);
}

TEST_F(FishTwoTable, ShotsAreToldWithTheShootersLockAndARealAngle) {
  const DWORD fish = Add(5);
  struct Case {
    const char* name;
    DWORD sent, told;
  } locks[] = {{"none", 0, 0}, {"a fish swimming", fish, fish}, {"a fish not there", 999999, 0}, {"the ask to choose", kChooseTarget, 0}};
  for (const Case& c : locks) {
    table.sent.clear();
    ASSERT_TRUE(Fire(kBullet, 0.5f, c.sent)) << c.name;
    for (WORD chair : {0, 1}) {
      ASSERT_EQ(Of(SUB_S_USER_FIRE, chair).size(), 1u) << c.name;
      EXPECT_EQ(+As<CMD_S_UserFire>(Of(SUB_S_USER_FIRE, chair)[0]).lockFishID, c.told) << c.name << " to " << chair;
    }
  }
  // An angle that is no number is out of range like any other field: not confirmed, not paid.
  const SCORE before = sink->SeatScore(0);
  for (float angle : {std::nanf(""), INFINITY, -INFINITY}) EXPECT_FALSE(Fire(kBullet, angle)) << angle;
  EXPECT_EQ(sink->SeatScore(0), before);
}

// Seats as the room gives them: nothing on them until the player exchanges.
class FreshFishTwoTable : public FishTwoTable {
 protected:
  FreshFishTwoTable() { exchangeIn_ = false; }
  // The last of a record the chair heard, and how many it heard.
  template <typename T>
  T Last(WORD sub, WORD chair, std::size_t& heard) const {
    const auto found = Of(sub, chair);
    heard = found.size();
    return found.empty() ? T{} : As<T>(found.back());
  }
  // After one exchange: the change every seat heard (0 none) and whether the own seat
  // heard the seat again (160).
  LONGLONG Moved(BYTE mode, bool& synced) {
    table.sent.clear();
    EXPECT_TRUE(Exchange(mode));
    std::size_t heard = 0, others = 0;
    const auto update = Last<CMD_S_ScoreUpdate>(SUB_S_SCORE_UPDATE, 0, heard);
    const auto other = Last<CMD_S_ScoreUpdate>(SUB_S_SCORE_UPDATE, 1, others);
    EXPECT_EQ(heard, others);
    EXPECT_EQ(+other.amount, +update.amount);
    EXPECT_EQ(+update.chair, 0);
    std::size_t syncs = 0;
    Last<CMD_S_ScoreSync>(SUB_S_SCORE_SYNC, 0, syncs);
    EXPECT_TRUE(Of(SUB_S_SCORE_SYNC, 1).empty()) << "only the own seat hears 160";
    synced = syncs > 0;
    return heard == 0 ? 0 : update.amount;
  }
  CMD_S_ScoreSync Synced() {
    table.sent.clear();
    EXPECT_TRUE(Exchange(CTableFrameSink::kSyncOnly));
    std::size_t heard = 0;
    const auto sync = Last<CMD_S_ScoreSync>(SUB_S_SCORE_SYNC, 0, heard);
    EXPECT_EQ(heard, 1u);
    return sync;
  }
};

TEST_F(FreshFishTwoTable, ExchangesMoveTheScoreBothWaysAndOnlyTheCatchesAreWritten) {
  EXPECT_EQ(sink->SeatScore(0), 0);
  EXPECT_FALSE(Fire(1)) << "nothing on the seat";
  bool synced = true;
  // In: all the user has; the client's rule (an exchange in shows nothing off the seat)
  // is right, so 103 alone answers.
  EXPECT_EQ(Moved(CTableFrameSink::kExchangeIn, synced), 100000);
  EXPECT_FALSE(synced);
  EXPECT_EQ(sink->SeatScore(0), 100000);
  Shoot(Add(5), {0, 1});  // paid 10, won 70
  EXPECT_EQ(Moved(CTableFrameSink::kExchangeIn, synced), 0) << "nothing more to bring";
  EXPECT_TRUE(synced);
  // Out: the whole seat; what the client shows off the seat is what moved.
  EXPECT_EQ(Moved(CTableFrameSink::kExchangeOut, synced), -100060);
  EXPECT_FALSE(synced);
  EXPECT_EQ(sink->SeatScore(0), 0);
  const CMD_S_ScoreSync sync = Synced();
  EXPECT_EQ(+sync.mode, CTableFrameSink::kSyncOnly);
  EXPECT_EQ(+sync.seatScore, 0);
  EXPECT_EQ(+sync.balance, 100060);
  EXPECT_EQ(+sync.broughtIn, 0);
  EXPECT_FALSE(Fire(1));
  // In and out again, then leave: the user's score takes the catch less the shot, once.
  EXPECT_EQ(Moved(CTableFrameSink::kExchangeIn, synced), 100060);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  EXPECT_EQ(Moved(CTableFrameSink::kExchangeOut, synced), -100060);
  ASSERT_TRUE(sink->OnActionUserStandUp(0, &table.users[0], false));
  EXPECT_EQ(table.scores.at(0).lScore + table.users[0].written, 60);
  EXPECT_EQ(table.scores.size(), 1u);
}

class LimitedFishTwoTable : public FreshFishTwoTable {
 protected:
  LimitedFishTwoTable() { rule_ = "SeatScore=500\nExchangeMax=300\n"; }
};

TEST_F(LimitedFishTwoTable, TheRoomSetsWhatASeatStartsWithAndWhatOneExchangeMoves) {
  EXPECT_EQ(sink->StartScore(), 500);
  EXPECT_EQ(sink->ExchangeLimit(), 300);
  EXPECT_EQ(sink->SeatScore(0), 500);
  bool synced = false;
  // Part of what there is moves: the client's rule would show the wrong score off the
  // seat, so the seat is told again.
  EXPECT_EQ(Moved(CTableFrameSink::kExchangeIn, synced), 300);
  ASSERT_TRUE(synced);
  auto sync = As<CMD_S_ScoreSync>(Of(SUB_S_SCORE_SYNC).back());
  EXPECT_EQ(+sync.seatScore, 800);
  EXPECT_EQ(+sync.balance, 100000 - 800);
  EXPECT_EQ(+sync.mode, CTableFrameSink::kExchangeIn);
  for (LONGLONG expected : {-300, -300, -200, 0}) EXPECT_EQ(Moved(CTableFrameSink::kExchangeOut, synced), expected);
  EXPECT_EQ(+Synced().balance, 100000);
  // A user with less than the room's start: the seat starts with what he has.
  ASSERT_TRUE(sink->OnActionUserStandUp(1, &table.users[1], false));
  table.users[1] = moduletest::SeatedUser(1, 1001, 200);
  ASSERT_TRUE(sink->OnActionUserSitDown(1, &table.users[1], false));
  EXPECT_EQ(sink->SeatScore(1), 200);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  EXPECT_TRUE(table.scores.empty()) << "exchanges write nothing";
}

class SmallSeatFishTwoTable : public FreshFishTwoTable {
 protected:
  SmallSeatFishTwoTable() { rule_ = "SeatScore=15\n"; }
};

TEST_F(SmallSeatFishTwoTable, ASeatPaysForEachShotItFiresAndNoMore) {
  struct Step {
    INT multiple;
    bool confirmed;
    SCORE left;
  } steps[] = {{10, true, 5}, {10, false, 5}, {6, false, 5}, {5, true, 0}, {1, false, 0}};
  for (const Step& s : steps) {
    EXPECT_EQ(Fire(s.multiple), s.confirmed) << s.multiple;
    EXPECT_EQ(sink->SeatScore(0), s.left) << s.multiple;
  }
}

TEST_F(FishTwoTable, TheStockGoesToUsersWithThatRight) {
  table.users[1].right = kUserRightStock;
  const auto stockOf = [this](WORD chair) { return Of(SUB_S_STOCK_INFO, chair); };
  Shoot(Add(5), {1});  // a miss: the table keeps the shot
  EXPECT_EQ(sink->Stock(), kBullet);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  ASSERT_EQ(stockOf(1).size(), 1u);
  const auto stock = As<CMD_S_StockInfo>(stockOf(1)[0]);
  EXPECT_EQ(+stock.kind, 0);
  EXPECT_EQ(+stock.value, kBullet);
  EXPECT_TRUE(stockOf(0).empty());
  // Told again only when it changed; a catch pays out of it.
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  EXPECT_EQ(stockOf(1).size(), 1u);
  Shoot(Add(5), {0, 1});
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  ASSERT_EQ(stockOf(1).size(), 2u);
  EXPECT_EQ(+As<CMD_S_StockInfo>(stockOf(1)[1]).value, 2 * kBullet - 7 * kBullet);
  // A holder opening the table hears it at once.
  table.sent.clear();
  ASSERT_TRUE(sink->OnEventSendGameScene(1, &table.users[1], 0, true));
  EXPECT_EQ(stockOf(1).size(), 1u);
  EXPECT_TRUE(stockOf(0).empty());
}

}  // namespace
