/*
 * Checks that the record buffers keep one record per identifier at a fixed address and use freed
 * records again, and that the first CModuleDBParameter made stays the one the static getter
 * returns until it is destroyed.
 */
#include <gtest/gtest.h>

#include "CModuleDBParameter.h"
#include "CModuleInfoBuffer.h"
#include "CServerInfoBuffer.h"

namespace {

tagGameServerInfo Room(WORD id, const char16_t* name) {
  tagGameServerInfo room{};
  room.wServerID = id;
  CopyText(room.szServerName, name);
  return room;
}

// Pointers from SearchServerInfo are compared, not just contents: inserting a known identifier
// must write into the existing record, so a pointer held by a caller sees the new name.
TEST(RecordBufferTest, InsertOverwritesInPlaceDeleteSparesAndResetReusesMemory) {
  CServerInfoBuffer buffer;
  EXPECT_FALSE(buffer.InsertServerInfo(nullptr));
  tagGameServerInfo a = Room(1, u"甲"), b = Room(2, u"乙");
  ASSERT_TRUE(buffer.InsertServerInfo(&a));
  ASSERT_TRUE(buffer.InsertServerInfo(&b));
  tagGameServerInfo* first = buffer.SearchServerInfo(1);
  tagGameServerInfo renamed = Room(1, u"丙");
  ASSERT_TRUE(buffer.InsertServerInfo(&renamed));
  EXPECT_EQ(first, buffer.SearchServerInfo(1));
  EXPECT_EQ(u"丙", std::u16string(first->szServerName));
  EXPECT_EQ(2u, buffer.GetServerInfoCount());

  EXPECT_FALSE(buffer.DeleteServerInfo(9));
  EXPECT_EQ(2u, buffer.GetServerInfoCount());
  ASSERT_TRUE(buffer.DeleteServerInfo(1));
  EXPECT_EQ(nullptr, buffer.SearchServerInfo(1));
  tagGameServerInfo c = Room(3, u"丁");
  ASSERT_TRUE(buffer.InsertServerInfo(&c));
  EXPECT_EQ(first, buffer.SearchServerInfo(3));  // the spared record is used again

  tagGameServerInfo* second = buffer.SearchServerInfo(2);
  ASSERT_TRUE(buffer.ResetServerInfo());
  EXPECT_EQ(0u, buffer.GetServerInfoCount());
  tagGameServerInfo d = Room(4, u"戊");
  buffer.InsertServerInfo(&d);
  tagGameServerInfo* reused = buffer.SearchServerInfo(4);
  // Two records are spare after the reset, and which one is taken first is left open.
  EXPECT_TRUE(reused == first || reused == second);
  EXPECT_EQ(1u, buffer.ServerInfos().size());

  CModuleInfoBuffer modules;
  tagGameModuleInfo game{};
  game.wGameID = 7;
  modules.InsertModuleInfo(&game);
  EXPECT_NE(nullptr, modules.SearchModuleInfo(7));
  EXPECT_EQ(1u, modules.GetModuleInfoCount());
}

// Needs a process in which no parameter object is alive yet. The one made by roomtest::Settings is
// never deleted, so this test can't follow it in the same process.
TEST(RecordBufferTest, TheFirstParameterObjectIsTheProcessWideOne) {
  ASSERT_EQ(nullptr, CModuleDBParameter::GetModuleDBParameter());
  {
    CModuleDBParameter first;
    tagDataBaseParameter settings{};
    settings.wDataBasePort = 5432;
    first.SetPlatformDBParameter(settings);
    EXPECT_EQ(&first, CModuleDBParameter::GetModuleDBParameter());
    {
      // Later objects, copies included, carry settings but don't replace the first, and their end
      // doesn't unregister it.
      CModuleDBParameter second;
      CModuleDBParameter copy(first);
      EXPECT_EQ(5432, copy.GetPlatformDBParameter()->wDataBasePort);
      EXPECT_EQ(&first, CModuleDBParameter::GetModuleDBParameter());
    }
    EXPECT_EQ(&first, CModuleDBParameter::GetModuleDBParameter());
  }
  EXPECT_EQ(nullptr, CModuleDBParameter::GetModuleDBParameter());
}

}  // namespace
