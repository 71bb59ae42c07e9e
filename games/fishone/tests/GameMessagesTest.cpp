/*
 * Feeds hand-built server records to a whole game manager and checks what changes in its seats,
 * fish, locks, bullets and shows, and also tests the size rules, record readers and pure
 * calculations without a game. Lobby records go through the client kernel and tell the game who
 * sits where; table records go straight to the game's message handler, whose result says whether a
 * record was taken. A manual clock supplies the ticks, so deadlines and latencies are exact
 * numbers. The fixture's path worker stands still until a test starts it, which lets tests count
 * queued paths or wait for finished ones.
 */
#include <gtest/gtest.h>

#include <thread>

#include "FishOneShell.h"
#include "FishKinds.h"
#include "FishShows.h"
#include "FishBench.h"
#include "FishOneTestKit.h"
#include "GameManager.h"
#include "SeatLayout.h"
#include "clock.h"

namespace {

using namespace fishtest;

class GameMessages : public ::testing::Test {
 protected:
  // The manual clock is installed before the game is built, so ticks read during construction and
  // initialization already start from 100000.
  void SetUp() override {
    clock_.SetTick(100000);
    previous_ = win32::SetClockSource(&clock_);
    game_ = std::make_unique<GameManager>(hgeCreate(HGE_VERSION), FishLayers{},
                                          ClientKernelPolicy{"./ferrow-test.log", {}});
    game_->SetWindowSize(1601, 900);
    ASSERT_TRUE(game_->Initialize(u"Ferrow"));
  }
  // The engine reference taken here keeps the engine alive while the game is destroyed. The two
  // releases then answer this hgeCreate and the one in SetUp, and the earlier clock source returns
  // before clock_ dies with the fixture.
  void TearDown() override {
    HGE* hge = hgeCreate(HGE_VERSION);
    game_.reset();
    hge->System_Release();
    hge->System_Release();
    win32::SetClockSource(previous_);
  }
  // The own user at a chair, loaded, configured and in the scene.
  void Seat(WORD chair, std::int64_t seatScore = 5000) {
    // The order matters: the server attribute names user 7 as the own user, so the entry that
    // follows is recognised as the own seat. Loading comes next, then the configuration and the
    // scene record that sets the seat's score.
    Lobby(3, 102, ServerAttribute(7));
    Lobby(4, 100, UserEnter(7, chair, US_PLAYING, 2000));
    ASSERT_TRUE(game_->OnLoaded());
    ASSERT_TRUE(Game(SUB_S_GAME_CONFIG, Bytes(Config())));
    auto scene = Bytes(Scene(seatScore, chair));
    ASSERT_TRUE(game_->OnEventSceneMessage(0, false, scene.data(), static_cast<WORD>(scene.size())));
  }
  bool Lobby(WORD main, WORD sub, std::vector<BYTE> data) {
    return game_->GetClientKernel().OnProcessMessage(main, sub, data.data(), static_cast<WORD>(data.size()), nullptr);
  }
  // The data is taken by value because it is padded here. A test that sends the same vector twice,
  // such as a 42-byte catch group, still holds 42 bytes the second time.
  bool Game(WORD sub, std::vector<BYTE> data, WORD main = MDM_GF_FISH) {
    data.resize(data.size() + 8);  // room behind the record, as the kernel leaves it
    return game_->OnEventGameMessage(main, sub, data.data(), static_cast<WORD>(data.size() - 8));
  }
  CCannonManager& Cannons() { return *game_->Layers().cannons; }

  // Declared before game_, so it is destroyed after it; the game may read ticks until its end.
  win32::ManualClock clock_;
  win32::ClockSource* previous_ = nullptr;
  std::unique_ptr<GameManager> game_;
};

// The accepted sizes show several kinds of rule: one exact size, such as 1209 for sub 100; whole
// records including none, such as 0, 44 and 88 for sub 101; and a head with records behind it,
// such as 2, 76 and 150 for sub 411, which is 2 plus multiples of 74. Sub 119 is refused even when
// empty.
TEST(FishRecords, SizeRuleOfEverySub) {
  struct Case {
    WORD sub;
    std::vector<int> accepted, refused;
  } cases[] = {
      {100, {1209}, {1208, 1210}}, {101, {0, 44, 88}, {45, 43}}, {102, {33}, {32, 34}},
      {103, {18}, {17, 19}},       {104, {2}, {1, 3}},           {105, {0, 7}, {}},
      {106, {10}, {9, 11}},        {107, {34, 42}, {33}},        {108, {10}, {9, 11}},
      {109, {16, 24}, {15}},       {110, {9}, {8, 10}},          {111, {23}, {22, 24}},
      {112, {0, 3}, {}},           {113, {264}, {263, 265}},     {114, {12}, {11, 13}},
      {115, {10}, {9, 11}},        {116, {14}, {13, 15}},        {117, {0, 36, 72}, {35, 37}},
      {118, {15}, {14, 16}},       {160, {28}, {27, 29}},        {403, {514}, {513, 515}},
      {404, {0, 80}, {79, 81}},    {409, {7, 8, 9}, {}},         {411, {2, 76, 150}, {1, 3, 77}},
      {412, {4}, {3, 5}},          {119, {}, {0, 10}},
  };
  for (const Case& c : cases) {
    for (int size : c.accepted)
      EXPECT_TRUE(FishMessageSizeAllowed(c.sub, static_cast<WORD>(size))) << c.sub << " " << size;
    for (int size : c.refused)
      EXPECT_FALSE(FishMessageSizeAllowed(c.sub, static_cast<WORD>(size))) << c.sub << " " << size;
  }
}

// Both readers return the number of bytes they used, or 0 for a refusal. Three catches need 34 + 8
// * 3 = 58 bytes, so 57 must fail although the head is complete.
TEST(FishRecords, BoundedReaders) {
  CatchGroup group;
  std::vector<BYTE> record(34 + 8 * 3, 0);
  INT n = 3;
  std::memcpy(&record[26], &n, 4);
  EXPECT_EQ(ReadCatchGroup(record.data(), static_cast<WORD>(record.size()), group), record.size());
  EXPECT_EQ(ReadCatchGroup(record.data(), static_cast<WORD>(record.size() - 1), group), 0u);
  // The record is made long enough for 301 entries, 2442 bytes, so the refusal can come from the
  // limit of 300 and not from missing data.
  n = 301;
  std::memcpy(&record[26], &n, 4);
  record.resize(34 + 8 * 301);
  EXPECT_EQ(ReadCatchGroup(record.data(), static_cast<WORD>(record.size()), group), 0u);
  // A negative count must be refused before it is used in a size calculation, where it would make
  // the needed length smaller than the head.
  n = -1;
  std::memcpy(&record[26], &n, 4);
  EXPECT_EQ(ReadCatchGroup(record.data(), static_cast<WORD>(record.size()), group), 0u);
  SceneSwitch sw;
  // The 64 fish make a record of 16 + 8 * 64 = 528 bytes; one byte less is refused.
  auto sceneRecord = SceneSwitchRecord(3, 64);
  EXPECT_EQ(ReadSceneSwitch(sceneRecord.data(), static_cast<WORD>(sceneRecord.size()), sw), sceneRecord.size());
  EXPECT_EQ(ReadSceneSwitch(sceneRecord.data(), static_cast<WORD>(sceneRecord.size() - 1), sw), 0u);
}

TEST_F(GameMessages, DispatchTable) {
  // Before loading: main 200 is taken and dropped, the award notice is handled.
  EXPECT_TRUE(Game(SUB_S_SCORE_UPDATE, {0}));
  // The notice has to be exactly 458 bytes long. It is sent before OnLoaded on purpose, and the
  // shown flag proves that it was handled and not merely dropped like the score update above.
  EXPECT_TRUE(Game(SUB_S_MATCH_INFO, std::vector<BYTE>(458, 0), MDM_GF_FRAME));
  EXPECT_TRUE(game_->AwardShown());
  EXPECT_FALSE(Game(SUB_S_MATCH_INFO, std::vector<BYTE>(457, 0), MDM_GF_FRAME));
  game_->SetAwardShown(false);
  ASSERT_TRUE(game_->OnLoaded());
  EXPECT_FALSE(Game(1, {}, 201));
  EXPECT_FALSE(Game(119, {}));
  EXPECT_FALSE(Game(SUB_S_SCENE_SWITCH, {}, MDM_GF_FRAME));    // the kernel's own frame messages
  EXPECT_TRUE(Game(SUB_S_LOTTERY, std::vector<BYTE>(14, 0)));  // refused, reported taken
  // Once loaded, a score update of the wrong size is refused, whereas the one-byte update before
  // loading was reported as taken because it was dropped unread.
  EXPECT_FALSE(Game(SUB_S_SCORE_UPDATE, std::vector<BYTE>(17, 0)));
}

TEST_F(GameMessages, SceneRecordRules) {
  Lobby(3, 102, ServerAttribute(7));
  Lobby(4, 100, UserEnter(7, 1, US_PLAYING, 2000));
  ASSERT_TRUE(game_->OnLoaded());
  // A scene record needs status 0 or 100, a size of 118 and the tag 30. The refused cases each
  // break one of these, so a failure points to a single check.
  struct Case {
    BYTE status;
    std::size_t size;
    INT tag;
    bool ok;
  } cases[] = {{0, 118, 30, true},  {100, 118, 30, true}, {1, 118, 30, false},
               {0, 117, 30, false}, {0, 119, 30, false},  {0, 118, 31, false}};
  for (const Case& c : cases) {
    auto record = Bytes(Scene(0, 1));
    // The tag is the record's first field. It is overwritten before the resize, which cuts off or
    // adds one byte at the end.
    std::memcpy(record.data(), &c.tag, 4);
    record.resize(c.size);
    EXPECT_EQ(game_->OnEventSceneMessage(c.status, false, record.data(), static_cast<WORD>(record.size())), c.ok)
        << int(c.status) << " " << c.size << " " << c.tag;
  }
  // The balance is the 2000 from the own user's entry; the accepted scene records carried a seat
  // score of 0.
  EXPECT_EQ(game_->OwnBalance(), 2000);
  EXPECT_TRUE(game_->IsViewFlipped());  // chair 1
  // A background index from the server outside the six keeps the current one.
  auto record = Bytes(Scene(0, 1));
  // The background index lies at offset 4. A bad one does not refuse the record: the message is
  // still taken and background 0 stays.
  INT background = 9;
  std::memcpy(record.data() + 4, &background, 4);
  EXPECT_TRUE(game_->OnEventSceneMessage(0, false, record.data(), 118));
  EXPECT_EQ(game_->Scene().GetBackground(), 0);
}

TEST_F(GameMessages, ScoresCannonsAndCatches) {
  Seat(3);
  // The amount is signed and added to the seat: -500 takes it from 5000 to 4500, which the catch
  // further down confirms. An amount of 0 is valid and moves nothing.
  CMD_S_ScoreUpdate update{3, -500, {}};
  EXPECT_TRUE(Game(SUB_S_SCORE_UPDATE, Bytes(update)));
  EXPECT_EQ(game_->OwnBalance(), 500);
  update.amount = 0;
  EXPECT_TRUE(Game(SUB_S_SCORE_UPDATE, Bytes(update)));
  EXPECT_EQ(game_->OwnBalance(), 500);
  // Chairs run from 0 to 5, so 6 is the first one beyond the table.
  update.chair = 6;
  EXPECT_FALSE(Game(SUB_S_SCORE_UPDATE, Bytes(update)));

  // No fish with ID 99 exists here, yet the catch is taken and its 300 is paid: 5000 - 500 + 300 =
  // 4800.
  CMD_S_CatchFish catchFish{3, 99, 1000, 5, 2, 300};
  EXPECT_TRUE(Game(SUB_S_CATCH_FISH, Bytes(catchFish)));
  EXPECT_EQ(game_->OwnCannonType(), 6);
  EXPECT_EQ(Cannons().GetSeatScore(3), 5000 - 500 + 300);
  // Kinds run from 0 to 54; 55 would index one past the tables of fish kinds.
  catchFish.kind = 55;
  EXPECT_FALSE(Game(SUB_S_CATCH_FISH, Bytes(catchFish)));

  // Seat 2 gets cannon 7 first so that the update has a visible effect: it comes down to 3.
  Cannons().SetCannonType(2, 7);
  EXPECT_TRUE(Game(SUB_S_CANNON_UPDATE, Bytes(CMD_S_CannonUpdate{2})));
  EXPECT_EQ(Cannons().GetCannonType(2), 3);

  CMD_S_UserFire fire{};
  fire.chair = 2;
  // Bullet kinds run from 0 to 7, so 8 is refused before the shot can touch the seat.
  fire.bulletKind = 8;
  EXPECT_FALSE(Game(SUB_S_USER_FIRE, Bytes(fire)));
  fire.bulletKind = 1;
  // The cost is signed and simply added, so a seat at 0 goes to -10; it is not held at zero.
  fire.cost = -10;
  fire.lockFishID = kChooseTarget;
  EXPECT_TRUE(Game(SUB_S_USER_FIRE, Bytes(fire)));
  EXPECT_EQ(Cannons().GetSeatScore(2), -10);
  // With no fish in the scene to choose from, the lock's kind reads 55, one past the last real
  // kind.
  EXPECT_EQ(game_->Layers().locks->GetLockFishKind(2), 55);

  // Catch groups: a count above 300 or a seventh chair are refused and change nothing.
  std::vector<BYTE> group(34 + 8, 0);
  // The chair lies at offset 0, the total at 10 and the count at 26; one entry follows the 34-byte
  // head. The seat is paid the total, 4800 + 70 = 4870, although the entry's own score is zero.
  WORD chair = 3;
  LONGLONG total = 70;
  INT n = 1;
  std::memcpy(&group[0], &chair, 2);
  std::memcpy(&group[10], &total, 8);
  std::memcpy(&group[26], &n, 4);
  EXPECT_TRUE(Game(SUB_S_CATCH_GROUP, group));
  EXPECT_EQ(Cannons().GetSeatScore(3), 4870);
  chair = 6;
  std::memcpy(&group[0], &chair, 2);
  EXPECT_FALSE(Game(SUB_S_CATCH_GROUP, group));
  EXPECT_EQ(Cannons().GetSeatScore(3), 4870);

  // Score sync: own chair only; negative values refused.
  CMD_S_ScoreSync sync{1, 2, 3, 800, 40, 900};
  EXPECT_TRUE(Game(SUB_S_SCORE_SYNC, Bytes(sync)));
  EXPECT_EQ(Cannons().GetSeatScore(3), 800);
  EXPECT_EQ(game_->OwnBalance(), 900);
  sync.seatScore = -1;
  EXPECT_FALSE(Game(SUB_S_SCORE_SYNC, Bytes(sync)));
  sync = {1, 3, 3, 1, 1, 1};
  EXPECT_FALSE(Game(SUB_S_SCORE_SYNC, Bytes(sync)));
}

TEST_F(GameMessages, LotteryPrizeOnlyForTheOwnSeat) {
  Seat(3);
  // Another seat's prize is a valid message and is reported as taken, but the own seat stays at
  // 5000. The same prize for chair 3 raises both the amount brought in and the seat's score by
  // 700.
  CMD_S_Lottery other{2, 1, {}, 700};
  EXPECT_TRUE(Game(SUB_S_LOTTERY, Bytes(other)));
  EXPECT_EQ(game_->BroughtIn(3), 0);
  EXPECT_EQ(Cannons().GetSeatScore(3), 5000);
  CMD_S_Lottery own{3, 1, {}, 700};
  EXPECT_TRUE(Game(SUB_S_LOTTERY, Bytes(own)));
  EXPECT_EQ(game_->BroughtIn(3), 700);
  EXPECT_EQ(Cannons().GetSeatScore(3), 5700);
}

TEST_F(GameMessages, TracesFormationsAndRanges) {
  Seat(3);
  // No records at all is a valid trace message.
  EXPECT_TRUE(Game(SUB_S_FISH_TRACE, {}));
  // The worker was not started, so the four path jobs stay in its queue and can be counted.
  EXPECT_TRUE(Game(SUB_S_FISH_TRACE_TIMED, TimedTraces(1, 4, 1000)));
  EXPECT_EQ(game_->Layers().fish->Count(), 4u);
  EXPECT_EQ(game_->Worker().PendingCount(), 4u);
  // A kind outside the 55 refuses the whole message.
  auto bad = TimedTraces(10, 2, 1000);
  // Timed traces are 36 bytes each with the kind first, so this spoils the second record. The
  // count stays at 4, which shows that the valid first record was not built before the second was
  // checked.
  INT kind = 55;
  std::memcpy(bad.data() + 36, &kind, 4);
  EXPECT_FALSE(Game(SUB_S_FISH_TRACE_TIMED, bad));
  EXPECT_EQ(game_->Layers().fish->Count(), 4u);
  // A trace record that claims more points than it holds builds nothing out of bounds.
  CMD_S_FishTrace trace{};
  // The fish is still created and its path queued: this is the fifth fish in the counts below.
  trace.count = 6;
  trace.kind = 3;
  trace.fishID = 77;
  trace.pathKind = 1;
  EXPECT_TRUE(Game(SUB_S_FISH_TRACE, Bytes(trace)));

  // Formation 3 needs exactly 64 fish; a wrong count changes nothing at all.
  EXPECT_FALSE(Game(SUB_S_SCENE_SWITCH, SceneSwitchRecord(3, 63)));
  // Formations run from 0 to 7, so 8 is refused whatever its fish count.
  EXPECT_FALSE(Game(SUB_S_SCENE_SWITCH, SceneSwitchRecord(8, 0)));
  EXPECT_TRUE(game_->IsInputEnabled());
  EXPECT_FALSE(game_->Scene().IsSwitching());
  EXPECT_TRUE(Game(SUB_S_SCENE_SWITCH, SceneSwitchRecord(3, 64)));
  EXPECT_FALSE(game_->IsInputEnabled());
  EXPECT_TRUE(game_->Scene().IsSwitching());
  // Five jobs remain from the traces, four timed and one plain, and the formation adds one for
  // each of its 64 fish.
  EXPECT_EQ(game_->Worker().PendingCount(), 5u + 64u);
  // While switching, traces are taken and ignored.
  EXPECT_TRUE(Game(SUB_S_FISH_TRACE_TIMED, TimedTraces(100, 3, 1000)));
  EXPECT_EQ(game_->Layers().fish->Count(), 5u + 64u);

  // The circle holds 30 fish at most.
  CMD_S_FishCircle circle{};
  // The record has a fixed size whatever its count says, so the size rule cannot catch 31; the
  // count has to be checked by itself.
  circle.count = 31;
  EXPECT_FALSE(Game(SUB_S_FISH_CIRCLE, Bytes(circle)));
  circle.count = 30;
  for (int i = 0; i < 30; ++i) circle.ids[i] = 900u + static_cast<DWORD>(i);
  // A circle is built even during a scene switch, unlike the traces just above.
  EXPECT_TRUE(Game(SUB_S_FISH_CIRCLE, Bytes(circle)));
  EXPECT_EQ(game_->Layers().fish->Count(), 5u + 64u + 30u);
}

TEST_F(GameMessages, EachFormationTakesItsOwnFishCountOnly) {
  Seat(3);
  // Indexed by formation. One fish fewer and one more are tried around each number, so a check for
  // a minimum or a maximum alone would fail.
  const int counts[8] = {210, 214, 242, 64, 236, 258, 277, 183};
  for (int formation = 0; formation < 8; ++formation) {
    SCOPED_TRACE(formation);
    const int n = counts[formation];
    EXPECT_FALSE(Game(SUB_S_SCENE_SWITCH, SceneSwitchRecord(formation, n - 1)));
    EXPECT_FALSE(Game(SUB_S_SCENE_SWITCH, SceneSwitchRecord(formation, n + 1)));
    EXPECT_FALSE(game_->Scene().IsSwitching());
    ASSERT_TRUE(Game(SUB_S_SCENE_SWITCH, SceneSwitchRecord(formation, n)));
    EXPECT_TRUE(game_->Scene().IsSwitching());
    ASSERT_TRUE(Game(SUB_S_SCENE_SWITCH_END, {}));
    // The switch has to finish before the next formation, whose refused records are expected to
    // leave the scene not switching. The loop gives up after 600 steps of 0.1, or 60 seconds of
    // scene time.
    for (int i = 0; i < 600 && game_->Scene().IsSwitching(); ++i) game_->Scene().Update(0.1f);  // it runs its course
  }
}

TEST_F(GameMessages, ACircleOfFishStartsItsRingAtTheCentre) {
  Seat(3);
  FakeParticles particles;
  particles.names = {"Volumetric Ring"};
  // The fish world only borrows this pointer, and the fake is a local that dies before TearDown
  // destroys the game. The result is therefore kept in a variable and the pointer cleared before
  // the first ASSERT can leave the test.
  game_->Layers().fish->World().particles = &particles;
  CMD_S_FishCircle circle{};
  circle.centreX = 400;
  circle.centreY = 300;
  circle.count = 2;
  circle.ids[0] = 801;
  circle.ids[1] = 802;
  const bool taken = Game(SUB_S_FISH_CIRCLE, Bytes(circle));
  game_->Layers().fish->World().particles = nullptr;
  ASSERT_TRUE(taken);
  const int ring = particles.Find("Volumetric Ring");
  ASSERT_GT(ring, 0);
  const FakeParticles::Emitter& e = particles.emitters[ring];
  EXPECT_FLOAT_EQ(e.x, 400);
  EXPECT_FLOAT_EQ(e.y, 300);
  EXPECT_FLOAT_EQ(e.z, 0.549f);
  EXPECT_FLOAT_EQ(e.scale, 0.6f);
  // The effect's position is also recorded under its name, and there must be one entry for the
  // single ring.
  ASSERT_EQ(game_->EffectPositions().count("Volumetric Ring"), 1u);
  EXPECT_FLOAT_EQ(game_->EffectPositions().at("Volumetric Ring").x, 400);
}

TEST_F(GameMessages, ClockAndConfiguration) {
  Seat(3);
  EXPECT_EQ(game_->OwnCannonMultiple(), 1);
  EXPECT_FLOAT_EQ(game_->KindValues(54).speed, 2.0f);
  // The record returns a tick from 80 ms ago. Half of that round trip is the latency, 40, and the
  // clock offset is 100000 - 5000 - 40 = 94960.
  CMD_S_TimeSync sync{static_cast<DWORD>(clock_.TickMs() - 80), 5000, 333};
  EXPECT_TRUE(Game(SUB_S_TIME_SYNC, Bytes(sync)));
  EXPECT_EQ(game_->Latency(), 40u);
  EXPECT_EQ(game_->Clock().ClockOffset(), static_cast<std::int64_t>(clock_.TickMs()) - 5000 - 40);
  // A closing deadline, then a configuration without one: nothing stays blocked.
  EXPECT_TRUE(Game(SUB_S_GAME_CONFIG, Bytes(Config(3000))));
  EXPECT_EQ(game_->Deadline(), clock_.TickMs() + 3000);
  EXPECT_TRUE(Game(SUB_S_GAME_CONFIG, Bytes(Config(0))));
  EXPECT_EQ(game_->Deadline(), 0u);
  EXPECT_EQ(Cannons().GetDeadline(), 0u);

  // A start of 0 stays 0 and is not turned into a tick at the current time.
  CMD_S_Timers timers{0, 60};
  EXPECT_TRUE(Game(SUB_S_TIMERS, Bytes(timers)));
  EXPECT_EQ(game_->MatchStart(), 0u);
  EXPECT_TRUE(Game(SUB_S_TIMERS, std::vector<BYTE>(7, 1)));
}

TEST_F(GameMessages, UsersEnterAndLeave) {
  Lobby(3, 102, ServerAttribute(7));
  // User 8 enters while the cannons cannot show a seat yet. OnLoaded has to go through the users
  // already known, or chair 2 would stay inactive.
  Lobby(4, 100, UserEnter(8, 2, US_PLAYING, 1));  // before loading: seats wait
  EXPECT_FALSE(Cannons().IsSeatActive(2));
  Lobby(4, 100, UserEnter(7, 4, US_PLAYING, 1));
  ASSERT_TRUE(game_->OnLoaded());
  EXPECT_TRUE(Cannons().IsSeatActive(2));
  EXPECT_TRUE(Cannons().IsSeatActive(4));
  EXPECT_FALSE(game_->IsViewFlipped());
  // The leaving user is named by ID and chair with the status US_FREE; the seat is closed and its
  // multiple reads 1.
  tagIpcUserStatus leave{8, 0, 2, US_FREE, {}};
  Lobby(4, 102, Bytes(leave));
  EXPECT_FALSE(Cannons().IsSeatActive(2));
  EXPECT_EQ(Cannons().GetCannonMultiple(2), 1);
  // A second own entry starts the table again, without a pause.
  Cannons().AddSeatScore(4, 99);
  auto before = clock_.TickMs();
  Lobby(4, 100, UserEnter(7, 4, US_PLAYING, 1));
  EXPECT_EQ(clock_.TickMs(), before);
  EXPECT_EQ(Cannons().GetSeatScore(4), 0);
  EXPECT_TRUE(Cannons().IsSeatActive(4));
}

TEST_F(GameMessages, ChairTipRunsThreeSecondsPerEntry) {
  Seat(4);
  // This takes a further engine reference, given back at the end of the test, so TearDown's two
  // releases still balance.
  HGE* hge = hgeCreate(HGE_VERSION);
  // The flag is put to false first, so the check after the frame shows that OnFrame itself set it.
  hge->State_SetFlag(hgeState::FlagHideCursor, false);
  // The entry only marks the tip as pending. Its start stays 0 until the first frame, so time
  // spent before drawing begins does not shorten the three seconds.
  EXPECT_TRUE(game_->ChairTipPending());
  EXPECT_EQ(game_->ChairTipStart(), 0u);
  EXPECT_FALSE(game_->OnFrame(1.0f / 30));
  EXPECT_EQ(game_->ChairTipStart(), 100000u);
  // Without its windows the game draws its own cursor.
  EXPECT_TRUE(hge->State_GetFlag(hgeState::FlagHideCursor));
  // The limit is exclusive: after exactly 3000 ms the tip still shows, and one more millisecond
  // ends it.
  clock_.Advance(3000);
  game_->OnFrame(1.0f / 30);
  EXPECT_TRUE(game_->ChairTipPending());
  EXPECT_EQ(game_->ChairTipStart(), 100000u);  // started once
  clock_.Advance(1);
  game_->OnFrame(1.0f / 30);
  EXPECT_FALSE(game_->ChairTipPending());
  EXPECT_EQ(game_->ChairTip(), nullptr);
  clock_.Advance(5000);
  game_->OnFrame(1.0f / 30);
  EXPECT_FALSE(game_->ChairTipPending());
  // A second entry of the own user shows it again.
  Lobby(4, 100, UserEnter(7, 4, US_PLAYING, 1));
  EXPECT_TRUE(game_->ChairTipPending());
  EXPECT_EQ(game_->ChairTipStart(), 0u);
  game_->OnFrame(1.0f / 30);
  // The second run takes its own start: 100000 + 3000 + 1 + 5000 = 108001.
  EXPECT_EQ(game_->ChairTipStart(), 108001u);
  hge->System_Release();
}

// The step follows the number's own size: 90 goes up by 10 and 900 by 100, while 1000 goes down by
// 100 to 900. A step past the maximum stops there, so 9000 becomes 9900, and from the maximum the
// next step up wraps to 1, as 1 wraps down to 9900. With a maximum of 50000, 4900 goes up to
// 10000.
TEST(FishOneRules, MultipleSteps) {
  struct Case {
    int m, lo, hi, up, down;
  } cases[] = {
      {9, 1, 9900, 10, 8},        {90, 1, 9900, 100, 80},        {900, 1, 9900, 1000, 800},
      {1000, 1, 9900, 2000, 900}, {9000, 1, 9900, 9900, 8000},   {9900, 1, 9900, 1, 8900},
      {10, 1, 9900, 20, 9},       {100, 1, 9900, 200, 90},       {2000, 1, 9900, 3000, 1000},
      {1, 1, 9900, 2, 9900},      {4900, 1, 50000, 10000, 3900}, {9000, 1, 100000, 10000, 8000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameManager::MultipleUp(c.m, c.lo, c.hi), c.up) << c.m << " up, max " << c.hi;
    EXPECT_EQ(GameManager::MultipleDown(c.m, c.lo, c.hi), c.down) << c.m << " down";
  }
  // The values sit on both sides of two borders: 100 opens band 1, and 5000 opens band 3.
  EXPECT_EQ(GameManager::Band(99), 0);
  EXPECT_EQ(GameManager::Band(100), 1);
  EXPECT_EQ(GameManager::Band(4999), 2);
  EXPECT_EQ(GameManager::Band(5000), 3);
}

TEST(FishOneRules, TitleIdleAndTips) {
  // The name shown is the text in the last pair of brackets, full-width or plain. An opening
  // bracket at the very start or one without its closing bracket leaves the whole name.
  struct Room {
    std::u16string name, shown;
  } rooms[] = {{u"Sea\uFF08Gold\uFF09", u"Gold"},
               {u"\uFF08Gold\uFF09", u"\uFF08Gold\uFF09"},
               {u"\uFF08A\uFF09x(B)", u"B"},
               {u"Sea(Gold", u"Sea(Gold"},
               {u"Plain", u"Plain"}};
  for (const Room& r : rooms) EXPECT_EQ(GameManager::RoomName(r.name), r.shown);
  // Between 60000 and 70000 ms the result is the whole seconds left: 61000 gives 9 and 69900 gives
  // 0. Outside, both ends included, it is -1, so 0 must not be read as no countdown.
  struct Idle {
    std::uint32_t g;
    int seconds;
  } idles[] = {{60000, -1}, {61000, 9}, {69900, 0}, {70000, -1}, {10, -1}};
  for (const Idle& i : idles) EXPECT_EQ(GameManager::IdleCountdown(i.g), i.seconds) << i.g;
  // Several kinds give their number plus one, but 40 and 43 share the tips of 17 and 18, and 0
  // means that the kind has no tip.
  struct Tip {
    int kind, tip;
  } tips[] = {{17, 18}, {20, 21}, {40, 18}, {43, 19}, {46, 0}, {47, 48}, {52, 53}, {54, 55}, {5, 0}};
  for (const Tip& t : tips) EXPECT_EQ(GameManager::ArrivalTip(t.kind), t.tip) << t.kind;
}

TEST(FishOneRules, SeatLayoutTable) {
  // Seats 0 and 1 are at the top, 2 at the right, 3 and 4 at the bottom and 5 at the left, in the
  // coordinates of the unscaled 1601 by 900 window.
  struct Case {
    const seat::Table& table;
    seat::Table expected;
  } cases[] = {
      {seat::kCannonPivot, {{{533, 100}, {1067, 100}, {1541, 450}, {1067, 801}, {533, 801}, {60, 450}}}},
      {seat::kMultipleNumber, {{{536, 65}, {1070, 65}, {1576, 453}, {1064, 836}, {530, 836}, {25, 447}}}},
      {seat::kIonCard, {{{473, 200}, {1007, 200}, {1441, 390}, {1127, 701}, {593, 701}, {160, 510}}}},
      {seat::kScoreBox, {{{350, 69}, {884, 69}, {1572, 267}, {1250, 832}, {716, 832}, {29, 633}}}},
      {seat::kScoreDigits, {{{280, 69}, {814, 69}, {1572, 197}, {1320, 832}, {786, 832}, {29, 703}}}},
      {seat::kLockMark, {{{593, 200}, {1127, 200}, {1441, 510}, {1007, 701}, {473, 701}, {160, 390}}}},
      {seat::kChipStack, {{{653, 45}, {1187, 45}, {1596, 570}, {947, 856}, {413, 856}, {5, 330}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table, c.expected);
  CCannonManager cannons{FishOneCannonTable()};
  // Positions are scaled separately in x and y: 801 * 0.5 gives 400.5, and 1067 comes to about
  // 533.2.
  cannons.SetScale(800.0f / 1601.0f, 0.5f);
  SeatPoint pivot = cannons.GetCannonPosition(3);
  EXPECT_FLOAT_EQ(pivot.x, 1067.0f * 800.0f / 1601.0f);
  EXPECT_FLOAT_EQ(pivot.y, 400.5f);
}

TEST(FishOneRules, WindowSizeAndSteps) {
  // Two borders and the caption come off first: 1040 - 6 - 23 = 1011, and 1011 * 1601 / 900 gives
  // 1798. At 1024 by 768 the width limits the height to 575, and the width is then derived from
  // that height again, which makes it 1022 and not 1024.
  struct Size {
    int w, h, border, caption;
    WindowSize expected;
  } sizes[] = {{1920, 1040, 3, 23, {1798, 1011}}, {1601, 900, 0, 0, {1601, 900}}, {1024, 768, 0, 0, {1022, 575}}};
  for (const Size& s : sizes) EXPECT_EQ(FishWindowSize(s.w, s.h, s.border, s.caption), s.expected) << s.w;

  // A step needs more than 1/30 second, so exactly 1/30 is carried over whole. One call runs at
  // most 30 steps: from 2 seconds it uses one and keeps the other for later.
  struct Steps {
    float elapsed;
    int steps;
    float carried;
  } steps[] = {{1.0f / 30.0f, 0, 1.0f / 30.0f}, {2.0f / 30.0f + 0.001f, 2, 0.001f}, {2.0f, 30, 1.0f}};
  for (const Steps& s : steps) {
    StepAccumulator acc;
    int ran = 0;
    EXPECT_FALSE(acc.Advance(
        s.elapsed, [] { return false; }, &ran));
    EXPECT_EQ(ran, s.steps) << s.elapsed;
    EXPECT_NEAR(acc.Carried(), s.carried, 1e-4) << s.elapsed;
  }
  // A step that returns true ends the call at once and makes Advance return true, so the remaining
  // steps of the second do not run.
  StepAccumulator acc;
  int calls = 0;
  EXPECT_TRUE(acc.Advance(1.0f, [&] { return ++calls == 3; }));
  EXPECT_EQ(calls, 3);
}

}  // namespace

namespace {

// Fish from line traces, their paths built by the path worker as in the game.
class WeaponMessages : public GameMessages {
 protected:
  // Sends a level line across the window, from x 0 to 1601 at the given y. The worker must be
  // running, because the path comes from its thread. EXPECT is used since gtest's ASSERT cannot
  // return from a function with a result.
  Fish* Trace(int kind, DWORD id, float y) {
    CMD_S_FishTrace t{};
    t.points[0] = 0;
    t.points[1] = y;
    t.points[2] = 1601;
    t.points[3] = y;
    t.count = 2;
    t.kind = kind;
    t.fishID = id;
    t.pathKind = 0;
    t.creationTick = 1000;
    EXPECT_TRUE(Game(SUB_S_FISH_TRACE, Bytes(t)));
    Fish* fish = game_->Layers().fish->FindAnyFish(id);  // hittable once its path is in
    EXPECT_TRUE(fish != nullptr);
    if (fish == nullptr) return nullptr;
    // An empty queue alone is not enough, as the last job may still be in work; the fish must also
    // hold its handoff. The bound ends the wait if the worker does not deliver.
    for (int i = 0; i < 100000 && (game_->Worker().PendingCount() != 0 || !fish->HasHandoff()); ++i)
      std::this_thread::yield();
    // The finished path is taken over on the test's thread, so tests may read it and set an index
    // on it right away.
    fish->TakeWorkerPath();
    return fish;
  }
  FishShows& Shows() { return *dynamic_cast<FishShows*>(game_->Layers().shows.get()); }
};

}  // namespace

TEST_F(WeaponMessages, FireLockCatchCoinsAndChips) {
  Seat(3);
  Lobby(4, 100, UserEnter(8, 2, US_PLAYING, 1));
  ASSERT_TRUE(game_->Worker().Start());
  Fish* fish = Trace(20, 500, 450);
  ASSERT_NE(fish, nullptr);
  // The worker built the line at the fish's speed, starting with direction 1.
  ASSERT_GT(fish->GetPath().size(), 700u);
  EXPECT_FLOAT_EQ(fish->GetPath()[0].direction, 1.0f);
  EXPECT_FLOAT_EQ(fish->GetPath()[1].x - fish->GetPath()[0].x, 2.0f);
  fish->SetPathIndex(400);
  // Another chair fires at the fish: its lock and its steering bullet.
  CMD_S_UserFire fire{};
  fire.chair = 2;
  fire.bulletKind = 1;
  fire.bulletID = 41;
  fire.reportingChair = 0xFFFF;
  fire.multiple = 10;
  fire.lockFishID = 500;
  ASSERT_TRUE(Game(SUB_S_USER_FIRE, Bytes(fire)));
  EXPECT_EQ(game_->Layers().locks->GetLockFishID(2), 500u);
  EXPECT_EQ(game_->Layers().locks->GetLockFishKind(2), 20);
  const auto& bullets = game_->Layers().bullets->Bullets(2);
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets[0]->GetLockFishID(), 500u);
  EXPECT_EQ(game_->Layers().bullets->OwnBullets(), 0);
  // It flies to the fish and casts its net there.
  for (int i = 0; i < 200 && bullets[0]->GetState() != CBullet::kNet; ++i) {
    game_->Layers().fish->Update(0, true);
    game_->Layers().bullets->Update(1 / 30.f, false);
  }
  EXPECT_EQ(bullets[0]->GetState(), CBullet::kNet);
  // A lock id the server names for a chair beyond the table changes nothing.
  fire.chair = 6;
  EXPECT_FALSE(Game(SUB_S_USER_FIRE, Bytes(fire)));

  // The catch: bingo plate, chips, coins at the fish, the seat paid.
  CMD_S_CatchFish c{3, 500, 10, 20, 0, 250000};
  ASSERT_TRUE(Game(SUB_S_CATCH_FISH, Bytes(c)));
  EXPECT_EQ(Shows().Bingo().Seat(3).score, 250000);
  ASSERT_EQ(Shows().Jettons().Queue(3).size(), 1u);
  EXPECT_EQ(Shows().Jettons().Queue(3)[0].target, 25);
  ASSERT_EQ(Shows().Coins().Coins().size(), 21u);
  EXPECT_EQ(Cannons().GetSeatScore(3), 5000 + 250000);
  EXPECT_EQ(fish->GetState(), kFishDying);
  // A catch whose fish is gone still pays the seat, without coins.
  CMD_S_CatchFish gone{3, 777, 10, 5, 0, 40};
  ASSERT_TRUE(Game(SUB_S_CATCH_FISH, Bytes(gone)));
  EXPECT_EQ(Cannons().GetSeatScore(3), 5000 + 250000 + 40);
  EXPECT_EQ(Shows().Coins().Coins().size(), 21u);
  game_->Worker().Stop();
}

TEST_F(WeaponMessages, AnotherSeatsShotKeepsItsTargetOnlyWhileTheLockPointIsOnTheScreen) {
  Seat(3);
  Lobby(4, 100, UserEnter(8, 2, US_PLAYING, 1));
  ASSERT_TRUE(game_->Worker().Start());
  Fish* fish = Trace(18, 600, 450);  // locked 50 ahead of where it swims
  game_->Worker().Stop();
  ASSERT_NE(fish, nullptr);
  // The edge is at 800.5 + 720.45 = 1520.95. Swimming at about 1461, the fish has its lock point
  // near 1511, inside; at about 1501 the point is near 1551, outside, though the fish itself is
  // still within the edge.
  const float right = 800.5f + 0.45f * 1601;  // the on-screen test's edge
  struct Case {
    float swimsAt;
    DWORD target;
  } cases[] = {{right - 60, 600}, {right - 20, 0}};
  for (const Case& c : cases) {
    const auto& path = fish->GetPath();
    std::size_t at = 0;
    while (at < path.size() && path[at].x < c.swimsAt) ++at;
    ASSERT_LT(at, path.size());
    // The index is that of the first path point at or past the wanted x. Points are 2 apart, far
    // less than the 10 units left to the edge in the first case.
    fish->SetPathIndex(static_cast<int>(at));
    CMD_S_UserFire fire{};
    fire.chair = 2;
    fire.bulletID = 50 + c.target;
    fire.reportingChair = 0xFFFF;
    fire.multiple = 10;
    fire.lockFishID = 600;
    ASSERT_TRUE(Game(SUB_S_USER_FIRE, Bytes(fire)));
    EXPECT_EQ(game_->Layers().locks->GetLockFishID(2), c.target) << c.swimsAt;
    // The first case's bullet is still in the list, so the newest one at the back is the one to
    // check.
    EXPECT_EQ(game_->Layers().bullets->Bullets(2).back()->GetLockFishID(), c.target) << c.swimsAt;
  }
}

TEST_F(WeaponMessages, SpecialCatchStartsPendingAreaCatch) {
  Seat(3);
  ASSERT_TRUE(game_->Worker().Start());
  Fish* fish = Trace(20, 600, 450);
  ASSERT_NE(fish, nullptr);
  fish->SetPathIndex(400);
  CMD_S_SpecialCatch s{3, 600, 20};
  ASSERT_TRUE(Game(SUB_S_SPECIAL_CATCH, Bytes(s)));
  ASSERT_EQ(game_->Layers().fish->PendingCatches().size(), 1u);
  EXPECT_EQ(game_->Layers().fish->PendingCatches()[0].attempts, 1);  // the first, empty message
  // An unknown kind is refused even though fish 600 exists.
  s.kind = 60;  // no such kind
  EXPECT_FALSE(Game(SUB_S_SPECIAL_CATCH, Bytes(s)));
  game_->Worker().Stop();
}

namespace {
// Writes the head, then the block of IDs, then the block of scores, not pairs. With one member its
// ID lies at 34 and its score at 38. The scores must be at least as many as the IDs, whose number
// sets the count.
std::vector<BYTE> GroupRecord(WORD chair, DWORD cause, LONGLONG total, LONGLONG causeScore,
                              const std::vector<DWORD>& ids, const std::vector<INT>& scores) {
  const std::size_t n = ids.size();
  std::vector<BYTE> out(sizeof(CMD_S_CatchGroupHead) + 8 * n);
  const CMD_S_CatchGroupHead head{chair, cause, 0, total, causeScore, static_cast<INT>(n), 0.0f};
  std::memcpy(out.data(), &head, sizeof(head));
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(&out[sizeof(head) + 4 * i], &ids[i], 4);
    std::memcpy(&out[sizeof(head) + 4 * n + 4 * i], &scores[i], 4);
  }
  return out;
}
}  // namespace

TEST_F(WeaponMessages, TracesGroupCatchesAndMultiplesDriveTheFish) {
  Seat(3);
  ASSERT_TRUE(game_->Worker().Start());
  Fish* zephrin = Trace(20, 700, 450);
  Fish* bomb = Trace(22, 701, 300);
  Fish* plain = Trace(5, 702, 600);
  Fish* member = Trace(6, 703, 650);
  // The four paths are already taken over, so the worker is no longer needed and the rest runs on
  // one thread.
  game_->Worker().Stop();
  for (Fish* f : {zephrin, bomb, plain, member}) {
    ASSERT_NE(f, nullptr);
    f->SetPathIndex(400);
  }
  EXPECT_NE(dynamic_cast<FishZephrin*>(zephrin), nullptr);
  CFishManager& fish = *game_->Layers().fish;
  fish.Update(1 / 30.f, false);
  for (Fish* f : {zephrin, bomb, plain, member}) EXPECT_EQ(f->GetState(), kFishSwimming);

  // Multiples change only the multiple fish.
  ASSERT_TRUE(Game(SUB_S_FISH_MULTIPLE, Bytes(CMD_S_FishMultiple{0, 700, 120})));
  // The message for a plain fish is still reported as taken; its multiple stays at 7, which is
  // kind 5 plus 2 from the configuration.
  ASSERT_TRUE(Game(SUB_S_FISH_MULTIPLE, Bytes(CMD_S_FishMultiple{0, 702, 120})));
  EXPECT_EQ(zephrin->GetMultiple(), 120);
  EXPECT_EQ(plain->GetMultiple(), 7);

  // A bomb's group: the fish stand in their openings, then the catch strikes and pays.
  const std::int64_t seat = Cannons().GetSeatScore(3);
  // The total of 900 is the cause's 500 plus the member's 400. Nothing is paid yet: the seat is
  // compared right after the message to show that payment waits for the strike.
  ASSERT_TRUE(Game(SUB_S_CATCH_GROUP, GroupRecord(3, 701, 900, 500, {703}, {400})));
  EXPECT_EQ(bomb->GetState(), kFishDeathEffects);
  EXPECT_EQ(member->GetState(), kFishDeathEffects);
  EXPECT_EQ(Cannons().GetSeatScore(3), seat);
  // Twenty frames are about two thirds of a second, enough for the openings to end. The effects
  // are updated before the fish in each frame.
  for (int i = 0; i < 20; ++i) {
    game_->Layers().effects->Update(1 / 30.f);
    fish.Update(1 / 30.f, false);
  }
  EXPECT_EQ(bomb->GetState(), kFishDying);
  EXPECT_EQ(member->GetState(), kFishDying);
  EXPECT_EQ(Cannons().GetSeatScore(3), seat + 900);
  // A plain causing fish is caught at once.
  ASSERT_TRUE(Game(SUB_S_CATCH_GROUP, GroupRecord(3, 702, 50, 50, {}, {})));
  EXPECT_EQ(plain->GetState(), kFishDying);
  EXPECT_EQ(Cannons().GetSeatScore(3), seat + 950);
}

TEST_F(WeaponMessages, MaskedKingsCatchAndShowTheirInnerFish) {
  Seat(3);
  ASSERT_TRUE(game_->Worker().Start());
  Fish* caught = Trace(53, 800, 450);
  Fish* shown = Trace(53, 801, 300);
  game_->Worker().Stop();
  ASSERT_NE(caught, nullptr);
  ASSERT_NE(shown, nullptr);
  caught->SetPathIndex(400);
  shown->SetPathIndex(400);
  CFishManager& fish = *game_->Layers().fish;
  const std::int64_t seat = Cannons().GetSeatScore(3);
  // The catch names the inner kind: the king dies now and pays when its inner fish does.
  CMD_S_CatchFish c{3, 800, 10, 31, 0, 6000};
  ASSERT_TRUE(Game(SUB_S_CATCH_FISH, Bytes(c)));
  EXPECT_EQ(caught->GetState(), kFishDying);
  ASSERT_NE(caught->GetLinkedFish(), nullptr);
  EXPECT_EQ(caught->GetLinkedFish()->GetKind(), 31);
  EXPECT_EQ(Cannons().GetSeatScore(3), seat);
  // The inner fish of an uncaught king, shown.
  CMD_S_InnerFish inner{3, 801, 7, 9};
  ASSERT_TRUE(Game(SUB_S_INNER_FISH, Bytes(inner)));
  EXPECT_EQ(shown->GetState(), kFishDying);
  ASSERT_NE(shown->GetLinkedFish(), nullptr);
  EXPECT_EQ(shown->GetLinkedFish()->GetMultiple(), 9);
  inner.kind = 55;
  EXPECT_FALSE(Game(SUB_S_INNER_FISH, Bytes(inner)));
  // Without its pictures here a king ends at its next step, and pays as it goes.
  for (int i = 0; i < 150; ++i) fish.Update(1 / 30.f, false);
  EXPECT_EQ(fish.FindAnyFish(800), nullptr);
  EXPECT_EQ(Cannons().GetSeatScore(3), seat + 6000);  // once
}
