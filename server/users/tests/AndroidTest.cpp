/*
 * Drives the robot manager and its robots through a ScriptedRoom, whose manual clock, recorded
 * timers and small host side stand around the real manager. A test stocks parameter entries, then
 * delivers pulses by hand: Pulse5 loads or unloads robots, Pulse1 moves their game timers on.
 * Loading takes one robot per Pulse5, so a test must send at least as many pulses as the robots it
 * waits for. Logons and robot messages come back into the room, which keeps them in logons, reads
 * and shuts; the checks read those lists, the user table and the log text.
 */
#include <gtest/gtest.h>

#include "RecordingTraceService.h"
#include "ScriptedRoom.h"

namespace {

using Entries = std::vector<tagAndroidParameter>;

TEST(RobotManager, StartsItsTwoTimers) {
  ScriptedRoom room;
  EXPECT_TRUE(room.robots.StartService());
  // RecordingTimerEngine stores the elapse first and the repeat second. Nothing fires by itself in
  // these tests: Pulse5 and Pulse1 stand for these two timers.
  EXPECT_EQ(room.timer.timers[IDI_ANDROID_INOUT], (std::pair<DWORD, DWORD>{5000, 0xFFFFFFFF}));
  EXPECT_EQ(room.timer.timers[IDI_ANDROID_PULSE], (std::pair<DWORD, DWORD>{1000, 0xFFFFFFFF}));
}

TEST(RobotManager, LoadsByRulesHoursAndServiceMode) {
  struct Case {
    const char* name;
    DWORD rule;
    WORD type;
    Entries stock;
    int pulses;
    // Ids that must be in the room afterwards. The count is compared as well, so an extra robot
    // fails the case too.
    std::vector<DWORD> loaded;
  } cases[] = {
      {"no robot bits: nothing", 0, GAME_GENRE_GOLD, {ScriptedRoom::Entry(1)}, 3, {}},
      {"one per pulse; the last entry takes the loaded one's place", SR_ALLOW_ANDROID_ATTEND, GAME_GENRE_GOLD,
       {ScriptedRoom::Entry(1), ScriptedRoom::Entry(2), ScriptedRoom::Entry(3)}, 2, {1, 3}},
      {"seat holders only", SR_ALLOW_ANDROID_SIMULATE, GAME_GENRE_GOLD, {ScriptedRoom::Entry(1)}, 1, {1}},
      {"match room: mode 1 never, mode 3 does", SR_ALLOW_ANDROID_ATTEND, GAME_GENRE_MATCH,
       {ScriptedRoom::Entry(1, 0xFFFFFF, 1), ScriptedRoom::Entry(2, 0xFFFFFF, 3)}, 3, {2}},
      {"hour mask 0 never; the hour's bit does", SR_ALLOW_ANDROID_ATTEND, GAME_GENRE_GOLD,
       {ScriptedRoom::Entry(1, 0), ScriptedRoom::Entry(2, 1u << 9), ScriptedRoom::Entry(3, 1u << 10)}, 3, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRoom room;
    // The manager holds a pointer to this option, so values written after the room is built still
    // reach it. They must be set before the first pulse.
    room.option.dwServerRule = c.rule;
    room.option.wServerType = c.type;
    room.Stock(c.stock);
    for (int i = 0; i < c.pulses; ++i) room.Pulse5();
    EXPECT_EQ(room.robots.GetAndroidCount(), c.loaded.size());
    for (DWORD id : c.loaded) {
      ASSERT_NE(room.UserOf(id), nullptr) << id;
      EXPECT_TRUE(room.UserOf(id)->IsAndroidUser());
    }
  }
}

// Loading itself keeps to the hour: a robot outside its hours never logs on, not even for
// the pulse until the unloading would send it away again.
TEST(RobotManager, OnlyRobotsWithinTheirHoursLogOn) {
  struct Case {
    const char* name;
    WORD hour;
    std::vector<DWORD> logons;
  } cases[] = {
      {"hour 10: only the entry with bit 10", 10, {3}},
      {"hour 9: only the entry with bit 9", 9, {2}},
      {"hour 23: the whole-day entry only", 23, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRoom room;
    room.SetHour(c.hour);
    // Entry 4 has mask 0xFFF9FF, the whole day without bits 9 and 10. That way exactly one entry
    // fits the hour of each case, and entry 1 with mask 0 fits none.
    room.Stock({ScriptedRoom::Entry(1, 0), ScriptedRoom::Entry(2, 1u << 9), ScriptedRoom::Entry(3, 1u << 10),
                ScriptedRoom::Entry(4, 0xFFFFFF & ~(1u << 9 | 1u << 10))});
    // One pulse per entry, so a robot accepted outside its hours would have had its turn to log on
    // and show up in the list.
    for (int i = 0; i < 4; ++i) room.Pulse5();
    EXPECT_EQ(room.logons, c.logons);
    // An empty list shows that no robot was loaded first and sent away by a later pulse.
    EXPECT_TRUE(room.shuts.empty());
  }
}

// Loads one robot, changes a single condition and lets the next pulse judge it. The stay limit is
// strict: with a drawn stay of 600 the robot remains at 600 seconds after its logon and leaves at
// 601. The score cases work the same way, as the robot owns 1000 and a minimum of 1001 is just out
// of reach.
TEST(RobotManager, IdleRobotsLeaveOnePerPulseForEachReason) {
  struct Case {
    const char* name;
    std::function<void(ScriptedRoom&)> change;
    bool leaves;
  } cases[] = {
      {"room rules lose both robot bits", [](ScriptedRoom& r) { r.option.dwServerRule = 0; }, true},
      {"the hour leaves the mask", [](ScriptedRoom& r) { r.SetHour(11); }, true},
      {"the stay is over", [](ScriptedRoom& r) { r.clock.SetUnixSeconds(r.clock.UnixSeconds() + 601); }, true},
      {"the stay is exactly over", [](ScriptedRoom& r) { r.clock.SetUnixSeconds(r.clock.UnixSeconds() + 600); }, false},
      {"the score falls below the entry minimum", [](ScriptedRoom& r) { r.option.lMinEnterScore = 1001; }, true},
      {"the score falls below the table minimum", [](ScriptedRoom& r) { r.option.lMinTableScore = 1001; }, true},
      {"enlisted robots stay", [](ScriptedRoom& r) {
         // Taking the robot bits away would make an idle robot leave, so staying here can only
         // come from the enlistment set next.
         r.option.dwServerRule = 0;
         r.UserOf(1)->SetUserEnlist(1);
       }, false},
      {"ready robots stay", [](ScriptedRoom& r) {
         r.option.dwServerRule = 0;
         r.Seat(1, 0, 0, US_READY);
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRoom room;
    // Only bit 10 is set, the hour at which the room starts, so that moving to hour 11 is enough
    // to leave the mask.
    room.Stock({ScriptedRoom::Entry(1, 1u << 10)});
    room.Pulse5();
    ASSERT_NE(room.UserOf(1), nullptr);
    c.change(room);
    room.Pulse5();
    // The room deletes the user record when the manager shuts the socket, so a missing user means
    // the host was really told.
    EXPECT_EQ(room.UserOf(1) == nullptr, c.leaves);
    EXPECT_EQ(room.robots.GetAndroidCount(), c.leaves ? 0 : 1);
  }
}

// Both robots have the same reason to leave at once, yet a pulse sends only one away: the count
// goes 2, 1, 0.
TEST(RobotManager, WithoutRobotBitsIdleRobotsLeaveOneAtATime) {
  ScriptedRoom room;
  room.Stock({ScriptedRoom::Entry(1), ScriptedRoom::Entry(2)});
  room.Pulse5();
  room.Pulse5();
  ASSERT_EQ(room.robots.GetAndroidCount(), 2);
  room.option.dwServerRule = 0;
  room.Pulse5();
  EXPECT_EQ(room.robots.GetAndroidCount(), 1);
  room.Pulse5();
  EXPECT_EQ(room.robots.GetAndroidCount(), 0);
  EXPECT_EQ(room.shuts.size(), 2u);
}

// A stay or round count is drawn from the minimum up to, but not including, the maximum; equal
// bounds give that value itself. A minimum stay of 0 gives 1800, and round bounds left at 0 give
// 10. Entries whose minimum lies above their maximum never reach the stock.
TEST(RobotManager, StayAndRoundsAreDrawnWithinTheirBoundsAndReversedBoundsAreRefused) {
  RecordingTraceService trace;
  // Must exist before Stock is called, because the lines about refused entries are written during
  // that call.
  ScriptedRoom room;
  tagAndroidParameter equal = ScriptedRoom::Entry(1, 0xFFFFFF, 1, 600, 600);
  tagAndroidParameter open = ScriptedRoom::Entry(2, 0xFFFFFF, 1, 0, 600);
  tagAndroidParameter ranged = ScriptedRoom::Entry(3, 0xFFFFFF, 1, 600, 610);
  ranged.dwMinPlayDraw = 4, ranged.dwMaxPlayDraw = 6;
  tagAndroidParameter reversed = ScriptedRoom::Entry(4, 0xFFFFFF, 1, 900, 600);
  tagAndroidParameter reversedRounds = ScriptedRoom::Entry(5, 0xFFFFFF, 1, 600, 600);
  reversedRounds.dwMinPlayDraw = 9, reversedRounds.dwMaxPlayDraw = 3;
  room.Stock({equal, open, ranged, reversed, reversedRounds});
  // Five entries go in; the reversed stay and the reversed rounds are dropped.
  EXPECT_EQ(room.robots.GetStockCount(), 3);
  EXPECT_FALSE(trace.Lines().empty());
  for (int i = 0; i < 5; ++i) room.Pulse5();
  // The unary plus makes a temporary copy, so the macro binds its reference to that and not to a
  // field inside the record.
  EXPECT_EQ(+(room.RobotOf(1)->GetAndroidService()->dwReposeTime), 600u);
  EXPECT_EQ(+(room.RobotOf(1)->GetAndroidService()->dwResidualPlayDraw), 10u);
  EXPECT_EQ(+(room.RobotOf(2)->GetAndroidService()->dwReposeTime), 1800u);
  DWORD stay = room.RobotOf(3)->GetAndroidService()->dwReposeTime;
  DWORD rounds = room.RobotOf(3)->GetAndroidService()->dwResidualPlayDraw;
  // With bounds 600 and 610 the possible stays are 600 to 609; the rounds below can be 4 or 5.
  EXPECT_TRUE(stay >= 600 && stay < 610) << stay;
  EXPECT_TRUE(rounds >= 4 && rounds < 6) << rounds;
  EXPECT_EQ(room.RobotOf(4), nullptr);
  EXPECT_EQ(room.RobotOf(5), nullptr);
}

// Robot 1 is already active, so its entry is skipped and the stock starts with 2. Of the 599
// entries left the first 512 are kept, ids 2 to 513.
TEST(RobotManager, StockKeepsAtMost512AndSkipsActiveRobots) {
  ScriptedRoom room;
  room.Stock({ScriptedRoom::Entry(1)});
  room.Pulse5();
  Entries many;
  for (DWORD id = 1; id <= 600; ++id) many.push_back(ScriptedRoom::Entry(id));
  room.Stock(many);
  EXPECT_EQ(room.robots.GetStockCount(), 512);
  EXPECT_EQ(+(room.robots.GetStock()[0].dwUserID), 2u);
  EXPECT_NE(room.LogText().find(u"设置机器人(512,600,1)"), std::u16string::npos);
}

TEST(RobotManager, TheFakeLogonCarriesTheRoomAndTheRobot) {
  ScriptedRoom room;
  room.Stock({ScriptedRoom::Entry(77)});
  room.Pulse5();
  EXPECT_EQ(+(room.lastLogon.dwPlazaVersion), 0x06010001u);
  EXPECT_EQ(+(room.lastLogon.dwFrameVersion), 0x06000001u);
  // The room fills its attribute block with zeros and sets byte 4 to 0x78. Read as a little-endian
  // DWORD at offset 4, that gives 0x78 as the process version.
  EXPECT_EQ(+(room.lastLogon.dwProcessVersion), 0x78u);
  EXPECT_EQ(+(room.lastLogon.dwUserID), 77u);
  EXPECT_EQ(+(room.lastLogon.wKindID), 0x1234);
  EXPECT_EQ(+(room.lastLogon.szPassword[0]), 0);
  // After logon: the 13-byte rule, logged as a logon success.
  bool rule = false;
  for (auto& [socket, main, sub, size] : room.reads)
    if (main == MDM_GR_USER && sub == SUB_GR_USER_RULE && size == 13) rule = true;
  EXPECT_TRUE(rule);
  EXPECT_NE(room.LogText().find(u"logon success"), std::u16string::npos);
}

// Robot objects are kept and used again. A failed logon returns null and leaves the active count
// at 0, but the object stays in its place with its round raised from 1 to 2.
TEST(RobotManager, AFailedLogonPutsTheRobotBackWithANewRound) {
  ScriptedRoom room;
  room.failLogon = true;
  // Dereferencing the temporary pointer gives an lvalue, and the parameter lives until the end of
  // this statement.
  EXPECT_EQ(room.robots.CreateAndroidUserItem(*std::make_unique<tagAndroidParameter>(ScriptedRoom::Entry(5))), nullptr);
  EXPECT_EQ(room.robots.GetAndroidCount(), 0);
  EXPECT_EQ(room.robots.GetCreatedCount(), 1u);
  CAndroidUserItem* robot = room.robots.GetAndroidUserItem(INDEX_ANDROID);
  ASSERT_NE(robot, nullptr);
  EXPECT_EQ(robot->GetRoundID(), 2);
  EXPECT_NE(room.LogText().find(u"异常离开5"), std::u16string::npos);

  room.failLogon = false;
  tagAndroidParameter again = ScriptedRoom::Entry(6);
  // The same object serves the next user, so the created count does not grow.
  EXPECT_EQ(room.robots.CreateAndroidUserItem(again), robot);
  // A socket id holds the round in its high word and the robot's index in the low word, which is
  // why the second round shows here.
  EXPECT_EQ(robot->GetSocketID(), (2u << 16) | INDEX_ANDROID);
  room.failBind = true;
  tagAndroidParameter unbound = ScriptedRoom::Entry(7);
  EXPECT_EQ(room.robots.CreateAndroidUserItem(unbound), nullptr);
  // Robot 6 still occupies the first object, so the attempt for robot 7 needed a second one. It
  // counts as created although the bind failed.
  EXPECT_EQ(room.robots.GetCreatedCount(), 2u);
}

TEST(RobotManager, SocketIdsNameARobotOnlyInItsRound) {
  ScriptedRoom room;
  room.Stock({ScriptedRoom::Entry(1)});
  room.Pulse5();
  CAndroidUserItem* robot = room.RobotOf(1);
  // Kept from the first round. Once the robot is deleted its round moves on, and this id no longer
  // names anyone, even though the object is still there.
  DWORD old = robot->GetSocketID();
  EXPECT_EQ(room.robots.GetAndroidUserItem(8191), nullptr);
  EXPECT_EQ(room.robots.GetAndroidUserItem(INDEX_ANDROID + 1), nullptr);
  EXPECT_EQ(room.robots.SearchAndroidUserItem(1, old), robot);
  EXPECT_TRUE(room.robots.DeleteAndroidUserItem(old));
  // A second delete with the same id is refused, so a late call cannot remove a robot that has
  // since taken over the object.
  EXPECT_FALSE(room.robots.DeleteAndroidUserItem(old));
  EXPECT_FALSE(room.robots.SendDataToClient(old, MDM_GF_FRAME, SUB_GF_USER_READY, nullptr, 0));
  EXPECT_NE(room.LogText().find(u"异常:100,2"), std::u16string::npos);
  EXPECT_NE(room.LogText().find(u"robot(1) leave success"), std::u16string::npos);
}

// Seven robots are seated with different statuses, but only five are counted: 1 free, 2 sitting
// and 2 playing.
TEST(RobotManager, TheSnapshotGroupsRobotsByStatus) {
  ScriptedRoom room;
  Entries stock;
  for (DWORD id = 1; id <= 7; ++id) stock.push_back(ScriptedRoom::Entry(id));
  room.Stock(stock);
  for (int i = 0; i < 7; ++i) room.Pulse5();
  const BYTE statuses[] = {US_FREE, US_SIT, US_READY, US_LOOKON, US_PLAYING, US_OFFLINE, US_FREE};
  // The statuses are indexed by id - 1. A free robot gets no table, the others are put at table 0.
  for (DWORD id = 1; id <= 7; ++id) room.Seat(id, statuses[id - 1] == US_FREE ? INVALID_TABLE : 0, 0, statuses[id - 1]);
  // Robots 1 and 7 are both free, but the free count below is 1: a robot without rounds left is
  // not offered.
  room.RobotOf(7)->GetAndroidService()->dwResidualPlayDraw = 0;
  auto info = std::make_unique<tagAndroidUserInfo>();
  EXPECT_EQ(room.robots.GetAndroidUserInfo(*info, 7), 5);
  EXPECT_EQ(+(info->wFreeUserCount), 1);
  EXPECT_EQ(+(info->wSitdownUserCount), 2);
  EXPECT_EQ(+(info->wPlayUserCount), 2);
  // The second argument filters the robots: the same seven give 5 with the value 7 and none with
  // 2.
  EXPECT_EQ(room.robots.GetAndroidUserInfo(*info, 2), 0);
}

// A message that a robot refuses costs it its place, so kept is read from the active count. A user
// status is 9 bytes: a four-byte user id, two-byte table and chair, and a status byte; 8 bytes are
// refused. A system message is a type word, a length word and the text, so length 1 needs 4 + 2 =
// 6 bytes and 5 are too few. A type of 0x0400 ends the robot even when the size is right.
TEST(RobotItem, MessagesAreCheckedBeforeTheyAct) {
  struct Case {
    const char* name;
    WORD main, sub;
    std::vector<BYTE> data;
    bool kept;
  } cases[] = {
      {"user status of 8 bytes", MDM_GR_USER, SUB_GR_USER_STATUS, std::vector<BYTE>(8), false},
      {"user status of another user", MDM_GR_USER, SUB_GR_USER_STATUS, {99, 0, 0, 0, 1, 0, 1, 0, 2}, true},
      {"system message closing the room", MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, {0x00, 0x04, 1, 0, 'x', 0}, false},
      {"system message one byte short", MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, {0x01, 0x00, 1, 0, 'x'}, false},
      {"plain system message", MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, {0x01, 0x00, 1, 0, 'x', 0}, true},
      {"game status of 3 bytes", MDM_GF_FRAME, SUB_GF_GAME_STATUS, {100, 0, 0}, false},
      {"game status of 2 bytes", MDM_GF_FRAME, SUB_GF_GAME_STATUS, {100, 0}, true},
      {"game message the sink refuses", MDM_GF_GAME, 5, {}, false},
      {"unknown main command", 77, 1, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRoom room;
    room.Stock({ScriptedRoom::Entry(1)});
    room.Pulse5();
    CAndroidUserItem* robot = room.RobotOf(1);
    ASSERT_NE(robot, nullptr);
    // Only the game message case asks the sink; the other outcomes come from the robot's own
    // checks.
    room.module.sinks.back()->gameAnswer = false;
    std::vector<BYTE> data = c.data;
    room.robots.SendDataToClient(robot->GetSocketID(), c.main, c.sub, data.empty() ? nullptr : data.data(),
                                 static_cast<WORD>(data.size()));
    EXPECT_EQ(room.robots.GetAndroidCount(), c.kept ? 1 : 0);
    // Wrapping one side in std::string compares the characters; two plain char pointers would
    // compare addresses.
    if (c.name == std::string("game status of 2 bytes")) {
      EXPECT_EQ(robot->GetGameStatus(), 100);
    }
  }
}

TEST(RobotItem, OpensItsGameAtATableAndSaysReadyOnlyWhenSeated) {
  ScriptedRoom room;
  room.option.dwServerRule = SR_ALLOW_ANDROID_SIMULATE;  // no sink: the robot only holds a seat
  room.Stock({ScriptedRoom::Entry(1)});
  room.Pulse5();
  CAndroidUserItem* robot = room.RobotOf(1);
  EXPECT_FALSE(robot->HasSink());
  EXPECT_FALSE(robot->SendUserReady(nullptr, 0));  // not seated
  // Drops the messages of the logon, so that front() below is the first thing the robot sends
  // after being seated.
  room.reads.clear();
  room.Seat(1, 2, 1);
  ASSERT_FALSE(room.reads.empty());
  auto [socket, main, sub, size] = room.reads.front();
  EXPECT_EQ(main, MDM_GF_FRAME);
  EXPECT_EQ(sub, SUB_GF_GAME_OPTION);
  EXPECT_EQ(size, 9);
  // The scene makes the robot send its ready message. The room's read handler then sets US_READY
  // on the user, so the next check covers the whole way there and back.
  room.robots.SendDataToClient(robot->GetSocketID(), MDM_GF_FRAME, SUB_GF_GAME_SCENE, nullptr, 0);
  EXPECT_EQ(room.UserOf(1)->GetUserStatus(), US_READY);
  EXPECT_EQ(robot->GetTableID(), 2);
  EXPECT_EQ(robot->GetChairID(), 1);
}

TEST(RobotItem, ChatTextIsCutTo127Characters) {
  ScriptedRoom room;
  room.Stock({ScriptedRoom::Entry(1)});
  room.Pulse5();
  room.reads.clear();
  std::u16string text(200, u'字');
  EXPECT_TRUE(room.RobotOf(1)->SendChatMessage(5, text.c_str(), 0xFF));
  ASSERT_EQ(room.reads.size(), 1u);
  // Of the 200 characters 127 are kept, plus the terminator: 128 units of 2 bytes after 10 bytes
  // of header, 266 in all.
  EXPECT_EQ(std::get<3>(room.reads[0]), 10 + 2 * 128);
}

TEST(RobotItem, GameTimersCountWholePulses) {
  ScriptedRoom room;
  room.Stock({ScriptedRoom::Entry(1)});
  room.Pulse5();
  CAndroidUserItem* robot = room.RobotOf(1);
  ScriptedAndroidSink* sink = room.module.sinks.back();
  robot->SetGameTimer(1, 3);
  // An elapse of 0 does not fire inside this call but on the next pulse.
  robot->SetGameTimer(2, 0);
  room.Pulse1();
  EXPECT_EQ(sink->fired, std::vector<UINT>{2});
  // Setting a running timer replaces its count instead of adding a second one. Two pulses were
  // left, now it is three, so it fires on the fourth pulse of the test.
  robot->SetGameTimer(1, 3);  // again after one pulse: three more
  room.Pulse1();
  room.Pulse1();
  EXPECT_EQ(sink->fired, std::vector<UINT>{2});
  room.Pulse1();
  EXPECT_EQ(sink->fired, (std::vector<UINT>{2, 1}));
  robot->SetGameTimer(3, 5);
  robot->SetGameTimer(4, 5);
  EXPECT_TRUE(robot->KillGameTimer(4));
  EXPECT_FALSE(robot->KillGameTimer(4));
  // Id 0 drops the timers still running, here timer 3, but the result is false all the same; the
  // count of 0 below shows the effect.
  EXPECT_FALSE(robot->KillGameTimer(0));
  EXPECT_EQ(robot->GetTimerCount(), 0u);
  // The free list is shared by the class and may hold timers from other tests in the same run. Two
  // were alive together here, so 2 is the lower bound.
  EXPECT_GE(CAndroidUserItem::FreeTimerCount(), 2u);
}

TEST(RobotItem, BankMovesKeepTheSumAndRefuseBadAmounts) {
  ScriptedRoom room;
  room.Stock({ScriptedRoom::Entry(1)});
  room.Pulse5();
  CAndroidUserItem* robot = room.RobotOf(1);
  IServerUserItem* user = room.UserOf(1);
  EXPECT_FALSE(robot->PerformSaveScore(-5));
  EXPECT_FALSE(robot->PerformSaveScore(0));
  // One more than the 1000 the robot owns. Refused calls must leave both sides untouched, or the
  // sums below would be off.
  EXPECT_FALSE(robot->PerformSaveScore(1001));
  EXPECT_TRUE(robot->PerformSaveScore(400));
  EXPECT_EQ(user->GetUserScore(), 600);
  EXPECT_EQ(user->GetUserInsure(), 400);
  EXPECT_FALSE(robot->PerformTakeScore(-1));
  EXPECT_FALSE(robot->PerformTakeScore(401));
  EXPECT_TRUE(robot->PerformTakeScore(400));
  EXPECT_EQ(user->GetUserScore(), 1000);
  EXPECT_EQ(user->GetUserInsure(), 0);
}

TEST(RobotLog, EachLineCarriesItsOwnMarkAndTheTime) {
  ScriptedRoom room;
  // An empty stock still writes a log line, which is enough to check the format.
  room.Stock({});
  std::string bytes = room.Log();
  std::string expected = "\xFF\xFE";
  // Turns the ASCII text into UTF-16 little-endian, a character byte followed by a zero byte. The
  // 20 characters and the mark make 42 bytes.
  for (char c : std::string("2026-12-19 10:30:05,")) expected += {c, '\0'};
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(bytes.substr(0, expected.size()), expected);
  // The length is given because the text contains zero bytes; without it the string would end
  // after the first character.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
  // The 9 is the room's server id, and month and day come from the manual clock.
  EXPECT_TRUE(std::filesystem::exists(room.logFolder + "/[android9]12_19.log"));
}

}  // namespace
