// The module and room store against the platform database of a test cluster.
#include <gtest/gtest.h>

#include <cstring>

#include "CModuleInfoManager.h"
#include "CServerInfoManager.h"
#include "RoomDatabase.h"
#include "text.h"

namespace {

using roomtest::Messages;

// A room the store accepts, with values chosen to show damage in transit: scores at both ends of
// the 64-bit range, negative numbers and words at their maximum. Game 101 is in the prepared list.
// Tests that need no port pass 0, which several rooms may share.
tagGameServerCreate NewRoom(const char16_t* name, WORD port) {
  tagGameServerCreate room{};
  room.wGameID = 101;
  room.wKindID = 11;
  room.wNodeID = 2;
  room.wSortID = 3;
  room.lCellScore = -5;
  room.wRevenueRatio = 30;
  room.lServiceScore = 0;
  room.lRestrictScore = 5000000000LL;
  room.lMinTableScore = -9000000000LL;
  room.lMinEnterScore = INT64_MIN;
  room.lMaxEnterScore = INT64_MAX;
  room.cbMinEnterMember = 1;
  room.cbMaxEnterMember = 5;
  // The top bit is set here and in the user right below. PostgreSQL has no unsigned integers, so
  // both must survive the way through signed columns and come back unchanged.
  room.dwServerRule = 0x80C00811;
  room.dwAttachUserRight = 0xFFFFFFFF;
  room.wMaxPlayer = 400;
  room.wTableCount = 60;
  room.wServerPort = port;
  room.wServerType = GAME_GENRE_GOLD;
  CopyText(room.szServerName, name);
  room.cbDistributeRule = 0x0F;
  room.wMinDistributeUser = 2;
  room.wMaxDistributeUser = 65535;
  room.wDistributeTimeSpace = 15;
  room.wDistributeDrawCount = 3;
  room.wDistributeStartDelay = 9;
  CopyText(room.szDataBaseName, u"ZundTreasureDB");
  CopyText(room.szDataBaseAddr, u"255.255.255.255");
  // The first and the last byte are set, so a rule that is cut short or shifted does not compare
  // equal.
  room.cbCustomRule[0] = 0x12;
  room.cbCustomRule[CUSTOM_RULE_SIZE - 1] = 0xFE;
  CopyText(room.szServiceMachine, roomtest::Machine());
  return room;
}

// PrepareDatabase also makes the process-wide settings, so it has to run before rooms_ is first
// used.
class RoomStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roomtest::PrepareDatabase();
    Messages::Install();
    Messages::Clear();
  }
  CServerInfoManager rooms_;
};

// Follows one room through its life: insert, load, modify, delete. The record handed back by each
// write is what the store holds afterwards, game name and library version included, and not a mere
// echo of the input.
TEST_F(RoomStoreTest, InsertLoadModifyAndDeleteARoomWithEveryFieldWhole) {
  tagGameServerCreate create = NewRoom(u"财富一号", 6001);
  tagGameServerInfo stored{};
  ASSERT_TRUE(rooms_.InsertGameServer(&create, stored)) << (Messages::Texts().empty() ? "" : win32::Utf16ToUtf8(Messages::Texts()[0]));
  ASSERT_NE(0, stored.wServerID);
  EXPECT_EQ(101, stored.wGameID);
  EXPECT_EQ(u"测试游戏", std::u16string(stored.szGameName));
  EXPECT_EQ(u"RoomTestGame.dll", std::u16string(stored.szServerDLLName));
  // This version comes from the game list, the next one from the library file itself; for game 101
  // they agree.
  EXPECT_EQ(0x06010100u, stored.dwServerVersion);
  EXPECT_EQ(0x06010100u, stored.dwNativeVersion);  // the library beside the program
  EXPECT_EQ(-5, stored.lCellScore);
  EXPECT_EQ(5000000000LL, stored.lRestrictScore);
  EXPECT_EQ(-9000000000LL, stored.lMinTableScore);
  EXPECT_EQ(INT64_MIN, stored.lMinEnterScore);
  EXPECT_EQ(INT64_MAX, stored.lMaxEnterScore);
  EXPECT_EQ(0x80C00811u, stored.dwServerRule);
  EXPECT_EQ(0xFFFFFFFFu, stored.dwAttachUserRight);
  EXPECT_EQ(65535, stored.wMaxDistributeUser);
  EXPECT_EQ(0x0F, stored.cbDistributeRule);
  EXPECT_EQ(u"255.255.255.255", std::u16string(stored.szDataBaseAddr));
  EXPECT_EQ(0, std::memcmp(create.cbCustomRule, stored.cbCustomRule, CUSTOM_RULE_SIZE));
  EXPECT_EQ(roomtest::Machine(), std::u16string(stored.szServiceMachine));

  tagGameServerInfo one{};
  ASSERT_TRUE(rooms_.LoadGameServerInfo(roomtest::Machine().c_str(), stored.wServerID, one));
  // Compares whole structures, padding and the characters behind each text's end included. Both
  // start zeroed, and loading must leave no stray bytes there.
  EXPECT_EQ(0, std::memcmp(&one, &stored, sizeof(one)));
  // The identifier exists but belongs to this machine, so asking for the other one finds nothing.
  // That is no error worth a box, as the empty message list shows.
  EXPECT_FALSE(rooms_.LoadGameServerInfo(roomtest::kOtherMachine, stored.wServerID, one));
  EXPECT_TRUE(Messages::Texts().empty());

  // A change finds its room by wServerID, which an insert ignores and hands out itself.
  create.wServerID = stored.wServerID;
  CopyText(create.szServerName, u"财富二号");
  create.lServiceScore = -1;
  create.wGameID = 102;  // a room keeps its game
  tagGameServerInfo changed{};
  ASSERT_TRUE(rooms_.ModifyGameServer(&create, changed));
  EXPECT_EQ(stored.wServerID, changed.wServerID);
  EXPECT_EQ(101, changed.wGameID);
  EXPECT_EQ(u"财富二号", std::u16string(changed.szServerName));
  EXPECT_EQ(-1, changed.lServiceScore);

  ASSERT_TRUE(rooms_.DeleteGameServer(stored.wServerID));
  // Loading a deleted room fails silently, while deleting it again fails with a box. That is why
  // exactly one message is expected after both calls.
  EXPECT_FALSE(rooms_.LoadGameServerInfo(roomtest::Machine().c_str(), stored.wServerID, one));
  EXPECT_FALSE(rooms_.DeleteGameServer(stored.wServerID));
  ASSERT_EQ(1u, Messages::Texts().size());
  EXPECT_EQ(u"游戏房间不存在或者已经被删除！", Messages::Texts()[0]);
}

// Each refusal must give its own reason in one box, leave the caller's record untouched and store
// nothing. The first room takes port 6100 for the cases that clash with it.
TEST_F(RoomStoreTest, RefusedRoomsComeBackWithTheirReasons) {
  tagGameServerCreate taken = NewRoom(u"占用端口", 6100);
  tagGameServerInfo stored{};
  ASSERT_TRUE(rooms_.InsertGameServer(&taken, stored));
  struct Case {
    const char* what;
    tagGameServerCreate room;
    bool modify;
    std::u16string reason;
  };
  // Port 0 keeps this room clear of the port check, so the unknown game is its single fault. The
  // other cases that are not about ports do the same.
  tagGameServerCreate unknownGame = NewRoom(u"无名", 0);
  unknownGame.wGameID = 999;
  tagGameServerCreate badMachine = NewRoom(u"机器", 0);
  CopyText(badMachine.szServiceMachine, u"x'); DROP TABLE game_rooms; --");
  tagGameServerCreate missing = NewRoom(u"不存在", 0);
  missing.wServerID = 60000;
  // The expected refusal is about the port: the quotes have passed the name check and reached the
  // database as plain text, and only the clash with the first room stops the insert.
  tagGameServerCreate quote = NewRoom(u"O'Brien's \"room\"", 6100);  // values stay values
  // A name of two spaces counts as empty, so blanks are trimmed before the check. The absent room
  // is the one case that goes through ModifyGameServer.
  std::vector<Case> cases = {
      {"unknown game", unknownGame, false, u"游戏组件信息不存在，请检查游戏列表后再次尝试！"},
      {"empty name", NewRoom(u"  ", 0), false, u"游戏房间名字不能为空，请输入游戏房间名字！"},
      {"port in use", NewRoom(u"第二个", 6100), false, u"此服务器上已有游戏房间使用这个监听端口，请更换端口！"},
      {"bad machine", badMachine, false, u"服务器机器码无效，房间不能保存！"},
      {"absent room", missing, true, u"游戏房间不存在或者已经被删除，房间配置失败！"},
      {"quoted name, port in use", quote, false, u"此服务器上已有游戏房间使用这个监听端口，请更换端口！"},
  };
  for (Case& c : cases) {
    Messages::Clear();
    tagGameServerInfo out{};
    // A marker: a refused call must not write to the output record, so 77 has to be there
    // afterwards.
    out.wServerID = 77;
    bool ok = c.modify ? rooms_.ModifyGameServer(&c.room, out) : rooms_.InsertGameServer(&c.room, out);
    EXPECT_FALSE(ok) << c.what;
    ASSERT_EQ(1u, Messages::Texts().size()) << c.what;
    EXPECT_EQ(c.reason, Messages::Texts()[0]) << c.what;
    EXPECT_EQ(77, out.wServerID) << c.what;
  }
  // Just the first room is stored; none of the refused ones left a row behind.
  EXPECT_EQ("1", roomtest::AdminValue("SELECT count(*) FROM game_rooms"));
  // The same port on another machine, and the room keeping its own port, are fine.
  tagGameServerCreate elsewhere = NewRoom(u"别处", 6100);
  CopyText(elsewhere.szServiceMachine, roomtest::kOtherMachine);
  EXPECT_TRUE(rooms_.InsertGameServer(&elsewhere, stored));
  tagGameServerCreate same = NewRoom(u"占用端口", 6100);
  // The smaller identifier is that of the first room, since identifiers grow with each insert. The
  // port check must leave out the room being changed, or it could never be saved with its own
  // port.
  same.wServerID = static_cast<WORD>(std::stoi(roomtest::AdminValue("SELECT min(server_id) FROM game_rooms")));
  EXPECT_TRUE(rooms_.ModifyGameServer(&same, stored));
}

// Loads twice into the same buffer. The second load replaces the contents instead of adding to
// them, so the count goes from 3 to 2; the room of the other machine is in neither.
TEST_F(RoomStoreTest, LoadingRoomsTwiceHoldsExactlyTheSecondResult) {
  tagGameServerInfo stored{};
  for (const char16_t* name : {u"甲", u"乙", u"丙"}) {
    tagGameServerCreate room = NewRoom(name, 0);
    ASSERT_TRUE(rooms_.InsertGameServer(&room, stored));
  }
  tagGameServerCreate other = NewRoom(u"别的机器", 0);
  CopyText(other.szServiceMachine, roomtest::kOtherMachine);
  ASSERT_TRUE(rooms_.InsertGameServer(&other, stored));
  CServerInfoBuffer buffer;
  ASSERT_TRUE(rooms_.LoadGameServerInfo(roomtest::Machine().c_str(), buffer));
  EXPECT_EQ(3u, buffer.GetServerInfoCount());
  roomtest::Admin("DELETE FROM game_rooms WHERE server_name = '乙'; UPDATE game_rooms SET custom_rule = ''");
  ASSERT_TRUE(rooms_.LoadGameServerInfo(roomtest::Machine().c_str(), buffer));
  ASSERT_EQ(2u, buffer.GetServerInfoCount());
  for (tagGameServerInfo* room : buffer.ServerInfos()) {
    EXPECT_NE(u"乙", std::u16string(room->szServerName));
    // The rooms were stored with 0x12 in this byte, and the buffer uses its records again, so a 0
    // here also shows that nothing is left over from the first load.
    EXPECT_EQ(0, room->cbCustomRule[0]);  // an empty rule reads as zeros
  }
}

// The version in the list is what the database expects; dwNativeVersion is read from the library
// itself. Game 103 has an older library, and 104 has none, which gives 0.
TEST_F(RoomStoreTest, GameListCarriesTheVersionsFoundBesideTheProgram) {
  CModuleInfoManager modules;
  CModuleInfoBuffer buffer;
  ASSERT_TRUE(modules.LoadGameModuleInfo(buffer));
  ASSERT_EQ(4u, buffer.GetModuleInfoCount());
  EXPECT_EQ(0x06010100u, buffer.SearchModuleInfo(101)->dwNativeVersion);
  EXPECT_EQ(0x06010009u, buffer.SearchModuleInfo(103)->dwNativeVersion);
  EXPECT_EQ(0u, buffer.SearchModuleInfo(104)->dwNativeVersion);
  EXPECT_EQ(u"10.0.0.1", std::u16string(buffer.SearchModuleInfo(101)->szDataBaseAddr));
  // A library name from the database that points outside the folder is never looked at.
  roomtest::Admin("UPDATE game_game_items SET server_dll_name = '../bin/RoomTestGame.dll' WHERE game_id = 104");
  ASSERT_TRUE(modules.LoadGameModuleInfo(buffer));
  EXPECT_EQ(0u, buffer.SearchModuleInfo(104)->dwNativeVersion);

  tagOstrelAttrib attrib;
  EXPECT_TRUE(modules.GetOstrelAttrib(u"RoomTestBigGame.dll", attrib));
  EXPECT_EQ(400, attrib.wChairCount);
  EXPECT_FALSE(modules.GetOstrelAttrib(u"../bin/RoomTestBigGame.dll", attrib));
  // The structure still held 400 from the call before; a failed call has to clear it, so that old
  // attributes are not taken for those of the refused library.
  EXPECT_EQ(0, attrib.wChairCount);
  EXPECT_TRUE(Messages::Texts().empty());
}

TEST_F(RoomStoreTest, ARefusedGameListIsShownAndKeepsTheListAsItWas) {
  CModuleInfoManager modules;
  CModuleInfoBuffer buffer;
  ASSERT_TRUE(modules.LoadGameModuleInfo(buffer));
  roomtest::Admin(
      "ALTER PROCEDURE gsp_gs_loadgamegameitem(integer, refcursor) RENAME TO kept_loadgamegameitem;"
      "CREATE PROCEDURE gsp_gs_loadgamegameitem(INOUT return_value integer, INOUT rs refcursor DEFAULT NULL) "
      "LANGUAGE plpgsql AS $$ BEGIN return_value := 1; END $$;");
  // The result is kept and checked later, because the real procedure must be back before any check
  // can end the test. The schema is applied once per process, so later tests would otherwise meet
  // the replacement.
  bool refused = modules.LoadGameModuleInfo(buffer);
  roomtest::Admin(
      "DROP PROCEDURE gsp_gs_loadgamegameitem(integer, refcursor);"
      "ALTER PROCEDURE kept_loadgamegameitem(integer, refcursor) RENAME TO gsp_gs_loadgamegameitem;");
  EXPECT_FALSE(refused);
  EXPECT_EQ(4u, buffer.GetModuleInfoCount());
  ASSERT_EQ(1u, Messages::Texts().size());
  EXPECT_EQ(u"游戏列表读取失败，请检查平台数据库", Messages::Texts()[0]);
}

// A wrong password stands for a database that can't be used, which counts on the cluster checking
// passwords. The settings are shared by the whole process, so they are put back before the ASSERT
// that could leave the test early.
TEST_F(RoomStoreTest, AnUnreachableDatabaseIsShownAndFails) {
  CModuleDBParameter& settings = roomtest::Settings();
  tagDataBaseParameter saved = *settings.GetPlatformDBParameter();
  tagDataBaseParameter wrong = saved;
  CopyText(wrong.szDataBasePass, u"not-the-password");
  settings.SetPlatformDBParameter(wrong);
  CServerInfoBuffer buffer;
  tagGameServerInfo keep{};
  keep.wServerID = 5;
  // A record from before the failed load, which must still be in the buffer afterwards.
  buffer.InsertServerInfo(&keep);
  EXPECT_FALSE(rooms_.LoadGameServerInfo(roomtest::Machine().c_str(), buffer));
  EXPECT_EQ(1u, buffer.GetServerInfoCount());
  CModuleInfoBuffer modules;
  EXPECT_FALSE(CModuleInfoManager().LoadGameModuleInfo(modules));
  settings.SetPlatformDBParameter(saved);
  // One box for each of the two failed loads. The text may say what went wrong but must not
  // contain the password.
  ASSERT_EQ(2u, Messages::Texts().size());
  EXPECT_FALSE(Messages::Texts()[0].empty());
  EXPECT_EQ(std::u16string::npos, Messages::Texts()[0].find(u"not-the-password"));
}

}  // namespace
