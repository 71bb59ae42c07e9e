/*
 * Echoes enciphered packets on loopback from a single thread. Start opens the listener and
 * launches Run, which owns the connections and turns readiness events into accepts, Flush for
 * waiting output and Serve for input. Serve cuts the stream into packets and encodes the echoes
 * into one buffer shared by the connections, and Answer sends them, queueing what the socket
 * refuses. Stop wakes the loop through an eventfd and joins the thread before closing the
 * descriptors.
 */
#include "EpollEchoBaseline.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "Packet.h"
#include "PacketCipher.h"

namespace {

// One connection: the stream read so far and the answers the socket did not take yet.
struct Connection {
  int fd = -1;
  std::unique_ptr<BYTE[]> in{new BYTE[kInSize]};
  // Bytes not yet decoded; between reads they start at in[0].
  std::size_t held = 0;
  std::vector<BYTE> out;  // only what would have blocked
  std::size_t outDone = 0;
  // Mirrors the registered EPOLLOUT bit, so WatchWrite can skip the system call when nothing
  // changes.
  bool wantWrite = false;
  // At most 81920 bytes are ever held; the packet buffer on top leaves room for the byte that
  // deciphering writes past the last packet.
  static constexpr std::size_t kInSize = 81920 + kPacketBufferSize;
};

void WatchWrite(int epoll, Connection& c, bool want) {
  if (want == c.wantWrite) return;
  epoll_event ev{};
  ev.events = EPOLLIN | (want ? std::uint32_t(EPOLLOUT) : 0u);
  // EPOLL_CTL_MOD replaces the data along with the mask, so the pointer has to be given again.
  ev.data.ptr = &c;
  ::epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &ev);
  c.wantWrite = want;
}

// Sends queued bytes until done or the socket is full. False means the socket failed and the
// caller must drop the connection.
bool Flush(int epoll, Connection& c) {
  while (c.outDone < c.out.size()) {
    ssize_t n = ::send(c.fd, c.out.data() + c.outDone, c.out.size() - c.outDone, MSG_NOSIGNAL);
    if (n > 0) {
      c.outDone += std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  if (c.outDone == c.out.size()) {
    c.out.clear();
    c.outDone = 0;
  }
  WatchWrite(epoll, c, !c.out.empty());
  return true;
}

// Writes the answers of one read at once with a single send; what the socket does not
// take waits for writability.
bool Answer(int epoll, Connection& c, const BYTE* data, std::size_t size) {
  if (size == 0) return true;
  // Older bytes are still queued and a direct send would overtake them. EPOLLOUT is already being
  // watched in this state.
  if (!c.out.empty()) {
    c.out.insert(c.out.end(), data, data + size);
    return true;
  }
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::send(c.fd, data + done, size - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  if (done < size) {
    c.out.assign(data + done, data + size);
    c.outDone = 0;
    WatchWrite(epoll, c, true);
  }
  return true;
}

// Reads what is there and answers every whole packet; false when the connection ends.
bool Serve(int epoll, Connection& c, std::vector<BYTE>& answers) {
  // An unfinished packet holds at most 65534 bytes, so at least 16386 are asked for here. A
  // request for 0 bytes would return 0 and look like a close.
  ssize_t n = ::recv(c.fd, c.in.get() + c.held, Connection::kInSize - kPacketBufferSize - c.held, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  if (n <= 0) return false;
  c.held += std::size_t(n);
  std::size_t at = 0;
  std::size_t answered = 0;
  BYTE* in = c.in.get();
  BYTE scratch[kPacketBufferSize + 1];
  while (c.held - at >= sizeof(tagPacketHead)) {
    if (CheckPacketHead(in + at) != PacketFault::None) return false;
    // The length is little-endian in bytes 2 and 3: 0x14 0x00 gives 20.
    WORD wire = WORD(in[at + 2] | (in[at + 3] << 8));
    // The rest has not arrived yet; the held part waits for the next read.
    if (c.held - at < wire) break;
    tagPacketCommand command{};
    BYTE* data = nullptr;
    WORD size = 0;
    // After 4 bytes of head come whole 16-byte blocks: 20 passes, 24 does not.
    if ((wire - 4) % 16 != 0) return false;
    // Deciphering writes one byte past the packet: in place only for the last one held.
    BYTE* packet = in + at;
    // With another packet behind this one, the extra byte would overwrite the start of its head.
    if (at + wire < c.held) packet = static_cast<BYTE*>(std::memcpy(scratch, in + at, wire));
    if (DecodePacket(packet, wire, command, data, size) != PacketFault::None) return false;
    at += wire;
    // Main command 0 goes unanswered, except for sub command 2.
    if (command.wMainCommand == 0 && command.wSubCommand != 2) continue;
    // Ensures room for a full packet before encoding. The resize may move the buffer, so its
    // address is taken afterwards; the decoded data lies elsewhere and stays valid.
    if (answers.size() < answered + kPacketBufferSize) answers.resize(answered + kPacketBufferSize);
    answered += std::size_t(EncodePacket(command.wMainCommand, command.wSubCommand, data, size, answers.data() + answered));
  }
  if (at > 0) {
    // Moves the unfinished tail to the front, where the next read appends to it.
    std::memmove(in, in + at, c.held - at);
    c.held -= at;
  }
  return Answer(epoll, c, answers.data(), answered);
}

}  // namespace

WORD EpollEchoBaseline::Start() {
  // Done before the thread starts, so no packet is handled ahead of it.
  AesInitialize();
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listen_, 4096) != 0)
    return 0;
  // The port was left 0 for the kernel to choose; getsockname reads back its choice.
  socklen_t length = sizeof(address);
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
  epoll_ = ::epoll_create1(0);
  wake_ = ::eventfd(0, EFD_NONBLOCK);
  epoll_event ev{};
  ev.events = EPOLLIN;
  // The member's address serves as the tag by which Run tells the listener and the eventfd from
  // connections.
  ev.data.ptr = &listen_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &ev);
  ev.data.ptr = &wake_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
  thread_ = std::thread([this] { Run(); });
  return ntohs(address.sin_port);
}

void EpollEchoBaseline::Stop() {
  // Covers a server never started or already stopped, as when the destructor follows an explicit
  // Stop.
  if (!thread_.joinable()) return;
  std::uint64_t one = 1;
  // Makes the eventfd readable, which ends an epoll_wait that has no timeout.
  ssize_t w = ::write(wake_, &one, sizeof(one));
  (void)w;
  thread_.join();
  ::close(listen_);
  ::close(epoll_);
  ::close(wake_);
}

void EpollEchoBaseline::Run() {
  std::vector<std::unique_ptr<Connection>> connections;  // by descriptor
  std::vector<BYTE> answers(4 * kPacketBufferSize);
  epoll_event events[512];
  // Closing the socket also takes it out of the epoll set. The slot is emptied last because its
  // index comes from the object.
  auto drop = [&](Connection* c) {
    ::close(c->fd);
    connections[std::size_t(c->fd)].reset();
  };
  for (;;) {
    int n = ::epoll_wait(epoll_, events, 512, -1);
    for (int i = 0; i < n; ++i) {
      void* tag = events[i].data.ptr;
      if (tag == &wake_) {
        for (auto& c : connections)
          if (c) ::close(c->fd);
        return;
      }
      if (tag == &listen_) {
        // One event may stand for several pending connections, so it accepts until the
        // non-blocking listener has none left.
        for (;;) {
          int s = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK);
          if (s < 0) break;
          int one = 1;
          ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
          // Growing moves the owning pointers but not the Connection objects, whose addresses
          // epoll holds.
          if (connections.size() <= std::size_t(s)) connections.resize(std::size_t(s) + 1);
          connections[std::size_t(s)] = std::make_unique<Connection>();
          Connection* c = connections[std::size_t(s)].get();
          c->fd = s;
          epoll_event ev{};
          ev.events = EPOLLIN;
          ev.data.ptr = c;
          ::epoll_ctl(epoll_, EPOLL_CTL_ADD, s, &ev);
        }
        continue;
      }
      Connection* c = static_cast<Connection*>(tag);
      bool alive = true;
      // Queued answers go out before Serve produces newer ones.
      if (events[i].events & EPOLLOUT) alive = Flush(epoll_, *c);
      // Hang-ups and errors also go to Serve, where recv reports the end of the connection.
      if (alive && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) alive = Serve(epoll_, *c, answers);
      if (!alive) {
        drop(c);  // one event per descriptor and wait: nothing later in this batch names it
      }
    }
  }
}
