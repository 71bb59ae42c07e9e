// The client socket against a raw loopback server that frames and enciphers by hand,
// with the socket's window driven by this thread's message loop and time by a manual
// clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CTCPSocket.h"
#include "KernelEvents.h"
#include "LoopbackHelpers.h"
#include "Packet.h"
#include "RawPacketServer.h"
#include "RecordingSocketSink.h"
#include "clock.h"
#include "module.h"
#include "pump.h"
#include "window.h"

namespace {

using Bytes = std::vector<BYTE>;
using Kind = SocketEvent::Kind;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Dispatches what is waiting now, window timers that are due included.
void DrainMessages() {
  // Returns as soon as the queue is empty. A test calls it to let an unwanted extra event show
  // itself before it counts the events.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// One client socket, one hand-framing server and a sink that records events, all driven from the
// test's thread. Nothing the socket is notified of takes effect until that thread pumps messages,
// so a test can look at the state between two steps.
struct SocketFixture : ::testing::Test {
  win32::ManualClock clock;
  win32::ClockSource* previousClock = nullptr;
  RecordingSocketSink sink;  // outlives the socket, whose end still calls it
  RawPacketServer server;
  std::unique_ptr<CTCPSocket> socket;

  void SetUp() override {
    // 7000500 ms is 7000 whole seconds with half a second left over, so rounding instead of
    // cutting off would show in the time checks.
    clock.SetTick(7000500);
    // Installed before the socket exists, because Connect reads the tick for its times and starts
    // its timer.
    previousClock = win32::SetClockSource(&clock);
    ASSERT_TRUE(AesInitialize());
    socket = std::make_unique<CTCPSocket>();
    ASSERT_TRUE(socket->SetTCPSocketSink(sink.Unknown()));
  }
  void TearDown() override {
    // The socket goes first, while the sink and the manual clock are still there: its destructor
    // may report a shut. The old clock is put back before the fixture's own clock is destroyed.
    socket.reset();
    win32::SetClockSource(previousClock);
  }

  // `count` is a total over the recorded events and not a number of new ones; a caller that wants
  // one more passes the old count plus one.
  bool PumpFor(Kind kind, std::size_t count = 1) {
    return PumpUntil([&] { return sink.Count(kind) >= count; });
  }
  void Link() {
    // Counted beforehand because some tests link after an earlier link event, which would
    // otherwise satisfy the wait at once.
    std::size_t links = sink.Count(Kind::Link);
    ASSERT_EQ(socket->Connect(u"127.0.0.1", server.Port()), ITCPSocket::kConnectSuccess);
    EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusConnecting);
    // Works before any message is pumped: the system completes the loopback handshake itself, and
    // only the client's status waits for the notification.
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpFor(Kind::Link, links + 1));
    ASSERT_EQ(sink.events.back().value, 0);
    ASSERT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusConnected);
  }
  // A packet that reaches the sink shows that everything the server sent before it was handled.
  void Marker(WORD sub) {
    // Same counting as in Link, so markers can follow other reads.
    std::size_t reads = sink.Count(Kind::Read);
    ASSERT_TRUE(server.Send(99, sub, BytesOf("mark")));
    ASSERT_TRUE(PumpFor(Kind::Read, reads + 1));
  }
};

TEST_F(SocketFixture, RefusedConnectIsALinkEventWithTheErrorAndNoShut) {
  ASSERT_EQ(socket->Connect(u"127.0.0.1", UnusedLoopbackPort()), ITCPSocket::kConnectSuccess);
  ASSERT_TRUE(PumpFor(Kind::Link));
  // Gives a shut event the chance to arrive, so that the count of one proves the link event stands
  // alone.
  DrainMessages();
  ASSERT_EQ(sink.events.size(), 1u);
  // A connect that fails later ends through DropSocket, which tells the sink nothing; the error
  // code reaches it in the link event.
  EXPECT_EQ(sink.events[0].value, WSAECONNREFUSED);
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusIdle);
  // The socket is ready for the next attempt.
  Link();
  EXPECT_EQ(sink.Count(Kind::Shut), 0u);
}

TEST_F(SocketFixture, EventsCarryTheLowBitsOfTheSocketHandle) {
  // Set before the connect on purpose: Connect replaces the id with the low 16 bits of the new
  // socket handle.
  socket->SetTCPSocketID(0xBEEF);
  Link();
  WORD id = sink.events.back().id;
  EXPECT_NE(id, 0xBEEF);
  // The id names this process's socket to the server.
  sockaddr_in peer{};
  socklen_t length = sizeof(peer);
  // Uses the id as a file descriptor, which works while the handle is below 65536 and so equals
  // its low word.
  ASSERT_EQ(::getpeername(id, reinterpret_cast<sockaddr*>(&peer), &length), 0);
  EXPECT_EQ(ntohs(peer.sin_port), server.Port());
  server.CloseClient();
  ASSERT_TRUE(PumpFor(Kind::Shut));
  // The id outlives the handle: the shut event is sent after the socket has been closed and still
  // carries the number of the connection that ended.
  EXPECT_EQ(sink.events.back().id, id);
}

TEST_F(SocketFixture, TimesAreSecondsOfTheTick) {
  Link();
  // Connect sets both times when it starts, so they are valid before the first packet: 7000500 /
  // 1000 = 7000.
  EXPECT_EQ(socket->GetLastSendTime(), 7000u);
  EXPECT_EQ(socket->GetLastRecvTime(), 7000u);
  // The tick becomes 7003500, so the marker's read moves the receive time to 7003 and leaves the
  // send time alone.
  clock.Advance(3000);
  Marker(1);
  EXPECT_EQ(socket->GetLastRecvTime(), 7003u);
  EXPECT_EQ(socket->GetLastSendTime(), 7000u);
  // Now 7005500: the send sets 7005. A send that is refused would leave the time as it was.
  clock.Advance(2000);
  ASSERT_TRUE(socket->SendData(1, 1));
  EXPECT_EQ(socket->GetLastSendTime(), 7005u);
}

TEST_F(SocketFixture, ReadsReachTheSinkWithMainInTheLowWord) {
  Link();
  ASSERT_TRUE(server.Send(3, 4, BytesOf("abc")));
  ASSERT_TRUE(PumpFor(Kind::Read));
  SocketEvent read = sink.Of(Kind::Read)[0];
  // Main 3 in the low word and sub 4 in the high word make 0x00040003.
  EXPECT_EQ(read.command, MakeCommand(3, 4));
  EXPECT_EQ(read.data, BytesOf("abc"));
  EXPECT_EQ(read.id, sink.Of(Kind::Link)[0].id);
}

TEST_F(SocketFixture, DetectsAreEchoedAndNeverReachTheSink) {
  Link();
  Bytes tick = {0x78, 0x56, 0x34, 0x12, 9, 8, 7, 6};
  ASSERT_TRUE(server.Send(0, 1, tick));
  // The answer is sent while this thread dispatches the read notification, so it has to keep
  // pumping until bytes are waiting. Calling the server's receive straight away would hold up the
  // very thread that must answer.
  ASSERT_TRUE(PumpUntil([&] {
    pollfd p{server.Client(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }));
  ServerPacket answer;
  ASSERT_TRUE(server.Receive(answer));
  EXPECT_EQ(answer.main, 0);
  EXPECT_EQ(answer.sub, 1);
  EXPECT_EQ(answer.data, tick);
  ASSERT_TRUE(server.Send(0, 2, tick));  // other link keeping: ignored
  ASSERT_TRUE(server.Send(0, 7));
  // Both packets above were sent earlier on the same stream, so once the marker arrives they have
  // been handled and the single read proves that neither reached the sink.
  Marker(1);
  auto reads = sink.Of(Kind::Read);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].command, MakeCommand(99, 1));
}

TEST_F(SocketFixture, MergedPacketsAndPacketsSplitAcrossReads) {
  Link();
  Bytes merged;
  for (WORD sub = 1; sub <= 3; ++sub) {
    Bytes one = server.Encode(5, sub, Bytes(sub * 10, BYTE(sub)));
    merged.insert(merged.end(), one.begin(), one.end());
  }
  // One write of three packets, which may arrive in one read; the socket keeps decoding until the
  // stream asks for more.
  ASSERT_TRUE(server.SendRaw(merged));
  ASSERT_TRUE(PumpFor(Kind::Read, 3));

  // Each piece is read before the next is sent: the tick moves a second per piece and
  // the receive time shows the read.
  Bytes split = server.Encode(6, 1, Bytes(100, 0x5A));
  // Ends of the pieces, not their lengths: 1, 6, 1 and 32 bytes, then the rest. The second piece
  // stops one byte short of the 8-byte head and the third completes it without any data.
  std::size_t cuts[] = {1, 7, 8, 40, split.size()};
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    clock.Advance(1000);
    // Every advance is a whole second, so each piece has a receive time of its own to wait for.
    DWORD seconds = DWORD(clock.TickMs() / 1000);
    ASSERT_TRUE(server.SendRaw(Bytes(split.begin() + std::ptrdiff_t(from), split.begin() + std::ptrdiff_t(cut))));
    ASSERT_TRUE(PumpUntil([&] { return socket->GetLastRecvTime() == seconds; }));
    from = cut;
  }
  ASSERT_TRUE(PumpFor(Kind::Read, 4));
  auto reads = sink.Of(Kind::Read);
  for (WORD sub = 1; sub <= 3; ++sub) {
    EXPECT_EQ(reads[sub - 1].command, MakeCommand(5, sub));
    EXPECT_EQ(reads[sub - 1].data, Bytes(sub * 10, BYTE(sub)));
  }
  EXPECT_EQ(reads[3].command, MakeCommand(6, 1));
  EXPECT_EQ(reads[3].data, Bytes(100, 0x5A));
}

// A single read can take several of these packets and end in the middle of one. The tail stays in
// the stream until the next read brings the rest.
TEST_F(SocketFixture, BurstOfLargestPacketsArrivesWhole) {
  Link();
  Bytes burst;
  for (WORD i = 0; i < 10; ++i) {
    // Each packet is filled with its own value, i + 1, so bytes taken from a neighbour would show.
    Bytes one = server.Encode(8, i, Bytes(kPacketMaxData, BYTE(i + 1)));
    burst.insert(burst.end(), one.begin(), one.end());
  }
  ASSERT_TRUE(server.SendRaw(burst));
  ASSERT_TRUE(PumpFor(Kind::Read, 10));
  auto reads = sink.Of(Kind::Read);
  for (WORD i = 0; i < 10; ++i) {
    EXPECT_EQ(reads[i].command, MakeCommand(8, i));
    EXPECT_EQ(reads[i].data, Bytes(kPacketMaxData, BYTE(i + 1)));
  }
}

// A sink that returns false and one that throws end alike: the read handler turns the refusal into
// an exception of its own, and one catch closes the connection for both.
TEST_F(SocketFixture, RefusedOrFailingReadClosesWithReasonOne) {
  for (auto answer : {RecordingSocketSink::Answer::Refuse, RecordingSocketSink::Answer::Throw}) {
    // Starts each round with an empty record, because the checks below look at the first shut and
    // the total of reads.
    sink.events.clear();
    // The link is made with an accepting sink; the answer under test is set afterwards and meets
    // the read.
    sink.answer = RecordingSocketSink::Answer::Accept;
    Link();
    sink.answer = answer;
    // The packet behind the refused one is never handed over.
    Bytes two = server.Encode(1, 1, BytesOf("first"));
    Bytes second = server.Encode(1, 2, BytesOf("second"));
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(server.SendRaw(two));
    ASSERT_TRUE(PumpFor(Kind::Shut));
    EXPECT_EQ(sink.Of(Kind::Shut)[0].value, ITCPSocketSink::kShutNormal);
    EXPECT_EQ(sink.Count(Kind::Read), 1u);
    EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusIdle);
    EXPECT_TRUE(server.WaitClosed(server.Client()));
    // Ends the server's side of this round before the next one accepts a new client.
    server.CloseClient();
  }
}

TEST_F(SocketFixture, MalformedStreamClosesWithReasonOne) {
  Link();
  Bytes bad = server.Encode(1, 1, BytesOf("x"));
  // A version byte other than kPacketVersion is a fault of the stream, so the connection closes
  // without a packet being handed over.
  bad[0] = 6;
  ASSERT_TRUE(server.SendRaw(bad));
  ASSERT_TRUE(PumpFor(Kind::Shut));
  EXPECT_EQ(sink.Of(Kind::Shut)[0].value, ITCPSocketSink::kShutNormal);
  EXPECT_EQ(sink.Count(Kind::Read), 0u);
}

TEST_F(SocketFixture, ServerCloseIsReasonTwo) {
  Link();
  // The socket may first read 0 bytes, which it passes over; the close notification that follows
  // is what gives the shut its reason.
  server.CloseClient();
  ASSERT_TRUE(PumpFor(Kind::Shut));
  EXPECT_EQ(sink.Of(Kind::Shut)[0].value, ITCPSocketSink::kShutRemoteClose);
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusIdle);
  EXPECT_FALSE(socket->SendData(1, 1));
}

TEST_F(SocketFixture, CloseSocketIsReasonOneOnceAndASinkFailureIsDropped) {
  Link();
  // The socket is already dropped and idle when the sink is called, so an exception from the sink
  // is swallowed without leaving a half-closed connection.
  sink.throwOnShut = true;
  socket->CloseSocket();
  ASSERT_EQ(sink.Count(Kind::Shut), 1u);
  EXPECT_EQ(sink.Of(Kind::Shut)[0].value, ITCPSocketSink::kShutNormal);
  EXPECT_TRUE(server.WaitClosed(server.Client()));
  // The second close finds no socket open and therefore sends no event.
  socket->CloseSocket();
  DrainMessages();
  EXPECT_EQ(sink.Count(Kind::Shut), 1u);
  EXPECT_FALSE(socket->SendData(1, 1, "x", 1));
}

TEST_F(SocketFixture, PacketSizes) {
  Link();
  std::string largest(kPacketMaxData, 'q');
  EXPECT_FALSE(socket->SendData(1, 2, largest.data(), WORD(largest.size() + 1)));
  // A null pointer is accepted with size 0 alone.
  EXPECT_FALSE(socket->SendData(1, 2, nullptr, 5));
  ASSERT_TRUE(socket->SendData(1, 2, largest.data(), WORD(largest.size())));
  ASSERT_TRUE(socket->SendData(1, 3));
  Bytes wire(kPacketMaxWire);
  // The first bytes on the wire belong to the first accepted packet, so the two refused sends have
  // left nothing behind.
  ASSERT_TRUE(ReadExactly(server.Client(), wire.data(), wire.size()));
  EXPECT_EQ(wire[0], kPacketVersion);
  // Byte 1 holds the low byte of head plus data, 8 + kPacketMaxData; bytes 2 and 3 hold the size
  // on the wire, low byte first.
  EXPECT_EQ(wire[1], BYTE((8 + kPacketMaxData) & 0xFF));
  EXPECT_EQ(WORD(wire[2] | (wire[3] << 8)), kPacketMaxWire);
  Bytes head(PacketWireSize(0));
  // Without data the packet is still 4 bytes plus one block of 16, so 20.
  ASSERT_EQ(head.size(), 20u);
  ASSERT_TRUE(ReadExactly(server.Client(), head.data(), head.size()));
  EXPECT_EQ(WORD(head[2] | (head[3] << 8)), 20);
  ASSERT_TRUE(socket->SendData(1, 4, largest.data(), WORD(largest.size())));
  ServerPacket packet;
  // The raw reads above checked the framing; here the server deciphers a largest packet and
  // compares its content.
  ASSERT_TRUE(server.Receive(packet));
  EXPECT_EQ(packet.sub, 4);
  EXPECT_EQ(packet.data, BytesOf(largest));
}

TEST_F(SocketFixture, ConnectWhileConnectedIsRefusedAndKeepsTheConnection) {
  Link();
  // The text form resolves the address first and then calls the numeric form, which refuses
  // because a socket handle exists. Both forms therefore end at the same check.
  EXPECT_EQ(socket->Connect(u"127.0.0.1", server.Port()), ITCPSocket::kConnectFailure);
  EXPECT_EQ(socket->Connect(htonl(INADDR_LOOPBACK), server.Port()), ITCPSocket::kConnectFailure);
  EXPECT_FALSE(socket->GetLastFailureText().empty());
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusConnected);
  // Data in both directions shows that the refused attempts touched neither the handle nor the
  // status of the open connection.
  ASSERT_TRUE(socket->SendData(2, 2, "ok", 2));
  ServerPacket packet;
  ASSERT_TRUE(server.Receive(packet));
  EXPECT_EQ(packet.data, BytesOf("ok"));
  Marker(1);
  EXPECT_EQ(sink.Count(Kind::Shut), 0u);
}

TEST_F(SocketFixture, BadTargetsAreRefusedWithoutConnecting) {
  WORD port = server.Port();
  struct Case {
    const char* name;
    const char16_t* address;
    WORD port;
  } cases[] = {
      {"no text", nullptr, port},
      {"empty text", u"", port},
      {"port 0", u"127.0.0.1", 0},
      {"no address", u"255.255.255.255", port},
  };
  for (const Case& c : cases) EXPECT_EQ(socket->Connect(c.address, c.port), ITCPSocket::kConnectFailure) << c.name;
  // All bits set reads the same in network and host byte order, so no conversion is needed.
  EXPECT_EQ(socket->Connect(DWORD(0xFFFFFFFF), port), ITCPSocket::kConnectFailure);
  // A name the resolver refuses without asking anyone: no connect to 255.255.255.255.
  EXPECT_EQ(socket->Connect(u"bad..name", port), ITCPSocket::kConnectFailure);
  // The text tells this refusal from the others: the name failed to resolve, so no numeric connect
  // was tried.
  EXPECT_EQ(socket->GetLastFailureText(), u"目标服务器地址无法解析");
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusIdle);
  DrainMessages();
  // These attempts end before a socket is created, so there is nothing to shut and the sink hears
  // nothing.
  EXPECT_TRUE(sink.events.empty());
  EXPECT_FALSE(server.Accept(200));  // nothing reached the server
  // A host name is resolved.
  ASSERT_EQ(socket->Connect(u"localhost", port), ITCPSocket::kConnectSuccess);
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(PumpFor(Kind::Link));
  EXPECT_EQ(sink.events[0].value, 0);
}

TEST_F(SocketFixture, ConnectFailingAfterTheSocketExistsIsAShutWithReasonOne) {
  // TCP to a multicast group fails inside connect itself, not with a refusal.
  ASSERT_EQ(socket->Connect(u"224.0.0.1", 80), ITCPSocket::kConnectFailure);
  // rfind with position 0 tests the beginning of the text only; the error code behind it may
  // differ between systems.
  EXPECT_EQ(socket->GetLastFailureText().rfind(u"连接发生错误", 0), 0u);
  // Unlike a bad target, this attempt had already created its socket, so it ends as a close on
  // this side and the sink gets a shut event from within Connect.
  ASSERT_EQ(sink.Count(Kind::Shut), 1u);
  EXPECT_EQ(sink.events.back().value, ITCPSocketSink::kShutNormal);
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusIdle);
  DrainMessages();
  EXPECT_EQ(sink.events.size(), 1u);
  Link();  // the socket is ready for the next attempt
}

TEST_F(SocketFixture, SendsWhileConnectingAreRefused) {
  // The connect to this listener stays under way, which holds the socket in the connecting status
  // for the checks below.
  FullBacklogListener silent;
  ASSERT_TRUE(silent.Full());
  ASSERT_EQ(socket->Connect(u"127.0.0.1", silent.Port()), ITCPSocket::kConnectSuccess);
  DrainMessages();
  ASSERT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusConnecting);
  EXPECT_FALSE(socket->SendData(1, 2));
  EXPECT_FALSE(socket->SendData(1, 2, "x", 1));
  // The refused second attempt must leave the first one running, as the status check after it
  // shows.
  EXPECT_EQ(socket->Connect(u"127.0.0.1", silent.Port()), ITCPSocket::kConnectFailure);
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusConnecting);
  // An attempt under way already owns a socket, so closing it is reported as a shut even though no
  // link event came before.
  socket->CloseSocket();
  ASSERT_EQ(sink.Count(Kind::Shut), 1u);
  EXPECT_EQ(sink.events[0].value, ITCPSocketSink::kShutNormal);
}

TEST_F(SocketFixture, ConnectThatNeverCompletesEndsAfterFiveSeconds) {
  FullBacklogListener silent;
  ASSERT_TRUE(silent.Full());
  ASSERT_EQ(socket->Connect(u"127.0.0.1", silent.Port()), ITCPSocket::kConnectSuccess);
  // 4999 ms of the 5000 have passed: the timer is not due and the attempt goes on.
  clock.Advance(CTCPSocket::kConnectTimeout - 1);
  DrainMessages();
  EXPECT_TRUE(sink.events.empty());
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusConnecting);
  clock.Advance(1);
  ASSERT_TRUE(PumpFor(Kind::Shut));
  // The timeout is told by the shut event alone, without a link event for the attempt that failed.
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].value, ITCPSocketSink::kShutTimeOut);
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusIdle);
  // The timer is gone with the attempt.
  clock.Advance(60000);
  DrainMessages();
  EXPECT_EQ(sink.events.size(), 1u);
}

TEST_F(SocketFixture, LinkedConnectionOutlivesTheConnectTimer) {
  Link();
  // Far beyond the 5000 ms limit. The connect notification has killed the timer, and a timer
  // message that came late would find the status connected and close nothing.
  clock.Advance(60000);
  DrainMessages();
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusConnected);
  EXPECT_EQ(sink.Count(Kind::Shut), 0u);
}

TEST_F(SocketFixture, PacketsTheSocketCannotTakeYetGoLaterWholeAndInOrder) {
  Link();
  // The server reads nothing until the socket keeps bytes back.
  auto numbered = [](DWORD n) {
    Bytes data(kPacketMaxData, BYTE(n));
    // The fill repeats after 256 packets, since packets 0 and 256 share the same low byte; the
    // full number in the first four bytes tells them apart.
    std::memcpy(data.data(), &n, sizeof(n));
    return data;
  };
  DWORD accepted = 0;
  // The bound ends the loop if the system keeps taking everything; the assertion below then fails
  // instead of the test running on.
  while (socket->GetPendingSendSize() == 0 && accepted < 4000) {
    ASSERT_TRUE(socket->SendData(4, 1, numbered(accepted).data(), kPacketMaxData));
    ++accepted;
  }
  ASSERT_GT(socket->GetPendingSendSize(), 0u);
  // More is kept up to a limit; beyond it a send is refused whole.
  while (socket->SendData(4, 1, numbered(accepted).data(), kPacketMaxData)) ++accepted;
  EXPECT_LE(socket->GetPendingSendSize(), CTCPSocket::kMaxPendingSend);
  // Together with the line above this pins the limit: what is kept fits into 4194304 bytes, and
  // one more largest packet would not.
  EXPECT_GT(socket->GetPendingSendSize() + kPacketMaxWire, CTCPSocket::kMaxPendingSend);

  std::atomic<bool> done{false};
  std::atomic<DWORD> received{0};
  std::atomic<bool> inOrder{true};
  // The server reads on a thread of its own because this one has to pump: the kept bytes go out on
  // write notifications, which come when the reader has made room.
  std::thread reader([&] {
    ServerPacket packet;
    // Stops at a failed receive too, so `done` is set in either case and the pumping below need
    // not wait for its time limit.
    while (received < accepted && server.Receive(packet)) {
      DWORD n = 0;
      std::memcpy(&n, packet.data.data(), sizeof(n));
      if (packet.data != numbered(received)) inOrder = false;
      ++received;
    }
    done = true;
  });
  bool finished = PumpUntil([&] { return done.load(); }, 120);
  // Joined before the assertion, which returns from the test on failure and would destroy a thread
  // that is still joinable.
  reader.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(received.load(), accepted);
  EXPECT_TRUE(inOrder.load());
  EXPECT_EQ(socket->GetPendingSendSize(), 0u);
  // With nothing waiting any more, this packet goes straight to the socket again.
  ASSERT_TRUE(socket->SendData(4, 2, "end", 3));
  ServerPacket last;
  ASSERT_TRUE(server.Receive(last));
  EXPECT_EQ(last.sub, 2);
}

TEST_F(SocketFixture, ProxySettingsAreRefused) {
  tagProxyServer proxy{};
  proxy.wProxyPort = 1080;
  std::u16string host = u"127.0.0.1";
  // Copies the UTF-16 units, two bytes each. The record was zeroed above, so the text is
  // terminated.
  std::memcpy(proxy.szProxyServer, host.data(), host.size() * 2);
  EXPECT_TRUE(socket->SetProxyServerInfo(ITCPSocket::kProxyNone, proxy));
  // The three named proxy kinds and one value that has no name; the settings are filled in, so the
  // kind alone decides.
  for (BYTE kind : {ITCPSocket::kProxyHttp, ITCPSocket::kProxySocks4, ITCPSocket::kProxySocks5, BYTE(4)})
    EXPECT_FALSE(socket->SetProxyServerInfo(kind, proxy)) << int(kind);
  EXPECT_FALSE(socket->TestProxyServer());
}

// Answers for the base interface and nothing else, so asking it for the sink interface yields
// null.
struct NotASink : IUnknownEx {
  // The object lives on the test's stack, so a release must not delete it.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE_IUNKNOWNEX(IUnknownEx, guid, ver);
    return nullptr;
  }
};

TEST_F(SocketFixture, SinkMustAnswerItsInterface) {
  NotASink other;
  // A refused sink still replaces the one before it: the pointer becomes null, and the fixture's
  // sink hears nothing from here on.
  EXPECT_FALSE(socket->SetTCPSocketSink(&other));
  EXPECT_FALSE(socket->SetTCPSocketSink(nullptr));
  // Without a sink a packet is not handled: the connection ends.
  ASSERT_EQ(socket->Connect(u"127.0.0.1", server.Port()), ITCPSocket::kConnectSuccess);
  ASSERT_TRUE(server.Accept());
  // Waits on the status because no sink is there to record the link event.
  ASSERT_TRUE(PumpUntil([&] { return socket->GetSocketStatus() == ITCPSocket::kStatusConnected; }));
  ASSERT_TRUE(server.Send(1, 1, BytesOf("x")));
  ASSERT_TRUE(PumpUntil([&] { return socket->GetSocketStatus() == ITCPSocket::kStatusIdle; }));
  EXPECT_TRUE(server.WaitClosed(server.Client()));
}

TEST_F(SocketFixture, SinkMayReleaseTheSocketInsideARead) {
  // Made by the factory because Release deletes the object. The fixture's own socket belongs to a
  // unique_ptr, which would delete it a second time.
  void* face = CreateTCPSocket(IID_ITCPSocket, VER_ITCPSocket);
  ASSERT_NE(face, nullptr);
  auto* made = static_cast<ITCPSocket*>(face);
  ASSERT_TRUE(made->SetTCPSocketSink(sink.Unknown()));
  ASSERT_EQ(made->Connect(u"127.0.0.1", server.Port()), ITCPSocket::kConnectSuccess);
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(PumpFor(Kind::Link));
  // Release runs the destructor in the middle of the read handler and sends the shut event from
  // there. The handler keeps its own share of the alive flag, finds it false and returns without
  // touching the object or the second packet.
  sink.onRead = [&] { made->Release(); };
  Bytes two = server.Encode(1, 1, BytesOf("a"));
  Bytes second = server.Encode(1, 2, BytesOf("b"));
  two.insert(two.end(), second.begin(), second.end());
  ASSERT_TRUE(server.SendRaw(two));
  ASSERT_TRUE(PumpFor(Kind::Shut));
  EXPECT_EQ(sink.Count(Kind::Read), 1u);
  EXPECT_EQ(sink.Of(Kind::Shut)[0].value, ITCPSocketSink::kShutNormal);
  EXPECT_TRUE(server.WaitClosed(server.Client()));
  DrainMessages();
}

TEST_F(SocketFixture, SinkMayReconnectInsideARead) {
  Link();
  // Kept because the second Accept makes the server use a new client, and the end of the old one
  // is checked later.
  int firstClient = server.Client();
  bool reconnected = false;
  sink.onRead = [&] {
    // The marker at the end calls this again; without the flag it would tear down the new
    // connection too.
    if (reconnected) return;
    reconnected = true;
    socket->CloseSocket();
    // The new socket may get the same handle number as the old one, so the read handler also
    // compares the round, which every new socket raises. If it was 1 when the read began it is 2
    // now, and the handler stops.
    EXPECT_EQ(socket->Connect(u"127.0.0.1", server.Port()), ITCPSocket::kConnectSuccess);
  };
  // The packet behind belongs to the old connection: it is never handed over.
  Bytes two = server.Encode(1, 1, BytesOf("a"));
  Bytes second = server.Encode(1, 2, BytesOf("b"));
  two.insert(two.end(), second.begin(), second.end());
  ASSERT_TRUE(server.SendRaw(two));
  ASSERT_TRUE(PumpFor(Kind::Shut));
  ASSERT_TRUE(server.Accept());
  // Two in total: the link of the fixture's first connection and the one made inside the read.
  ASSERT_TRUE(PumpFor(Kind::Link, 2));
  EXPECT_EQ(sink.events.back().value, 0);
  EXPECT_TRUE(server.WaitClosed(firstClient));
  Marker(3);
  auto reads = sink.Of(Kind::Read);
  // The first packet of the old connection and the marker of the new one; the packet between them
  // was discarded with the old stream.
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].command, MakeCommand(1, 1));
  EXPECT_EQ(reads[1].command, MakeCommand(99, 3));
}

TEST(SocketFactory, AnswersItsInterfacesUnderTheVersionRule) {
  // Loaded by name, as the lobby does.
  HMODULE module = win32::LoadModule(u"VoskSocket.dll");
  ASSERT_NE(module, nullptr);
  // Found under its plain name because the function is declared extern "C".
  auto create = win32::FindFunction<void* (*)(const GUID&, DWORD)>(module, "CreateTCPSocket");
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create(IID_ITCPSocket, VER_KERNEL + 0x100), nullptr);  // a newer sub version
  // The sink's interface is known but the socket does not implement it, so the factory returns
  // null instead of an object of the wrong kind.
  EXPECT_EQ(create(IID_ITCPSocketSink, VER_KERNEL), nullptr);
  auto* made = static_cast<ITCPSocket*>(create(IID_ITCPSocket, VER_KERNEL));
  ASSERT_NE(made, nullptr);
  auto* unknown = static_cast<IUnknownEx*>(made->QueryInterface(IID_IUnknownEx, VER_KERNEL));
  ASSERT_NE(unknown, nullptr);
  // Going to the base interface and back has to give the same ITCPSocket pointer.
  EXPECT_EQ(QueryInterfaceOf<ITCPSocket>(unknown), made);
  EXPECT_EQ(made->GetSocketStatus(), ITCPSocket::kStatusIdle);

  RecordingSocketSink sink;
  ASSERT_TRUE(made->SetTCPSocketSink(sink.Unknown()));
  RawPacketServer server;
  ASSERT_EQ(made->Connect(u"127.0.0.1", server.Port()), ITCPSocket::kConnectSuccess);
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::Link) == 1; }));
  made->Release();  // closes with reason 1
  // Checked without pumping: Release sends the shut event before it returns.
  ASSERT_EQ(sink.Count(Kind::Shut), 1u);
  EXPECT_EQ(sink.Of(Kind::Shut)[0].value, ITCPSocketSink::kShutNormal);
  EXPECT_TRUE(server.WaitClosed(server.Client()));
}

}  // namespace
