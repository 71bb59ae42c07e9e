// A loopback relay between a database client and a PostgreSQL server that can break the
// link at the one moment that matters for a replay: around a COMMIT. Armed, it cuts the
// first session that sends "COMMIT" as a simple query, either before passing it on (the
// transaction then rolls back) or after the server has answered it (the transaction has
// committed, the client never hears so). Sessions made afterwards pass unharmed. Test
// thread arms it; its own threads relay.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "types.h"

class LinkCutter {
 public:
  enum class Cut { None, BeforeCommit, AfterCommitAnswered };

  explicit LinkCutter(WORD serverPort) : serverPort_(serverPort) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 8);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~LinkCutter() {
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    acceptor_.join();
    for (std::thread& t : relays_) t.join();
  }
  WORD Port() const { return port_; }
  void Arm(Cut cut) {
    cuts_ = 0;
    cut_ = cut;
  }
  int Cuts() const { return cuts_.load(); }

 private:
  void Accept() {
    while (!stop_) {
      int client = ::accept(listen_, nullptr, nullptr);
      if (client < 0) return;
      relays_.emplace_back([this, client] { Relay(client); });
    }
  }
  static bool SendAll(int fd, const BYTE* data, std::size_t size) {
    while (size > 0) {
      ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= std::size_t(n);
    }
    return true;
  }
  // Whole messages from the client: the first ones untyped (SSL, encryption and
  // startup requests), then a type byte and a length each.
  static bool NextMessage(const std::vector<BYTE>& buffer, std::size_t at, bool typed, std::size_t& size) {
    std::size_t head = typed ? 5 : 4;
    if (buffer.size() - at < head) return false;
    const BYTE* p = buffer.data() + at + (typed ? 1 : 0);
    std::size_t length = (std::size_t(p[0]) << 24) | (std::size_t(p[1]) << 16) | (std::size_t(p[2]) << 8) | p[3];
    size = length + (typed ? 1 : 0);
    return buffer.size() - at >= size;
  }
  void Relay(int client) {
    int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(serverPort_);
    if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(client);
      ::close(server);
      return;
    }
    std::vector<BYTE> pending;  // from the client, not yet passed on
    bool typed = false;
    bool waitingForCommitAnswer = false;
    BYTE chunk[65536];
    for (bool open = true; open && !stop_;) {
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(fds, 2, 100) <= 0) continue;
      if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::recv(server, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        if (waitingForCommitAnswer) break;  // the server committed; the client never hears
        if (!SendAll(client, chunk, std::size_t(n))) break;
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        pending.insert(pending.end(), chunk, chunk + n);
        std::size_t at = 0, size = 0;
        while (open && NextMessage(pending, at, typed, size)) {
          const BYTE* message = pending.data() + at;
          if (!typed) {
            DWORD code = (DWORD(message[4]) << 24) | (DWORD(message[5]) << 16) | (DWORD(message[6]) << 8) | message[7];
            typed = code == 196608;  // the startup message of protocol 3.0
          } else if (message[0] == 'Q' && cut_ != Cut::None &&
                     std::string(reinterpret_cast<const char*>(message + 5)) == "COMMIT") {
            Cut cut = cut_.exchange(Cut::None);
            if (cut != Cut::None) {
              ++cuts_;
              if (cut == Cut::BeforeCommit) {
                open = false;
                break;
              }
              waitingForCommitAnswer = true;
            }
          }
          if (!SendAll(server, message, size)) open = false;
          at += size;
        }
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(at));
      }
    }
    ::close(client);
    ::close(server);
  }

  WORD serverPort_;
  WORD port_ = 0;
  int listen_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<Cut> cut_{Cut::None};
  std::atomic<int> cuts_{0};
  std::thread acceptor_;
  std::vector<std::thread> relays_;
};
