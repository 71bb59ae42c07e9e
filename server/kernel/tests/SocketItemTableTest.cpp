#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "CServerSocketItem.h"
#include "CSocketEngineThreads.h"
#include "CSocketItemTable.h"
#include "CSocketSendStarter.h"
#include "CVoskDataLocker.h"
#include "Packet.h"
#include "PacketCipher.h"

namespace {

constexpr DWORD kGenerous = 10000;

// Gives a closed item back to the table, as the engine does; counts the reads.
struct FreeingSink : IServerSocketItemSink {
  CSocketItemTable* table = nullptr;
  int reads = 0;
  bool OnSocketAcceptEvent(CServerSocketItem*) override { return true; }
  bool OnSocketReadEvent(DWORD, void*, WORD, CServerSocketItem*) override {
    ++reads;
    return true;
  }
  bool OnSocketCloseEvent(CServerSocketItem* item) override { return table->FreeItem(item); }
  // Takes every hand-over of a write, as a writer thread would, and keeps it for the test.
  bool OnSocketSendStart(CServerSocketItem* item) override {
    handOvers.push_back(tagSendStart{item->GetIndex(), item->GetRountID()});
    return true;
  }
  std::vector<tagSendStart> handOvers;
};

class SocketItemTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AesInitialize());
    ASSERT_TRUE(port.Create(1));
    sink.table = &table;
    table.SetLimit(100);
  }
  void TearDown() override {
    for (int fd : peers) ::close(fd);
  }
  // A new connection on a new or pooled item: its socket id.
  DWORD Open() {
    CSocketItemRef item = table.ActivateItem();
    EXPECT_TRUE(item);
    if (!item) return 0;
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    peers.push_back(fds[1]);
    CVoskDataLocker lock(item->GetSignedLock());
    return item->Attach(fds[0], 0x0100007F);
  }
  bool Close(DWORD id) {
    CSocketItemRef item = table.GetItem(LOWORD(id));
    if (!item) return false;
    CVoskDataLocker lock(item->GetSignedLock());
    return item->CloseSocket(HIWORD(id));
  }
  void WriteHello(int peer) {
    std::vector<BYTE> wire(kPacketBufferSize);
    int w = EncodePacket(1, 1, nullptr, 0, wire.data());
    ASSERT_EQ(::send(peer, wire.data(), std::size_t(w), 0), w);
  }
  win32::CompletionPort port;
  FreeingSink sink;
  CSocketItemTable table{&sink, &port};
  std::vector<int> peers;
};

// After a burst closes, the free items beyond the pool go back; the old ids find nothing
// or an item of a later round, and every index comes back with its round moved on.
TEST_F(SocketItemTableTest, ABurstsItemsBeyondThePoolGoBackAndTheirIdsStayUnique) {
  table.SetKeptItems(2);
  std::vector<DWORD> first;
  for (int i = 0; i < 10; ++i) first.push_back(Open());
  EXPECT_EQ(table.GetItemCount(), 10);
  for (DWORD id : first) ASSERT_TRUE(Close(id));
  EXPECT_EQ(table.GetActiveCount(), 0);
  EXPECT_EQ(table.Trim(), 8);
  EXPECT_EQ(table.GetItemCount(), 2);
  EXPECT_EQ(table.Trim(), 0);
  for (DWORD id : first) EXPECT_FALSE(Close(id)) << std::hex << id;

  std::set<DWORD> ids(first.begin(), first.end());
  std::set<WORD> indexes;
  for (int i = 0; i < 10; ++i) {
    DWORD id = Open();
    EXPECT_TRUE(ids.insert(id).second) << "id given twice: " << std::hex << id;
    EXPECT_EQ(HIWORD(id), 2) << "index " << LOWORD(id) << " did not carry its round on";
    indexes.insert(LOWORD(id));
  }
  EXPECT_EQ(indexes.size(), 10u);
  EXPECT_EQ(*indexes.rbegin(), 9) << "indexes are reused before new ones are taken";
  EXPECT_EQ(table.GetItemCount(), 10);
}

// An item somebody holds is not freed under them: it goes once they let it go, and
// meanwhile nobody else finds it.
TEST_F(SocketItemTableTest, AHeldItemIsFreedOnlyOnceItIsLetGo) {
  table.SetKeptItems(0);
  DWORD id = Open();
  CSocketItemRef held = table.GetItem(LOWORD(id));
  ASSERT_TRUE(Close(id));
  EXPECT_EQ(table.Trim(), 0);
  EXPECT_EQ(table.GetItemCount(), 1);
  EXPECT_FALSE(table.GetItem(LOWORD(id)));
  EXPECT_EQ(held->GetIndex(), LOWORD(id));  // still whole for its holder
  held.Reset();
  EXPECT_EQ(table.Trim(), 1);
  EXPECT_EQ(table.GetItemCount(), 0);
  EXPECT_EQ(HIWORD(Open()), HIWORD(id) + 1);
}

// Send records queued for an item keep it, so the queue thread finds it again to take
// them off; then it goes.
TEST_F(SocketItemTableTest, AnItemWithQueuedSendsStaysUntilTheyAreTaken) {
  table.SetKeptItems(0);
  DWORD id = Open();
  table.GetItem(LOWORD(id))->OnSendRequestQueued();
  ASSERT_TRUE(Close(id));
  EXPECT_EQ(table.Trim(), 0);
  CSocketItemRef item = table.GetItem(LOWORD(id));
  ASSERT_TRUE(item);
  item->OnSendRequestTaken();
  item.Reset();
  EXPECT_EQ(table.Trim(), 1);
}

// A worker may hold a completion of a connection whose item has been freed meanwhile,
// and a new item serves the index: the completion is dropped without being read through,
// and the new connection's data is left for its own completion.
TEST_F(SocketItemTableTest, ALateCompletionOfAFreedItemIsDroppedUnread) {
  table.SetKeptItems(0);
  DWORD old = Open();
  WriteHello(peers.back());
  win32::Completion late;
  ASSERT_TRUE(port.GetCompletion(late, kGenerous));  // held back, as a slow worker would
  ASSERT_TRUE(Close(old));
  ASSERT_EQ(table.Trim(), 1);
  DWORD id = Open();
  ASSERT_EQ(LOWORD(id), LOWORD(old));
  WriteHello(peers.back());
  CServerSocketRSThread::OnCompletion(table.GetItem(CServerSocketItem::IndexOfCompletionKey(late.key)), late, true,
                                      &port);
  EXPECT_EQ(sink.reads, 0);
  win32::Completion own;
  ASSERT_TRUE(port.GetCompletion(own, kGenerous));
  CServerSocketRSThread::OnCompletion(table.GetItem(CServerSocketItem::IndexOfCompletionKey(own.key)), own, true,
                                      &port);
  EXPECT_EQ(sink.reads, 1);
}

// A write handed over just before its connection closed reaches its writer after the
// item was freed and a new connection took the index: the writer finds the item by its
// index, the new one refuses the old round, and nothing is written to the new peer.
TEST_F(SocketItemTableTest, AWriteHandedOverBeforeItsItemWasFreedGoesNowhere) {
  table.SetKeptItems(0);
  DWORD old = Open();
  WriteHello(peers.back());  // a connection is sent to once it has spoken
  win32::Completion hello;
  ASSERT_TRUE(port.GetCompletion(hello, kGenerous));
  CServerSocketRSThread::OnCompletion(table.GetItem(CServerSocketItem::IndexOfCompletionKey(hello.key)), hello, true,
                                      &port);
  ASSERT_EQ(sink.reads, 1);
  {
    CSocketItemRef item = table.GetItem(LOWORD(old));
    ASSERT_TRUE(item);
    CVoskDataLocker lock(item->GetSignedLock());
    const BYTE data[16] = {};
    ASSERT_TRUE(item->SendData(data, sizeof(data), 1, 1, HIWORD(old), true));
  }
  ASSERT_EQ(sink.handOvers.size(), 1u);
  ASSERT_TRUE(Close(old));
  ASSERT_EQ(table.Trim(), 1);
  DWORD id = Open();
  ASSERT_EQ(LOWORD(id), LOWORD(old));
  CSocketSendStarter starter(&table);
  starter.OnQueueServiceSink(1, &sink.handOvers[0], sizeof(tagSendStart));
  BYTE byte = 0;
  EXPECT_EQ(::recv(peers.back(), &byte, 1, MSG_DONTWAIT), -1);
  EXPECT_EQ(errno, EAGAIN);
}

}  // namespace
