// The fish table with its sources built in: a scripted random source decides hits and
// rewards, fish are put into the pond by hand, and a manual clock steps time. Each of the
// table's messages is driven and read back as the bytes the client reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <set>

#include "CTableFrameSink.h"
#include "FishRules.h"
#include "LoadedModule.h"
#include "RecordingTable.h"
#include "ShotReturn.h"
#include "clock.h"

namespace {

using moduletest::As;
using moduletest::RecordingTable;

template <typename T>
T Field(const std::vector<BYTE>& data, std::size_t at) {
  T value{};
  if (at + sizeof(T) <= data.size()) std::memcpy(&value, data.data() + at, sizeof(T));
  return value;
}

// Values the table draws, in order; once they run out, `otherwise`.
struct Script {
  std::deque<int> next;
  int otherwise = 0;
  int Draw() {
    if (next.empty()) return otherwise;
    int v = next.front();
    next.pop_front();
    return v;
  }
};
Script g_script;

class FishTable : public ::testing::Test {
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
      ASSERT_TRUE(sink->OnEventSendGameScene(chair, &table.users[chair], 0, true));
    }
    table.sent.clear();
  }
  void TearDown() override {
    sink->Release();
    CTableFrameSink::SetRandomSource(nullptr);
    win32::SetClockSource(previous_);
  }

  // What chair 0 heard of a sub (every opened seat hears the same).
  std::vector<std::vector<BYTE>> Of(WORD sub) const {
    std::vector<std::vector<BYTE>> found;
    for (const auto& s : table.sent)
      if (s.main == MDM_GF_GAME && s.sub == sub && s.chair == 0) found.push_back(s.data);
    return found;
  }
  bool Send(WORD sub, const void* data, std::size_t size, WORD chair = 0) {
    return sink->OnGameMessage(sub, const_cast<void*>(data), static_cast<WORD>(size), &table.users[chair]);
  }
  // A confirmed shot of chair 0 at `multiple`; its bullet id.
  DWORD Fire(INT multiple = 10) {
    CMD_C_Fire fire{0, 0.5f, multiple, kChooseTarget, 0};
    EXPECT_TRUE(Send(SUB_C_FIRE, &fire, sizeof fire));
    const auto shots = Of(SUB_S_USER_FIRE);
    if (shots.empty()) {
      ADD_FAILURE() << "the shot was not confirmed";
      return 0;
    }
    return As<CMD_S_UserFire>(shots.back()).bulletID;
  }
  // Shoots at the fish; `draws` decide the hit and what follows.
  void Shoot(DWORD fish, std::initializer_list<int> draws, INT multiple = 10) {
    const DWORD bullet = Fire(multiple);
    g_script.next.assign(draws);
    CMD_C_HitFish hit{0, 0, bullet, DWORD(multiple), 1, {fish, 0}};
    ASSERT_TRUE(Send(SUB_C_HIT_FISH, &hit, sizeof hit));
  }
  // The client's area catch: 14 + 4n bytes.
  std::vector<BYTE> Area(WORD chair, DWORD fish, std::vector<DWORD> ids) {
    std::vector<BYTE> bytes(14 + 4 * ids.size());
    const DWORD count = static_cast<DWORD>(ids.size()), level = 2;
    std::memcpy(&bytes[0], &chair, 2);
    std::memcpy(&bytes[2], &fish, 4);
    std::memcpy(&bytes[6], &level, 4);
    std::memcpy(&bytes[10], &count, 4);
    if (!ids.empty()) std::memcpy(&bytes[14], ids.data(), 4 * ids.size());
    return bytes;
  }
  bool SendArea(WORD chair, DWORD fish, std::vector<DWORD> ids, WORD from = 0) {
    std::vector<BYTE> bytes = Area(chair, fish, std::move(ids));
    return Send(SUB_C_SPECIAL_CATCH, bytes.data(), bytes.size(), from);
  }
  DWORD Add(INT kind, INT inner = -1) { return sink->Pond().Add(kind, GetTickCount(), inner); }

  const char* rule_ = "";
  win32::ManualClock clock_;
  win32::ClockSource* previous_ = nullptr;
  RecordingTable table{2, FISH_CHAIRS};
  CTableFrameSink* sink = nullptr;
};

TEST_F(FishTable, RecordsHaveTheClientsLayout) {
  // Sizes the client's size rules hold the table to.
  struct Size {
    const char* name;
    std::size_t size, expected;
  } sizes[] = {{"trace", sizeof(CMD_S_FishTrace), 44},         {"timed trace", sizeof(CMD_S_FishTraceTimed), 36},
               {"user fire", sizeof(CMD_S_UserFire), 33},      {"score update", sizeof(CMD_S_ScoreUpdate), 18},
               {"cannon update", sizeof(CMD_S_CannonUpdate), 2}, {"special catch", sizeof(CMD_S_SpecialCatch), 10},
               {"group head", sizeof(CMD_S_CatchGroupHead), 34}, {"fish multiple", sizeof(CMD_S_FishMultiple), 10},
               {"catch", sizeof(CMD_S_CatchFish), 23},         {"fish circle", sizeof(CMD_S_FishCircle), 264},
               {"inner fish", sizeof(CMD_S_InnerFish), 14},     {"area catch", sizeof(CMD_C_SpecialCatch), 1214},
               {"lottery", sizeof(CMD_S_Lottery), 15}};
  for (const Size& s : sizes) EXPECT_EQ(s.size, s.expected) << s.name;

  // A group catch as bytes: head, ids, scores; the client's reader takes it whole.
  CMD_S_CatchGroupHead head{};
  head.chair = 3;
  head.fishID = 0x11223344;
  head.value = 24;
  head.totalScore = 0x0102030405LL;
  head.fishScore = 240;
  head.delay = 0.5f;
  const std::vector<BYTE> bytes = CatchGroupBytes(head, {7, 9}, {20, 30});
  const std::vector<BYTE> expected = {
      0x03, 0x00, 0x44, 0x33, 0x22, 0x11, 0x18, 0x00, 0x00, 0x00,  // chair, cause, value
      0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00,              // total
      0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // the cause's score
      0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F,              // count, delay 0.5
      0x07, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,              // ids
      0x14, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00};             // scores
  EXPECT_EQ(bytes, expected);
  CatchGroup group;
  ASSERT_EQ(ReadCatchGroup(bytes.data(), static_cast<WORD>(bytes.size()), group), bytes.size());
  EXPECT_EQ(group.ids[1], 9u);
  EXPECT_EQ(group.scores[1], 30);

  // A trace's control points, count, kind, id, path mode and tick at their offsets.
  CMD_S_FishTrace t{{-120, 300, 800, 100, 1721, 500}, 3, 17, 42, 1, 5000};
  std::vector<BYTE> tb(sizeof t);
  std::memcpy(tb.data(), &t, sizeof t);
  EXPECT_FLOAT_EQ(Field<float>(tb, 0), -120);
  EXPECT_FLOAT_EQ(Field<float>(tb, 20), 500);
  EXPECT_EQ(Field<INT>(tb, 24), 3);
  EXPECT_EQ(Field<INT>(tb, 28), 17);
  EXPECT_EQ(Field<DWORD>(tb, 32), 42u);
  EXPECT_EQ(Field<INT>(tb, 36), 1);
  EXPECT_EQ(Field<DWORD>(tb, 40), 5000u);
}

TEST_F(FishTable, BeatsSendVisiblePathsAndEveryKind) {
  CTableFrameSink::SetRandomSource(nullptr);  // the seeded source: a steady mix
  std::set<INT> kinds;
  std::set<INT> modes;
  for (int beat = 0; beat < 1200; ++beat) {
    clock_.Advance(1000);
    ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  }
  for (const auto& message : Of(SUB_S_FISH_TRACE)) {
    ASSERT_EQ(message.size() % 44, 0u);
    for (std::size_t at = 0; at < message.size(); at += 44) {
      auto t = As<CMD_S_FishTrace>(std::vector<BYTE>(message.begin() + at, message.begin() + at + 44));
      kinds.insert(t.kind);
      modes.insert(t.pathKind);
      // A line through two points or a curve through three, from off the screen to off it.
      ASSERT_EQ(+t.count, t.pathKind == 0 ? 2 : 3);
      const int last = 2 * (t.count - 1);
      EXPECT_TRUE(t.points[0] < 0 || t.points[0] > FishPond::kWidth);
      EXPECT_TRUE(t.points[last] < 0 || t.points[last] > FishPond::kWidth);
      EXPECT_NE(t.points[0] < 0, t.points[last] < 0) << "crosses the screen";
      for (int p = 0; p < t.count; ++p) {
        EXPECT_GE(t.points[2 * p + 1], 0);
        EXPECT_LE(t.points[2 * p + 1], FishPond::kHeight);
      }
    }
  }
  for (const auto& message : Of(SUB_S_FISH_TRACE_TIMED)) {
    ASSERT_EQ(message.size() % 36, 0u);
    for (std::size_t at = 0; at < message.size(); at += 36) {
      auto t = As<CMD_S_FishTraceTimed>(std::vector<BYTE>(message.begin() + at, message.begin() + at + 36));
      kinds.insert(t.kind);
      EXPECT_EQ(+t.pathKind, 2);
      EXPECT_GE(+t.pathIndex, 0);
      EXPECT_LT(+t.pathIndex, 208);
    }
  }
  EXPECT_EQ(modes, (std::set<INT>{0, 1}));
  EXPECT_EQ(kinds.size(), std::size_t(kFishKinds));
  EXPECT_EQ(*kinds.rbegin(), kFishKinds - 1);
}

TEST_F(FishTable, PlainCatchPaysTheSeatAndMayGiveTheIonCannon) {
  const DWORD fish = Add(5);
  // Hit (0), no ion (1).
  Shoot(fish, {0, 1});
  ASSERT_EQ(Of(SUB_S_CATCH_FISH).size(), 1u);
  auto caught = As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH)[0]);
  EXPECT_EQ(+caught.kind, 5);
  EXPECT_EQ(+caught.score, 10 * 7);
  EXPECT_EQ(+caught.cannonState, 0);
  EXPECT_EQ(sink->SeatScore(0), 100000 - 10 + 70);
  // Hit, ion (0), ion multiple 2 + 1.
  Shoot(Add(3), {0, 0, 1}, 20);
  caught = As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH).back());
  EXPECT_EQ(+caught.cannonState, 3);
  EXPECT_EQ(+caught.multiple, 20);
  EXPECT_TRUE(table.timers.count(CTableFrameSink::IDI_ION_END + 0));
  // While it lasts no other catch gives it; its end is told to every seat.
  Shoot(Add(3), {0, 0});
  EXPECT_EQ(+As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH).back()).cannonState, 0);
  // The seat's shots are ion bullets while it lasts, whatever the client thought.
  CMD_C_Fire plain{1, 0, 10, kChooseTarget, 0};
  ASSERT_TRUE(Send(SUB_C_FIRE, &plain, sizeof plain));
  EXPECT_EQ(+As<CMD_S_UserFire>(Of(SUB_S_USER_FIRE).back()).bulletKind, 5);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_ION_END + 0, 0));
  ASSERT_EQ(Of(SUB_S_CANNON_UPDATE).size(), 1u);
  EXPECT_EQ(+As<CMD_S_CannonUpdate>(Of(SUB_S_CANNON_UPDATE)[0]).chair, 0);
  CMD_C_Fire ion{6, 0, 10, kChooseTarget, 0};
  ASSERT_TRUE(Send(SUB_C_FIRE, &ion, sizeof ion));
  EXPECT_EQ(+As<CMD_S_UserFire>(Of(SUB_S_USER_FIRE).back()).bulletKind, 2);
  // A missed shot pays nothing.
  const std::size_t catches = Of(SUB_S_CATCH_FISH).size();
  Shoot(Add(9), {1});
  EXPECT_EQ(Of(SUB_S_CATCH_FISH).size(), catches);
}

TEST_F(FishTable, AHitReportIsTheOneChanceOfItsBulletSharedByTheFishItNames) {
  // Kind 8 is worth 10: a draw of 0 catches it, 1 misses; with two fish named the first
  // draw picks which one is tried.
  struct Case {
    const char* name;
    int first, second;  // 0: fish a, 1: fish b, 2: a fish no more there; -1 none
    std::initializer_list<int> draws;
    int caught;  // as named, -1 none
  } cases[] = {
      {"one fish", 0, -1, {0, 1}, 0},
      {"the same fish twice is tried once", 0, 0, {1, 0, 1}, -1},
      {"two fish: the one drawn alone is tried", 0, 1, {0, 1, 0, 1}, -1},
      {"two fish: the second drawn", 0, 1, {1, 0, 1}, 1},
      {"one gone, one there: no draw", 2, 0, {0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.sent.clear();
    const DWORD gone = Add(8);
    sink->Pond().Remove(gone);
    const DWORD fish[3] = {Add(8), Add(8), gone};
    const DWORD bullet = Fire(1);
    g_script.next.assign(c.draws);
    CMD_C_HitFish hit{0, 0, bullet, 1, c.second < 0 ? 1u : 2u, {fish[c.first], c.second < 0 ? 0 : fish[c.second]}};
    ASSERT_TRUE(Send(SUB_C_HIT_FISH, &hit, sizeof hit));
    const auto catches = Of(SUB_S_CATCH_FISH);
    ASSERT_EQ(catches.size(), c.caught < 0 ? 0u : 1u);
    if (c.caught >= 0) {
      EXPECT_EQ(+As<CMD_S_CatchFish>(catches[0]).fishID, fish[c.caught]);
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(sink->Pond().Find(fish[i]) == nullptr, i == c.caught) << "fish " << i;
    sink->Pond().Remove(fish[0]);
    sink->Pond().Remove(fish[1]);
  }

  // The first report spends the bullet: a second one for it, or one for a bullet never
  // confirmed, is not tried at all.
  table.sent.clear();
  const DWORD fish = Add(8);
  const DWORD bullet = Fire(1);
  g_script.next = {1};
  CMD_C_HitFish hit{0, 0, bullet, 1, 1, {fish, 0}};
  ASSERT_TRUE(Send(SUB_C_HIT_FISH, &hit, sizeof hit));
  for (DWORD id : {bullet, bullet + 100}) {
    g_script.next = {0, 1};
    CMD_C_HitFish again{0, 0, id, 1, 1, {fish, 0}};
    ASSERT_TRUE(Send(SUB_C_HIT_FISH, &again, sizeof again));
    EXPECT_TRUE(Of(SUB_S_CATCH_FISH).empty()) << id;
    EXPECT_EQ(g_script.next.size(), 2u) << "nothing drawn for " << id;
  }
}

TEST_F(FishTable, TheReturnPerUnitStaysNearOneWhateverTheReportsName) {
  CTableFrameSink::SetRandomSource(nullptr);  // the table's seeded source
  moduletest::ExpectReturnNearOne(
      {[this] { return sink->SeatScore(0); }, [this] { return Add(8); },  // worth 10
       [this](DWORD fish) { return sink->Pond().Find(fish) != nullptr; },
       [this](INT stake) {
         table.sent.clear();
         return Fire(stake);
       },
       [this](const CMD_C_HitFish& hit) { EXPECT_TRUE(Send(SUB_C_HIT_FISH, &hit, sizeof hit)); }},
      20000, 1, 0.1);
}

TEST_F(FishTable, ShotsAreToldWithTheShootersLockAndARealAngle) {
  const DWORD fish = Add(5);
  struct Case {
    const char* name;
    DWORD sent, told;
  } locks[] = {{"none", 0, 0}, {"a fish swimming", fish, fish}, {"a fish not there", 999999, 0}, {"the ask to choose", kChooseTarget, 0}};
  for (const Case& c : locks) {
    table.sent.clear();
    CMD_C_Fire fire{0, 0.5f, 10, c.sent, 0};
    ASSERT_TRUE(Send(SUB_C_FIRE, &fire, sizeof fire));
    for (WORD chair : {0, 1}) {
      int heard = 0;
      for (const auto& s : table.sent)
        if (s.sub == SUB_S_USER_FIRE && s.chair == chair) {
          EXPECT_EQ(+As<CMD_S_UserFire>(s.data).lockFishID, c.told) << c.name << " to chair " << chair;
          ++heard;
        }
      EXPECT_EQ(heard, 1) << c.name;
    }
  }
  // An angle that is no number is out of range like any other field: not confirmed, not paid.
  table.sent.clear();
  const SCORE before = sink->SeatScore(0);
  for (float angle : {std::nanf(""), INFINITY, -INFINITY}) {
    CMD_C_Fire fire{0, angle, 10, 0, 0};
    ASSERT_TRUE(Send(SUB_C_FIRE, &fire, sizeof fire));
  }
  EXPECT_TRUE(Of(SUB_S_USER_FIRE).empty());
  EXPECT_EQ(sink->SeatScore(0), before);
}

TEST_F(FishTable, TheFreezeFishStopsTheFishForAWhile) {
  Shoot(Add(fishrules::kFreeze), {0, 1});
  EXPECT_EQ(+As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH)[0]).kind, 21);
  ASSERT_TRUE(table.timers.count(CTableFrameSink::IDI_FREEZE_END));
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_FREEZE_END, 0));
  ASSERT_EQ(Of(SUB_S_FREEZE_END).size(), 1u);
  EXPECT_TRUE(Of(SUB_S_FREEZE_END)[0].empty());
}

TEST_F(FishTable, AreaCatchesTakeTheNamedFishOfTheirRule) {
  struct Case {
    const char* name;
    INT special;
    std::vector<INT> others;  // kinds in the pond
    std::vector<bool> taken;  // which of them the group catch takes
  } cases[] = {
      {"bomb", fishrules::kBomb, {1, 15, 40}, {true, true, true}},
      {"whole screen", fishrules::kWholeScreen, {0, 19}, {true, true}},
      {"king of kind 3", 33, {3, 4, 3}, {true, false, true}},
      {"king 50 gathers 45", 50, {45, 5}, {true, false}},
      {"monkey: multiples up to the bound", fishrules::kMonkey, {2, 18, 19}, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.sent.clear();
    const DWORD special = Add(c.special);
    std::vector<DWORD> ids;
    for (INT kind : c.others) ids.push_back(Add(kind));
    Shoot(special, {0});
    ASSERT_EQ(Of(SUB_S_SPECIAL_CATCH).size(), 1u);
    auto start = As<CMD_S_SpecialCatch>(Of(SUB_S_SPECIAL_CATCH)[0]);
    EXPECT_EQ(+start.fishID, special);
    EXPECT_EQ(+start.kind, c.special);
    EXPECT_TRUE(Of(SUB_S_CATCH_FISH).empty());
    const SCORE before = sink->SeatScore(0);
    // The other seat's client answers too, for chair 0: not counted.
    ASSERT_TRUE(SendArea(0, special, ids, 1));
    EXPECT_TRUE(Of(SUB_S_CATCH_GROUP).empty());
    // A named fish twice, the special fish itself and an unknown id are left out.
    std::vector<DWORD> named = ids;
    named.push_back(ids[0]);
    named.push_back(special);
    named.push_back(999999);
    ASSERT_TRUE(SendArea(0, special, named));
    ASSERT_EQ(Of(SUB_S_CATCH_GROUP).size(), 1u);
    const std::vector<BYTE> bytes = Of(SUB_S_CATCH_GROUP)[0];
    CatchGroup group;
    ASSERT_EQ(ReadCatchGroup(bytes.data(), static_cast<WORD>(bytes.size()), group), bytes.size());
    EXPECT_EQ(+group.head.chair, 0);
    EXPECT_EQ(+group.head.fishID, special);
    EXPECT_EQ(+group.head.fishScore, 10LL * fishrules::Multiple(c.special));
    LONGLONG total = group.head.fishScore;
    int n = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const bool inGroup = n < group.head.count && group.ids[n] == ids[i];
      EXPECT_EQ(inGroup, bool(c.taken[i])) << "fish " << i;
      EXPECT_EQ(sink->Pond().Find(ids[i]) == nullptr, bool(c.taken[i])) << "fish " << i;
      if (inGroup) {
        EXPECT_EQ(group.scores[n], 10 * fishrules::Multiple(c.others[i]));
        total += group.scores[n++];
      }
    }
    EXPECT_EQ(n, +group.head.count);
    EXPECT_EQ(+group.head.totalScore, total);
    EXPECT_EQ(sink->SeatScore(0), before + total);
    // Finished: the same answer again takes nothing.
    ASSERT_TRUE(SendArea(0, special, ids));
    EXPECT_EQ(Of(SUB_S_CATCH_GROUP).size(), 1u);
  }
}

TEST_F(FishTable, AreaCatchLimitsAndBadRecords) {
  const DWORD monkey = Add(fishrules::kMonkey);
  std::vector<DWORD> ids;
  for (int i = 0; i < 40; ++i) ids.push_back(Add(1));
  Shoot(monkey, {0});
  ASSERT_TRUE(SendArea(0, monkey, ids));
  const std::vector<BYTE> group = Of(SUB_S_CATCH_GROUP)[0];
  EXPECT_EQ(Field<INT>(group, 26), 30);
  EXPECT_EQ(group.size(), 34u + 8 * 30);
  // A count that is not the record's, a short record, or more than 300 ids: refused.
  std::vector<BYTE> bytes = Area(0, monkey, {1, 2});
  EXPECT_FALSE(Send(SUB_C_SPECIAL_CATCH, bytes.data(), bytes.size() - 4));
  EXPECT_FALSE(Send(SUB_C_SPECIAL_CATCH, bytes.data(), 13));
  std::vector<BYTE> many = Area(0, monkey, std::vector<DWORD>(301, 5));
  EXPECT_FALSE(Send(SUB_C_SPECIAL_CATCH, many.data(), std::min<std::size_t>(many.size(), 0xFFFF)));
  EXPECT_TRUE(SendArea(0, 12345, {}));  // no such catch: nothing
}

TEST_F(FishTable, ASpecialCatchNeverAnsweredStillPaysItsFish) {
  const DWORD bomb = Add(fishrules::kBomb), zephrin = Add(48), answered = Add(20);
  Shoot(bomb, {0});
  Shoot(zephrin, {0});
  Shoot(answered, {0});
  ASSERT_EQ(Of(SUB_S_SPECIAL_CATCH).size(), 3u);
  g_script.next = {1};  // no ion
  ASSERT_TRUE(SendArea(0, answered, {}));
  ASSERT_EQ(Of(SUB_S_CATCH_FISH).size(), 1u);
  const SCORE before = sink->SeatScore(0);
  clock_.Advance(AreaCatches::kWaitMs);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  EXPECT_TRUE(Of(SUB_S_CATCH_GROUP).empty()) << "not late yet";
  clock_.Advance(1);
  g_script.next = {1};  // no ion
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  // The bomb alone, as a group catch; the multiple fish by its catch; the answered one not again.
  ASSERT_EQ(Of(SUB_S_CATCH_GROUP).size(), 1u);
  CatchGroup group;
  const std::vector<BYTE> bytes = Of(SUB_S_CATCH_GROUP)[0];
  ASSERT_EQ(ReadCatchGroup(bytes.data(), static_cast<WORD>(bytes.size()), group), 34u);
  EXPECT_EQ(+group.head.fishID, bomb);
  EXPECT_EQ(+group.head.totalScore, 10 * 24);
  ASSERT_EQ(Of(SUB_S_CATCH_FISH).size(), 2u);
  EXPECT_EQ(+As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH)[1]).fishID, zephrin);
  EXPECT_EQ(sink->SeatScore(0), before + 10 * 24 + 10 * 50);
  // Answers after that take nothing.
  ASSERT_TRUE(SendArea(0, bomb, {Add(1)}));
  EXPECT_EQ(Of(SUB_S_CATCH_GROUP).size(), 1u);
}

TEST_F(FishTable, LeavingWithASpecialCatchOpenWritesItsFish) {
  Shoot(Add(fishrules::kWholeScreen), {0});
  const DWORD zephrin = Add(20);
  Shoot(zephrin, {0});
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));  // the two shots written
  ASSERT_TRUE(sink->OnActionUserStandUp(0, &table.users[0], false));
  EXPECT_EQ(table.users[0].written, 10 * 25 + 10 * 22);
  // Nothing is left for the chair: a late answer is not taken.
  ASSERT_TRUE(sink->OnActionUserSitDown(0, &table.users[0], false));
  ASSERT_TRUE(SendArea(0, zephrin, {}));
  EXPECT_TRUE(Of(SUB_S_CATCH_FISH).empty());
}

TEST_F(FishTable, TheMultipleFishGrowsThenPaysItselfAndWhatItTakesAlong) {
  const DWORD zephrin = Add(20);
  const DWORD small = Add(2), big = Add(30);
  Shoot(zephrin, {1, 1});  // missed: grows by 1 + 1
  ASSERT_EQ(Of(SUB_S_FISH_MULTIPLE).size(), 1u);
  auto grown = As<CMD_S_FishMultiple>(Of(SUB_S_FISH_MULTIPLE)[0]);
  EXPECT_EQ(+grown.fishID, zephrin);
  EXPECT_EQ(+grown.multiple, 22 + 2);
  Shoot(zephrin, {0});
  ASSERT_EQ(Of(SUB_S_SPECIAL_CATCH).size(), 1u);
  // The first answer carries no ids and pays the fish at its grown multiple.
  g_script.next = {1};  // no ion
  ASSERT_TRUE(SendArea(0, zephrin, {}));
  ASSERT_EQ(Of(SUB_S_CATCH_FISH).size(), 1u);
  auto caught = As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH)[0]);
  EXPECT_EQ(+caught.fishID, zephrin);
  EXPECT_EQ(+caught.kind, 20);
  EXPECT_EQ(+caught.score, 10 * 24);
  // Later answers: the small fish of its area, not the king.
  ASSERT_TRUE(SendArea(0, zephrin, {small, big}));
  ASSERT_EQ(Of(SUB_S_CATCH_GROUP).size(), 1u);
  const std::vector<BYTE> bytes = Of(SUB_S_CATCH_GROUP)[0];
  CatchGroup group;
  ASSERT_GT(ReadCatchGroup(bytes.data(), static_cast<WORD>(bytes.size()), group), 0u);
  EXPECT_EQ(+group.head.fishScore, 0);
  ASSERT_EQ(+group.head.count, 1);
  EXPECT_EQ(group.ids[0], small);
  // Five answers in all.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(SendArea(0, zephrin, {}));
  const DWORD late = Add(1);
  ASSERT_TRUE(SendArea(0, zephrin, {late}));
  EXPECT_EQ(Of(SUB_S_CATCH_GROUP).size(), 1u);
  EXPECT_NE(sink->Pond().Find(late), nullptr);
}

TEST_F(FishTable, TheMaskedKingPaysThroughWhatItCarries) {
  // Carrying a small fish: one catch of the king with the carried kind.
  const DWORD king = Add(fishrules::kMaskKing, 8);
  Shoot(king, {0, 1});
  ASSERT_EQ(Of(SUB_S_CATCH_FISH).size(), 1u);
  auto caught = As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH)[0]);
  EXPECT_EQ(+caught.fishID, king);
  EXPECT_EQ(+caught.kind, 8);
  EXPECT_EQ(+caught.score, 10 * 10);
  // Carrying a bomb: marked for a special catch, the bomb shown, then its area.
  const DWORD bombKing = Add(fishrules::kMaskKing, fishrules::kBomb);
  const DWORD near = Add(4);
  Shoot(bombKing, {0});
  ASSERT_EQ(Of(SUB_S_SPECIAL_CATCH).size(), 1u);
  EXPECT_EQ(+As<CMD_S_SpecialCatch>(Of(SUB_S_SPECIAL_CATCH)[0]).kind, fishrules::kBomb);
  ASSERT_EQ(Of(SUB_S_INNER_FISH).size(), 1u);
  auto inner = As<CMD_S_InnerFish>(Of(SUB_S_INNER_FISH)[0]);
  EXPECT_EQ(+inner.carrierID, bombKing);
  EXPECT_EQ(+inner.kind, fishrules::kBomb);
  EXPECT_EQ(+inner.multiple, fishrules::Multiple(fishrules::kBomb));
  ASSERT_TRUE(SendArea(0, bombKing, {near}));
  ASSERT_EQ(Of(SUB_S_CATCH_GROUP).size(), 1u);
  CatchGroup group;
  const std::vector<BYTE> bytes = Of(SUB_S_CATCH_GROUP)[0];
  ASSERT_GT(ReadCatchGroup(bytes.data(), static_cast<WORD>(bytes.size()), group), 0u);
  EXPECT_EQ(+group.head.fishID, bombKing);
  EXPECT_EQ(+group.head.totalScore, 10LL * (24 + 6));
}

TEST_F(FishTable, RingsAndFormationsAndTheirEnds) {
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_CIRCLE, 0));
  ASSERT_EQ(Of(SUB_S_FISH_CIRCLE).size(), 1u);
  auto ring = As<CMD_S_FishCircle>(Of(SUB_S_FISH_CIRCLE)[0]);
  EXPECT_GE(+ring.count, 20);
  EXPECT_LE(+ring.count, kCircleFish);
  for (int i = 0; i < ring.count; ++i) EXPECT_EQ(sink->Pond().KindOf(ring.ids[i]), ring.kinds[i]);
  EXPECT_EQ(+ring.creationTick, GetTickCount());
  const int counts[] = {210, 214, 242, 64, 236, 258, 277, 183};
  for (int expected : counts) {
    ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_FORMATION, 0));
    const std::vector<BYTE> sw = Of(SUB_S_SCENE_SWITCH).back();
    EXPECT_EQ(Field<INT>(sw, 8), expected);
    EXPECT_EQ(sw.size(), 16u + 8u * expected);
    // No ring during a formation.
    ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_CIRCLE, 0));
    ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_FORMATION_END, 0));
  }
  EXPECT_EQ(Of(SUB_S_FISH_CIRCLE).size(), 1u);
  EXPECT_EQ(Field<INT>(Of(SUB_S_SCENE_SWITCH).back(), 0), 7);
  EXPECT_EQ(Of(SUB_S_SCENE_SWITCH_END).size(), 8u);
}

TEST_F(FishTable, ExchangesMoveTheScoreOffAndOntoTheSeat) {
  CMD_C_ScoreSync out{1, 0};
  ASSERT_TRUE(Send(SUB_C_SCORE_SYNC, &out, sizeof out));
  ASSERT_EQ(Of(SUB_S_SCORE_UPDATE).size(), 1u);
  auto update = As<CMD_S_ScoreUpdate>(Of(SUB_S_SCORE_UPDATE)[0]);
  EXPECT_EQ(+update.chair, 0);
  EXPECT_EQ(+update.amount, -100000);
  auto sync = As<CMD_S_ScoreSync>(Of(SUB_S_SCORE_SYNC).back());
  EXPECT_EQ(+sync.seatScore, 0);
  EXPECT_EQ(+sync.balance, 100000);
  // Nothing on the seat: no shot is confirmed.
  CMD_C_Fire fire{0, 0, 1, kChooseTarget, 0};
  ASSERT_TRUE(Send(SUB_C_FIRE, &fire, sizeof fire));
  EXPECT_TRUE(Of(SUB_S_USER_FIRE).empty());
  CMD_C_ScoreSync in{1, 1};
  ASSERT_TRUE(Send(SUB_C_SCORE_SYNC, &in, sizeof in));
  EXPECT_EQ(+As<CMD_S_ScoreUpdate>(Of(SUB_S_SCORE_UPDATE).back()).amount, 100000);
  sync = As<CMD_S_ScoreSync>(Of(SUB_S_SCORE_SYNC).back());
  EXPECT_EQ(+sync.seatScore, 100000);
  EXPECT_EQ(+sync.balance, 0);
  EXPECT_EQ(+sync.mode, 1);
  // A lobby's score change (mode 2) only hears the seat; nothing moved, nothing written.
  CMD_C_ScoreSync quiet{1, 2};
  ASSERT_TRUE(Send(SUB_C_SCORE_SYNC, &quiet, sizeof quiet));
  EXPECT_EQ(Of(SUB_S_SCORE_UPDATE).size(), 2u);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  EXPECT_TRUE(table.scores.empty());
}

TEST_F(FishTable, DirectAnswers) {
  CMD_C_TimeSync sync{777, 0, 0};
  ASSERT_TRUE(Send(SUB_C_TIME_SYNC, &sync, sizeof sync));
  auto time = As<CMD_S_TimeSync>(Of(SUB_S_TIME_SYNC)[0]);
  EXPECT_EQ(+time.clientTick, 777u);
  EXPECT_EQ(+time.serverTick, GetTickCount());
  // The seat option goes to every opened seat, the lottery only to the asking one.
  CMD_C_SeatOption option{1, 1};
  ASSERT_TRUE(Send(SUB_C_SEAT_OPTION, &option, sizeof option, 1));
  ASSERT_EQ(Of(SUB_S_SEAT_OPTION).size(), 1u);
  auto seat = As<CMD_S_SeatOption>(Of(SUB_S_SEAT_OPTION)[0]);
  EXPECT_EQ(+seat.chair, 1);
  EXPECT_EQ(+seat.flag, 1u);
  // No lottery was opened: asking for a draw wins nothing and hears nothing.
  const std::size_t before = table.sent.size();
  ASSERT_TRUE(Send(SUB_C_LOTTERY, nullptr, 0, 1));
  EXPECT_EQ(table.sent.size(), before);
  EXPECT_EQ(sink->LotteryCatches(), CTableFrameSink::kLotteryCatches);
  // Wrong sizes and unknown subs close the connection.
  EXPECT_FALSE(Send(SUB_C_TIME_SYNC, &sync, 11));
  EXPECT_FALSE(Send(SUB_C_SCORE_SYNC, &sync, 3));
  EXPECT_FALSE(Send(SUB_C_LOTTERY, &sync, 1));
  EXPECT_FALSE(Send(200, nullptr, 0));
}

TEST_F(FishTable, NoIdleLimitUnlessTheRoomSetsOne) {
  EXPECT_EQ(sink->IdleSeconds(), 0u);
  clock_.Advance(3600 * 1000);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  EXPECT_TRUE(table.stoodUp.empty());
}

class LotteryFishTable : public FishTable {
 protected:
  LotteryFishTable() { rule_ = "LotteryCatches=2\n"; }
  // What a chair heard of the lottery.
  std::vector<CMD_S_Lottery> Heard(WORD chair) const {
    std::vector<CMD_S_Lottery> found;
    for (const auto& s : table.sent)
      if (s.main == MDM_GF_GAME && s.sub == SUB_S_LOTTERY && s.chair == chair) found.push_back(As<CMD_S_Lottery>(s.data));
    return found;
  }
};

TEST_F(LotteryFishTable, CatchesOpenTheSeatsLotteryAndItsDrawPaysThePartDrawn) {
  EXPECT_EQ(sink->LotteryCatches(), 2u);
  Shoot(Add(5), {0, 1});
  Shoot(Add(9), {1});  // a miss does not count
  EXPECT_TRUE(Heard(0).empty());
  Shoot(Add(3), {0, 1});
  // Both seats see chair 0's wheel, closed, nothing on it yet.
  for (WORD chair : {0, 1}) {
    ASSERT_EQ(Heard(chair).size(), 1u) << chair;
    const CMD_S_Lottery open = Heard(chair)[0];
    EXPECT_EQ(+open.chair, 0);
    EXPECT_EQ(+open.prize, CTableFrameSink::kLotteryClosed);
    EXPECT_EQ(+open.amount, 0);
  }
  // While it is open more catches open no other; another seat cannot draw it.
  Shoot(Add(5), {0, 1});
  Shoot(Add(5), {0, 1});
  EXPECT_EQ(Heard(0).size(), 1u);
  ASSERT_TRUE(Send(SUB_C_LOTTERY, nullptr, 0, 1));
  EXPECT_EQ(Heard(0).size(), 1u);

  const SCORE seat = sink->SeatScore(0);
  g_script.next = {6};  // part 2
  ASSERT_TRUE(Send(SUB_C_LOTTERY, nullptr, 0));
  for (WORD chair : {0, 1}) {
    ASSERT_EQ(Heard(chair).size(), 2u) << chair;
    const CMD_S_Lottery drawn = Heard(chair)[1];
    EXPECT_EQ(+drawn.chair, 0);
    EXPECT_EQ(+drawn.prize, 2);
    EXPECT_EQ(+drawn.amount, CTableFrameSink::kLotteryPrizes[2]);
  }
  // The bytes the client reads: chair, part, four unread, the amount at 7.
  const std::vector<BYTE> bytes = Of(SUB_S_LOTTERY).back();
  EXPECT_EQ(Field<WORD>(bytes, 0), 0);
  EXPECT_EQ(Field<BYTE>(bytes, 2), 2);
  EXPECT_EQ(Field<LONGLONG>(bytes, 7), 500);
  // The prize is the seat's, brought in, and written with the seat's next beat.
  EXPECT_EQ(sink->SeatScore(0), seat + 500);
  CMD_C_ScoreSync quiet{1, 2};
  ASSERT_TRUE(Send(SUB_C_SCORE_SYNC, &quiet, sizeof quiet));
  EXPECT_EQ(+As<CMD_S_ScoreSync>(Of(SUB_S_SCORE_SYNC).back()).broughtIn, 100000 + 500);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  EXPECT_EQ(table.scores.at(0).lScore, seat + 500 - 100000);

  // Drawn once; the count starts again from the draw.
  ASSERT_TRUE(Send(SUB_C_LOTTERY, nullptr, 0));
  EXPECT_EQ(Heard(0).size(), 2u);
  Shoot(Add(5), {0, 1});
  EXPECT_EQ(Heard(0).size(), 2u);
  Shoot(Add(5), {0, 1});
  EXPECT_EQ(Heard(0).size(), 3u);
}

TEST_F(LotteryFishTable, ALotteryNotDrawnWhileItsWheelShowsCloses) {
  Shoot(Add(5), {0, 1});
  Shoot(Add(5), {0, 1});
  ASSERT_EQ(Heard(0).size(), 1u);
  clock_.Advance(CTableFrameSink::kLotteryOpenMs - 1);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  // Catches while it is open do not count...
  Shoot(Add(5), {0, 1});
  clock_.Advance(1);
  // ...and once closed the draw is not answered; the count starts again.
  ASSERT_TRUE(Send(SUB_C_LOTTERY, nullptr, 0));
  EXPECT_EQ(Heard(0).size(), 1u);
  Shoot(Add(5), {0, 1});
  EXPECT_EQ(Heard(0).size(), 1u);
  Shoot(Add(5), {0, 1});
  ASSERT_EQ(Heard(0).size(), 2u);
  // The beat closes one too.
  clock_.Advance(CTableFrameSink::kLotteryOpenMs);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  ASSERT_TRUE(Send(SUB_C_LOTTERY, nullptr, 0));
  EXPECT_EQ(Heard(0).size(), 2u);
}

class NoLotteryFishTable : public FishTable {
 protected:
  NoLotteryFishTable() { rule_ = "LotteryCatches=0\n"; }
};

TEST_F(NoLotteryFishTable, NoCatchesOpenALottery) {
  for (int i = 0; i < 30; ++i) Shoot(Add(5), {0, 1});
  EXPECT_EQ(Of(SUB_S_CATCH_FISH).size(), 30u);
  EXPECT_TRUE(Of(SUB_S_LOTTERY).empty());
}

class IdleFishTable : public FishTable {
 protected:
  IdleFishTable() { rule_ = "Other=5\nIdleSeconds=60\n"; }
};

TEST_F(IdleFishTable, ASeatThatDoesNotFireIsStoodUp) {
  EXPECT_EQ(sink->IdleSeconds(), 60u);
  clock_.Advance(30000);
  Fire();  // chair 0 fires; chair 1 does not
  clock_.Advance(29999);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  EXPECT_TRUE(table.stoodUp.empty());
  clock_.Advance(1);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  ASSERT_EQ(table.stoodUp.size(), 1u);
  EXPECT_EQ(table.stoodUp[0]->GetChairID(), 1);
  clock_.Advance(30000);
  ASSERT_TRUE(sink->OnTimerMessage(CTableFrameSink::IDI_BEAT, 0));
  ASSERT_EQ(table.stoodUp.size(), 3u);  // the recording frame keeps the seats taken
  EXPECT_EQ(table.stoodUp[1]->GetChairID(), 0);
}

}  // namespace
