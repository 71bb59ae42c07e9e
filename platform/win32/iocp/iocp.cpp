#include "iocp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sync.h"

namespace win32 {

namespace {

constexpr std::uint64_t kWakeTag = ~std::uint64_t(0);
// How long one worker looks for readiness before it sleeps (microseconds).
constexpr unsigned kLookMicros = 100;

std::uint64_t Tag(DWORD slot, DWORD generation) { return (std::uint64_t(slot) << 32) | generation; }

void Signal(int fd) {
  std::uint64_t one = 1;
  ssize_t n = ::write(fd, &one, sizeof(one));
  (void)n;
}

}  // namespace

DWORD SocketErrorFromErrno(int error) {
  if (error == ECONNRESET || error == EPIPE) return WSAECONNRESET;
  return DWORD(10000 + error);
}

IoChannel::~IoChannel() {
  if (port_ != nullptr) port_->Forget(*this);
}

CompletionPort::~CompletionPort() { Close(); }

std::atomic<std::uint64_t> CompletionPort::openings_{0};

bool CompletionPort::Create(DWORD) {
  if (epoll_ >= 0) return false;
  epoch_ = ++openings_;
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) return false;
  // Edge-triggered: a post wakes one sleeping worker, not every one that waits (a
  // level-triggered wake-up stays ready until read and is seen by all of them). The
  // woken worker that leaves completions behind wakes the next one.
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLET;
  ev.data.u64 = kWakeTag;
  if (wake_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev) != 0) {
    Close();
    return false;
  }
  return true;
}

void CompletionPort::Close() {
  {
    std::lock_guard<std::mutex> guard(channelsLock_);
    for (IoChannel* channel : channels_) {
      if (channel == nullptr) continue;
      std::lock_guard<std::mutex> inner(channel->mutex_);
      channel->port_ = nullptr;
      channel->fd_ = -1;
      channel->recv_ = channel->send_ = nullptr;
      ++channel->generation_;
    }
    channels_.clear();
    freeSlots_.clear();
  }
  {
    std::lock_guard<std::mutex> guard(readyLock_);
    ready_.clear();
  }
  if (wake_ >= 0) ::close(wake_);
  if (epoll_ >= 0) ::close(epoll_);
  wake_ = epoll_ = -1;
}

void CompletionPort::Forget(IoChannel& channel) {
  std::lock_guard<std::mutex> guard(channelsLock_);
  if (channel.slot_ < channels_.size() && channels_[channel.slot_] == &channel) {
    channels_[channel.slot_] = nullptr;
    freeSlots_.push_back(channel.slot_);
  }
  channel.port_ = nullptr;
}

bool CompletionPort::Associate(IoChannel& channel, int fd, ULONG_PTR key, OVERLAPPED* receive, DWORD receiveTag) {
  if (epoll_ < 0 || fd < 0) return false;
  if (channel.port_ != this) {
    if (channel.port_ != nullptr) return false;
    std::lock_guard<std::mutex> guard(channelsLock_);
    if (!freeSlots_.empty()) {
      channel.slot_ = freeSlots_.back();
      freeSlots_.pop_back();
      channels_[channel.slot_] = &channel;
    } else {
      channel.slot_ = DWORD(channels_.size());
      channels_.push_back(&channel);
    }
    channel.port_ = this;
  }
  // An accepted socket is mostly non-blocking already.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (!(flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)) return false;
  std::lock_guard<std::mutex> guard(channel.mutex_);
  ++channel.generation_;
  channel.fd_ = fd;
  channel.key_ = key;
  channel.recv_ = receive;
  channel.recvTag_ = receiveTag;
  channel.send_ = nullptr;
  channel.readable_ = channel.watchesWrites_ = false;
  // Data already waiting is told at once, as a later arrival would be: it completes the
  // receive given here, or is kept for the first one started.
  if (!Watch(channel, EPOLL_CTL_ADD)) {
    channel.fd_ = -1;
    channel.recv_ = nullptr;
    return false;
  }
  return true;
}

void CompletionPort::Dissociate(IoChannel& channel) {
  std::lock_guard<std::mutex> guard(channel.mutex_);
  if (channel.fd_ >= 0 && epoll_ >= 0) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, channel.fd_, nullptr);
  ++channel.generation_;
  channel.fd_ = -1;
  channel.recv_ = channel.send_ = nullptr;
  channel.sendData_ = nullptr;
  channel.sendTotal_ = channel.sendDone_ = 0;
  channel.readable_ = channel.watchesWrites_ = false;
}

void CompletionPort::Queue(const Completion& completion) {
  {
    std::lock_guard<std::mutex> guard(readyLock_);
    ready_.push_back(completion);
  }
  // The watcher wakes through epoll; with none (it is busy), a parked worker comes.
  Signal(wake_);
  Unpark();
}

void CompletionPort::Park(int milliseconds) {
  std::unique_lock<std::mutex> guard(parkLock_);
  auto handed = [&] { return unparked_ > 0 || !watching_.load(std::memory_order_acquire); };
  if (handed() || milliseconds == 0) {
    if (unparked_ > 0) --unparked_;
    return;
  }
  ++parked_;
  if (milliseconds < 0) parkedWake_.wait(guard, handed);
  else parkedWake_.wait_for(guard, std::chrono::milliseconds(milliseconds), handed);
  --parked_;
  if (unparked_ > 0) --unparked_;
}

int CompletionPort::ParkedWorkers() {
  std::lock_guard<std::mutex> guard(parkLock_);
  return parked_;
}

void CompletionPort::Unpark() {
  {
    std::lock_guard<std::mutex> guard(parkLock_);
    if (parked_ <= unparked_) return;
    ++unparked_;
  }
  parkedWake_.notify_one();
}

bool CompletionPort::PostCompletion(DWORD bytes, ULONG_PTR key, OVERLAPPED* overlapped) {
  if (epoll_ < 0) return false;
  Queue(Completion{bytes, key, overlapped, 0});
  return true;
}

bool CompletionPort::Watch(IoChannel& channel, int operation) {
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET | (channel.watchesWrites_ ? std::uint32_t(EPOLLOUT) : 0u);
  ev.data.u64 = Tag(channel.slot_, channel.generation_);
  return ::epoll_ctl(epoll_, operation, channel.fd_, &ev) == 0;
}

DWORD CompletionPort::ReceiveReady(IoChannel& channel, OVERLAPPED* overlapped, DWORD tag, bool unread) {
  std::lock_guard<std::mutex> guard(channel.mutex_);
  if (channel.fd_ < 0 || channel.port_ != this) return WSAENOTSOCK;
  channel.recv_ = overlapped;
  channel.recvTag_ = tag;
  if (channel.readable_ || unread) {
    // Readiness came while no receive waited, or the caller left data: no edge tells
    // it again. Changing the watch makes epoll look at the socket as it is now, so the
    // receive completes if something is still there, and waits if it was read meanwhile.
    channel.readable_ = false;
    if (!Watch(channel, EPOLL_CTL_MOD)) {
      channel.recv_ = nullptr;
      return SocketErrorFromErrno(errno);
    }
  }
  return ERROR_IO_PENDING;
}

bool CompletionPort::TakeReadiness(IoChannel& channel) {
  std::lock_guard<std::mutex> guard(channel.mutex_);
  if (channel.fd_ < 0 || channel.port_ != this || !channel.readable_) return false;
  channel.readable_ = false;
  return true;
}

namespace {

// Writes from data + done on until all `total` bytes went (0) or the socket is full
// (ERROR_IO_PENDING); else the error.
DWORD WriteSome(int fd, const BYTE* data, DWORD total, DWORD& done) {
  while (done < total) {
    ssize_t n = ::send(fd, data + done, total - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += DWORD(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ERROR_IO_PENDING;
    return n == 0 ? WSAECONNRESET : SocketErrorFromErrno(errno);
  }
  return 0;
}

}  // namespace

DWORD CompletionPort::PushSend(IoChannel& channel) {
  return WriteSome(channel.fd_, channel.sendData_, channel.sendTotal_, channel.sendDone_);
}

DWORD CompletionPort::SendNow(IoChannel& channel, const void* data, DWORD length, DWORD& sent) {
  sent = 0;
  std::lock_guard<std::mutex> guard(channel.mutex_);
  if (channel.fd_ < 0 || channel.port_ != this) return WSAENOTSOCK;
  if (channel.send_ != nullptr) return 0;  // one is under way: nothing may pass it
  DWORD result = WriteSome(channel.fd_, static_cast<const BYTE*>(data), length, sent);
  return result == ERROR_IO_PENDING ? 0 : result;
}

DWORD CompletionPort::Send(IoChannel& channel, const void* data, DWORD length, OVERLAPPED* overlapped, DWORD tag) {
  std::lock_guard<std::mutex> guard(channel.mutex_);
  if (channel.fd_ < 0 || channel.port_ != this) return WSAENOTSOCK;
  if (channel.send_ != nullptr) return ERROR_OPERATION_ABORTED;  // one send at a time
  channel.sendData_ = static_cast<const BYTE*>(data);
  channel.sendTotal_ = length;
  channel.sendDone_ = 0;
  DWORD result = PushSend(channel);
  if (result != ERROR_IO_PENDING) return result;  // all gone (0), or the start failed
  channel.send_ = overlapped;
  channel.sendTag_ = tag;
  if (!channel.watchesWrites_) {
    // From now on writability is watched too; the change itself tells a socket that
    // became writable meanwhile.
    channel.watchesWrites_ = true;
    if (!Watch(channel, EPOLL_CTL_MOD)) {
      channel.watchesWrites_ = false;
      channel.send_ = nullptr;
      return SocketErrorFromErrno(errno);
    }
  }
  return ERROR_IO_PENDING;
}

void CompletionPort::OnReady(std::uint64_t tag, std::uint32_t events, std::vector<Completion>& out) {
  DWORD slot = DWORD(tag >> 32);
  IoChannel* channel = nullptr;
  {
    std::lock_guard<std::mutex> guard(channelsLock_);
    if (slot < channels_.size()) channel = channels_[slot];
  }
  if (channel == nullptr) return;
  std::lock_guard<std::mutex> guard(channel->mutex_);
  if (channel->generation_ != DWORD(tag) || channel->fd_ < 0) return;  // an earlier socket's readiness
  if (channel->send_ != nullptr && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
    DWORD result = PushSend(*channel);
    if (result != ERROR_IO_PENDING) {
      out.push_back(Completion{result == 0 ? channel->sendTotal_ : channel->sendDone_, channel->key_, channel->send_,
                               result == 0 ? 0 : ERROR_NETNAME_DELETED, channel->sendTag_});
      channel->send_ = nullptr;
    }
  }
  if (events & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP | EPOLLPRI)) {
    if (channel->recv_ != nullptr) {
      out.push_back(Completion{0, channel->key_, channel->recv_, 0, channel->recvTag_});
      channel->recv_ = nullptr;
      // An end or an error that came with the data is not told again, and a read that
      // empties the data does not reach it: the next receive looks at the socket anew.
      if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) channel->readable_ = true;
    } else {
      channel->readable_ = true;  // for the next receive: this edge comes only once
    }
  }
}

namespace {

// Readiness a worker took from epoll in one call and has not handled yet: fewer wake-ups
// of sleeping workers when many sockets are busy.
struct TakenEvents {
  std::uint64_t epoch = 0;  // which opening of a port they came from
  int count = 0;
  int next = 0;
  epoll_event events[16];
};
thread_local TakenEvents taken;

}  // namespace

bool CompletionPort::GetCompletion(Completion& completion, DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds == INFINITE ? 0 : milliseconds);
  std::vector<Completion> found;
  if (taken.epoch != epoch_) {
    taken = TakenEvents();
    taken.epoch = epoch_;
  }
  for (;;) {
    while (taken.next < taken.count && epoll_ >= 0) {
      epoll_event& ev = taken.events[taken.next++];
      if (ev.data.u64 == kWakeTag) {
        std::uint64_t count = 0;
        ssize_t r = ::read(wake_, &count, sizeof(count));
        (void)r;
        continue;
      }
      found.clear();
      OnReady(ev.data.u64, ev.events, found);
      if (found.empty()) continue;
      for (std::size_t i = 1; i < found.size(); ++i) Queue(found[i]);
      completion = found[0];
      return completion.error == 0;
    }
    {
      std::unique_lock<std::mutex> guard(readyLock_);
      if (!ready_.empty()) {
        completion = ready_.front();
        ready_.pop_front();
        bool more = !ready_.empty();
        guard.unlock();
        if (more) {  // the next worker comes for the rest
          Signal(wake_);
          Unpark();
        }
        return completion.error == 0;
      }
    }
    if (epoll_ < 0) {
      completion = Completion{0, 0, nullptr, ERROR_ABANDONED_WAIT_0};
      return false;
    }
    int timeout = -1;
    if (milliseconds != INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      timeout = left > 0 ? int(left) : 0;
    }
    int n = 0;
    if (watching_.exchange(true, std::memory_order_acq_rel)) {
      if (!busy_.load(std::memory_order_relaxed)) {
        // Another worker watches a quiet port: wait to be handed the watch.
        Park(timeout);
        if (timeout == 0 || (milliseconds != INFINITE && Clock::now() >= deadline)) {
          completion = Completion{0, 0, nullptr, WAIT_TIMEOUT};
          return false;
        }
        continue;
      }
      // A busy port: wait in epoll beside the watcher, so that the system hands each
      // readiness to a worker of its own and long handlings run side by side.
      n = ::epoll_wait(epoll_, taken.events, int(CountArray(taken.events)), timeout);
    } else {
      // A short look before sleeping: the next readiness is often a moment away (a single
      // conversation's next message about one loopback round trip), and a worker woken
      // from its sleep comes later than one that looks.
      int looks = 0;
      if (timeout != 0) {
        SpinUntil(
            [&] {
              ++looks;
              n = ::epoll_wait(epoll_, taken.events, int(CountArray(taken.events)), 0);
              return n != 0;
            },
            kLookMicros);
      }
      if (n == 0) {
        looks = 0;
        n = ::epoll_wait(epoll_, taken.events, int(CountArray(taken.events)), timeout);
      }
      watching_.store(false, std::memory_order_release);
      // The port is busy when the watcher took several readinesses at once, or one that
      // was there at its first look: the watch is handed on while this worker handles what
      // it took, and workers without the watch wait in epoll themselves. A lone readiness
      // after a wait is most often a single conversation's next message: this worker is
      // back to watch before the next one comes, and waking another would only cost a
      // wake-up per message.
      const bool busy = n > 1 || looks == 1;
      busy_.store(busy, std::memory_order_relaxed);
      if (busy) Unpark();
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      completion = Completion{0, 0, nullptr, ERROR_ABANDONED_WAIT_0};
      return false;
    }
    if (n == 0) {
      if (milliseconds != INFINITE && Clock::now() >= deadline) {
        completion = Completion{0, 0, nullptr, WAIT_TIMEOUT};
        return false;
      }
      continue;
    }
    taken.count = n;
    taken.next = 0;
  }
}

ListenSocket::~ListenSocket() { Close(); }

bool ListenSocket::Open(WORD port, int backlog, bool lingerFiveSeconds, OpenStep* failedStep) {
  auto fail = [&](OpenStep step) {
    if (failedStep != nullptr) *failedStep = step;
    Close();
    return false;
  };
  Close();
  woken_ = false;
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd_ < 0) return fail(OpenStep::Socket);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) return fail(OpenStep::Socket);
  int reuse = 1;
  if (::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0) return fail(OpenStep::Option);
  if (lingerFiveSeconds) {
    linger value{1, 5};
    if (::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) != 0) return fail(OpenStep::Option);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return fail(OpenStep::Bind);
  if (::listen(fd_, backlog) != 0) return fail(OpenStep::Listen);
  socklen_t length = sizeof(address);
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail(OpenStep::Listen);
  port_ = ntohs(address.sin_port);
  if (failedStep != nullptr) *failedStep = OpenStep::None;
  return true;
}

int ListenSocket::Accept(DWORD& peerAddress, WORD& peerPort) {
  // Connections already waiting are taken without sleeping: the accepting thread waits
  // only once the queue is empty.
  bool tryFirst = true;
  while (fd_ >= 0 && !woken_.load()) {
    if (!tryFirst) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
      int n = ::poll(fds, 2, -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (woken_.load() || (fds[1].revents & POLLIN)) return -1;
      if (!(fds[0].revents & POLLIN)) {
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return -1;
        continue;
      }
    }
    tryFirst = false;
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      exhausted_ = false;
      peerAddress = address.sin_addr.s_addr;  // network byte order, as the system keeps it
      peerPort = ntohs(address.sin_port);
      return fd;
    }
    switch (errno) {
      case EAGAIN:
      case EINTR:
        break;
      case EMFILE:
      case ENFILE:
      case ENOBUFS:
      case ENOMEM: {
        // No descriptor now: wait a little (or for the wake) and try again.
        ++transient_;
        if (!exhausted_) {
          exhausted_ = true;
          if (exhaustionHook_) exhaustionHook_(errno);
        }
        pollfd wake{wake_, POLLIN, 0};
        ::poll(&wake, 1, 100);
        break;
      }
      case EBADF:
      case EINVAL:
      case ENOTSOCK:
        return -1;
      default:  // ECONNABORTED, EPROTO, EPERM, network errors of one connection
        ++transient_;
        break;
    }
  }
  return -1;
}

namespace {
// A listening socket's TCP state tells its queue: the limit in place of the selective
// acknowledgements, the connections waiting in place of the unacknowledged ones.
bool ListenQueueInfo(int fd, tcp_info& info) {
  socklen_t length = sizeof(info);
  return fd >= 0 && ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0;
}
}  // namespace

int ListenSocket::QueueLimit() const {
  tcp_info info{};
  return ListenQueueInfo(fd_, info) ? int(info.tcpi_sacked) : -1;
}

int ListenSocket::QueueLength() const {
  tcp_info info{};
  return ListenQueueInfo(fd_, info) ? int(info.tcpi_unacked) : -1;
}

bool ListenSocket::SetNoDelay(bool on) {
  int value = on ? 1 : 0;
  return fd_ >= 0 && ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value)) == 0;
}

void ListenSocket::Wake() {
  woken_ = true;
  if (wake_ >= 0) Signal(wake_);
}

void ListenSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  if (wake_ >= 0) ::close(wake_);
  fd_ = wake_ = -1;
  port_ = 0;
}

}  // namespace win32
