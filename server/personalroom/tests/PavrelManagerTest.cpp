// The personal-room forwarders: sizes in and out, the binding they read, the user they
// may ask for, and the service's start and stop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CPavrelManager.h"
#include "CServerUserManager.h"
#include "MatchFakes.h"

namespace {

// Stands in for the socket connection: the calls succeed without a network, and what would have
// been sent is kept for the test to inspect.
class RecordingSocketService : public ITCPSocketService {
 public:
  struct Sent {
    WORD main, sub;
    std::vector<BYTE> data;
  };
  void Release() override {}
  void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  bool StartService() override { return true; }
  bool ConcludeService() override { return true; }
  bool SetServiceID(WORD) override { return true; }
  bool SetTCPSocketEvent(IUnknownEx*) override { return true; }
  bool CloseSocket() override { return true; }
  bool Connect(const WCHAR*, WORD) override { return true; }
  bool Connect(DWORD, WORD) override { return true; }
  // Keeps the bytes in a vector of its own, because a forwarder may build its record on the stack
  // and the test looks at it after the call has returned.
  bool SendData(WORD main, WORD sub, const VOID* data, WORD size) override {
    sent.push_back({main, sub, RecordingServiceFrame::Bytes(data, size)});
    return true;
  }
  // Routed through the other overload so that a command without data is recorded too, with a size
  // of 0.
  bool SendData(WORD main, WORD sub) override { return SendData(main, sub, nullptr, 0); }
  std::vector<Sent> sent;
};

class PersonalRoom : public ::testing::Test {
 protected:
  // Leaves the service started, so a test that needs it stopped has to stop it first.
  void SetUp() override {
    manager = static_cast<IPavrelManager*>(CreatePavrelManager(IID_IPavrelManager, VER_KERNEL));
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->StartService());
    // Gives each binding an address that shows its index: index 3 holds 0x0A000003, so a lookup in
    // the wrong slot shows up in the forwarded address.
    for (WORD i = 0; i < 5; ++i) bindings[i] = {i, 0x0A000000u + i, 0, nullptr};
    tagUserInfo info = MakeUserInfo(42, u"owner", 0);
    tagUserInfoPlus plus = MakeUserInfoPlus();
    users.InsertUserItem(&owner, info, plus);
    // Must follow the insertion, which sets owner. Binding 3 is the one with a user; the other
    // four stay without, as for connections that have not logged on.
    bindings[3].pIServerUserItem = owner;
  }
  void TearDown() override { manager->Release(); }

  IPavrelManager* manager = nullptr;
  tagBindParameter bindings[5] = {};
  CServerUserManager users;
  IServerUserItem* owner = nullptr;
  RecordingSocketService service;
  RecordingDataBaseEngine database;
};

// The first call here is already the second start, since SetUp made the first. One stop is enough
// to allow a new start.
TEST_F(PersonalRoom, StartTwiceIsRefusedUntilStopped) {
  EXPECT_FALSE(manager->StartService());
  EXPECT_TRUE(manager->StopService());
  EXPECT_TRUE(manager->StartService());
  EXPECT_EQ(manager->GetServerUserItemSink(), nullptr);
}

TEST_F(PersonalRoom, IdentifiersItAnswers) {
  // The answers are void pointers, so the comparison also shows that both identifiers lead to the
  // same address as the interface pointer in use.
  EXPECT_EQ(manager->QueryInterface(IID_IUnknownEx, VER_KERNEL), static_cast<void*>(manager));
  EXPECT_EQ(manager->QueryInterface(IID_IPavrelManager, VER_KERNEL), static_cast<void*>(manager));
  EXPECT_EQ(manager->QueryInterface(IID_IGameTarnelManager, VER_KERNEL), nullptr);
  EXPECT_EQ(CreatePavrelManager(IID_ITableFrame, VER_KERNEL), nullptr);
}

TEST_F(PersonalRoom, RequestSizesAndForwardedRecords) {
  // Larger than the biggest size passed below, 19, so even an oversized request that was wrongly
  // accepted would read within the array.
  BYTE buffer[32] = {};
  struct Case {
    const char* name;
    WORD size;
    bool accepted;
  };
  // The search request: only 18 bytes pass, and 26 go out on sub 131.
  for (Case c : {Case{"17", 17, false}, Case{"19", 19, false}, Case{"18", 18, true}}) {
    SCOPED_TRACE(c.name);
    service.sent.clear();
    // Socket id 3 lies within the five bindings, which leaves the size as the one reason for a
    // refusal.
    EXPECT_EQ(manager->OnTCPNetworkSubMBSearchServerTable(buffer, c.size, 3, bindings, 5, &service), c.accepted);
    EXPECT_EQ(service.sent.size(), c.accepted ? 1u : 0u);
  }
  // Relies on the accepted case running last: the list is cleared before each case, so a refused
  // one at the end would leave nothing to look at.
  ASSERT_EQ(service.sent.back().sub, SUB_CS_SEARCH_TABLE);
  EXPECT_EQ(service.sent.back().main, MDM_CS_PERSONAL);
  EXPECT_EQ(service.sent.back().data.size(), 26u);

  // One row for each remaining forwarder. A non-zero sub selects the socket checks; 0 selects the
  // database checks, where request is compared instead.
  struct Forward {
    const char* name;
    std::function<bool(void*, WORD)> call;
    WORD size;
    WORD sub;  // 0: database
    WORD request;
    std::size_t out;
  } forwards[] = {
      {"query server", [&](void* d, WORD s) { return manager->OnTCPNetworkSubMBQueryGameServer(d, s, 3, bindings, 5, &service); }, 9, SUB_CS_QUERY_GAME_SERVER, 0, 17},
      {"dissume", [&](void* d, WORD s) { return manager->OnTCPNetworkSubMBDissumeSearchServerTable(d, s, 3, bindings, 5, &service); }, 14, SUB_CS_DISSUME_SEARCH_TABLE, 0, 26},
      {"room list", [&](void* d, WORD s) { return manager->OnTCPNetworkSubMBQueryPersonalRoomList(d, s, 3, bindings, 5, &service); }, 8, SUB_CS_QUERY_ROOM_LIST, 0, 12},
      {"parameter", [&](void* d, WORD s) { return manager->OnTCPNetworkSubMBPersonalParameter(d, s, 3, &database); }, 4, 0, DBR_GR_PERSONAL_PARAMETER, 4},
      {"room score", [&](void* d, WORD s) { return manager->OnTCPNetworkSubQueryUserRoomScore(d, s, 3, &database); }, 8, 0, DBR_GR_QUERY_USER_ROOM_SCORE, 4},
  };
  // The room list reads its first four bytes as the user id, which must be 42, the user of binding
  // 3. Left at zero, that row would be refused even at the right size.
  DWORD ownId = 42;
  std::memcpy(buffer, &ownId, 4);
  for (Forward& f : forwards) {
    SCOPED_TRACE(f.name);
    service.sent.clear();
    database.requests.clear();
    // One byte too many and one too few are both refused, so sizes are compared for equality and
    // not as a minimum.
    EXPECT_FALSE(f.call(buffer, static_cast<WORD>(f.size + 1)));
    EXPECT_FALSE(f.call(buffer, static_cast<WORD>(f.size - 1)));
    EXPECT_TRUE(service.sent.empty() && database.requests.empty());
    EXPECT_TRUE(f.call(buffer, f.size));
    if (f.sub != 0) {
      ASSERT_EQ(service.sent.size(), 1u);
      EXPECT_EQ(service.sent[0].sub, f.sub);
      EXPECT_EQ(service.sent[0].data.size(), f.out);
    } else {
      ASSERT_EQ(database.requests.size(), 1u);
      EXPECT_EQ(database.requests[0].id, f.request);
      // The socket id comes back as the context, which is how a database result can find its
      // connection again.
      EXPECT_EQ(database.requests[0].context, 3u);
      EXPECT_EQ(database.requests[0].data.size(), f.out);
    }
  }
}

// The socket id 0x00050003 has low word 3, which picks binding 3 and its address 0x0A000003. The
// high word 5 plays no part in the lookup, yet the full id is forwarded.
TEST_F(PersonalRoom, TheCodeIsCutToSixAndTheAddressComesFromTheLowWord) {
  CMD_MB_SearchServerTable request;
  // Fills the seven places with 1 to 7. The seventh must give way to a terminator, or the string
  // comparison below would run past the array.
  for (int i = 0; i < 7; ++i) request.szServerID[i] = static_cast<WCHAR>(u'1' + i);  // no terminator
  request.dwValue = 77;
  ASSERT_TRUE(manager->OnTCPNetworkSubMBSearchServerTable(&request, sizeof request, 0x00050003, bindings, 5, &service));
  CMD_CS_SearchTable out;
  std::memcpy(&out, service.sent[0].data.data(), sizeof out);
  EXPECT_EQ(out.dwSocketID, 0x00050003u);
  EXPECT_EQ(out.dwClientAddr, 0x0A000003u);
  EXPECT_EQ(out.dwValue, 77u);
  EXPECT_EQ(std::u16string(out.szServerID), u"123456");
  // A socket id whose low word is beyond the bindings is refused.
  EXPECT_FALSE(manager->OnTCPNetworkSubMBSearchServerTable(&request, sizeof request, 0x00000005, bindings, 5, &service));
  // Nine bytes are the right size for this request, so index 7 against five bindings is what gets
  // it refused.
  EXPECT_FALSE(manager->OnTCPNetworkSubMBQueryGameServer(&request, 9, 7, bindings, 5, &service));
}

// User 43 on the connection of user 42 is refused, and so is user 42 on binding 2, which has no
// user. The request passes when the id and the binding agree.
TEST_F(PersonalRoom, ARoomListIsOnlyForTheConnectionsOwnUser) {
  CMD_MB_QueryPersonalRoomList request{43, 1};
  EXPECT_FALSE(manager->OnTCPNetworkSubMBQueryPersonalRoomList(&request, 8, 3, bindings, 5, &service));
  request.dwUserID = 42;
  EXPECT_FALSE(manager->OnTCPNetworkSubMBQueryPersonalRoomList(&request, 8, 2, bindings, 5, &service));  // nobody logged on
  EXPECT_TRUE(service.sent.empty());
  EXPECT_TRUE(manager->OnTCPNetworkSubMBQueryPersonalRoomList(&request, 8, 3, bindings, 5, &service));
  CMD_CS_QueryPersonalRoomList out;
  std::memcpy(&out, service.sent[0].data.data(), sizeof out);
  EXPECT_EQ(out.dwUserID, 42u);
  EXPECT_EQ(out.dwSocketID, 3u);
  EXPECT_EQ(out.dwValue, 1u);
}

// The request has the right size and would pass on a running service, so the refusal comes from
// the stop alone.
TEST_F(PersonalRoom, AStoppedServiceForwardsNothing) {
  manager->StopService();
  DWORD value = 5;
  EXPECT_FALSE(manager->OnTCPNetworkSubMBPersonalParameter(&value, 4, 3, &database));
  EXPECT_TRUE(database.requests.empty());
}

}  // namespace
