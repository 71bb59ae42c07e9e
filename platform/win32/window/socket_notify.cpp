/*
 * Turns socket readiness into window messages. WSAAsyncSelect records a Watch per socket, and one
 * detached thread waits on an epoll set and posts what Handle makes of each event. The set is
 * level-triggered, so Apply must follow a change of a watch's flags: it withdraws interest once a
 * notice is posted and restores it when SocketMessageDispatched or a blocked send asks for more.
 * The map and its watches are shared with calling threads under Notifier::lock; a generation
 * number tells a watch from later ones on the same descriptor.
 */
#include "socket_notify.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "window.h"
#include "window_internal.h"

namespace {

thread_local int t_socketError = 0;

// `closed` outranks the other flags, and once set it stays until the watch is removed.
struct Watch {
  SOCKET fd = INVALID_SOCKET;
  HWND hwnd = nullptr;
  UINT message = 0;
  LONG events = 0;
  std::uint32_t generation = 0;
  bool registered = false;   // in the epoll set
  bool connecting = false;   // a connect is under way
  bool connected = false;    // read and close readiness can be watched
  bool listening = false;    // a listening socket: FD_ACCEPT only
  bool readPending = false;  // FD_READ or FD_ACCEPT posted, not re-armed yet
  bool writeWanted = false;  // a send would have blocked
  bool closed = false;       // FD_CLOSE or a failed connect was posted: nothing more
};

// The process's one watcher thread. Messages are posted under the lock, so once a
// socket's notifications stop, nothing more is posted for it.
class Notifier {
 public:
  static Notifier& Get() {
    // Never deleted, because the detached thread goes on using it until the process ends.
    static Notifier* notifier = new Notifier;  // lives as long as the process
    return *notifier;
  }
  static bool Exists() { return created_.load(); }

  std::mutex lock;
  std::unordered_map<SOCKET, Watch> watches;

  void Apply(Watch& w) {
    std::uint32_t interest = Interest(w);
    epoll_event ev{};
    ev.events = interest;
    // Generation 3 on descriptor 7 gives 0x0000000300000007; Run splits it again.
    ev.data.u64 = (std::uint64_t{w.generation} << 32) | static_cast<std::uint32_t>(w.fd);
    if (interest == 0) {
      // Taken out rather than set to an empty mask: epoll reports EPOLLHUP and EPOLLERR even when
      // not asked, and a lasting one would keep waking the thread.
      if (w.registered) epoll_ctl(epoll_, EPOLL_CTL_DEL, w.fd, nullptr);
      w.registered = false;
      return;
    }
    if (w.registered) {
      epoll_ctl(epoll_, EPOLL_CTL_MOD, w.fd, &ev);
    } else if (epoll_ctl(epoll_, EPOLL_CTL_ADD, w.fd, &ev) == 0) {
      w.registered = true;
    }
  }
  void Remove(SOCKET fd) {
    auto it = watches.find(fd);
    if (it == watches.end()) return;
    if (it->second.registered) epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    watches.erase(it);
  }
  // The first value is 1, which leaves 0 to mean a notice that names no watch.
  std::uint32_t NextGeneration() { return ++generation_; }

  // Posts under the lock; a window that is gone ends the watch.
  static bool Post(Watch& w, LONG event, int error) {
    if (!(w.events & event)) return true;
    // For example FD_CONNECT (0x10) refused (10061, 0x274D) in watch 5 travels as lParam
    // 0x00000005274D0010.
    WORD code = static_cast<WORD>(error == 0 ? 0 : win32::WsaErrorFromErrno(error));
    return PostMessageW(w.hwnd, w.message, static_cast<WPARAM>(w.fd),
                        win32::SocketNotice(static_cast<WORD>(event), code, w.generation));
  }

 private:
  Notifier() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {
    created_ = true;
    std::thread([this] { Run(); }).detach();
  }

  static std::uint32_t Interest(const Watch& w) {
    if (w.closed) return 0;
    if (w.connecting) return EPOLLOUT;
    if (w.listening) return (w.events & FD_ACCEPT) && !w.readPending ? std::uint32_t(EPOLLIN) : 0u;
    // A fresh TCP socket reports a hangup at once, so it stays out of the set until a connect
    // starts.
    if (!w.connected) return 0;
    std::uint32_t m = 0;
    // A pending read holds back EPOLLRDHUP along with EPOLLIN, so the peer's shutdown does not
    // wake the thread until that notice was dispatched.
    if (!w.readPending) {
      if (w.events & FD_READ) m |= EPOLLIN | EPOLLRDHUP;
      else if (w.events & FD_CLOSE) m |= EPOLLRDHUP;
    }
    if (w.writeWanted) m |= EPOLLOUT;
    return m;
  }

  static int SocketErrorOf(SOCKET fd) {
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    return error;
  }

  void Handle(Watch& w, std::uint32_t ev) {
    bool ok = true;
    if (w.listening) {
      if ((ev & EPOLLIN) && !w.readPending) {
        w.readPending = true;
        ok = Post(w, FD_ACCEPT, 0);
      }
    } else if (w.connecting) {
      w.connecting = false;
      int error = SocketErrorOf(w.fd);
      sockaddr_storage peer{};
      socklen_t length = sizeof(peer);
      // A socket can wake without an error and still not be connected, so getpeername has the last
      // word and ECONNREFUSED stands in for the missing reason.
      if (error == 0 && getpeername(w.fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) error = ECONNREFUSED;
      if (error == 0) {
        w.connected = true;
        ok = Post(w, FD_CONNECT, 0) && Post(w, FD_WRITE, 0);
      } else {
        w.closed = true;
        ok = Post(w, FD_CONNECT, error);
      }
    } else if (w.connected && !w.closed) {
      if ((ev & EPOLLOUT) && w.writeWanted) {
        w.writeWanted = false;
        ok = Post(w, FD_WRITE, 0);
      }
      if (ok && (ev & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))) {
        int error = (ev & EPOLLERR) ? SocketErrorOf(w.fd) : 0;
        int waiting = 0;
        // EPOLLIN is also set at end of stream, so the byte count tells data from a close. If the
        // peer sends 100 bytes and closes, the first pass sees 100 and posts FD_READ; once they
        // are read, the next sees 0 and posts FD_CLOSE.
        if (ioctl(w.fd, FIONREAD, &waiting) != 0) waiting = 0;
        bool hangup = (ev & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
        if (error == 0 && waiting > 0 && (w.events & FD_READ) && !w.readPending) {
          w.readPending = true;
          ok = Post(w, FD_READ, 0);
        } else if (hangup) {
          // Set even when FD_CLOSE was not asked for: a hangup lasts, and would otherwise wake the
          // thread without end.
          w.closed = true;
          ok = Post(w, FD_CLOSE, error);
        }
      }
    }
    if (!ok) {
      w.closed = true;
      w.events = 0;
    }
    Apply(w);
  }

  void Run() {
    epoll_event events[64];
    for (;;) {
      // The wait runs without the lock, so a watch may be removed or replaced before its event is
      // handled.
      int n = epoll_wait(epoll_, events, 64, -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      std::lock_guard<std::mutex> guard(lock);
      for (int i = 0; i < n; ++i) {
        SOCKET fd = static_cast<SOCKET>(events[i].data.u64 & 0xFFFFFFFF);
        auto generation = static_cast<std::uint32_t>(events[i].data.u64 >> 32);
        auto it = watches.find(fd);
        // Covers a descriptor closed and reused since epoll_wait returned (same number, new
        // generation) and a watch whose interest was withdrawn meanwhile.
        if (it == watches.end() || it->second.generation != generation || !it->second.registered) continue;
        Handle(it->second, events[i].events);
      }
    }
  }

  int epoll_;
  std::uint32_t generation_ = 0;
  static inline std::atomic<bool> created_{false};
};

bool IsSocket(SOCKET s) {
  int type = 0;
  socklen_t length = sizeof(type);
  return s >= 0 && getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
}

int Fail(int wsaError) {
  t_socketError = wsaError;
  return SOCKET_ERROR;
}

bool NoticeOfWatch(const Watch& w, LPARAM lParam) {
  std::uint32_t watch = win32::SocketNoticeWatch(lParam);
  return watch == 0 || watch == w.generation;
}

// Drops notifications of a socket that are still queued for its window.
void Purge(const Watch& w) {
  std::shared_ptr<win32::MessageQueue> queue = win32::detail::WindowQueue(w.hwnd);
  if (!queue) return;
  MSG ignored;
  auto stale = [&](const MSG& m) { return m.hwnd == w.hwnd && m.message == w.message && m.wParam == WPARAM(w.fd); };
  // Takes one match per pass and ends when none is left. The caller holds the notifier's lock and
  // has removed the watch, so the notifier adds none meanwhile.
  while (queue->PeekMatching(ignored, true, stale)) {
  }
}

}  // namespace

int WSAGetLastError() { return t_socketError; }
void WSASetLastError(int error) { t_socketError = error; }

int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT message, LONG events) {
  if (!IsSocket(s)) return Fail(WSAENOTSOCK);
  if (events != 0 && !IsWindow(hwnd)) return Fail(WSAEINVAL);
  int flags = fcntl(s, F_GETFL);
  if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) return Fail(win32::WsaErrorFromErrno(errno));

  Notifier& notifier = Notifier::Get();
  std::lock_guard<std::mutex> guard(notifier.lock);
  if (events == 0) {
    notifier.Remove(s);
    return 0;
  }
  // A repeated call keeps the watch's generation and its connection state; only the window,
  // message and event mask change, and reading is re-armed.
  auto [it, added] = notifier.watches.try_emplace(s);
  Watch& w = it->second;
  if (added) {
    w.fd = s;
    w.generation = notifier.NextGeneration();
    sockaddr_storage peer{};
    socklen_t length = sizeof(peer);
    // Finds sockets that were connected before the watch existed, such as accepted ones. This and
    // the listening state are read only when the watch is made.
    w.connected = getpeername(s, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
    int listening = 0;
    length = sizeof(listening);
    w.listening = getsockopt(s, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0;
  }
  w.hwnd = hwnd;
  w.message = message;
  w.events = events;
  w.readPending = false;
  // Connected sockets are told at once that they may write, since otherwise FD_WRITE would wait
  // for a send that blocks.
  if (w.connected && !w.closed && !Notifier::Post(w, FD_WRITE, 0)) w.closed = true;
  notifier.Apply(w);
  return 0;
}

int closesocket(SOCKET s) {
  if (Notifier::Exists()) {
    Notifier& notifier = Notifier::Get();
    std::lock_guard<std::mutex> guard(notifier.lock);
    auto it = notifier.watches.find(s);
    if (it != notifier.watches.end()) {
      // Copied because Remove erases the entry. Removing and purging come before close, as the
      // system may give the number to a new socket right after it.
      Watch w = it->second;
      notifier.Remove(s);
      Purge(w);
    }
  }
  if (::close(s) != 0) return Fail(win32::WsaErrorFromErrno(errno));
  return 0;
}

namespace win32 {

int WsaErrorFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return error;
  }
}

int SocketConnect(SOCKET s, const sockaddr* address, socklen_t length) {
  int result = ::connect(s, address, length);
  int error = result == 0 ? 0 : errno;
  // The call returns without waiting only if the socket is already non-blocking, which
  // WSAAsyncSelect sees to.
  if (result != 0 && error != EINPROGRESS) return Fail(WsaErrorFromErrno(error));
  Notifier& notifier = Notifier::Get();
  {
    std::lock_guard<std::mutex> guard(notifier.lock);
    auto it = notifier.watches.find(s);
    if (it != notifier.watches.end() && !it->second.closed) {
      // If the connect ended before this point nothing is lost: the socket is still writable, and
      // the level-triggered set reports it on the next wait.
      it->second.connecting = true;
      it->second.connected = false;
      notifier.Apply(it->second);
    }
  }
  if (result == 0) return 0;
  return Fail(WSAEWOULDBLOCK);
}

int SocketRecv(SOCKET s, void* buffer, int length) {
  ssize_t n = ::recv(s, buffer, static_cast<std::size_t>(length < 0 ? 0 : length), 0);
  if (n < 0) return Fail(WsaErrorFromErrno(errno));
  return static_cast<int>(n);
}

int SocketSend(SOCKET s, const void* buffer, int length) {
  ssize_t n = ::send(s, buffer, static_cast<std::size_t>(length < 0 ? 0 : length), MSG_NOSIGNAL);
  // A partial send returns its count and arms nothing, so a caller waiting for FD_WRITE has to
  // send on until WSAEWOULDBLOCK.
  if (n >= 0) return static_cast<int>(n);
  int error = errno;
  if (error == EAGAIN || error == EWOULDBLOCK) WantSocketWrite(s);
  return Fail(WsaErrorFromErrno(error));
}

void WantSocketWrite(SOCKET s) {
  Notifier& notifier = Notifier::Get();
  std::lock_guard<std::mutex> guard(notifier.lock);
  auto it = notifier.watches.find(s);
  if (it == notifier.watches.end() || it->second.closed) return;
  it->second.writeWanted = true;
  notifier.Apply(it->second);
}

bool SocketNoticeIsCurrent(SOCKET s, LPARAM lParam) {
  if (SocketNoticeWatch(lParam) == 0) return true;
  if (!Notifier::Exists()) return false;
  Notifier& notifier = Notifier::Get();
  std::lock_guard<std::mutex> guard(notifier.lock);
  auto it = notifier.watches.find(s);
  return it != notifier.watches.end() && NoticeOfWatch(it->second, lParam);
}

std::uint32_t SocketWatchOf(SOCKET s) {
  if (!Notifier::Exists()) return 0;
  Notifier& notifier = Notifier::Get();
  std::lock_guard<std::mutex> guard(notifier.lock);
  auto it = notifier.watches.find(s);
  return it == notifier.watches.end() ? 0 : it->second.generation;
}

std::size_t WatchedSocketCount() {
  if (!Notifier::Exists()) return 0;
  Notifier& notifier = Notifier::Get();
  std::lock_guard<std::mutex> guard(notifier.lock);
  return notifier.watches.size();
}

namespace detail {

void SocketMessageDispatched(const MSG& msg) {
  // The low word can match by chance in another message, so window, message number and watch are
  // compared below before anything is re-armed.
  WORD event = WSAGETSELECTEVENT(msg.lParam);
  if (!Notifier::Exists() || (event != FD_READ && event != FD_ACCEPT)) return;
  Notifier& notifier = Notifier::Get();
  std::lock_guard<std::mutex> guard(notifier.lock);
  auto it = notifier.watches.find(static_cast<SOCKET>(msg.wParam));
  if (it == notifier.watches.end()) return;
  Watch& w = it->second;
  if (w.hwnd != msg.hwnd || w.message != msg.message || !w.readPending) return;
  if (!NoticeOfWatch(w, msg.lParam)) return;  // of an earlier socket with this number
  // If 100 bytes waited and the handler read 40, the restored interest fires at once for the
  // remaining 60 and a new FD_READ is posted.
  w.readPending = false;
  notifier.Apply(w);
}

void ForgetWindowSockets(HWND hwnd) {
  if (!Notifier::Exists()) return;
  Notifier& notifier = Notifier::Get();
  std::lock_guard<std::mutex> guard(notifier.lock);
  // Collected first, because Remove erases from the map and would break the loop over it. The
  // sockets themselves stay open.
  std::vector<SOCKET> gone;
  for (const auto& [fd, w] : notifier.watches)
    if (w.hwnd == hwnd) gone.push_back(fd);
  for (SOCKET fd : gone) notifier.Remove(fd);
}

}  // namespace detail

}  // namespace win32
