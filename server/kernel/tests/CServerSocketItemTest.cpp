#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "CServerSocketItem.h"
#include "CVoskDataLocker.h"
#include "Packet.h"
#include "PacketCipher.h"
#include "clock.h"

namespace {

constexpr DWORD kGenerous = 10000;

struct RecordingItemSink : IServerSocketItemSink {
  struct Read {
    DWORD command;
    std::vector<BYTE> data;
  };
  int accepts = 0, closes = 0;
  DWORD closedId = 0;
  std::vector<Read> reads;
  bool OnSocketAcceptEvent(CServerSocketItem*) override {
    ++accepts;
    return true;
  }
  bool OnSocketReadEvent(DWORD command, void* data, WORD size, CServerSocketItem*) override {
    auto* bytes = static_cast<BYTE*>(data);
    reads.push_back({command, std::vector<BYTE>(bytes, bytes + size)});
    return true;
  }
  bool OnSocketCloseEvent(CServerSocketItem* item) override {
    ++closes;
    closedId = item->GetSocketID();
    return true;
  }
  // Write hand-overs: taken (and held until the test lets them run, as a writer thread
  // would) only when takeSendStarts is set.
  int sendStarts = 0;
  bool takeSendStarts = false;
  bool OnSocketSendStart(CServerSocketItem*) override {
    ++sendStarts;
    return takeSendStarts;
  }
};

struct SentPacket {
  WORD main, sub;
  std::vector<BYTE> data;
};

// Deciphers the whole packets of a stream, in order; stops at a fault.
std::vector<SentPacket> DecodeAll(std::vector<BYTE> stream) {
  std::vector<SentPacket> out;
  std::size_t at = 0;
  std::vector<BYTE> packet(kPacketBufferSize + 16);
  while (stream.size() - at >= 4) {
    WORD wire = WORD(stream[at + 2] | (stream[at + 3] << 8));
    if (wire < 8 || stream.size() - at < wire) break;
    std::fill(packet.begin(), packet.end(), 0);
    std::copy(stream.begin() + std::ptrdiff_t(at), stream.begin() + std::ptrdiff_t(at + wire), packet.begin());
    tagPacketCommand command{};
    BYTE* data = nullptr;
    WORD size = 0;
    if (DecodePacket(packet.data(), wire, command, data, size) != PacketFault::None) break;
    out.push_back({command.wMainCommand, command.wSubCommand, std::vector<BYTE>(data, data + size)});
    at += wire;
  }
  return out;
}

std::vector<BYTE> Packet(WORD main, WORD sub, const std::vector<BYTE>& data) {
  std::vector<BYTE> wire(kPacketBufferSize);
  int w = EncodePacket(main, sub, data.data(), int(data.size()), wire.data());
  wire.resize(std::size_t(w));
  return wire;
}

class ServerSocketItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AesInitialize());
    ASSERT_TRUE(port.Create(1));
    Connect();
  }
  void TearDown() override {
    if (peer >= 0) ::close(peer);
  }
  void Connect() {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    if (peer >= 0) ::close(peer);
    peer = fds[1];
    CVoskDataLocker lock(item.GetSignedLock());
    id = item.Attach(fds[0], 0x0100007F);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(item.RecvData());
  }
  void Write(const std::vector<BYTE>& bytes) {
    ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  }
  // Takes one completion and hands it to the item, as a worker does.
  bool Pump(DWORD wait = kGenerous) {
    win32::Completion c;
    bool ok = port.GetCompletion(c, wait);
    if (c.overlapped == nullptr) return false;
    CVoskDataLocker lock(item.GetSignedLock());
    COverLapped* record = COverLapped::FromOverlapped(c.overlapped);
    if (record->GetOperationType() == OperationType_Recv)
      item.OnRecvCompleted(static_cast<CATLOverLapped*>(record), c.bytes, WORD(c.tag));
    else
      item.OnSendCompleted(static_cast<COverLappedSend*>(record), c.bytes, WORD(c.tag), !ok);
    return true;
  }
  // Nothing has reached the peer yet.
  bool PeerHasNothing() {
    BYTE byte;
    return ::recv(peer, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && errno == EAGAIN;
  }
  // Hands the item's completions to it until its queue is empty (bounded).
  void PumpUntilSent() {
    for (int i = 0; i < 20000; ++i) {
      {
        CVoskDataLocker lock(item.GetSignedLock());
        if (item.GetQueuedSendCount() == 0) return;
      }
      Pump(10);
    }
  }
  std::vector<BYTE> ReadPeer(std::size_t n) {
    std::vector<BYTE> out(n);
    std::size_t got = 0;
    while (got < n) {
      ssize_t r = ::recv(peer, out.data() + got, n - got, 0);
      if (r <= 0) break;
      got += std::size_t(r);
    }
    out.resize(got);
    return out;
  }
  win32::CompletionPort port;
  RecordingItemSink sink;
  CServerSocketItem item{3, &sink, &port};
  int peer = -1;
  DWORD id = 0;
};

TEST_F(ServerSocketItemTest, SocketIdIsRoundAndIndex) {
  EXPECT_EQ(id, (DWORD(1) << 16) | 3);
  EXPECT_EQ(sink.accepts, 1);
  EXPECT_EQ(item.GetClientAddr(), 0x0100007Fu);
}

TEST_F(ServerSocketItemTest, SplitAndMergedPacketsAreDispatchedInOrder) {
  std::vector<BYTE> first = Packet(1, 1, {1, 2, 3});
  Write(std::vector<BYTE>(first.begin(), first.begin() + 5));
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(sink.reads.empty());  // the head alone is not enough
  Write(std::vector<BYTE>(first.begin() + 5, first.end()));
  ASSERT_TRUE(Pump());
  ASSERT_EQ(sink.reads.size(), 1u);
  EXPECT_EQ(sink.reads[0].command, MAKELONG(1, 1));
  EXPECT_EQ(sink.reads[0].data, (std::vector<BYTE>{1, 2, 3}));

  std::vector<BYTE> three;
  for (WORD sub : {2, 3, 4}) {
    std::vector<BYTE> p = Packet(9, sub, std::vector<BYTE>(sub * 100u, BYTE(sub)));
    three.insert(three.end(), p.begin(), p.end());
  }
  Write(three);
  ASSERT_TRUE(Pump());
  ASSERT_EQ(sink.reads.size(), 4u);
  for (WORD sub : {2, 3, 4}) {
    EXPECT_EQ(sink.reads[sub - 1u].command, MAKELONG(9, sub));
    EXPECT_EQ(sink.reads[sub - 1u].data.size(), sub * 100u);
  }
  EXPECT_EQ(item.GetRecvPacketCount(), 4u);
}

// Packets are deciphered where they lie in the receive buffer, which writes a byte past
// each: the packet that follows keeps its first byte, and one that ends right at the
// buffer's end (no byte to spare) arrives whole too.
TEST_F(ServerSocketItemTest, PacketsEndingNearTheBufferEndArriveWhole) {
  for (std::size_t spare : {0u, 4u, 16u, 20u}) {
    SCOPED_TRACE(spare);
    // Fillers, then a packet sized to end `spare` bytes before the buffer's end, then one more.
    std::size_t end = CServerSocketItem::kRecvBufferSize - spare, fillers = 0, fillerData = 0, last = 0;
    for (std::size_t count = 1; count <= 12 && last == 0; ++count)
      for (std::size_t data = 16000; data >= 4000 && last == 0; data -= 1000) {
        std::size_t used = count * std::size_t(PacketWireSize(int(data)));
        if (used + 24 >= end) continue;
        std::size_t rest = end - used;  // the last one's wire size: its data and 24 bytes
        if (rest % 16 == 4 && rest - 24 <= kPacketMaxData) {
          fillers = count;
          fillerData = data;
          last = rest - 24;
        }
      }
    ASSERT_NE(last, 0u);
    std::vector<std::vector<BYTE>> sent;
    for (std::size_t i = 0; i < fillers; ++i) sent.push_back(std::vector<BYTE>(fillerData, BYTE(i + 1)));
    sent.push_back(std::vector<BYTE>(last, 0xAB));
    sent.push_back(std::vector<BYTE>(300, 0xCD));
    std::vector<BYTE> stream;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      std::vector<BYTE> p = Packet(7, WORD(i), sent[i]);
      stream.insert(stream.end(), p.begin(), p.end());
    }
    ASSERT_EQ(stream.size() - std::size_t(PacketWireSize(300)), end);
    sink.reads.clear();
    Write(stream);
    while (sink.reads.size() < sent.size()) ASSERT_TRUE(Pump());
    ASSERT_EQ(sink.reads.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sink.reads[i].command, MAKELONG(7, i));
      EXPECT_EQ(sink.reads[i].data, sent[i]);
    }
  }
}

// The port tells an arrival once. More than the receive buffer holds, waiting at once,
// is all read on that one completion; a connection paused meanwhile reads the rest once
// resumed, with nothing new arriving.
TEST_F(ServerSocketItemTest, MoreThanABufferWaitingIsReadOnOneArrivalOrAfterAPause) {
  constexpr int kPackets = 12;  // 12 x 10000 bytes: more than the 80 KiB buffer
  std::vector<BYTE> burst;
  for (int i = 0; i < kPackets; ++i) {
    std::vector<BYTE> p = Packet(4, WORD(i), std::vector<BYTE>(10000, BYTE(i)));
    burst.insert(burst.end(), p.begin(), p.end());
  }
  ASSERT_GT(burst.size(), std::size_t(CServerSocketItem::kRecvBufferSize));
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused after the first buffer" : "read on");
    sink.reads.clear();
    if (paused) {
      CVoskDataLocker lock(item.GetSignedLock());
      item.PauseRecv();
    }
    Write(burst);
    ASSERT_TRUE(Pump());
    if (paused) {
      EXPECT_LT(sink.reads.size(), std::size_t(kPackets));  // stopped at the pause
      CVoskDataLocker lock(item.GetSignedLock());
      item.ResumeRecv();
    }
    while (sink.reads.size() < std::size_t(kPackets) && paused) ASSERT_TRUE(Pump());
    ASSERT_EQ(sink.reads.size(), std::size_t(kPackets));
    for (int i = 0; i < kPackets; ++i) {
      EXPECT_EQ(sink.reads[std::size_t(i)].command, MAKELONG(4, i));
      EXPECT_EQ(sink.reads[std::size_t(i)].data, std::vector<BYTE>(10000, BYTE(i)));
    }
  }
}

// A connection has a receive buffer of its own only while the start of a packet waits
// for its rest; it gives it back once that is through, and what comes next still
// arrives whole.
TEST_F(ServerSocketItemTest, AnIdleConnectionGivesItsReceiveBufferBack) {
  auto giveBack = [&] {
    CVoskDataLocker lock(item.GetSignedLock());
    return item.GiveBackRecvBuffer();
  };
  std::vector<BYTE> small = Packet(1, 1, {1, 2, 3});
  Write(small);
  ASSERT_TRUE(Pump());
  ASSERT_EQ(sink.reads.size(), 1u);
  EXPECT_FALSE(item.HasRecvBuffer());  // whole packets need none

  std::vector<BYTE> large = Packet(2, 2, std::vector<BYTE>(3000, 9));
  std::vector<BYTE> start(large.begin(), large.begin() + 100);
  start.insert(start.begin(), small.begin(), small.end());  // a whole one, then a start
  Write(start);
  ASSERT_TRUE(Pump());
  ASSERT_EQ(sink.reads.size(), 2u);
  EXPECT_TRUE(item.HasRecvBuffer());
  EXPECT_FALSE(giveBack());  // the start of a packet waits in it
  Write(std::vector<BYTE>(large.begin() + 100, large.begin() + 2000));
  ASSERT_TRUE(Pump());
  EXPECT_EQ(sink.reads.size(), 2u);
  Write(std::vector<BYTE>(large.begin() + 2000, large.end()));
  ASSERT_TRUE(Pump());
  ASSERT_EQ(sink.reads.size(), 3u);
  EXPECT_EQ(sink.reads[2].data, std::vector<BYTE>(3000, 9));
  EXPECT_TRUE(giveBack());
  EXPECT_FALSE(item.HasRecvBuffer());

  Write(small);
  ASSERT_TRUE(Pump());
  ASSERT_EQ(sink.reads.size(), 4u);
  EXPECT_EQ(sink.reads[3].data, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_TRUE(item.IsValidSocket());
}

TEST_F(ServerSocketItemTest, MoreThan64KiBHeldAtOnceIsCountedWhole) {
  int big = 1 << 20;
  ::setsockopt(peer, SOL_SOCKET, SO_SNDBUF, &big, sizeof(big));
  std::vector<BYTE> stream;
  for (int i = 0; i < 5; ++i) {
    std::vector<BYTE> p = Packet(2, WORD(i), std::vector<BYTE>(kPacketMaxData, BYTE(i)));
    stream.insert(stream.end(), p.begin(), p.end());
  }
  ASSERT_GT(stream.size(), 65535u);
  Write(stream);
  while (sink.reads.size() < 5 && Pump()) {
  }
  ASSERT_EQ(sink.reads.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sink.reads[std::size_t(i)].data, std::vector<BYTE>(kPacketMaxData, BYTE(i)));
  EXPECT_TRUE(item.IsValidSocket());
}

TEST_F(ServerSocketItemTest, LinkKeepingOnMainZero) {
  CVoskDataLocker lock(item.GetSignedLock(), false);
  Write(Packet(0, 2, {5, 6, 7}));
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(sink.reads.empty());
  std::vector<BYTE> echo = ReadPeer(20);
  EXPECT_EQ(echo, Packet(0, 2, {5, 6, 7}));
  Write(Packet(0, 1, {1, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(item.IsValidSocket());
  Write(Packet(0, 7, {}));
  while (item.IsValidSocket() && Pump()) {
  }
  EXPECT_FALSE(item.IsValidSocket());
  EXPECT_EQ(sink.closes, 1);
  EXPECT_EQ(sink.closedId, id);
}

TEST_F(ServerSocketItemTest, HostileHeadsCloseTheConnection) {
  struct Hostile {
    const char* name;
    std::vector<BYTE> bytes;
  };
  std::vector<BYTE> conforming = Packet(1, 1, std::vector<BYTE>(40, 9));
  std::vector<BYTE> badVersion = conforming;
  badVersion[0] = 4;
  // W 49 is not 4 + whole blocks; with size check 3 the rebuilt size 51 passes the wire.
  std::vector<BYTE> badSize(conforming.begin(), conforming.begin() + 49);
  badSize[1] = 3;
  badSize[2] = 49;
  std::vector<Hostile> cases = {
      {"W 16373 would overrun the packet buffer", {5, 0, 0xF5, 0x3F, 0, 0, 0, 0}},
      {"W 16385", {5, 0, 0x01, 0x40, 0, 0, 0, 0}},
      {"W 7", {5, 0, 7, 0, 0, 0, 0, 0}},
      {"W 3, its four clear bytes alone", {5, 0, 3, 0}},
      {"W 16385, its four clear bytes alone", {5, 0, 0x01, 0x40}},
      {"version 4", badVersion},
      {"size check", badSize},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    Connect();
    int closes = sink.closes;
    Write(c.bytes);
    while (item.IsValidSocket() && Pump()) {
    }
    EXPECT_EQ(sink.closes, closes + 1);
    EXPECT_TRUE(sink.reads.empty());
  }
}

TEST_F(ServerSocketItemTest, SendsAreRefusedBeforeTheFirstPacketAndWhenTooLong) {
  CVoskDataLocker lock(item.GetSignedLock(), false);
  lock.Lock();
  EXPECT_FALSE(item.SendData("x", 1, 1, 1, item.GetRountID()));
  lock.UnLock();
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  lock.Lock();
  std::vector<BYTE> data(16364, 1);
  EXPECT_FALSE(item.SendData(data.data(), 16364, 1, 1, item.GetRountID()));
  EXPECT_FALSE(item.SendData("x", 1, 1, 1, WORD(item.GetRountID() + 1)));
  EXPECT_TRUE(item.SendData(data.data(), 16363, 1, 1, item.GetRountID()));
  lock.UnLock();
  std::vector<BYTE> wire = ReadPeer(16372);
  EXPECT_EQ(wire.size(), 16372u);
}

TEST_F(ServerSocketItemTest, SendsPackWhileOneIsInFlight) {
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  CVoskDataLocker lock(item.GetSignedLock());
  std::vector<BYTE> big(16000, 2), small(1000, 3);
  // Keep sending until one has to wait for the peer.
  int sent = 0;
  while (item.GetQueuedSendCount() == 0 || sent == 0) {
    ASSERT_TRUE(item.SendData(big.data(), 16000, 1, 1, item.GetRountID()));
    ++sent;
    lock.UnLock();
    if (item.GetQueuedSendCount() > 0) {
      win32::Completion c;
      if (port.GetCompletion(c, 0)) {
        lock.Lock();
        item.OnSendCompleted(static_cast<COverLappedSend*>(COverLapped::FromOverlapped(c.overlapped)), c.bytes,
                             WORD(c.tag));
        lock.UnLock();
      }
    }
    lock.Lock();
    ASSERT_LT(sent, 1000);
  }
  ASSERT_EQ(item.GetQueuedSendCount(), 1);
  ASSERT_TRUE(item.SendData(small.data(), 100, 1, 2, item.GetRountID()));
  ASSERT_TRUE(item.SendData(small.data(), 200, 1, 3, item.GetRountID()));
  ASSERT_EQ(item.GetQueuedSendCount(), 2);
  EXPECT_EQ(item.GetQueuedSendBytes(1), DWORD(PacketWireSize(100) + PacketWireSize(200)));
  ASSERT_TRUE(item.SendData(small.data(), 1000, 1, 4, item.GetRountID()));
  EXPECT_EQ(item.GetQueuedSendCount(), 2);
  ASSERT_TRUE(item.SendData(big.data(), 16000, 1, 5, item.GetRountID()));
  EXPECT_EQ(item.GetQueuedSendCount(), 3);
}

TEST_F(ServerSocketItemTest, StaleRoundsAreRefused) {
  WORD oldRound = item.GetRountID();
  {
    CVoskDataLocker lock(item.GetSignedLock());
    ASSERT_TRUE(item.CloseSocket(oldRound));
  }
  EXPECT_EQ(sink.closes, 1);
  Connect();
  EXPECT_EQ(id, (DWORD(oldRound + 1) << 16) | 3);
  CVoskDataLocker lock(item.GetSignedLock());
  EXPECT_FALSE(item.CloseSocket(oldRound));
  EXPECT_FALSE(item.ShutDownSocket(oldRound, 5));
  EXPECT_FALSE(item.AllowBatchSend(oldRound, true));
  // A receive completion left over from the earlier connection does nothing.
  Write(Packet(1, 1, {}));
  EXPECT_FALSE(item.OnRecvCompleted(nullptr, 0, oldRound));
  CATLOverLapped other;
  EXPECT_FALSE(item.OnRecvCompleted(&other, 0, item.GetRountID()));
  EXPECT_TRUE(item.IsValidSocket());
  EXPECT_EQ(item.GetRecvPacketCount(), 0u);
}

TEST_F(ServerSocketItemTest, LateCompletionsOfAnEarlierConnectionAreRefused) {
  Write(Packet(1, 1, {}));
  win32::Completion late;
  ASSERT_TRUE(port.GetCompletion(late, kGenerous));  // held back, as a slow worker would
  {
    CVoskDataLocker lock(item.GetSignedLock());
    ASSERT_TRUE(item.CloseSocket(item.GetRountID()));
  }
  Connect();  // the item now serves another connection
  Write(Packet(2, 2, {5}));
  {
    CVoskDataLocker lock(item.GetSignedLock());
    COverLapped* record = COverLapped::FromOverlapped(late.overlapped);
    ASSERT_EQ(record->GetOperationType(), OperationType_Recv);
    EXPECT_FALSE(item.OnRecvCompleted(static_cast<CATLOverLapped*>(record), late.bytes, WORD(late.tag)));
  }
  EXPECT_TRUE(sink.reads.empty());  // the new connection's data was not read for the old one
  ASSERT_TRUE(Pump());
  ASSERT_EQ(sink.reads.size(), 1u);
  EXPECT_EQ(sink.reads[0].command, MAKELONG(2, 2));
}

TEST_F(ServerSocketItemTest, ASendThatCannotStartClosesTheConnection) {
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  ::close(peer);  // the peer is gone: the next send fails at its start
  peer = -1;
  CVoskDataLocker lock(item.GetSignedLock());
  EXPECT_FALSE(item.SendData("abc", 3, 1, 1, item.GetRountID()));
  EXPECT_FALSE(item.IsValidSocket());
  EXPECT_EQ(sink.closes, 1);
  EXPECT_EQ(item.GetQueuedSendCount(), 0);
}

// A send waits behind one under way; the one under way finishes, the peer goes, and the
// waiting send cannot start: the connection closes with what it had queued.
TEST_F(ServerSocketItemTest, AQueuedSendThatCannotStartClosesTheConnection) {
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  std::vector<BYTE> big(16000, 2);
  {
    CVoskDataLocker lock(item.GetSignedLock());
    for (int i = 0; i < 1000 && item.GetQueuedSendCount() == 0; ++i)
      ASSERT_TRUE(item.SendData(big.data(), 16000, 1, 1, item.GetRountID()));
    ASSERT_EQ(item.GetQueuedSendCount(), 1);  // under way, not all taken by the socket
    ASSERT_TRUE(item.SendData(big.data(), 16000, 1, 2, item.GetRountID()));
    ASSERT_EQ(item.GetQueuedSendCount(), 2);  // waits behind it
  }
  // The peer reads until the first one has gone; its completion is held back.
  win32::Completion done{};
  bool finished = false;
  std::vector<BYTE> received(1 << 16);
  for (int i = 0; i < 1000 && !finished; ++i) {
    while (::recv(peer, received.data(), received.size(), MSG_DONTWAIT) > 0) {
    }
    finished = port.GetCompletion(done, 10) && done.overlapped != nullptr;
  }
  ASSERT_TRUE(finished);
  ::close(peer);
  peer = -1;
  CVoskDataLocker lock(item.GetSignedLock());
  item.OnSendCompleted(static_cast<COverLappedSend*>(COverLapped::FromOverlapped(done.overlapped)), done.bytes,
                       WORD(done.tag));
  EXPECT_FALSE(item.IsValidSocket());
  EXPECT_EQ(sink.closes, 1);
  EXPECT_EQ(item.GetQueuedSendCount(), 0);
}

// A burst to a slow reader needs many send buffers; once they have all gone, the item
// keeps only a few of them, though the connection stays.
TEST_F(ServerSocketItemTest, ABurstsSendBuffersGoBackOnceItHasGone) {
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  std::vector<BYTE> big(16000, 4);
  {
    CVoskDataLocker lock(item.GetSignedLock());
    for (int i = 0; i < 2000 && item.GetQueuedSendCount() < 24; ++i)
      ASSERT_TRUE(item.SendData(big.data(), 16000, 1, 1, item.GetRountID()));
    ASSERT_GE(item.GetQueuedSendCount(), 24);
  }
  std::vector<BYTE> received(1 << 16);
  for (int i = 0; i < 20000; ++i) {
    {
      CVoskDataLocker lock(item.GetSignedLock());
      if (item.GetQueuedSendCount() == 0) break;
    }
    while (::recv(peer, received.data(), received.size(), MSG_DONTWAIT) > 0) {
    }
    Pump(10);
  }
  CVoskDataLocker lock(item.GetSignedLock());
  ASSERT_EQ(item.GetQueuedSendCount(), 0);
  EXPECT_TRUE(item.IsValidSocket());
  EXPECT_LE(item.GetFreeSendCount(), CServerSocketItem::kKeptFreeSends);
}

TEST_F(ServerSocketItemTest, APausedItemPostsNoReceiveUntilResumed) {
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());  // the next receive is already posted
  {
    CVoskDataLocker lock(item.GetSignedLock());
    EXPECT_TRUE(item.PauseRecv());   // first pause of this connection: told
    EXPECT_FALSE(item.PauseRecv());  // not again
  }
  Write(Packet(1, 2, {}));
  ASSERT_TRUE(Pump());  // the posted one completes, and none follows
  Write(Packet(1, 3, {}));
  EXPECT_FALSE(Pump(200));
  ASSERT_EQ(sink.reads.size(), 2u);
  {
    CVoskDataLocker lock(item.GetSignedLock());
    item.ResumeRecv();
  }
  ASSERT_TRUE(Pump());
  ASSERT_EQ(sink.reads.size(), 3u);
  EXPECT_EQ(sink.reads[2].command, MAKELONG(1, 3));
  {
    CVoskDataLocker lock(item.GetSignedLock());
    ASSERT_TRUE(item.CloseSocket(item.GetRountID()));
  }
  Connect();
  CVoskDataLocker lock(item.GetSignedLock());
  EXPECT_FALSE(item.IsRecvPaused());
  EXPECT_TRUE(item.PauseRecv());  // a new connection tells its own first pause
  EXPECT_LE(item.GetFreeSendCount(), CServerSocketItem::kKeptFreeSends);
}

TEST_F(ServerSocketItemTest, MarkedItemKeepsSendingForFourSeconds) {
  win32::ManualClock clock;
  clock.SetTick(100000);
  win32::ClockSource* previous = win32::SetClockSource(&clock);
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  CVoskDataLocker lock(item.GetSignedLock());
  std::vector<BYTE> big(16000, 2);
  while (item.GetQueuedSendCount() < 2) ASSERT_TRUE(item.SendData(big.data(), 16000, 1, 1, item.GetRountID()));
  WORD round = item.GetRountID();
  ASSERT_TRUE(item.ShutDownSocket(round, GetTickCount()));
  EXPECT_FALSE(item.RecvData());  // a marked connection reads no more
  clock.Advance(4000);
  EXPECT_TRUE(item.CloseSocket(round));
  EXPECT_TRUE(item.IsValidSocket());
  clock.Advance(1);
  EXPECT_TRUE(item.CloseSocket(round));
  EXPECT_FALSE(item.IsValidSocket());
  EXPECT_EQ(item.GetQueuedSendCount(), 0);
  win32::SetClockSource(previous);
}

// A busy sender hands the write over: one hand-over however many packets follow before it
// runs, they join its buffers, and everything reaches the peer in the order given, the
// packets sent meanwhile without a hand-over too. A refused hand-over writes at once.
TEST_F(ServerSocketItemTest, HandedOverWritesKeepTheOrderOfManyPackets) {
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  sink.takeSendStarts = true;
  const std::vector<WORD> sizes = {0, 1, 64, 1000, 5000, 16000, 300};
  constexpr int kPackets = 300;
  std::size_t total = 0;
  WORD round = item.GetRountID();
  {
    CVoskDataLocker lock(item.GetSignedLock());
    for (int i = 0; i < kPackets; ++i) {
      WORD size = sizes[std::size_t(i) % sizes.size()];
      std::vector<BYTE> data(size, BYTE(i));
      ASSERT_TRUE(item.SendData(data.data(), size, 7, WORD(i), round, i % 3 != 2));
      total += std::size_t(PacketWireSize(size));
    }
    EXPECT_EQ(sink.sendStarts, 1);
    EXPECT_TRUE(item.IsSendStartPosted());
    EXPECT_LT(item.GetQueuedSendCount(), CServerSocketItem::kMaxQueuedSends);
    EXPECT_GT(item.GetQueuedSendBytes(0), DWORD(PacketWireSize(0) + PacketWireSize(1)));  // joined
  }
  EXPECT_TRUE(PeerHasNothing());  // the writer has not run yet
  std::vector<BYTE> stream;
  std::thread reader([&] { stream = ReadPeer(total); });
  {
    CVoskDataLocker lock(item.GetSignedLock());
    EXPECT_TRUE(item.OnSendStartTaken(round));
    EXPECT_FALSE(item.IsSendStartPosted());
    EXPECT_FALSE(item.OnSendStartTaken(round));  // none waits any more
  }
  PumpUntilSent();
  reader.join();
  std::vector<SentPacket> packets = DecodeAll(stream);
  ASSERT_EQ(packets.size(), std::size_t(kPackets));
  for (int i = 0; i < kPackets; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(packets[std::size_t(i)].main, 7);
    EXPECT_EQ(packets[std::size_t(i)].sub, WORD(i));
    EXPECT_EQ(packets[std::size_t(i)].data, std::vector<BYTE>(sizes[std::size_t(i) % sizes.size()], BYTE(i)));
  }
  CVoskDataLocker lock(item.GetSignedLock());
  EXPECT_TRUE(item.IsValidSocket());
  EXPECT_LE(item.GetFreeSendCount(), CServerSocketItem::kKeptFreeSends);  // the burst's, but a few

  ASSERT_TRUE(item.SendData("ab", 2, 7, 1000, round, true));  // idle again: a new hand-over
  EXPECT_EQ(sink.sendStarts, 2);
  ASSERT_TRUE(item.OnSendStartTaken(round));
  EXPECT_EQ(item.GetFreeSendCount(), 0);  // all went at once: an idle connection keeps none
  sink.takeSendStarts = false;
  ASSERT_TRUE(item.SendData("cd", 2, 7, 1001, round, true));  // refused: written at once
  EXPECT_EQ(sink.sendStarts, 3);
  EXPECT_EQ(item.GetQueuedSendCount(), 0);
  lock.UnLock();
  packets = DecodeAll(ReadPeer(std::size_t(2 * PacketWireSize(2))));
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].sub, 1000);
  EXPECT_EQ(packets[1].sub, 1001);
}

// A hand-over still waiting when its connection closes finds the item serving another
// connection and writes nothing of the old one's to it.
TEST_F(ServerSocketItemTest, AHandOverOfAClosedConnectionIsRefused) {
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  sink.takeSendStarts = true;
  WORD oldRound = item.GetRountID();
  {
    CVoskDataLocker lock(item.GetSignedLock());
    ASSERT_TRUE(item.SendData("old", 3, 1, 1, oldRound, true));
    ASSERT_TRUE(item.IsSendStartPosted());
    ASSERT_TRUE(item.CloseSocket(oldRound));  // not marked: it goes with its queue
    EXPECT_EQ(item.GetQueuedSendCount(), 0);
  }
  Connect();
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  CVoskDataLocker lock(item.GetSignedLock());
  EXPECT_FALSE(item.IsSendStartPosted());
  EXPECT_FALSE(item.OnSendStartTaken(oldRound));
  EXPECT_TRUE(PeerHasNothing());
  ASSERT_TRUE(item.SendData("new", 3, 1, 2, item.GetRountID(), true));
  EXPECT_FALSE(item.OnSendStartTaken(oldRound));  // the new one's hand-over is not the old one's
  EXPECT_TRUE(PeerHasNothing());
  EXPECT_TRUE(item.OnSendStartTaken(item.GetRountID()));
  lock.UnLock();
  std::vector<SentPacket> packets = DecodeAll(ReadPeer(std::size_t(PacketWireSize(3))));
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].data, (std::vector<BYTE>{'n', 'e', 'w'}));
}

// A marked connection whose write was handed over is kept for it: the close waits, the
// writer sends what was queued, and the close after it goes through.
TEST_F(ServerSocketItemTest, AMarkedItemWaitsForItsHandedOverWrite) {
  win32::ManualClock clock;
  clock.SetTick(100000);
  win32::ClockSource* previous = win32::SetClockSource(&clock);
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  sink.takeSendStarts = true;
  WORD round = item.GetRountID();
  CVoskDataLocker lock(item.GetSignedLock());
  for (WORD i = 0; i < 3; ++i) ASSERT_TRUE(item.SendData(&i, sizeof(i), 4, i, round, true));
  ASSERT_TRUE(item.ShutDownSocket(round, GetTickCount()));
  clock.Advance(1000);
  EXPECT_TRUE(item.CloseSocket(round));
  EXPECT_TRUE(item.IsValidSocket());
  EXPECT_EQ(sink.closes, 0);
  EXPECT_TRUE(item.OnSendStartTaken(round));
  EXPECT_EQ(item.GetQueuedSendCount(), 0);
  EXPECT_TRUE(item.CloseSocket(round));
  EXPECT_FALSE(item.IsValidSocket());
  EXPECT_EQ(sink.closes, 1);
  lock.UnLock();
  std::vector<SentPacket> packets = DecodeAll(ReadPeer(std::size_t(3 * PacketWireSize(2))));
  ASSERT_EQ(packets.size(), 3u);
  for (WORD i = 0; i < 3; ++i) EXPECT_EQ(packets[i].sub, i);
  win32::SetClockSource(previous);
}

// A peer that never reads is closed at the cap of queued send buffers when the writes
// are handed over, as when they are not.
TEST_F(ServerSocketItemTest, APeerThatNeverReadsIsClosedAtTheCapWithHandedOverWrites) {
  Write(Packet(1, 1, {}));
  ASSERT_TRUE(Pump());
  sink.takeSendStarts = true;
  WORD round = item.GetRountID();
  std::vector<BYTE> big(16000, 5);
  CVoskDataLocker lock(item.GetSignedLock());
  int sends = 0;
  for (; sends < 4 * CServerSocketItem::kMaxQueuedSends && item.IsValidSocket(); ++sends) {
    item.SendData(big.data(), 16000, 1, 1, round, true);
    if (item.IsSendStartPosted()) item.OnSendStartTaken(round);  // the writer runs at once
  }
  EXPECT_FALSE(item.IsValidSocket());
  EXPECT_EQ(sink.closes, 1);
  EXPECT_GT(sends, CServerSocketItem::kMaxQueuedSends);
  EXPECT_EQ(item.GetQueuedSendCount(), 0);
}

TEST_F(ServerSocketItemTest, PeerEndClosesOnceAndResets) {
  ::close(peer);
  peer = -1;
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(item.IsValidSocket());
  EXPECT_EQ(sink.closes, 1);
  EXPECT_EQ(item.GetRountID(), 2);
  EXPECT_EQ(item.GetClientAddr(), 0u);
  CVoskDataLocker lock(item.GetSignedLock());
  EXPECT_FALSE(item.CloseSocket(1));
  EXPECT_TRUE(item.CloseSocket(2));  // idle: nothing more is reported
  EXPECT_EQ(sink.closes, 1);
}

}  // namespace
