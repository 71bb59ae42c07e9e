/*
 * Serves WM_COPYDATA sends that arrive over Unix sockets: Link gives a local window a socket named
 * after a random handle, and requests read there run on the window's own thread. A connection's
 * first request passes on the I/O thread from Accept through Read, Prepare and Complete into an
 * inbox; ServeInbox picks it up on the window's thread, Deliver calls the window and Answer
 * replies. Answered connections then stay with that thread, where ServeKept reads what follows.
 * lock_ guards the hub's maps and Inbox::lock the queue and its eventFd; the two are not held
 * together, and kept connections need no lock because their owner thread alone touches them.
 */
#include "LinkHub.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iterator>
#include <random>

#include "LinkFrame.h"
#include "text.h"

namespace win32::link {
namespace {

// Marks a thread with linked windows: it goes when the thread ends.
LRESULT PumpProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The kernel supplies these credentials, so nothing a peer writes into its request changes them.
bool PeerCredentials(int fd, ucred* cred) {
  socklen_t length = sizeof(*cred);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, cred, &length) == 0;
}

// An empty result means the link cannot be used: Link then fails with ERROR_ACCESS_DENIED and
// ConnectTo returns -1.
std::string ComputeDirectory() {
  std::string base;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  // An unset, empty or relative variable falls through to /tmp, where the effective user id in the
  // name keeps users apart.
  if (runtime != nullptr && runtime[0] == '/') base = std::string(runtime) + "/halvik";
  else base = "/tmp/halvik-" + std::to_string(geteuid());
  if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st{};
  // lstat does not follow a symbolic link, so one standing in for the directory fails S_ISDIR. The
  // mask refuses any group or other permission: 0700 & 077 is 0 and passes, 0750 & 077 is 050 and
  // does not.
  if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    return {};
  return base;
}

}  // namespace

// Leaves fd open whatever happens, so that Answer can still decide between keeping the connection
// and closing it.
bool WriteReply(int fd, DWORD status, LRESULT result) {
  tagLinkReply reply{kLinkReplyMagic, status, static_cast<LONGLONG>(result)};
  return WriteLinkBytes(fd, &reply, sizeof(reply));
}

void Reply(int fd, DWORD status, LRESULT result) {
  WriteReply(fd, status, result);
  close(fd);
}

// Progress lives in the connection's buffer and filled, so a Partial result is resumed by the next
// call. The fd must be non-blocking, as Accept makes it; otherwise recv would hold the thread
// instead of returning Partial.
ReadState ReadRequest(Connection& connection) {
  // A sender waits for each reply, so what arrives before the head is read belongs to one
  // request: one read takes a small request whole. Bytes past it are a peer out of step.
  constexpr std::size_t kReadAhead = 16384;
  std::vector<BYTE>& buffer = connection.buffer;
  std::size_t& filled = connection.filled;
  for (;;) {
    std::size_t want = kReadAhead;
    if (filled >= sizeof(tagLinkRequest)) {
      tagLinkRequest head;
      std::memcpy(&head, buffer.data(), sizeof(head));
      // Checked before total is used to size the buffer, so a length over the limit never makes it
      // grow. The target must also be the handle whose socket the peer reached.
      if (head.dwMagic != kLinkRequestMagic || head.cbData > kLinkMaxCopyData || head.dwTarget != connection.handle)
        return ReadState::Refused;
      std::size_t total = sizeof(head) + head.cbData;
      if (filled > total) return ReadState::Refused;
      if (filled == total) return ReadState::Whole;
      // With the head known, exactly the missing bytes are asked for. For 100000 data bytes total
      // is 100020; if the first read brought 16384, want becomes 83636.
      want = total - filled;
    }
    // The vector's size is room, not content: only filled tells how much was read. data() is taken
    // after this line because resize may move the memory.
    if (buffer.size() < filled + want) buffer.resize(filled + want);
    ssize_t n = recv(connection.fd, buffer.data() + filled, want, 0);
    if (n > 0) filled += static_cast<std::size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadState::Partial;
    if (n <= 0) return ReadState::Closed;  // a probe, or a peer gone before its request was whole
  }
}

// The caller owns the returned fd. It blocks unless probe is set, and a sender relies on that when
// it writes a large request or waits in recv.
int ConnectTo(DWORD handle, pid_t* ownerPid, bool probe) {
  if (handle < kLinkHandleFirst || handle > kLinkHandleLast) return -1;
  std::string path = LinkHub::Get().SocketPath(handle);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit too, hence >= and the copy of size() + 1 bytes.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (probe ? SOCK_NONBLOCK : 0), 0);
  if (fd < 0) return -1;
  int rc;
  do rc = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  while (rc != 0 && errno == EINTR);
  ucred cred{};
  // A listener run by another user counts as no listener at all. ownerPid is written only after
  // this check, so on failure the caller's value is untouched.
  if (rc != 0 || !PeerCredentials(fd, &cred) || cred.uid != geteuid()) {
    close(fd);
    return -1;
  }
  if (ownerPid) *ownerPid = cred.pid;
  return fd;
}

namespace {
std::atomic<LinkHub*> g_hub{nullptr};
}

// The static's initializer runs once even when threads race to the first call. The hub is never
// deleted, which lets the detached thread and the queue callbacks hold a plain this.
LinkHub& LinkHub::Get() {
  static LinkHub* hub = [] {
    auto* made = new LinkHub;  // lives as long as the process
    g_hub.store(made);
    return made;
  }();
  return *hub;
}

// Lets the window-gone hook ask without creating a hub, and with it a thread and an epoll set, in
// a process that never used the link.
LinkHub* LinkHub::Existing() { return g_hub.load(); }

LinkHub::LinkHub() {
  // Set before the thread starts, since Run waits on it at once.
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  thread_ = std::thread([this] { Run(); });
  thread_.detach();
}

// Computed on the first call and then fixed, failure included: later changes to the environment
// are not seen.
const std::string& LinkHub::Directory() {
  static const std::string directory = ComputeDirectory();
  return directory;
}

// The decimal handle is the whole file name, so another process can reach the socket from the
// number alone.
std::string LinkHub::SocketPath(DWORD handle) {
  const std::string& directory = Directory();
  if (directory.empty()) return {};
  return directory + "/" + std::to_string(handle);
}

std::shared_ptr<Inbox> LinkHub::CurrentInbox() {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = inboxes_.find(GetCurrentThreadId());
  return it == inboxes_.end() ? nullptr : it->second;
}

// All windows linked by one thread share one inbox, made for the first of them. Null means a
// descriptor or the pump window could not be created, with the descriptors already closed again.
std::shared_ptr<Inbox> LinkHub::InboxForCurrentThread() {
  DWORD thread = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = inboxes_.find(thread);
    if (it != inboxes_.end() && it->second->pump != nullptr) return it->second;
  }
  auto inbox = std::make_shared<Inbox>();
  inbox->thread = thread;
  // Non-blocking because ServeQueued reads it whenever the queue is empty, even if the counter is
  // already 0.
  inbox->eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  inbox->waitFd = epoll_create1(EPOLL_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  // Key 0 is reserved for the eventFd. Kept connections number from 1, so ServeInbox tells them
  // apart by the key alone.
  ev.data.u64 = 0;
  if (inbox->eventFd < 0 || inbox->waitFd < 0 || epoll_ctl(inbox->waitFd, EPOLL_CTL_ADD, inbox->eventFd, &ev) != 0) {
    if (inbox->eventFd >= 0) close(inbox->eventFd);
    if (inbox->waitFd >= 0) close(inbox->waitFd);
    return nullptr;
  }
  // Created outside the lock: creation runs window code that may ask the hub.
  inbox->pump = CreateProcedureWindow(&PumpProc, 0, u"HalvikLinkPump", nullptr, WS_CHILD, GetDesktopWindow(), 0);
  if (inbox->pump == nullptr) {
    close(inbox->eventFd);
    close(inbox->waitFd);
    return nullptr;
  }
  // The thread serves its sends whenever it takes its messages.
  std::weak_ptr<Inbox> weak = inbox;
  // The weak pointer keeps the callback from holding the inbox alive; once the inbox is gone, the
  // callback just returns false.
  CurrentThreadQueue().SetSentSource(inbox->waitFd, [this, weak] {
    std::shared_ptr<Inbox> served = weak.lock();
    return served && ServeInbox(served);
  });
  std::lock_guard<std::mutex> guard(lock_);
  inboxes_[thread] = inbox;
  return inbox;
}

// Linking a window again returns the handle it already has. On failure the result is null and the
// last error is set.
HWND LinkHub::Link(HWND local) {
  if (HWND existing = HandleOf(local)) return existing;
  // Only the owning thread may link a window: the inbox belongs to the calling thread, and Deliver
  // refuses a window of another one.
  if (local == nullptr || !IsWindow(local) || GetWindowThreadProcessId(local, nullptr) != GetCurrentThreadId()) {
    SetLastError(local != nullptr && IsWindow(local) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (Directory().empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::shared_ptr<Inbox> inbox = InboxForCurrentThread();
  if (!inbox) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  WCHAR className[256] = {};
  WCHAR title[256] = {};
  GetClassNameW(local, className, 256);
  GetWindowTextW(local, title, 256);

  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<DWORD> pick(kLinkHandleFirst, kLinkHandleLast);
  // bind is what reserves a number between processes: it fails with EADDRINUSE when the path
  // exists, and only then is another number drawn. Any other failure ends the search.
  for (int attempt = 0; attempt < 32; ++attempt) {
    DWORD handle = pick(random);
    std::string path = SocketPath(handle);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) break;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Accept calls accept4 until it fails, holding lock_; on a blocking listener it would hang
    // there once the backlog was empty.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      int error = errno;
      close(fd);
      if (error != EADDRINUSE) break;
      continue;  // taken (or left by a process that ended): another number
    }
    if (listen(fd, 64) != 0) {
      close(fd);
      // bind has already created the file, and leaving it would keep the number taken.
      unlink(path.c_str());
      break;
    }
    // Class and title for lookups by other processes; written whole, then renamed.
    std::string info = path + ".info";
    // HookFindWindow reads only names ending in .info, so it passes over the .tmp file and never
    // meets a half-written one. The window can be reached by its handle even if this file cannot
    // be written.
    std::string temporary = info + ".tmp";
    if (FILE* file = std::fopen(temporary.c_str(), "w")) {
      std::string text = Utf16ToUtf8(className) + "\n" + Utf16ToUtf8(title) + "\n";
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
      std::rename(temporary.c_str(), info.c_str());
    }
    Endpoint endpoint;
    endpoint.handle = handle;
    endpoint.local = local;
    endpoint.thread = GetCurrentThreadId();
    endpoint.listenFd = fd;
    endpoint.path = path;
    endpoint.info = info;
    endpoint.inbox = inbox;
    {
      // The key, the epoll registration and the endpoint are set under one lock. A peer may
      // connect as soon as epoll knows the socket, but Accept then waits here and finds the
      // endpoint complete.
      std::lock_guard<std::mutex> guard(lock_);
      endpoint.key = nextKey_++;
      listeners_[endpoint.key] = handle;
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.u64 = endpoint.key;
      epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
      endpoints_[handle] = std::move(endpoint);
    }
    return reinterpret_cast<HWND>(std::uintptr_t{handle});
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}

// Takes either kind of handle. A value in the link range is returned unchanged when this process
// owns it, and null otherwise; any other value is searched for among the local windows.
HWND LinkHub::HandleOf(HWND local) {
  if (local == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  auto value = reinterpret_cast<std::uintptr_t>(local);
  if (value >= kLinkHandleFirst && value <= kLinkHandleLast) {
    auto it = endpoints_.find(static_cast<DWORD>(value));
    return it == endpoints_.end() ? nullptr : local;
  }
  for (const auto& [handle, endpoint] : endpoints_)
    if (endpoint.local == local) return reinterpret_cast<HWND>(std::uintptr_t{handle});
  return nullptr;
}

HWND LinkHub::LocalOf(DWORD handle, DWORD* ownerThread) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = endpoints_.find(handle);
  if (it == endpoints_.end()) return nullptr;
  if (ownerThread) *ownerThread = it->second.thread;
  return it->second.local;
}

std::size_t LinkHub::Count() {
  std::lock_guard<std::mutex> guard(lock_);
  return endpoints_.size();
}

// Called for linked windows, pump windows and unrelated ones alike, so both maps are searched and
// finding nothing is normal. The orphaned inbox is dealt with after lock_ is released; its shared
// pointer keeps it alive past the erase.
void LinkHub::WindowGone(HWND local) {
  std::shared_ptr<Inbox> orphan;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = endpoints_.begin(); it != endpoints_.end(); ++it) {
      if (it->second.local != local) continue;
      Endpoint& endpoint = it->second;
      epoll_ctl(epoll_, EPOLL_CTL_DEL, endpoint.listenFd, nullptr);
      // Closed under lock_ because Accept uses listenFd under it: the number could otherwise be
      // reused for another file in the middle of an accept.
      close(endpoint.listenFd);
      unlink(endpoint.path.c_str());
      unlink(endpoint.info.c_str());
      // An event already fetched for this key then goes to Read, which finds no such connection
      // and returns.
      listeners_.erase(endpoint.key);
      // Connections to the window end with it: their peers see it gone. The I/O thread
      // drops those it reads; those the window's thread kept (this thread) close now.
      for (auto& [key, connection] : connections_)
        if (connection.handle == endpoint.handle) shutdown(connection.fd, SHUT_RDWR);
      if (endpoint.inbox && endpoint.inbox->thread == GetCurrentThreadId()) {
        auto& kept = endpoint.inbox->kept;
        for (auto k = kept.begin(); k != kept.end();) {
          auto next = std::next(k);
          if (k->second.handle == endpoint.handle) Forget(*endpoint.inbox, k);
          k = next;
        }
      }
      endpoints_.erase(it);
      break;
    }
    for (auto it = inboxes_.begin(); it != inboxes_.end(); ++it)
      if (it->second->pump == local) {
        orphan = it->second;
        inboxes_.erase(it);
        break;
      }
  }
  if (orphan) {
    // The thread's pump is gone (the thread ends): nothing will serve what waits.
    std::lock_guard<std::mutex> guard(orphan->lock);
    for (PendingSend& item : orphan->items) Reply(item.fd, kLinkStatusNoWindow, 0);
    orphan->items.clear();
    orphan->pump = nullptr;
    close(orphan->eventFd);
    // Set under the inbox's lock, where Complete tests it. A request is thus either queued in time
    // to be answered by the loop above, or turned away by Complete.
    orphan->eventFd = -1;
  }
  if (orphan && orphan->thread == GetCurrentThreadId()) {
    if (std::shared_ptr<MessageQueue> queue = FindThreadQueue(orphan->thread)) queue->ClearSentSource();
    while (!orphan->kept.empty()) Forget(*orphan, orphan->kept.begin());
    close(orphan->waitFd);
    orphan->waitFd = -1;
  }
}

// Can be entered again from within itself: a window procedure run by Deliver may send over the
// link and serve this same inbox while it waits.
bool LinkHub::ServeInbox(const std::shared_ptr<Inbox>& inbox) {
  if (inbox->waitFd < 0) return false;
  // One pass over what is ready now: a caller that waits comes back for the rest.
  epoll_event events[16];
  int count = epoll_wait(inbox->waitFd, events, 16, 0);
  bool any = false;
  for (int i = 0; i < count; ++i) {
    if (events[i].data.u64 == 0) {
      while (ServeQueued(inbox)) any = true;
    } else if (ServeKept(inbox, events[i].data.u64)) {
      any = true;
    }
  }
  return any;
}

bool LinkHub::ServeQueued(const std::shared_ptr<Inbox>& inbox) {
  PendingSend item;
  {
    std::lock_guard<std::mutex> guard(inbox->lock);
    if (inbox->items.empty()) {
      std::uint64_t count;
      // Reset only when the queue is seen empty, under the lock Complete holds while it pushes and
      // signals. A later item raises the counter again, so no wakeup is lost.
      if (inbox->eventFd >= 0) (void)!read(inbox->eventFd, &count, sizeof(count));
      return false;
    }
    // Taken out before delivery so the lock is free while window code runs; a nested ServeQueued
    // locks the same mutex.
    item = std::move(inbox->items.front());
    inbox->items.pop_front();
  }
  Deliver(inbox, item);
  return true;
}

bool LinkHub::ServeKept(const std::shared_ptr<Inbox>& inbox, std::uint64_t key) {
  bool any = false;
  for (;;) {
    // A send served before this one may have dropped the connection.
    auto it = inbox->kept.find(key);
    if (it == inbox->kept.end()) return any;
    Connection& connection = it->second;
    // Its request is being served further up this thread's stack (a nested wait): the
    // edge is not lost, the connection is read again once that request is answered.
    if (connection.busy) {
      connection.missed = true;
      return any;
    }
    connection.missed = false;
    // Read until the socket is empty or a request is whole. A peer waits for each answer,
    // so nothing follows a whole request; bytes that do are refused, at the latest with
    // the request they run into.
    ReadState state = ReadRequest(connection);
    if (state == ReadState::Partial) return any;
    any = true;
    if (state != ReadState::Whole) {
      // Copied first, because the erase destroys the connection that the reference points to.
      int fd = connection.fd;
      inbox->kept.erase(it);
      if (state == ReadState::Closed) close(fd);  // leaves the epoll set with it
      else Reply(fd, kLinkStatusRefused, 0);
      return any;
    }
    // From here the send owns the fd: a nested ServeKept turns back, and Forget erases the entry
    // without closing it.
    connection.busy = true;
    PendingSend item = Prepare(connection, nullptr);
    item.keptKey = key;
    Deliver(inbox, item);
    // Looked up again because the window procedure may have destroyed the window and its
    // connections. If missed is set the loop must read now, since an edge-triggered set does not
    // report that arrival twice.
    auto after = inbox->kept.find(key);
    if (after == inbox->kept.end() || !after->second.missed) return any;
  }
}

void LinkHub::Deliver(const std::shared_ptr<Inbox>& inbox, PendingSend& item) {
  LRESULT result = 0;
  DWORD status = kLinkStatusNoWindow;
  // The window may have gone while the request was queued. Being on its thread also makes
  // SendMessageW call the procedure directly.
  if (item.local != nullptr && IsWindow(item.local) &&
      GetWindowThreadProcessId(item.local, nullptr) == GetCurrentThreadId()) {
    // Taken from requestSize, not from the vector, which is often larger: a 30-byte request
    // carries 30 - 20 = 10 data bytes. lpData points into item.request and so holds only during
    // the call.
    const DWORD size = static_cast<DWORD>(item.requestSize - sizeof(tagLinkRequest));
    COPYDATASTRUCT data{item.dwData, size, size == 0 ? nullptr : item.request.data() + sizeof(tagLinkRequest)};
    result = SendMessageW(item.local, WM_COPYDATA, static_cast<WPARAM>(item.sender), reinterpret_cast<LPARAM>(&data));
    status = kLinkStatusDelivered;
  }
  Answer(inbox, item, status, result);
}

// Takes over the fd in both branches, either kept or closed, which is why item.fd ends as -1. Only
// a delivered send whose reply could be written keeps its connection.
void LinkHub::Answer(const std::shared_ptr<Inbox>& inbox, PendingSend& item, DWORD status, LRESULT result) {
  if (status == kLinkStatusDelivered && WriteReply(item.fd, status, result)) {
    Keep(inbox, item);
  } else {
    if (item.keptKey != 0) {
      auto it = inbox->kept.find(item.keptKey);
      if (it != inbox->kept.end()) inbox->kept.erase(it);  // its fd is this send's: closed here
    }
    Reply(item.fd, status, result);
  }
  item.fd = -1;
}

void LinkHub::Keep(const std::shared_ptr<Inbox>& inbox, PendingSend& item) {
  bool live;
  {
    std::lock_guard<std::mutex> guard(lock_);
    live = endpoints_.count(item.target) > 0 && inbox->waitFd >= 0;
  }
  if (item.keptKey != 0) {
    auto it = inbox->kept.find(item.keptKey);
    // A missing entry means Forget removed it while it was busy and left the fd open, so it is
    // closed here.
    if (it == inbox->kept.end() || !live) {
      if (it != inbox->kept.end()) inbox->kept.erase(it);
      close(item.fd);  // the window went while it answered
      return;
    }
    Connection& connection = it->second;
    connection.buffer = std::move(item.request);
    // Starts the next request at the front of the buffer. missed is left alone, because ServeKept
    // reads it after this returns.
    connection.filled = 0;
    connection.verifiedSender = item.verifiedSender;
    connection.busy = false;
    return;
  }
  if (!live) {
    close(item.fd);
    return;
  }
  // Edge-triggered: each arrival is reported once; one that comes while the request is
  // still being served (busy) is remembered on the connection (missed).
  const std::uint64_t key = inbox->nextKey++;
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
  ev.data.u64 = key;
  // Adding an fd that already has data reports it, so a request that came before this call is not
  // lost.
  if (epoll_ctl(inbox->waitFd, EPOLL_CTL_ADD, item.fd, &ev) != 0) {
    close(item.fd);
    return;
  }
  Connection connection;
  connection.fd = item.fd;
  connection.handle = item.target;
  connection.pid = item.peer;
  connection.verifiedSender = item.verifiedSender;
  connection.buffer = std::move(item.request);
  inbox->kept.emplace(key, std::move(connection));
}

void LinkHub::Forget(Inbox& inbox, std::unordered_map<std::uint64_t, Connection>::iterator kept) {
  if (!kept->second.busy) close(kept->second.fd);  // leaves the epoll set with it
  inbox.kept.erase(kept);
}

// The process's own handles are answered from the map, with no connection to itself. For others a
// probe connects and compares the listener's pid; closed without a byte sent, it ends as Closed on
// the far side.
bool LinkHub::OwnedBy(DWORD handle, pid_t pid) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (endpoints_.count(handle)) return pid == getpid();
  }
  pid_t owner = 0;
  int fd = ConnectTo(handle, &owner, true);
  if (fd < 0) return false;
  close(fd);
  return owner == pid;
}

void LinkHub::Run() {
  epoll_event events[32];
  for (;;) {
    int count = epoll_wait(epoll_, events, 32, -1);
    if (count < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < count; ++i) {
      std::uint64_t key = events[i].data.u64;
      bool isListener;
      {
        std::lock_guard<std::mutex> guard(lock_);
        isListener = listeners_.count(key) > 0;
      }
      if (isListener) Accept(key);
      else Read(key);
    }
  }
}

void LinkHub::Accept(std::uint64_t listenerKey) {
  // Under the lock: the window may go (and its socket close) on its own thread.
  std::lock_guard<std::mutex> guard(lock_);
  auto listener = listeners_.find(listenerKey);
  if (listener == listeners_.end()) return;
  DWORD handle = listener->second;
  // The entry exists: listeners_ and endpoints_ are filled and erased together under lock_.
  int listenFd = endpoints_[handle].listenFd;
  for (;;) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    ucred cred{};
    if (!PeerCredentials(fd, &cred) || cred.uid != geteuid()) {
      close(fd);  // another user's process: not a word
      continue;
    }
    std::uint64_t key = nextKey_++;
    Connection& connection = connections_[key];
    connection.fd = fd;
    connection.handle = handle;
    connection.pid = cred.pid;
    epoll_event ev{};
    // Level-triggered, unlike the kept connections: as long as unread bytes remain, Run is told
    // again.
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.u64 = key;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
  }
}

void LinkHub::Drop(std::uint64_t key) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = connections_.find(key);
  if (it == connections_.end()) return;
  epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
  close(it->second.fd);
  connections_.erase(it);
}

void LinkHub::Read(std::uint64_t key) {
  Connection* connection;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = connections_.find(key);
    if (it == connections_.end()) return;
    // Stays valid after the lock is released, since an unordered_map does not move its elements
    // when others are added or erased.
    connection = &it->second;
  }
  // Only this thread touches a connection's buffer, and only it erases connections.
  ReadState state = ReadRequest(*connection);
  if (state == ReadState::Partial) return;
  if (state == ReadState::Closed) {
    Drop(key);
    return;
  }
  Connection done;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Leaves the map and this epoll set before the hand-over, because the window's thread will
    // watch the same fd in its own set and two readers would split a request.
    done = std::move(*connection);
    epoll_ctl(epoll_, EPOLL_CTL_DEL, done.fd, nullptr);
    connections_.erase(key);
  }
  if (state == ReadState::Refused) Reply(done.fd, kLinkStatusRefused, 0);
  else Complete(std::move(done));
}

// Needs a request that ReadRequest found Whole. The fd and buffer pass to the send; Complete asks
// for the inbox as well, while ServeKept already has it and passes null.
PendingSend LinkHub::Prepare(Connection& connection, std::shared_ptr<Inbox>* inbox) {
  tagLinkRequest head;
  std::memcpy(&head, connection.buffer.data(), sizeof(head));
  PendingSend item;
  item.fd = connection.fd;
  item.dwData = head.dwData;
  item.target = connection.handle;
  item.peer = connection.pid;
  item.verifiedSender = connection.verifiedSender;
  // The reply target must be a window of the process that sent: anything else is 0. A
  // connection remembers the sender it has checked.
  if (head.dwSender != 0 && head.dwSender == connection.verifiedSender) {
    item.sender = head.dwSender;
  } else if (head.dwSender != 0 && OwnedBy(head.dwSender, connection.pid)) {
    item.sender = item.verifiedSender = head.dwSender;
  }
  item.requestSize = connection.filled;
  item.request = std::move(connection.buffer);
  // Locked only now because OwnedBy takes the same mutex, which is not recursive, and may also
  // connect to another process.
  std::lock_guard<std::mutex> guard(lock_);
  auto it = endpoints_.find(head.dwTarget);
  if (it != endpoints_.end()) {
    item.local = it->second.local;
    if (inbox) *inbox = it->second.inbox;
  }
  return item;
}

void LinkHub::Complete(Connection connection) {
  std::shared_ptr<Inbox> inbox;
  PendingSend item = Prepare(connection, &inbox);
  // No inbox means the window was unlinked after its request was read.
  if (!inbox) {
    Reply(item.fd, kLinkStatusNoWindow, 0);
    return;
  }
  std::lock_guard<std::mutex> guard(inbox->lock);
  if (inbox->eventFd < 0) {
    Reply(item.fd, kLinkStatusNoWindow, 0);
    return;
  }
  inbox->items.push_back(std::move(item));
  std::uint64_t one = 1;
  (void)!write(inbox->eventFd, &one, sizeof(one));
}

}  // namespace win32::link
