// Scripted loopback servers, a recording download sink, a message pump for the test
// thread (the downloader's window thread) and a clock the tests move by hand.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CDownLoad.h"
#include "clock.h"
#include "text.h"
#include "window.h"

namespace dltest {

constexpr int kWaitMs = 10000;  // safety net only; nothing waits for it to pass

// A clock that only moves when a test (from any thread) moves it.
class SharedClock : public win32::ClockSource {
 public:
  std::uint64_t TickMs() override { return tick_.load(); }
  std::int64_t UnixSeconds() override { return 0; }
  SYSTEMTIME LocalTime() override { return SYSTEMTIME{2000, 1, 6, 1, 0, 0, 0, 0}; }
  void Sleep(DWORD ms) override { tick_ += ms; }
  void Advance(std::uint64_t ms) { tick_ += ms; }

 private:
  std::atomic<std::uint64_t> tick_{1000};
};

// Blocking helpers for the server side; each gives up after kWaitMs.
inline bool WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, kWaitMs) > 0;
}
inline bool ReadExact(int fd, std::size_t n, std::string& out) {
  out.clear();
  while (out.size() < n) {
    if (!WaitReadable(fd)) return false;
    char buffer[4096];
    std::size_t want = n - out.size() < sizeof(buffer) ? n - out.size() : sizeof(buffer);
    ssize_t r = ::recv(fd, buffer, want, 0);
    if (r <= 0) return false;
    out.append(buffer, static_cast<std::size_t>(r));
  }
  return true;
}
// Reads byte by byte up to and including `end`.
inline bool ReadUntil(int fd, const std::string& end, std::string& out) {
  out.clear();
  while (out.size() < 65536) {
    std::string one;
    if (!ReadExact(fd, 1, one)) return false;
    out += one;
    if (out.size() >= end.size() && out.compare(out.size() - end.size(), end.size(), end) == 0) return true;
  }
  return false;
}
inline void SendAll(int fd, const std::string& data) {
  std::size_t at = 0;
  while (at < data.size()) {
    ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}
// True when the peer closed (end of stream) within the wait.
inline bool PeerClosed(int fd) {
  for (;;) {
    if (!WaitReadable(fd)) return false;
    char c;
    ssize_t r = ::recv(fd, &c, 1, 0);
    if (r <= 0) return true;
  }
}

// One listening socket on a free loopback port; a thread accepts `connections`
// connections in turn and runs the script on each (index 0, 1, ...).
class ScriptedServer {
 public:
  using Script = std::function<void(int fd, int index)>;

  explicit ScriptedServer(Script script, int connections = 1) : script_(std::move(script)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    ::listen(listen_, 8);
    socklen_t len = sizeof(a);
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, connections] {
      for (int i = 0; i < connections; ++i) {
        if (!WaitReadable(listen_)) break;
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) break;
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        accepted_++;
        script_(fd, i);
        ::close(fd);
      }
      finished_ = true;
    });
  }
  ~ScriptedServer() {
    ::shutdown(listen_, SHUT_RDWR);
    Go();
    thread_.join();
    ::close(listen_);
  }
  WORD Port() const { return port_; }
  int Accepted() const { return accepted_.load(); }
  bool Finished() const { return finished_.load(); }

  // The test lets the script go on; the script waits for it.
  void Go() {
    std::lock_guard<std::mutex> g(lock_);
    ++go_;
    cv_.notify_all();
  }
  bool WaitGo() {
    std::unique_lock<std::mutex> g(lock_);
    bool ok = cv_.wait_for(g, std::chrono::milliseconds(kWaitMs), [&] { return go_ > 0; });
    if (ok) --go_;
    return ok;
  }
  // What the script recorded (requests, handshakes), under the lock.
  void Record(const std::string& text) {
    std::lock_guard<std::mutex> g(lock_);
    records_.push_back(text);
  }
  std::vector<std::string> Records() {
    std::lock_guard<std::mutex> g(lock_);
    return records_;
  }

 private:
  Script script_;
  int listen_ = -1;
  WORD port_ = 0;
  std::thread thread_;
  std::atomic<int> accepted_{0};
  std::atomic<bool> finished_{false};
  std::mutex lock_;
  std::condition_variable cv_;
  int go_ = 0;
  std::vector<std::string> records_;
};

// The caller's side: every report as a line, the data as bytes.
class RecordingSink : public IDownLoadSink {
 public:
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IDownLoadSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IDownLoadSink, guid, ver);
    return nullptr;
  }
  void OnDownLoadFailed(int reason) override {
    events.push_back("failed " + std::to_string(reason));
    ended = true;
  }
  void OnDownLoadStatus(enDownLoadStatus status) override {
    events.push_back("status " + std::to_string(int(status)));
    if (status == DownLoadStatus_Idle) ended = true;
  }
  void OnDataStream(const void* bytes, WORD size) override { data.append(static_cast<const char*>(bytes), size); }
  void OnDataInformation(DWORD total, const WCHAR* tag, const WCHAR* path) override {
    events.push_back("info " + std::to_string(total) + " " + win32::Utf16ToUtf8(tag) + " " + win32::Utf16ToUtf8(path));
  }
  std::vector<std::string> events;
  std::string data;
  bool ended = false;
};

// Runs the test thread's messages until `done` holds. FD_READ notices dispatched so
// far are counted in Reads().
class Pump {
 public:
  bool Until(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!done()) {
      MSG msg;
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        bool read = msg.message == WM_WEB_SOCKET_NOTIFY && WSAGETSELECTEVENT(msg.lParam) == FD_READ;
        DispatchMessageW(&msg);
        if (read) ++reads_;
        continue;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{win32::CurrentThreadQueue().fd(), POLLIN, 0};
      ::poll(&p, 1, 20);
    }
    return true;
  }
  // Everything already waiting.
  void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  int Reads() const { return reads_; }

 private:
  int reads_ = 0;
};

inline std::u16string Url(WORD port, const std::string& path) {
  return win32::Utf8ToUtf16("http://127.0.0.1:" + std::to_string(port) + path);
}

inline std::string Request(const std::string& path) {
  return "GET /" + path +
         " HTTP/1.1\r\nHost:127.0.0.1\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
         "Connection:Keep-Alive\r\n\r\n";
}

// Installs the hand-moved clock for one test.
class ClockFixture : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = win32::SetClockSource(&clock_); }
  void TearDown() override { win32::SetClockSource(previous_); }
  SharedClock clock_;
  win32::ClockSource* previous_ = nullptr;
};

}  // namespace dltest
