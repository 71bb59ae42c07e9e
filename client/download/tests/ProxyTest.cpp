/*
 * Drives CDownLoad through scripted local proxies and checks both sides of each handshake: the
 * bytes the proxy received and the events the sink saw. A test names the proxy with
 * SetProxyServerInfo, then calls PerformDownLoad, which settles the handshake before it returns.
 * In the successful cases the scripted proxy then plays the web server on the same connection
 * through ServeFile, while the test pumps until the sink has ended. In the refused cases
 * PerformDownLoad returns false and the sink holds the single event "failed 0".
 */
#include <gtest/gtest.h>

#include "DownLoadTestSupport.h"

namespace dltest {
namespace {

using Events = std::vector<std::string>;

// Writes bytes as lower-case hex pairs with blanks between them, so "\x1f\x90" becomes "1f 90" and
// a handshake mismatch is readable in the test output.
std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  // The loop variable has to be unsigned: where char is signed, 0x90 would be negative and b >> 4
  // would index before kHex.
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// Describes a proxy on this machine. Without a user and password both texts stay empty, which the
// SOCKS5 tests use as "no user".
tagProxyServer Proxy(WORD port, const char16_t* user = u"", const char16_t* password = u"") {
  // A packed record alone promises no even address, which 16-bit texts need; alignas(2) supplies
  // it.
  alignas(2) tagProxyServer p{};
  p.wProxyPort = port;
  CopyText(p.szUserName, user);
  CopyText(p.szPassword, password);
  CopyText(p.szProxyServer, u"127.0.0.1");
  return p;
}

// After the handshake the proxy serves the file itself.
void ServeFile(int fd, ScriptedServer& server) {
  std::string request;
  if (!ReadUntil(fd, "\r\n\r\n", request)) return;
  server.Record(request);
  SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndata");
  // Waits for the downloader to hang up first, so the end of the file must be found from
  // Content-Length (4, for "data") and not from a closed connection.
  PeerClosed(fd);
}

// The target of every proxied download: 10.1.2.3:8080 (0x1f90), never reached.
const std::u16string kTargetUrl = u"http://10.1.2.3:8080/f";
// Compared byte for byte with what arrives after the handshake. Bytes of a proxy reply or request
// that strayed into the stream would show up here as a mismatch.
const std::string kTargetRequest =
    "GET //f HTTP/1.1\r\nHost:10.1.2.3\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
    "Connection:Keep-Alive\r\n\r\n";

class ProxyTest : public ClockFixture {
 protected:
  // For downloads whose handshake should succeed: starts one, then pumps until the sink has ended.
  // The refusal tests call PerformDownLoad directly, because their result is complete when it
  // returns.
  bool Run() {
    bool started = download_.PerformDownLoad(kTargetUrl.c_str(), &sink_);
    EXPECT_TRUE(pump_.Until([&] { return sink_.ended; }));
    return started;
  }
  CDownLoad download_;
  RecordingSink sink_;
  Pump pump_;
};

TEST_F(ProxyTest, HttpConnect) {
  ScriptedServer proxy([&](int fd, int) {
    std::string text;
    ReadUntil(fd, "\r\n\r\n", text);
    proxy.Record(text);
    // The blank line ends the proxy's own reply; what follows on the connection belongs to the
    // target, so ServeFile can take over at once.
    SendAll(fd, "HTTP/1.0 200 Connection established\r\n\r\n");
    ServeFile(fd, proxy);
  });
  ASSERT_TRUE(download_.SetProxyServerInfo(PROXY_HTTP, Proxy(proxy.Port())));
  EXPECT_TRUE(Run());
  EXPECT_EQ(sink_.events, (Events{"status 0", "status 1", "info 4  /f", "status 2"}));
  EXPECT_EQ(sink_.data, "data");
  EXPECT_EQ(proxy.Records(), (std::vector<std::string>{
                                 "CONNECT 10.1.2.3:8080 HTTP/1.0\r\nUser-Agent: VoskPlatform/0.1\r\n\r\n",
                                 kTargetRequest}));
}

// Only a status line of 200 opens the tunnel; a 200 elsewhere in the reply does not.
TEST_F(ProxyTest, HttpConnectRefusals) {
  // Every reply contains "200" where it must not count: after another code, in a header, as the
  // start of the longer number 2000, behind a protocol that is not HTTP, or in a head that never
  // finishes.
  const std::string replies[] = {
      "HTTP/1.1 407 Proxy Authentication Required 200\r\n\r\n",
      "HTTP/1.1 403 Forbidden\r\nX-Code: 200\r\n\r\n",
      "HTTP/1.1 2000 Odd\r\n\r\n",
      "SSH-2.0 200\r\n\r\n",
      "HTTP/1.1 200 OK",  // the head never ends: the proxy closes
  };
  for (const std::string& reply : replies) {
    SCOPED_TRACE(reply);
    ScriptedServer proxy([&](int fd, int) {
      std::string text;
      ReadUntil(fd, "\r\n\r\n", text);
      SendAll(fd, reply);
    });
    // A fresh sink for each reply keeps the events apart, while download_ is shared: a refused
    // handshake must leave it fit for the next attempt.
    RecordingSink sink;
    ASSERT_TRUE(download_.SetProxyServerInfo(PROXY_HTTP, Proxy(proxy.Port())));
    EXPECT_FALSE(download_.PerformDownLoad(kTargetUrl.c_str(), &sink));
    EXPECT_EQ(sink.events, (Events{"failed 0"}));
  }
}

TEST_F(ProxyTest, Socks4) {
  ScriptedServer proxy([&](int fd, int) {
    std::string bytes;
    ReadExact(fd, 9, bytes);
    proxy.Record(Hex(bytes));
    // The second byte, 5a, grants the request. The explicit length 8 is needed because a plain
    // literal would end at its first zero byte.
    SendAll(fd, std::string("\x00\x5a\x00\x00\x00\x00\x00\x00", 8));
    ServeFile(fd, proxy);
  });
  ASSERT_TRUE(download_.SetProxyServerInfo(PROXY_SOCKS4, Proxy(proxy.Port())));
  EXPECT_TRUE(Run());
  EXPECT_EQ(sink_.data, "data");
  EXPECT_EQ(proxy.Records(), (std::vector<std::string>{"04 01 1f 90 0a 01 02 03 00", kTargetRequest}));
}

TEST_F(ProxyTest, Socks4Refused) {
  ScriptedServer proxy([&](int fd, int) {
    std::string bytes;
    ReadExact(fd, 9, bytes);
    // Same layout as a granted reply, but 5b means rejected, so only the code byte can decide the
    // outcome.
    SendAll(fd, std::string("\x00\x5b\x00\x00\x00\x00\x00\x00", 8));
  });
  ASSERT_TRUE(download_.SetProxyServerInfo(PROXY_SOCKS4, Proxy(proxy.Port())));
  EXPECT_FALSE(download_.PerformDownLoad(kTargetUrl.c_str(), &sink_));
  EXPECT_EQ(sink_.events, (Events{"failed 0"}));
}

// One successful SOCKS5 conversation: what the proxy answers, and the hex it should have received
// at each stage.
struct Socks5Case {
  const char* name;
  const char16_t* user;
  const char16_t* password;
  std::string method;          // the proxy's choice
  std::string expectGreeting;  // hex
  std::string expectAuth;      // hex, empty: none
  std::string connectReply;    // after "05 00 00"
};

TEST_F(ProxyTest, Socks5Handshakes) {
  // The successful replies differ in the bound address: four IPv4 bytes, a name with its length in
  // front (04 "host"), or sixteen IPv6 bytes, each followed by a two-byte port. The downloader
  // must consume exactly that many bytes, or the rest would be taken for the start of the HTTP
  // response.
  const Socks5Case cases[] = {
      {"no user", u"", u"", "\x05\x00", "05 01 00", "", std::string("\x01\x7f\x00\x00\x01\x04\x38", 7)},
      {"user and password", u"bob", u"pw", "\x05\x02", "05 01 02", "01 03 62 6f 62 02 70 77",
       std::string("\x01\x7f\x00\x00\x01\x04\x38", 7)},
      {"no user, the proxy asks anyway", u"", u"", "\x05\x02", "05 01 00", "01 00 00",
       std::string("\x01\x7f\x00\x00\x01\x04\x38", 7)},
      {"bound address as a name", u"", u"", "\x05\x00", "05 01 00", "", std::string("\x03\x04host\x04\x38", 8)},
      {"bound address IPv6", u"", u"", std::string("\x05\x00", 2), "05 01 00", "",
       "\x04" + std::string(16, '\x01') + "\x04\x38"},
  };
  for (const Socks5Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer proxy([&](int fd, int) {
      std::string bytes;
      ReadExact(fd, 3, bytes);
      proxy.Record(Hex(bytes));
      // Some methods are built from a plain literal, where "\x05\x00" gives a string of length 1.
      // Its terminator is then the wanted second byte, and data() and [1] may both read it.
      SendAll(fd, std::string(c.method.data(), 2));
      // Method 2 is user name and password: 01, a length, the name, a length, the password. "bob"
      // and "pw" give 01 03 62 6f 62 02 70 77; with no user both lengths are 0 and the message is
      // 01 00 00.
      if (c.method[1] == 2) {
        std::string head, name, len, secret;
        ReadExact(fd, 2, head);
        ReadExact(fd, static_cast<unsigned char>(head[1]), name);
        ReadExact(fd, 1, len);
        ReadExact(fd, static_cast<unsigned char>(len[0]), secret);
        proxy.Record(Hex(head + name + len + secret));
        SendAll(fd, std::string("\x01\x00", 2));
      }
      ReadExact(fd, 10, bytes);
      proxy.Record(Hex(bytes));
      SendAll(fd, std::string("\x05\x00\x00", 3) + c.connectReply);
      ServeFile(fd, proxy);
    });
    RecordingSink sink;
    ASSERT_TRUE(download_.SetProxyServerInfo(PROXY_SOCKS5, Proxy(proxy.Port(), c.user, c.password)));
    ASSERT_TRUE(download_.PerformDownLoad(kTargetUrl.c_str(), &sink));
    ASSERT_TRUE(pump_.Until([&] { return sink.ended; }));
    EXPECT_EQ(sink.data, "data");
    std::vector<std::string> expected{c.expectGreeting};
    // Without authentication the proxy records nothing for that stage, so the expected list must
    // leave it out too.
    if (!c.expectAuth.empty()) expected.push_back(c.expectAuth);
    expected.push_back("05 01 00 01 0a 01 02 03 1f 90");
    expected.push_back(kTargetRequest);
    EXPECT_EQ(proxy.Records(), expected);
  }
}

TEST_F(ProxyTest, Socks5Refusals) {
  struct Case {
    const char* name;
    std::string method, auth, connect;
  };
  // Each case breaks a different stage. An empty auth or connect text means the script does not
  // play that stage.
  const Case cases[] = {
      {"method refused", std::string("\x05\xff", 2), "", ""},
      {"not socks5", std::string("\x04\x00", 2), "", ""},
      {"authentication refused", std::string("\x05\x02", 2), std::string("\x01\x01", 2), ""},
      {"connect refused", std::string("\x05\x00", 2), "", std::string("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 10)},
      {"unknown bound address kind", std::string("\x05\x00", 2), "", std::string("\x05\x00\x00\x09", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer proxy([&](int fd, int) {
      std::string bytes;
      ReadExact(fd, 3, bytes);
      SendAll(fd, c.method);
      if (!c.auth.empty()) {
        ReadExact(fd, 7, bytes);
        SendAll(fd, c.auth);
      }
      if (!c.connect.empty()) {
        ReadExact(fd, 10, bytes);
        SendAll(fd, c.connect);
      }
      // Holds the connection open until the downloader leaves, so the refusal must come from the
      // bytes received and not from a closed connection. The last case sends only 4 bytes, so kind
      // 9 has to be refused without waiting for an address.
      PeerClosed(fd);
    });
    RecordingSink sink;
    ASSERT_TRUE(download_.SetProxyServerInfo(PROXY_SOCKS5, Proxy(proxy.Port(), u"bob", u"pw")));
    EXPECT_FALSE(download_.PerformDownLoad(kTargetUrl.c_str(), &sink));
    EXPECT_EQ(sink.events, (Events{"failed 0"}));
  }
}

// A proxy that stops answering ends the handshake at the time-out of the clock.
TEST_F(ProxyTest, SilentProxyTimesOut) {
  ScriptedServer proxy([&](int fd, int) {
    std::string bytes;
    ReadExact(fd, 3, bytes);
    // The test clock is moved on only after the greeting has arrived, so the time-out falls inside
    // the handshake and the test need not wait in real time.
    clock_.Advance(CWEBSocket::DEFAULT_PROXY_TIMEOUT);
    proxy.Record(PeerClosed(fd) ? "the downloader gave up" : "the proxy gave up");
  });
  ASSERT_TRUE(download_.SetProxyServerInfo(PROXY_SOCKS5, Proxy(proxy.Port())));
  EXPECT_FALSE(download_.PerformDownLoad(kTargetUrl.c_str(), &sink_));
  EXPECT_EQ(sink_.events, (Events{"failed 0"}));
  // The script notes the closed connection on its own side, possibly after PerformDownLoad has
  // returned, so the record has to be waited for.
  ASSERT_TRUE(pump_.Until([&] { return !proxy.Records().empty(); }));
  EXPECT_EQ(proxy.Records(), (std::vector<std::string>{"the downloader gave up"}));
}

TEST_F(ProxyTest, UnknownKindIsRefusedAndKeepsTheProxy) {
  ScriptedServer proxy([&](int fd, int) {
    std::string bytes;
    ReadExact(fd, 9, bytes);
    proxy.Record(Hex(bytes));
    SendAll(fd, std::string("\x00\x5a\x00\x00\x00\x00\x00\x00", 8));
    ServeFile(fd, proxy);
  });
  ASSERT_TRUE(download_.SetProxyServerInfo(PROXY_SOCKS4, Proxy(proxy.Port())));
  // Both refused calls carry port 1. Had either replaced the settings, the SOCKS4 request below
  // would not reach this proxy.
  EXPECT_FALSE(download_.SetProxyServerInfo(4, Proxy(1)));
  EXPECT_FALSE(download_.SetProxyServerInfo(255, Proxy(1)));
  EXPECT_TRUE(Run());
  EXPECT_EQ(sink_.data, "data");
  EXPECT_EQ(proxy.Records().front(), "04 01 1f 90 0a 01 02 03 00");
}

TEST_F(ProxyTest, UnreachableProxyFailsAtOnce) {
  // Takes a port that was just in use and releases it with the inner scope, so that nothing
  // listens there when the download dials it.
  WORD port;
  { ScriptedServer closed([](int, int) {}, 0); port = closed.Port(); }
  ASSERT_TRUE(download_.SetProxyServerInfo(PROXY_HTTP, Proxy(port)));
  EXPECT_FALSE(download_.PerformDownLoad(kTargetUrl.c_str(), &sink_));
  EXPECT_EQ(sink_.events, (Events{"failed 0"}));
  // Kind 0 clears the proxy: the target is then dialled directly.
  EXPECT_TRUE(download_.SetProxyServerInfo(PROXY_NONE, Proxy(port)));
}

}  // namespace
}  // namespace dltest
