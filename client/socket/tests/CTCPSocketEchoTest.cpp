// The client socket against the kernel's own network engine (kernelecho): what the
// socket sends comes back whole and in order, and the server's end is a remote close.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CTCPSocket.h"
#include "EchoServerProcess.h"
#include "KernelEvents.h"
#include "Packet.h"
#include "RecordingSocketSink.h"
#include "pump.h"

namespace {

using Bytes = std::vector<BYTE>;
using Kind = SocketEvent::Kind;

Bytes Filled(std::size_t size, BYTE seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = BYTE(seed ^ (i * 13));
  return b;
}

TEST(SocketAgainstKernelEcho, EchoesInOrderUpToTheLargestPacketThenRemoteClose) {
  EchoServerProcess echo;
  ASSERT_TRUE(echo.Start()) << echo.ErrorText();
  RecordingSocketSink sink;
  auto socket = std::make_unique<CTCPSocket>();
  ASSERT_TRUE(socket->SetTCPSocketSink(sink.Unknown()));
  ASSERT_EQ(socket->Connect(u"127.0.0.1", echo.port()), ITCPSocket::kConnectSuccess);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::Link) == 1; }, 20));
  ASSERT_EQ(sink.events[0].value, 0);

  const std::size_t sizes[] = {0, 1, 11, 12, 16, 1000, kPacketMaxData - 1, kPacketMaxData};
  WORD sub = 0;
  for (std::size_t size : sizes) {
    Bytes data = Filled(size, BYTE(sub));
    if (size == 0) ASSERT_TRUE(socket->SendData(20, sub));
    else ASSERT_TRUE(socket->SendData(20, sub, data.data(), WORD(size)));
    ++sub;
  }
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::Read) == std::size(sizes); }, 30));
  auto reads = sink.Of(Kind::Read);
  for (WORD i = 0; i < std::size(sizes); ++i) {
    EXPECT_EQ(reads[i].command, MakeCommand(20, i));
    EXPECT_EQ(reads[i].data, Filled(sizes[i], BYTE(i))) << "size " << sizes[i];
  }
  EXPECT_EQ(socket->SendData(20, 1, nullptr, kPacketMaxData + 1), false);

  echo.Stop();
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::Shut) == 1; }, 30));
  EXPECT_EQ(sink.Of(Kind::Shut)[0].value, ITCPSocketSink::kShutRemoteClose);
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusIdle);
}

}  // namespace
