/*
 * Tests CWEBSocket against a scripted server on the loopback address, without the download layer
 * above it. Socket events reach the sink while the test pumps, so each test sends or connects,
 * pumps until the sink or the server shows the result, and then compares. The tests cover refused
 * calls, queued sends, and the hand-over of head, body and close reason.
 */
#include <gtest/gtest.h>

#include "DownLoadTestSupport.h"

namespace dltest {
namespace {

// Turns notices into short texts such as "link 0" or "shut 2", so one comparison checks both their
// order and their values.
class RecordingSocketSink : public IWEBSocketSink {
 public:
  // Does nothing because the tests own their sinks as members or locals.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IWEBSocketSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IWEBSocketSink, guid, ver);
    return nullptr;
  }
  bool OnSocketLink(int error) override {
    events.push_back("link " + std::to_string(error));
    return true;
  }
  bool OnSocketShut(BYTE reason) override {
    events.push_back("shut " + std::to_string(reason));
    return true;
  }
  // Body bytes go into one string and add no event, since the number of reads that deliver them is
  // not fixed.
  void OnSocketDataMain(void* data, WORD size) override { body.append(static_cast<char*>(data), size); }
  void OnSocketDataHead(void* head, WORD size, INT status) override {
    events.push_back("head " + std::to_string(status) + " " + std::to_string(size));
  }
  std::vector<std::string> events;
  std::string body;
};

// Answers no interface at all, to show that SetWEBSocketSink asks for IWEBSocketSink and refuses
// an object without it.
class NotASink : public IUnknownEx {
 public:
  void Release() override {}
  void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
};

class WEBSocketTest : public ClockFixture {
 protected:
  void SetUp() override {
    ClockFixture::SetUp();
    ASSERT_TRUE(socket_.SetWEBSocketSink(&sink_));
  }
  RecordingSocketSink sink_;
  CWEBSocket socket_;
  Pump pump_;
};

TEST_F(WEBSocketTest, SinkAndRefusedCalls) {
  NotASink other;
  EXPECT_FALSE(socket_.SetWEBSocketSink(&other));
  // Null is accepted, unlike an object of the wrong kind.
  EXPECT_TRUE(socket_.SetWEBSocketSink(nullptr));
  EXPECT_TRUE(socket_.SetWEBSocketSink(&sink_));
  char byte = 'x';
  EXPECT_EQ(socket_.SendRequestData(&byte, 1), 0);  // not connected
  // An empty host and port 0 are both turned down at once, and the socket stays idle without
  // telling the sink.
  EXPECT_EQ(socket_.ConnectServer(u"", 80), CONNECT_FAILURE);
  EXPECT_EQ(socket_.ConnectServer(u"127.0.0.1", 0), CONNECT_FAILURE);
  EXPECT_EQ(socket_.GetSocketStatus(), SOCKET_STATUS_IDLE);
  EXPECT_TRUE(sink_.events.empty());
}

// Data the socket cannot take at once waits, in order, and goes out on FD_WRITE.
TEST_F(WEBSocketTest, PendingSendsGoOutInOrder) {
  // Must fit the WORD size that SendRequestData takes, so at most 65535.
  constexpr WORD kChunk = 60000;
  ScriptedServer server([&](int fd, int) {
    // The server does not read until Go is called, so the connection fills up and later sends have
    // to queue.
    if (!server.WaitGo()) return;
    std::string all, piece;
    for (;;) {
      if (!WaitReadable(fd)) break;
      char buffer[65536];
      ssize_t r = ::recv(fd, buffer, sizeof(buffer), 0);
      if (r <= 0) break;
      all.append(buffer, static_cast<std::size_t>(r));
    }
    std::size_t wrong = 0;
    // Chunk n consists of one letter, 'A' + n % 26, so the position alone tells which byte belongs
    // there: byte 0 is 'A', byte 60000 is 'B', and chunk 26 starts again with 'A'. Lost or swapped
    // data shows as wrong letters.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] != static_cast<char>('A' + (i / kChunk) % 26)) ++wrong;
    server.Record(std::to_string(all.size()) + " bytes, " + std::to_string(wrong) + " out of place");
  });
  ASSERT_EQ(socket_.ConnectServer(u"127.0.0.1", server.Port()), CONNECT_SUCCESS);
  ASSERT_TRUE(pump_.Until([&] { return !sink_.events.empty(); }));
  ASSERT_EQ(sink_.events.front(), "link 0");
  EXPECT_EQ(socket_.GetSocketStatus(), SOCKET_STATUS_CONNECT);

  std::string chunk(kChunk, ' ');
  std::size_t sent = 0;
  int chunks = 0;
  // Fill the connection until some data waits, then add two more behind it.
  for (int extra = 0; chunks < 2000 && extra < 2; ++chunks) {
    std::fill(chunk.begin(), chunk.end(), static_cast<char>('A' + chunks % 26));
    // The full size is returned even when part of the data has to wait: accepted means sent or
    // queued.
    ASSERT_EQ(socket_.SendRequestData(chunk.data(), kChunk), kChunk);
    sent += kChunk;
    // Counts the sends that left data waiting, the first such send included. The limit of 2000
    // chunks ends the loop if the connection never fills.
    if (socket_.GetPendingSize() > 0) ++extra;
  }
  ASSERT_GT(socket_.GetPendingSize(), 0u);
  server.Go();
  // Closing comes only after the queue has drained, so the server can be expected to receive every
  // accepted byte.
  ASSERT_TRUE(pump_.Until([&] { return socket_.GetPendingSize() == 0; }));
  socket_.CloseSocket(SHUT_REASON_NORMAL);
  ASSERT_TRUE(pump_.Until([&] { return !server.Records().empty(); }));
  EXPECT_EQ(server.Records().front(), std::to_string(sent) + " bytes, 0 out of place");
  EXPECT_EQ(sink_.events, (std::vector<std::string>{"link 0"}));  // reason 0: no notice
}

// The head is handed on once it ends; body bytes of the same read follow; an orderly
// close is reason 2, a reset (no data) reason 4.
TEST_F(WEBSocketTest, HeadBodyAndCloseReasons) {
  // Both passes use the same socket_, so the second also shows that it can connect again after a
  // close.
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "orderly close");
    RecordingSocketSink sink;
    ASSERT_TRUE(socket_.SetWEBSocketSink(&sink));
    ScriptedServer server([&](int fd, int) {
      std::string request;
      ReadExact(fd, 4, request);
      if (!reset) SendAll(fd, "HTTP/1.0 200 OK\r\n\r\nbody");
      if (reset) {
        // Linger switched on with time 0 makes closing the descriptor send a reset instead of an
        // orderly end.
        linger l{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
      } else {
        ::shutdown(fd, SHUT_WR);
        PeerClosed(fd);
      }
    });
    ASSERT_EQ(socket_.ConnectServer(u"127.0.0.1", server.Port()), CONNECT_SUCCESS);
    ASSERT_TRUE(pump_.Until([&] { return !sink.events.empty(); }));
    char ping[] = "ping";
    ASSERT_EQ(socket_.SendRequestData(ping, 4), 4);
    // The body is no event, so an orderly close gives three (link, head, shut) and a reset two
    // (link, shut).
    ASSERT_TRUE(pump_.Until([&] { return sink.events.size() >= (reset ? 2u : 3u); }));
    if (reset) {
      EXPECT_EQ(sink.events, (std::vector<std::string>{"link 0", "shut 4"}));
    } else {
      // The size 19 covers the head with its blank line: 15 characters of "HTTP/1.0 200 OK" plus
      // two line ends of 2 each. The 4 body bytes are not counted.
      EXPECT_EQ(sink.events, (std::vector<std::string>{"link 0", "head 200 19", "shut 2"}));
      EXPECT_EQ(sink.body, "body");
    }
    EXPECT_EQ(socket_.GetSocketStatus(), SOCKET_STATUS_IDLE);
    EXPECT_FALSE(socket_.HasWindow());
  }
}

}  // namespace
}  // namespace dltest
