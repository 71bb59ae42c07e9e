// The TCP socket service against the kernel's own echo server, a separate process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IAttemperEngine.h"
#include "ITCPSocketService.h"
#include "EchoServerProcess.h"
#include "RecordingAttemperSink.h"
#include "RecordingTraceService.h"

namespace {

using Call = RecordingAttemperSink::Call;
constexpr WORD kServiceID = 3;

// Both engines made by their exported factories, as a host makes them.
struct EchoFixture : ::testing::Test {
  // Members are destroyed in reverse order, so the trace sink, declared first, stays registered
  // until the echo process object and the call sink are gone.
  RecordingTraceService trace;
  RecordingAttemperSink sink;
  // Both stay null until SetUp makes them. A failed ASSERT there returns early and TearDown still
  // runs, hence its null checks.
  IAttemperEngine* engine = nullptr;
  ITCPSocketService* service = nullptr;
  EchoServerProcess echo;

  void SetUp() override {
    ASSERT_TRUE(echo.Start());
    engine = static_cast<IAttemperEngine*>(CreateAttemperEngine(IID_IAttemperEngine, VER_IAttemperEngine));
    service = static_cast<ITCPSocketService*>(CreateTCPSocketService(IID_ITCPSocketService, VER_ITCPSocketService));
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(engine->SetAttemperEngineSink(&sink));
    auto* binding = QueryInterfaceOf<IAttemperSocketBinding>(UnknownOf(engine));
    ASSERT_NE(binding, nullptr);
    ASSERT_TRUE(binding->SetTCPSocketService(UnknownOf(service)));
    ASSERT_TRUE(engine->StartService());
    service->SetServiceID(kServiceID);
    // Socket events go into the engine's queue, which is how they reach the sink.
    ASSERT_TRUE(service->SetTCPSocketEvent(static_cast<IUnknownEx*>(engine->GetQueueService(IID_IQueueService, VER_KERNEL))));
    ASSERT_TRUE(service->StartService());
    // Drops whatever was recorded while starting, so the test's counts begin at zero.
    sink.Clear();
  }
  void TearDown() override {
    // Both are concluded before either is released, since each was handed an interface of the
    // other.
    if (service) service->ConcludeService();
    if (engine) engine->ConcludeService();
    if (service) service->Release();
    if (engine) engine->Release();
  }
  std::size_t Count(const std::string& op) { return sink.Calls(op).size(); }
  // The count is a total since the last Clear, not the number of new calls.
  bool WaitFor(const std::string& op, std::size_t count) {
    return sink.WaitForCalls(op, count);
  }
};

TEST_F(EchoFixture, EnciphredPacketsComeBackInOrderThenTheServerCloses) {
  ASSERT_TRUE(service->Connect(u"localhost", echo.port()));
  ASSERT_TRUE(WaitFor("SocketLink", 1));
  EXPECT_EQ(sink.Calls("SocketLink")[0].value, 0u);

  const std::vector<int> sizes = {0, 1, 11, 12, 100, 4096, 16363};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::vector<BYTE> data(sizes[i]);
    // The start value differs per packet, so swapped or shifted data shows: packet 5 starts at 155
    // and wraps to 0 at j = 101.
    for (int j = 0; j < sizes[i]; ++j) data[j] = BYTE(i * 31 + j);
    ASSERT_TRUE(service->SendData(WORD(10 + i), WORD(i), data.data(), WORD(data.size())));
  }
  ASSERT_TRUE(WaitFor("SocketRead", sizes.size()));
  auto reads = sink.Calls("SocketRead");
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    EXPECT_EQ(reads[i].id, kServiceID);
    EXPECT_EQ(reads[i].command, MakeCommand(WORD(10 + i), WORD(i)));
    // Fatal on a mismatch, so the byte loop cannot read past a shorter packet.
    ASSERT_EQ(reads[i].data.size(), std::size_t(sizes[i]));
    for (int j = 0; j < sizes[i]; ++j) ASSERT_EQ(reads[i].data[j], BYTE(i * 31 + j));
  }

  // A close by the host gives no event; the service links again.
  EXPECT_TRUE(service->CloseSocket());
  ASSERT_TRUE(service->Connect(u"127.0.0.1", echo.port()));
  ASSERT_TRUE(WaitFor("SocketLink", 2));
  // Checked only after the second link arrived, which gives a shut event from the host's close
  // time to show up.
  EXPECT_EQ(Count("SocketShut"), 0u);

  // The server goes away: reason 1.
  echo.Stop();
  ASSERT_TRUE(WaitFor("SocketShut", 1));
  EXPECT_EQ(sink.Calls("SocketShut")[0].value, 1u);
}

}  // namespace
