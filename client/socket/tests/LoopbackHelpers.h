// Loopback equipment for the socket tests: a port nobody listens on, and a listener
// whose accept queue is full so that a connect to it stays under way.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "types.h"

inline WORD UnusedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Listens with backlog 0 and fills the queue with connections it never accepts; the
// system drops further connection requests, so their connects never complete.
class FullBacklogListener {
 public:
  FullBacklogListener() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listen_, 0);
    socklen_t length = sizeof(address);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    while (!Full() && fillers_.size() < 16) {
      int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      fillers_.push_back(fd);
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 10000);  // completes at once while the queue has room
    }
  }
  ~FullBacklogListener() {
    for (int fd : fillers_) ::close(fd);
    ::close(listen_);
  }
  FullBacklogListener(const FullBacklogListener&) = delete;
  FullBacklogListener& operator=(const FullBacklogListener&) = delete;

  WORD Port() const { return port_; }
  // For a listening socket the system reports the queue length and its limit.
  bool Full() const {
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (::getsockopt(listen_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
    return info.tcpi_unacked > info.tcpi_sacked;
  }

 private:
  int listen_ = -1;
  WORD port_ = 0;
  std::vector<int> fillers_;
};

// Reads exactly n bytes from a blocking socket; false on close or the time limit.
inline bool ReadExactly(int fd, BYTE* out, std::size_t n, int milliseconds = 10000) {
  std::size_t got = 0;
  while (got < n) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0) return false;
    ssize_t r = ::recv(fd, out + got, n - got, 0);
    if (r <= 0) return false;
    got += std::size_t(r);
  }
  return true;
}
