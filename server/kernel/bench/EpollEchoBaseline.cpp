#include "EpollEchoBaseline.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "Packet.h"
#include "PacketCipher.h"

namespace {

struct Connection {
  int fd = -1;
  std::vector<BYTE> in = std::vector<BYTE>(81920);
  std::size_t held = 0;
  std::vector<BYTE> out;
  std::size_t outDone = 0;
  bool wantWrite = false;
};

bool Flush(int epoll, Connection& c) {
  while (c.outDone < c.out.size()) {
    ssize_t n = ::send(c.fd, c.out.data() + c.outDone, c.out.size() - c.outDone, MSG_NOSIGNAL);
    if (n > 0) {
      c.outDone += std::size_t(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  if (c.outDone == c.out.size()) {
    c.out.clear();
    c.outDone = 0;
  }
  bool want = !c.out.empty();
  if (want != c.wantWrite) {
    epoll_event ev{};
    ev.events = EPOLLIN | (want ? std::uint32_t(EPOLLOUT) : 0u);
    ev.data.fd = c.fd;
    ::epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &ev);
    c.wantWrite = want;
  }
  return true;
}

// Reads what is there and answers every whole packet; false when the connection ends.
bool Serve(int epoll, Connection& c) {
  ssize_t n = ::recv(c.fd, c.in.data() + c.held, c.in.size() - c.held, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (n <= 0) return false;
  c.held += std::size_t(n);
  std::size_t at = 0;
  BYTE packet[kPacketBufferSize];
  while (c.held - at >= sizeof(tagPacketHead)) {
    if (CheckPacketHead(c.in.data() + at) != PacketFault::None) return false;
    WORD wire = WORD(c.in[at + 2] | (c.in[at + 3] << 8));
    if (c.held - at < wire) break;
    std::memcpy(packet, c.in.data() + at, wire);
    at += wire;
    tagPacketCommand command{};
    BYTE* data = nullptr;
    WORD size = 0;
    if (DecodePacket(packet, wire, command, data, size) != PacketFault::None) return false;
    if (command.wMainCommand == 0 && command.wSubCommand != 2) continue;
    BYTE answer[kPacketBufferSize];
    int w = EncodePacket(command.wMainCommand, command.wSubCommand, data, size, answer);
    c.out.insert(c.out.end(), answer, answer + w);
  }
  std::memmove(c.in.data(), c.in.data() + at, c.held - at);
  c.held -= at;
  return Flush(epoll, c);
}

}  // namespace

WORD EpollEchoBaseline::Start() {
  AesInitialize();
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listen_, 200) != 0)
    return 0;
  socklen_t length = sizeof(address);
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
  epoll_ = ::epoll_create1(0);
  wake_ = ::eventfd(0, EFD_NONBLOCK);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = listen_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &ev);
  ev.data.fd = wake_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
  thread_ = std::thread([this] { Run(); });
  return ntohs(address.sin_port);
}

void EpollEchoBaseline::Stop() {
  if (!thread_.joinable()) return;
  std::uint64_t one = 1;
  ssize_t w = ::write(wake_, &one, sizeof(one));
  (void)w;
  thread_.join();
  ::close(listen_);
  ::close(epoll_);
  ::close(wake_);
}

void EpollEchoBaseline::Run() {
  std::unordered_map<int, std::unique_ptr<Connection>> connections;
  epoll_event events[256];
  for (;;) {
    int n = ::epoll_wait(epoll_, events, 256, -1);
    for (int i = 0; i < n; ++i) {
      int fd = events[i].data.fd;
      if (fd == wake_) {
        for (auto& [cfd, c] : connections) ::close(cfd);
        return;
      }
      if (fd == listen_) {
        for (;;) {
          int s = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK);
          if (s < 0) break;
          auto c = std::make_unique<Connection>();
          c->fd = s;
          epoll_event ev{};
          ev.events = EPOLLIN;
          ev.data.fd = s;
          ::epoll_ctl(epoll_, EPOLL_CTL_ADD, s, &ev);
          connections[s] = std::move(c);
        }
        continue;
      }
      auto it = connections.find(fd);
      if (it == connections.end()) continue;
      Connection& c = *it->second;
      bool alive = true;
      if (events[i].events & EPOLLOUT) alive = Flush(epoll_, c);
      if (alive && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) alive = Serve(epoll_, c);
      if (!alive) {
        ::close(fd);
        connections.erase(it);
      }
    }
  }
}
