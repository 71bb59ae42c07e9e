#include "link.h"

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <unordered_map>

#include "LinkFrame.h"
#include "LinkHub.h"
#include "text.h"

namespace win32 {
namespace {

DWORD HandleValue(HWND hwnd) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(hwnd)); }
HWND HandleFrom(DWORD value) { return reinterpret_cast<HWND>(std::uintptr_t{value}); }

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// The link handle a receiver may use to answer: the sender's own linked window, or 0.
DWORD SenderHandle(WPARAM wParam) {
  HWND own = LinkHandleOf(reinterpret_cast<HWND>(wParam));
  return own ? HandleValue(own) : 0;
}

// This thread's connections, one per target, kept between sends. A connection waiting
// for its answer is busy: a send nested inside it (the thread serves its own windows
// meanwhile) to the same target uses a connection of its own.
class PeerConnections {
 public:
  ~PeerConnections() {
    for (auto& [target, peer] : peers_) close(peer.fd);
  }
  // An idle connection to the target, taken busy; -1 when there is none.
  int Take(DWORD target) {
    auto it = peers_.find(target);
    if (it == peers_.end() || it->second.busy) return -1;
    it->second.busy = true;
    return it->second.fd;
  }
  // Gives a connection back after a send: kept when it is the target's (or the target
  // has none), closed otherwise or when it is broken.
  void Give(DWORD target, int fd, bool keep) {
    auto it = peers_.find(target);
    if (it != peers_.end() && it->second.fd == fd) {
      if (keep) {
        it->second.busy = false;
        return;
      }
      peers_.erase(it);
    } else if (keep && it == peers_.end()) {
      peers_[target] = Peer{fd, false};
      return;
    }
    close(fd);
  }
  // True when an idle connection to the target is known and its peer has not closed it.
  bool Alive(DWORD target) {
    auto it = peers_.find(target);
    if (it == peers_.end()) return false;
    if (it->second.busy) return true;
    pollfd p{it->second.fd, POLLIN, 0};
    if (poll(&p, 1, 0) == 0) return true;
    close(it->second.fd);  // closed (the window went) or a stray byte: not to be used
    peers_.erase(it);
    return false;
  }

 private:
  struct Peer {
    int fd;
    bool busy;
  };
  std::unordered_map<DWORD, Peer> peers_;
};

PeerConnections& Connections() {
  static thread_local PeerConnections connections;
  return connections;
}

// At most kLinkMaxPieces pieces, none with bytes and no data to read them from.
bool PiecesReadable(const LinkPiece* pieces, std::size_t count) {
  if (count > kLinkMaxPieces) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (pieces[i].size > 0 && pieces[i].data == nullptr) return false;
  return true;
}

// The bytes of the pieces together; more than kLinkMaxCopyData when they are too many.
std::uint64_t PiecesSize(const LinkPiece* pieces, std::size_t count) {
  std::uint64_t size = 0;
  for (std::size_t i = 0; i < count; ++i) size += pieces[i].size;
  return size;
}

// Writes a request on a connection, its head and the pieces in one call where the socket
// takes them whole; false when the peer is gone.
bool WriteRequest(int fd, const tagLinkRequest& head, const LinkPiece* pieces, std::size_t count) {
  iovec parts[1 + kLinkMaxPieces];
  std::size_t used = 0;
  parts[used++] = {const_cast<tagLinkRequest*>(&head), sizeof(head)};
  for (std::size_t i = 0; i < count; ++i)
    if (pieces[i].size > 0) parts[used++] = {const_cast<void*>(pieces[i].data), pieces[i].size};
  return WriteLinkParts(fd, parts, used);
}

// How long a sender looks for its answer before it sleeps.
constexpr std::chrono::microseconds kLookBeforeSleeping{50};

// Sends one request on a link socket and waits for its reply, serving the calling
// thread's own inbox meanwhile.
bool SendThroughSocket(DWORD target, WPARAM wParam, std::uintptr_t dwData, const LinkPiece* pieces,
                       std::size_t count, LRESULT* result) {
  if (!PiecesReadable(pieces, count)) return Fail(ERROR_INVALID_PARAMETER);
  const std::uint64_t size = PiecesSize(pieces, count);
  if (size > kLinkMaxCopyData) return Fail(ERROR_INVALID_PARAMETER);
  tagLinkRequest head{kLinkRequestMagic, target, SenderHandle(wParam), static_cast<DWORD>(dwData),
                      static_cast<DWORD>(size)};
  PeerConnections& connections = Connections();
  int fd = connections.Take(target);
  // A kept connection the peer has closed meanwhile fails at once: then a fresh one.
  if (fd >= 0 && !WriteRequest(fd, head, pieces, count)) {
    connections.Give(target, fd, false);
    fd = -1;
  }
  if (fd < 0) {
    fd = link::ConnectTo(target);
    if (fd < 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    if (!WriteRequest(fd, head, pieces, count)) {
      close(fd);
      return Fail(ERROR_BROKEN_PIPE);
    }
  }
  link::LinkHub& hub = link::LinkHub::Get();
  std::shared_ptr<link::Inbox> inbox = hub.CurrentInbox();
  tagLinkReply reply{};
  std::size_t got = 0;
  // The receiver's handling is mostly short, shorter than a sleeping thread takes to wake:
  // the sender looks for its answer (and for sends to its own windows) for a moment
  // before it sleeps, and again for a moment after each send it served.
  auto lookUntil = std::chrono::steady_clock::now() + kLookBeforeSleeping;
  while (got < sizeof(reply)) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {inbox ? inbox->waitFd : -1, POLLIN, 0}};
    const bool looking = std::chrono::steady_clock::now() < lookUntil;
    const int ready = poll(fds, inbox ? 2 : 1, looking ? 0 : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;
    if (inbox && (fds[1].revents & POLLIN) && hub.ServeInbox(inbox))
      lookUntil = std::chrono::steady_clock::now() + kLookBeforeSleeping;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = recv(fd, reinterpret_cast<BYTE*>(&reply) + got, sizeof(reply) - got, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  const bool answered = got == sizeof(reply) && reply.dwMagic == kLinkReplyMagic;
  connections.Give(target, fd, answered && reply.dwStatus == kLinkStatusDelivered);
  if (!answered) return Fail(ERROR_BROKEN_PIPE);
  if (reply.dwStatus == kLinkStatusNoWindow) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (reply.dwStatus != kLinkStatusDelivered) return Fail(ERROR_ACCESS_DENIED);
  if (result) *result = static_cast<LRESULT>(reply.lResult);
  SetLastError(ERROR_SUCCESS);
  return true;
}

// Where a send goes: straight to the procedure of a window of the calling thread, or
// through a link handle, or nowhere (the last error set).
enum class Route { Direct, Linked, Failed };
Route RouteOf(HWND target, HWND* local, DWORD* handle) {
  if (target == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return Route::Failed;
  }
  *local = target;
  *handle = 0;
  if (IsLinkHandle(target)) {
    *handle = HandleValue(target);
    *local = link::LinkHub::Get().LocalOf(*handle);
  } else if (HWND linked = LinkHandleOf(target)) {
    *handle = HandleValue(linked);
  }
  const bool live = *local != nullptr && IsWindow(*local);
  if (live && GetWindowThreadProcessId(*local, nullptr) == GetCurrentThreadId()) return Route::Direct;
  if (*handle != 0) return Route::Linked;
  SetLastError(live ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
  return Route::Failed;
}

BOOL HookIsWindow(HWND hwnd) {
  if (!IsLinkHandle(hwnd)) return FALSE;
  DWORD handle = HandleValue(hwnd);
  if (HWND local = link::LinkHub::Get().LocalOf(handle)) return IsWindow(local);
  if (Connections().Alive(handle)) return TRUE;
  int fd = link::ConnectTo(handle, nullptr, true);
  if (fd < 0) return FALSE;
  close(fd);
  return TRUE;
}

bool HookSendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!IsLinkHandle(hwnd)) return false;
  *result = 0;
  LinkSendMessage(hwnd, message, wParam, lParam, result);
  return true;
}

HWND HookFindWindow(LPCWSTR className, LPCWSTR windowName) {
  const std::string& directory = LinkDirectory();
  if (directory.empty()) return nullptr;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return nullptr;
  std::vector<DWORD> candidates;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() < 6 || name.compare(name.size() - 5, 5, ".info") != 0) continue;
    HWND handle = HandleFromDecimal(name.substr(0, name.size() - 5).c_str());
    if (!IsLinkHandle(handle)) continue;
    std::ifstream file(directory + "/" + name);
    std::string cls, title;
    std::getline(file, cls);
    std::getline(file, title);
    if (className && lstrcmpiW(Utf8ToUtf16(cls).c_str(), className) != 0) continue;
    if (windowName && lstrcmpW(Utf8ToUtf16(title).c_str(), windowName) != 0) continue;
    candidates.push_back(HandleValue(handle));
  }
  closedir(dir);
  std::sort(candidates.begin(), candidates.end());
  for (DWORD candidate : candidates)
    if (HookIsWindow(HandleFrom(candidate))) return HandleFrom(candidate);
  return nullptr;
}

void HookWindowGone(HWND hwnd) {
  if (link::LinkHub* hub = link::LinkHub::Existing()) hub->WindowGone(hwnd);
}

const ForeignWindowHooks kHooks{&HookIsWindow, &HookSendMessage, &HookFindWindow, &HookWindowGone};

struct InstallHooks {
  InstallHooks() { SetForeignWindowHooks(&kHooks); }
} g_installHooks;

}  // namespace

HWND LinkWindow(HWND hwnd) { return link::LinkHub::Get().Link(hwnd); }

HWND LinkHandleOf(HWND hwnd) { return link::LinkHub::Get().HandleOf(hwnd); }

HWND LocalWindowOf(HWND linkHandle) {
  if (!IsLinkHandle(linkHandle)) return nullptr;
  return link::LinkHub::Get().LocalOf(HandleValue(linkHandle));
}

bool IsLinkHandle(HWND hwnd) {
  std::uintptr_t value = reinterpret_cast<std::uintptr_t>(hwnd);
  return value >= kLinkHandleFirst && value <= kLinkHandleLast;
}

bool LinkSendMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND local = nullptr;
  DWORD handle = 0;
  switch (RouteOf(target, &local, &handle)) {
    case Route::Direct: {
      LRESULT answer = SendMessageW(local, message, wParam, lParam);
      if (result) *result = answer;
      SetLastError(ERROR_SUCCESS);
      return true;
    }
    case Route::Linked: break;
    case Route::Failed: return false;
  }
  if (message != WM_COPYDATA || lParam == 0) return Fail(ERROR_ACCESS_DENIED);
  const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  LinkPiece piece{data.lpData, data.cbData};
  return SendThroughSocket(handle, wParam, data.dwData, &piece, 1, result);
}

bool LinkSendCopyData(HWND target, WPARAM wParam, std::uintptr_t dwData, const LinkPiece* pieces, std::size_t count,
                      LRESULT* result) {
  // Checked before the route: a window of this thread gets the pieces joined.
  if (!PiecesReadable(pieces, count)) return Fail(ERROR_INVALID_PARAMETER);
  HWND local = nullptr;
  DWORD handle = 0;
  switch (RouteOf(target, &local, &handle)) {
    case Route::Direct: {
      // The window's procedure reads one buffer: pieces beyond the first are joined.
      std::vector<BYTE> joined;
      const std::uint64_t size = PiecesSize(pieces, count);
      COPYDATASTRUCT data{dwData, static_cast<DWORD>(size), count == 1 ? const_cast<void*>(pieces[0].data) : nullptr};
      if (count > 1) {
        joined.reserve(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < count; ++i) {
          const auto* bytes = static_cast<const BYTE*>(pieces[i].data);
          joined.insert(joined.end(), bytes, bytes + pieces[i].size);
        }
        data.lpData = joined.data();
      }
      LRESULT answer = SendMessageW(local, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&data));
      if (result) *result = answer;
      SetLastError(ERROR_SUCCESS);
      return true;
    }
    case Route::Linked: break;
    case Route::Failed: return false;
  }
  return SendThroughSocket(handle, wParam, dwData, pieces, count, result);
}

std::u16string HandleToDecimal(HWND hwnd) {
  return Utf8ToUtf16(std::to_string(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd))));
}

HWND HandleFromDecimal(const char* text) {
  if (text == nullptr) return nullptr;
  const char* at = text;
  bool negative = false;
  if (*at == '+' || *at == '-') negative = *at++ == '-';
  if (*at == 0) return nullptr;
  unsigned long long value = 0;
  for (; *at; ++at) {
    if (*at < '0' || *at > '9') return nullptr;
    value = value * 10 + static_cast<unsigned>(*at - '0');
    if (value > 0xFFFFFFFFull) return nullptr;
  }
  if (negative && value != 0) return nullptr;
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

HWND HandleFromDecimal(const char16_t* text) {
  if (text == nullptr) return nullptr;
  std::string narrow;
  for (; *text; ++text) {
    if (*text > 0x7F) return nullptr;
    narrow.push_back(static_cast<char>(*text));
  }
  return HandleFromDecimal(narrow.c_str());
}

const std::string& LinkDirectory() { return link::LinkHub::Get().Directory(); }

std::size_t LinkedWindowCount() { return link::LinkHub::Get().Count(); }

}  // namespace win32
