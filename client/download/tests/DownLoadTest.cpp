/*
 * Runs CDownLoad against scripted loopback servers and compares three things: the events its sink
 * hears, the bytes it gets and the requests the server saw. The test thread is the downloader's
 * window thread, so socket events are handled while Pump dispatches messages; the server scripts
 * run on their own threads and hand results back through Record(). In the event lists, status 0, 1
 * and 2 mean connecting, receiving and idle. "failed 1" is a failed connect, "failed 0" the other
 * failures, and "info" gives length, entity tag and path.
 */
#include <gtest/gtest.h>

#include "DownLoadTestSupport.h"

namespace dltest {
namespace {

using Events = std::vector<std::string>;

// One request, answered with `response`; the request is kept by `recorder` when there
// is one. Then the server closes, or first waits for the client to close.
ScriptedServer::Script Answer(std::string response, ScriptedServer* recorder, bool awaitClose = true) {
  // The recorder is used only when the script runs, after a client has connected, so a test may
  // pass the address of the very server it is constructing. The response is moved into the closure
  // because the script outlives this call.
  return [response = std::move(response), recorder, awaitClose](int fd, int) {
    std::string request;
    ReadUntil(fd, "\r\n\r\n", request);
    if (recorder) recorder->Record(request);
    SendAll(fd, response);
    // Holding the connection open until the client closes proves that the announced length ended
    // the download, not the server's close.
    if (awaitClose) PeerClosed(fd);
  };
}

class DownLoadTest : public ClockFixture {
 protected:
  // Runs one download to its end on this thread.
  bool Run(const std::u16string& url) {
    // A started download returns true here and reports its outcome later, through the pump. The
    // sink's ended flag is not reset, so a test can use Run for one download only; a second call
    // would stop waiting at once.
    bool started = download_.PerformDownLoad(url.c_str(), &sink_);
    EXPECT_TRUE(pump_.Until([&] { return sink_.ended; }));
    return started;
  }
  CDownLoad download_;
  RecordingSink sink_;
  Pump pump_;
};

// The head arrives in two reads; the second part carries the rest of the head and
// the start of the body, which is handed on with the body. ETag is case-sensitive.
TEST_F(DownLoadTest, SplitHeadIsJoinedEntityTagAndBodyCounted) {
  // The first part stops in the middle of the name Content-Length, so neither read can be parsed
  // alone. Each WaitGo holds the next part back until the test has checked the state in between.
  ScriptedServer server([&](int fd, int) {
    std::string request;
    ReadUntil(fd, "\r\n\r\n", request);
    server.Record(request);
    SendAll(fd, "HTTP/1.1 200 OK\r\nETag: \"abc\"\r\netag: \"low\"\r\nContent-Le");
    if (!server.WaitGo()) return;
    SendAll(fd, "ngth: 10\r\n\r\n0123");
    if (!server.WaitGo()) return;
    SendAll(fd, "456789");
    PeerClosed(fd);
  });
  ASSERT_TRUE(download_.PerformDownLoad(Url(server.Port(), "/dir/file.zip").c_str(), &sink_));
  EXPECT_EQ(download_.GetDownLoadStatus(), DownLoadStatus_Connecting);
  // Counting dispatched FD_READ notices is the way to know that the partial head was handled,
  // since the sink hears nothing about it.
  ASSERT_TRUE(pump_.Until([&] { return pump_.Reads() >= 1; }));
  EXPECT_EQ(download_.GetDownLoadStatus(), DownLoadStatus_Connecting);  // head not complete yet
  server.Go();
  // Four body bytes, "0123", shared a send with the end of the head, so they must be counted as
  // body: 4 of 10 so far.
  ASSERT_TRUE(pump_.Until([&] { return sink_.data.size() >= 4; }));
  EXPECT_EQ(download_.GetTotalSize(), 10u);
  EXPECT_EQ(download_.GetDownLoadSize(), 4u);
  server.Go();
  ASSERT_TRUE(pump_.Until([&] { return sink_.ended; }));
  // The tag is "abc" from the exactly spelt ETag line; the later "etag" line must not replace it
  // with "low".
  EXPECT_EQ(sink_.events, (Events{"status 0", "status 1", "info 10 abc /dir/file.zip", "status 2"}));
  EXPECT_EQ(sink_.data, "0123456789");
  EXPECT_EQ(download_.GetDownLoadStatus(), DownLoadStatus_Idle);
  EXPECT_EQ(download_.GetTotalSize(), 0u);
  EXPECT_EQ(server.Records(), (std::vector<std::string>{Request("/dir/file.zip")}));
}

TEST_F(DownLoadTest, RelativeRedirectIsRequestedAgainOnTheSameConnection) {
  // The script serves both requests on one descriptor. The server is allowed two connections so
  // that the Accepted() check means something: with one allowed, a client that wrongly reconnected
  // would not be counted.
  ScriptedServer server([&](int fd, int) {
    std::string request;
    ReadUntil(fd, "\r\n\r\n", request);
    server.Record(request);
    SendAll(fd, "HTTP/1.1 302 Found\r\nLocation: /new/file.zip\r\nContent-Length: 0\r\n\r\n");
    ReadUntil(fd, "\r\n\r\n", request);
    server.Record(request);
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nxyz");
    PeerClosed(fd);
  }, 2);
  EXPECT_TRUE(Run(Url(server.Port(), "/old/file.zip")));
  EXPECT_EQ(sink_.events, (Events{"status 0", "status 1", "info 3  /new/file.zip", "status 2"}));
  EXPECT_EQ(sink_.data, "xyz");
  EXPECT_EQ(server.Records(), (std::vector<std::string>{Request("/old/file.zip"), Request("/new/file.zip")}));
  EXPECT_EQ(server.Accepted(), 1);
}

// The redirect's own body, partly arriving after the new request went out, is
// stepped over and not taken for the next head.
TEST_F(DownLoadTest, RelativeRedirectBodyIsSteppedOver) {
  ScriptedServer server([&](int fd, int) {
    std::string request;
    ReadUntil(fd, "\r\n\r\n", request);
    // Of the 20 announced bytes, 10 follow the head here and the other 10, "abcdefghij", come
    // glued to the front of the next response. Dropping too few would leave letters before
    // "HTTP/1.1"; dropping too many would eat into the new head.
    SendAll(fd, "HTTP/1.1 302 Found\r\nLocation: /n\r\nContent-Length: 20\r\n\r\n0123456789");
    ReadUntil(fd, "\r\n\r\n", request);
    server.Record(request);
    SendAll(fd, "abcdefghijHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    PeerClosed(fd);
  });
  EXPECT_TRUE(Run(Url(server.Port(), "/o")));
  EXPECT_EQ(sink_.events, (Events{"status 0", "status 1", "info 2  /n", "status 2"}));
  EXPECT_EQ(sink_.data, "ok");
  EXPECT_EQ(server.Records(), (std::vector<std::string>{Request("/n")}));
}

TEST_F(DownLoadTest, AbsoluteRedirectOpensANewConnection) {
  ScriptedServer target(Answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", &target));
  // Written on the server's thread and read on the test's. The Record("closed") after the write
  // and the Records() wait before the read take the same lock, which orders the two accesses.
  bool firstClosed = false;
  ScriptedServer first([&](int fd, int) {
    std::string request;
    ReadUntil(fd, "\r\n\r\n", request);
    SendAll(fd, "HTTP/1.1 301 Moved\r\nLocation: http://localhost:" + std::to_string(target.Port()) +
                    "/b/c.bin\r\n\r\n");
    firstClosed = PeerClosed(fd);
    first.Record("closed");
  });
  EXPECT_TRUE(Run(Url(first.Port(), "/a")));
  // The second "status 0" is the new connection; a relative redirect, which keeps its connection,
  // shows just one.
  EXPECT_EQ(sink_.events, (Events{"status 0", "status 0", "status 1", "info 2  /b/c.bin", "status 2"}));
  EXPECT_EQ(sink_.data, "ok");
  EXPECT_EQ(target.Records(), (std::vector<std::string>{
                                  "GET //b/c.bin HTTP/1.1\r\nHost:localhost\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 "
                                  "(compatible; MSIE 5.00; Windows 98)\r\nConnection:Keep-Alive\r\n\r\n"}));
  ASSERT_TRUE(pump_.Until([&] { return !first.Records().empty(); }));
  EXPECT_TRUE(firstClosed);
}

// A server that redirects every request to itself: the download gives up.
TEST_F(DownLoadTest, SelfRedirectStops) {
  std::atomic<int> requests{0};
  ScriptedServer server([&](int fd, int) {
    std::string request;
    // Keeps answering until the client closes, which makes ReadUntil fail and lets the server
    // finish. The test waits for that, so the count is final when compared: the first request plus
    // MAX_REDIRECT followed ones.
    while (ReadUntil(fd, "\r\n\r\n", request)) {
      ++requests;
      SendAll(fd, "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n");
    }
  });
  EXPECT_TRUE(Run(Url(server.Port(), "/again")));
  EXPECT_EQ(sink_.events, (Events{"status 0", "failed 0"}));
  ASSERT_TRUE(pump_.Until([&] { return server.Finished(); }));
  EXPECT_EQ(requests.load(), CDownLoad::MAX_REDIRECT + 1);
}

TEST_F(DownLoadTest, OnlyPlainHttpIsFetched) {
  for (const char16_t* url : {u"https://127.0.0.1/file.zip", u"ftp://127.0.0.1/file.zip", u"file:///etc/passwd",
                              u"not a url", u"http://"}) {
    SCOPED_TRACE(win32::Utf16ToUtf8(url));
    RecordingSink sink;
    // Refused inside the call: the failure has reached the sink before it returns, with no pumping
    // and no "status 0".
    EXPECT_FALSE(download_.PerformDownLoad(url, &sink));
    EXPECT_EQ(sink.events, (Events{"failed 0"}));
    EXPECT_EQ(download_.GetDownLoadStatus(), DownLoadStatus_Idle);
  }
}

TEST_F(DownLoadTest, RefusedConnectIsReportedAsLinkFailure) {
  // The server is built just to obtain a free port and is destroyed at once, so nothing listens
  // there when the download connects. The start still succeeds; the refusal arrives later as an
  // event.
  WORD port;
  { ScriptedServer closed([](int, int) {}, 0); port = closed.Port(); }
  EXPECT_TRUE(Run(Url(port, "/x")));
  EXPECT_EQ(sink_.events, (Events{"status 0", "failed 1"}));
}

struct BodyCase {
  const char* name;
  std::string response;  // sent after the request, then the server closes
  Events events;
  std::string data;
};

// How the body ends: at the announced length, or with the server's close.
TEST_F(DownLoadTest, BodyEndings) {
  // Body bytes are handed on as they come, so the short body delivers "0123" and still ends in
  // "failed 0": 4 of 50 bytes. No length and length 0 both report "info 0", yet only the first
  // goes on to deliver data. The overlong location is "/" plus 259 letters, 260 characters, which
  // leaves no room for a terminator in szUrlPath[260].
  const BodyCase cases[] = {
      {"no length: the close ends the file", "HTTP/1.1 200 OK\r\n\r\nall of it",
       {"status 0", "status 1", "info 0  /f", "status 2"}, "all of it"},
      {"length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", {"status 0", "status 1", "info 0  /f", "status 2"},
       ""},
      {"overlong body: the announced length is the file", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n0123456789",
       {"status 0", "status 1", "info 5  /f", "status 2"}, "01234"},
      {"short body then close", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n0123",
       {"status 0", "status 1", "info 50  /f", "failed 0"}, "0123"},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       {"status 0", "failed 0"}, ""},
      {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc", {"status 0", "failed 0"}, ""},
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", {"status 0", "failed 0"}, ""},
      {"redirect without location", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", {"status 0", "failed 0"}, ""},
      {"redirect, location spelt otherwise", "HTTP/1.1 302 Found\r\nlocation: /x\r\n\r\n", {"status 0", "failed 0"},
       ""},
      {"redirect, location too long", "HTTP/1.1 302 Found\r\nLocation: /" + std::string(259, 'a') + "\r\n\r\n",
       {"status 0", "failed 0"}, ""},
      {"closed before any head", "", {"status 0", "failed 0"}, ""},
      {"head longer than its buffer", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(1100, 'p') + "\r\n\r\n",
       {"status 0", "failed 0"}, ""},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Passing false makes the server close right after sending, which the cases without a usable
    // length depend on. One download_ serves all cases, so each also shows that it can start again
    // after the previous outcome.
    ScriptedServer server(Answer(c.response, nullptr, false));
    RecordingSink sink;
    ASSERT_TRUE(download_.PerformDownLoad(Url(server.Port(), "/f").c_str(), &sink));
    ASSERT_TRUE(pump_.Until([&] { return sink.ended; }));
    EXPECT_EQ(sink.events, c.events);
    EXPECT_EQ(sink.data, c.data);
    EXPECT_EQ(download_.GetDownLoadStatus(), DownLoadStatus_Idle);
    pump_.Drain();
  }
}

// The path is sent decoded, with blanks and controls escaped so that the request
// line stays one line.
TEST_F(DownLoadTest, RequestLineEscapesBlanksAndControls) {
  ScriptedServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n!", &server));
  // The path is decoded first and escaped afterwards: %41 goes out as "A", while the blank, %20
  // and %0D%0A go out escaped. Left decoded, the CR LF would end the request line and make X-Evil
  // a header of its own.
  EXPECT_TRUE(Run(Url(server.Port(), "/my file%0D%0AX-Evil:%201.zip?a=%41")));
  EXPECT_EQ(sink_.events.back(), "status 2");
  EXPECT_EQ(server.Records(), (std::vector<std::string>{Request("/my%20file%0D%0AX-Evil:%201.zip?a=A")}));
}

// The path goes out in CP936, whole, however long the texts are.
TEST_F(DownLoadTest, LongPathInTheAnsiCodePage) {
  ScriptedServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n!", &server));
  std::u16string path = u"/";
  std::string gbk = "/";
  // Each character becomes two bytes, so 200 of them take 400; with the slash and ten controls at
  // three bytes each, the path is 431 bytes from 231 characters. A buffer sized by characters
  // would cut it.
  for (int i = 0; i < 200; ++i) {
    path += u"\u4E2D";
    gbk += "\xD6\xD0";
  }
  path += u"%0d%0a%0d%0a%0d%0a%0d%0a%0d%0a";  // ten controls, escaped again on the way out
  gbk += "%0D%0A%0D%0A%0D%0A%0D%0A%0D%0A";
  EXPECT_TRUE(Run(Url(server.Port(), "") + path));
  EXPECT_EQ(sink_.events.back(), "status 2");
  ASSERT_EQ(server.Records().size(), 1u);
  EXPECT_EQ(server.Records()[0], Request(gbk));
}

TEST_F(DownLoadTest, SecondDownloadWhileRunningIsRefusedAndCloseIsSilent) {
  ScriptedServer server([&](int fd, int) {
    std::string request;
    ReadUntil(fd, "\r\n\r\n", request);
    // Announcing 100 bytes and sending 2 keeps the download running for the refusal and the close
    // below.
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
    PeerClosed(fd);
    server.Record("closed");
  });
  ASSERT_TRUE(download_.PerformDownLoad(Url(server.Port(), "/f").c_str(), &sink_));
  RecordingSink other;
  // Unlike a bad URL, a busy downloader refuses without telling the new sink, and the first
  // download carries on undisturbed.
  EXPECT_FALSE(download_.PerformDownLoad(Url(server.Port(), "/g").c_str(), &other));
  EXPECT_TRUE(other.events.empty());
  ASSERT_TRUE(pump_.Until([&] { return sink_.data == "ab"; }));
  EXPECT_TRUE(download_.CloseDownLoad());
  EXPECT_EQ(download_.GetDownLoadStatus(), DownLoadStatus_Idle);
  ASSERT_TRUE(pump_.Until([&] { return !server.Records().empty(); }));
  // Dispatches what is still queued after the close, so that a late "status 2" or failure would
  // show up in the comparison.
  pump_.Drain();
  EXPECT_EQ(sink_.events, (Events{"status 0", "status 1", "info 100  /f"}));
}

TEST_F(DownLoadTest, WithoutSinkTheDownloadStillRuns) {
  ScriptedServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", nullptr));
  ASSERT_TRUE(download_.PerformDownLoad(Url(server.Port(), "/f").c_str(), nullptr));
  // With no sink there is no ended flag to wait for, so the status is polled instead.
  ASSERT_TRUE(pump_.Until([&] { return download_.GetDownLoadStatus() == DownLoadStatus_Idle; }));
  EXPECT_EQ(download_.QueryInterface(IID_IWEBSocketSink, VER_KERNEL), static_cast<IWEBSocketSink*>(&download_));
  EXPECT_EQ(download_.QueryInterface(IID_IDownLoadSink, VER_KERNEL), nullptr);
  EXPECT_EQ(download_.QueryInterface(IID_IWEBSocketSink, 0x06020100), nullptr);
}

}  // namespace
}  // namespace dltest
