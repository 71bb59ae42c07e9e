// The shared records: the sizes and places the host, the plug-ins and the clients rely on
// (the headers assert them; this program makes every header compile on its own).
#include <gtest/gtest.h>

#include "HostInterfaces.h"
#include "ModuleInterfaces.h"
#include "RoomRecords.h"
#include "ServiceInterfaces.h"
#include "ServiceRecords.h"

TEST(ServiceRecords, InterfaceIdentifiersAreTheRoomsOwn) {
  EXPECT_EQ(IID_IServerUserItemSink, (GUID{0x415BE3E4, 0xD48D, 0x4A77, {0x94, 0xB7, 0xD1, 0x05, 0xCD, 0xA3, 0x82, 0x81}}));
  EXPECT_EQ(IID_IOstrelManager, (GUID{0xA975CCEB, 0x0331, 0x4553, {0xA1, 0xE0, 0xA7, 0xC7, 0x7A, 0x7C, 0x4E, 0xFD}}));
  EXPECT_EQ(VER_IOstrelManager, 0x06010100u);
}

TEST(ServiceRecords, RoomOptionsKeepNaturalAlignment) {
  EXPECT_EQ(alignof(tagOstrelOption), 8u);
  EXPECT_EQ(offsetof(tagOstrelOption, lServiceScore), 16u);
  EXPECT_EQ(offsetof(tagOstrelOption, cbDistributeRule), 140u);
  EXPECT_EQ(offsetof(tagOstrelOption, wMinDistributeUser), 142u);
  EXPECT_EQ(offsetof(tagOstrelOption, szDataBaseName), 184u);
}
