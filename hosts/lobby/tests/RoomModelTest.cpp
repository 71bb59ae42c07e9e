// The room as the lobby's window shows it: users entering, sitting, standing and leaving,
// and what a double-click on a chair asks of the server.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "RoomModel.h"

namespace {

constexpr DWORD kMe = 1001, kOther = 1002, kRobot = 5001;

// A user without a table is free and one with a table is seated, so seat and status agree in each
// record made here. Table 0 and chair 0 are real seats; only kNoTable stands for none.
RoomUser User(DWORD id, WORD table = kNoTable, WORD chair = kNoChair) {
  RoomUser user;
  user.dwUserID = id;
  user.wTableID = table;
  user.wChairID = chair;
  user.cbUserStatus = table == kNoTable ? kStatusFree : kStatusSeated;
  return user;
}

// An Enter step takes its status from User(), so status counts only for Status steps.
struct Step {
  enum Kind { Enter, Status } kind;
  DWORD user;
  WORD table, chair;
  BYTE status = kStatusSeated;
};

// The two expectations are given together or left empty together, since the test checks only
// expectTable for presence before it reads both.
struct Case {
  const char* name;
  std::vector<Step> steps;
  WORD clickTable, clickChair;
  std::optional<WORD> expectTable;  // the sit the click sends, if any
  std::optional<WORD> expectChair;
};

class RoomModelCases : public ::testing::TestWithParam<Case> {};

// Replays the steps in a new room of 3 tables with 4 chairs, where the own user already stands,
// then clicks once. Tables run from 0 to 2 and chairs from 0 to 3, so the clicks on (3, 0) and (0,
// 4) fall just past the edges.
TEST_P(RoomModelCases, AClickSendsOnlyForAFreeChair) {
  const Case& c = GetParam();
  RoomModel room;
  room.SetRoom(3, 4);
  room.SetOwnUser(kMe);
  room.UserEnter(User(kMe));
  for (const Step& step : c.steps) {
    if (step.kind == Step::Enter)
      room.UserEnter(User(step.user, step.table, step.chair));
    else
      room.UserStatus(step.user, step.table, step.chair, step.status);
  }
  std::optional<SeatRequest> request = room.ClickChair(c.clickTable, c.clickChair);
  // An ASSERT ends the test here on a mismatch, so the optionals below are not read while empty.
  ASSERT_EQ(request.has_value(), c.expectTable.has_value());
  if (request) {
    EXPECT_EQ(request->wTableID, *c.expectTable);
    EXPECT_EQ(request->wChairID, *c.expectChair);
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lobby, RoomModelCases,
    ::testing::Values(
        Case{"FreeChairOfAnEmptyRoom", {}, 1, 2, 1, 2},
        Case{"ChairTakenByAUserWhoEnteredSeated", {{Step::Enter, kRobot, 0, 0}}, 0, 0, {}, {}},
        Case{"ChairTakenByAUserWhoSatLater", {{Step::Enter, kOther, kNoTable, kNoChair}, {Step::Status, kOther, 2, 3}},
             2, 3, {}, {}},
        Case{"ChairFreedWhenItsUserStood",
             {{Step::Enter, kOther, 2, 3}, {Step::Status, kOther, kNoTable, kNoChair, kStatusFree}}, 2, 3, 2, 3},
        Case{"ChairFreedWhenItsUserLeft", {{Step::Enter, kOther, 2, 3}, {Step::Status, kOther, 2, 3, kStatusGone}}, 2,
             3, 2, 3},
        Case{"ChairOutsideTheRoom", {}, 3, 0, {}, {}},
        Case{"ChairBeyondTheTable", {}, 0, 4, {}, {}},
        Case{"NothingWhileSeated", {{Step::Status, kMe, 0, 1}}, 1, 1, {}, {}},
        Case{"AgainOnceStood", {{Step::Status, kMe, 0, 1}, {Step::Status, kMe, kNoTable, kNoChair, kStatusFree}}, 0, 1,
             0, 1},
        Case{"AStatusOfAnUnknownUserChangesNothing", {{Step::Status, kOther, 1, 1}}, 1, 1, 1, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(RoomModel, KeepsWhoSitsWhereAndForgetsWhoLeft) {
  RoomModel room;
  room.SetRoom(2, 2);
  room.SetOwnUser(kMe);
  room.UserEnter(User(kMe));
  room.UserEnter(User(kOther, 1, 0));
  ASSERT_NE(room.Occupant(1, 0), nullptr);
  EXPECT_EQ(room.Occupant(1, 0)->dwUserID, kOther);
  EXPECT_EQ(room.Occupant(kNoTable, kNoChair), nullptr);  // standing users sit nowhere

  // The user changes seats without standing first, so the old chair must come free in the same
  // step.
  const RoomUser* moved = room.UserStatus(kOther, 0, 1, kStatusSeated);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(room.Occupant(1, 0), nullptr);
  EXPECT_EQ(room.Occupant(0, 1)->dwUserID, kOther);

  // A user who is gone has no record left to return, hence the null pointer.
  EXPECT_EQ(room.UserStatus(kOther, 0, 1, kStatusGone), nullptr);
  EXPECT_EQ(room.FindUser(kOther), nullptr);
  EXPECT_EQ(room.Occupant(0, 1), nullptr);
  EXPECT_EQ(room.Users().size(), 1u);

  room.UserStatus(kMe, 1, 1, kStatusSeated);
  EXPECT_EQ(room.OwnTable(), 1);
}

// SetRoom alone is not enough for a click to ask for a seat: the own user must be known too, and
// Clear takes the model back to asking nothing.
TEST(RoomModel, NothingIsAskedBeforeTheLogon) {
  RoomModel room;
  room.SetRoom(1, 1);
  EXPECT_FALSE(room.ClickChair(0, 0).has_value());
  room.SetOwnUser(kMe);
  EXPECT_TRUE(room.ClickChair(0, 0).has_value());
  room.Clear();
  EXPECT_FALSE(room.ClickChair(0, 0).has_value());
}

}  // namespace
