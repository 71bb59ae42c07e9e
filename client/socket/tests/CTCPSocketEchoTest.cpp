// The client socket against the kernel's own network engine (kernelecho): what the
// socket sends comes back whole and in order, and the server's end is a remote close.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "CTCPSocket.h"
#include "EchoServerProcess.h"
#include "KernelEvents.h"
#include "Packet.h"
#include "RecordingSocketSink.h"
#include "pump.h"
#include "thread.h"
#include "window.h"

namespace {

using Bytes = std::vector<BYTE>;
using Kind = SocketEvent::Kind;

// Byte i is the low byte of seed ^ 13i; seed 0 gives 0, 13, 26. The seed is the packet's sub
// command, so neighbouring packets differ in content as well as in size.
Bytes Filled(std::size_t size, BYTE seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = BYTE(seed ^ (i * 13));
  return b;
}

TEST(SocketAgainstKernelEcho, EchoesInOrderUpToTheLargestPacketThenRemoteClose) {
  EchoServerProcess echo;
  ASSERT_TRUE(echo.Start()) << echo.ErrorText();
  RecordingSocketSink sink;
  // Declared after the sink and so destroyed before it: the destructor still reports a shut if a
  // failed assertion leaves the connection open.
  auto socket = std::make_unique<CTCPSocket>();
  ASSERT_TRUE(socket->SetTCPSocketSink(sink.Unknown()));
  ASSERT_EQ(socket->Connect(u"127.0.0.1", echo.port()), ITCPSocket::kConnectSuccess);
  // Connect has merely started the attempt. SendData returns false until the connect notification
  // has been dispatched, so the test pumps before it sends.
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::Link) == 1; }, 20));
  ASSERT_EQ(sink.events[0].value, 0);

  // The ends of the range are 0 and kPacketMaxData, the largest size SendData accepts; the others
  // are small sizes and one in the middle.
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
  // The sub command equals the index in `sizes`, so comparing read i with MakeCommand(20, i)
  // checks the order, and the seed ties the content to the same packet.
  for (WORD i = 0; i < std::size(sizes); ++i) {
    EXPECT_EQ(reads[i].command, MakeCommand(20, i));
    EXPECT_EQ(reads[i].data, Filled(sizes[i], BYTE(i))) << "size " << sizes[i];
  }
  EXPECT_EQ(socket->SendData(20, 1, nullptr, kPacketMaxData + 1), false);

  // The server's end arrives here as FD_CLOSE, which the socket reports with the remote reason and
  // not as a close on this side.
  echo.Stop();
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::Shut) == 1; }, 30));
  EXPECT_EQ(sink.Of(Kind::Shut)[0].value, ITCPSocketSink::kShutRemoteClose);
  EXPECT_EQ(socket->GetSocketStatus(), ITCPSocket::kStatusIdle);
}

// The lobby's shape: the socket lives on its own thread, which runs a plain
// GetMessageW loop; everything happens inside the sink's calls.
TEST(SocketAgainstKernelEcho, WorksFromItsOwnWindowThreadLoop) {
  EchoServerProcess echo;
  ASSERT_TRUE(echo.Start()) << echo.ErrorText();
  constexpr int kRounds = 50;
  std::atomic<DWORD> windowThread{0};
  std::atomic<bool> otherThreadCalled{false};
  std::atomic<int> echoed{0};
  std::promise<void> finished;

  std::thread lobby([&] {
    // Stored before the socket connects, because the first Connect creates the window and thereby
    // ties all notifications to this thread.
    windowThread = GetCurrentThreadId();
    RecordingSocketSink sink;
    auto socket = std::make_unique<CTCPSocket>();
    socket->SetTCPSocketSink(sink.Unknown());
    auto onThisThread = [&] {
      if (GetCurrentThreadId() != windowThread) otherThreadCalled = true;
    };
    // Starts the exchange with one packet; from then on each echo triggers the next send, so one
    // packet is under way at a time.
    sink.onLink = [&] {
      onThisThread();
      if (sink.events.back().value != 0 || !socket->SendData(30, 0, "0", 1)) PostQuitMessage(1);
    };
    // The echo of "0" makes n = 1 and sends "1"; the echo of "49" makes n = 50 and ends the
    // exchange. Fifty packets go out and fifty come back.
    sink.onRead = [&] {
      onThisThread();
      int n = ++echoed;
      if (n == kRounds) {
        // Closing inside the read is allowed: the shut event runs within this call, and the read
        // handler then finds its socket gone and returns without decoding further.
        socket->CloseSocket();
        PostQuitMessage(0);
        return;
      }
      std::string text = std::to_string(n);
      socket->SendData(30, WORD(n), text.data(), WORD(text.size()));
    };
    sink.onShut = onThisThread;
    // If the connect does not start there will be no link event to wait for, so the quit message
    // ends the loop below at once.
    if (socket->Connect(u"127.0.0.1", echo.port()) != ITCPSocket::kConnectSuccess) PostQuitMessage(1);
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; either ends the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // The socket must end on this thread, since its destructor destroys the window only when
    // called on the window's own thread.
    socket.reset();
    finished.set_value();
  });
  bool done = finished.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  // Wakes a loop that is stuck, as the join below would otherwise wait for ever. The join comes
  // before the assertion because that returns on failure, and destroying a thread that is still
  // joinable terminates the process.
  if (!done) PostThreadMessageW(windowThread, WM_QUIT, 0, 0);
  lobby.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(echoed.load(), kRounds);
  EXPECT_FALSE(otherThreadCalled.load());
}

}  // namespace
