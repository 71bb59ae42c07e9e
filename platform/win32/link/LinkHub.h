// The process's side of the link: its linked windows, their listening sockets, the
// I/O thread that takes new connections, and each owning thread's inbox of sends to
// serve.
//
// Threads: the I/O thread accepts and reads a connection's first request, and hands it
// to the inbox of the window's thread; that thread runs it (ServeInbox) when it takes
// its messages or while it waits for a send of its own. Once answered, a connection is
// kept by that thread, which reads its next requests itself: no hop between threads.
#pragma once

#include <sys/types.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "link.h"

namespace win32::link {

// A request waiting for its window's thread; its connection gets the reply.
struct PendingSend {
  int fd = -1;
  HWND local = nullptr;
  DWORD sender = 0;
  DWORD target = 0;         // the link handle the connection reached
  pid_t peer = 0;           // the sending process
  DWORD verifiedSender = 0;  // a sender handle already found to be the peer's
  DWORD dwData = 0;
  // The whole request as read, head first; the connection's read buffer, handed back
  // to it with the answer so the next request reads into the same memory.
  std::vector<BYTE> request;
  std::size_t requestSize = 0;
  std::uint64_t keptKey = 0;  // its key among the thread's kept connections, 0 when new
};

// A connection between requests: the peer's process and the sender it was found to own.
struct Connection {
  int fd = -1;
  DWORD handle = 0;  // the link handle it reached
  pid_t pid = 0;
  DWORD verifiedSender = 0;
  // The request read so far: its first `filled` bytes. The buffer only grows, so
  // requests after the first read into memory already there.
  std::vector<BYTE> buffer;
  std::size_t filled = 0;
  // A kept connection whose request is being served further up its thread's stack; its
  // fd then belongs to that send, which answers on it (and closes it when it is not kept).
  bool busy = false;
  // Something came on it while it was busy: looked at once the request is answered.
  bool missed = false;
};

enum class ReadState { Partial, Whole, Closed, Refused };
// Reads what the connection has (non-blocking) until a request is whole.
ReadState ReadRequest(Connection& connection);

struct Inbox {
  DWORD thread = 0;
  int eventFd = -1;  // requests queued by the I/O thread
  int waitFd = -1;   // epoll: eventFd and the kept connections
  HWND pump = nullptr;
  std::mutex lock;
  std::deque<PendingSend> items;
  // The owner thread's kept connections, by epoll key (0 is eventFd). They stay in the
  // epoll set, edge-triggered, from their first answer until they close: no call per
  // request to arm them again.
  std::unordered_map<std::uint64_t, Connection> kept;
  std::uint64_t nextKey = 1;
};

class LinkHub {
 public:
  static LinkHub& Get();
  // The hub when something made it already, else null.
  static LinkHub* Existing();

  HWND Link(HWND local);
  HWND HandleOf(HWND local);
  HWND LocalOf(DWORD handle, DWORD* ownerThread = nullptr);
  void WindowGone(HWND local);
  std::size_t Count();

  // The calling thread's inbox, or null when it has no linked window.
  std::shared_ptr<Inbox> CurrentInbox();
  // Runs the sends waiting in the calling thread's inbox and on its kept connections.
  // True when it delivered or dropped something.
  bool ServeInbox(const std::shared_ptr<Inbox>& inbox);

  const std::string& Directory();
  std::string SocketPath(DWORD handle);

  // Answers a send and keeps its connection for the peer's next request.
  void Answer(const std::shared_ptr<Inbox>& inbox, PendingSend& item, DWORD status, LRESULT result);

 private:
  struct Endpoint {
    DWORD handle = 0;
    HWND local = nullptr;
    DWORD thread = 0;
    int listenFd = -1;
    std::uint64_t key = 0;
    std::string path;
    std::string info;
    std::shared_ptr<Inbox> inbox;
  };
  LinkHub();
  std::shared_ptr<Inbox> InboxForCurrentThread();
  void Run();
  void Accept(std::uint64_t listenerKey);
  void Read(std::uint64_t key);
  void Drop(std::uint64_t key);
  // A whole request as a send for the window's thread: the sender checked, the window
  // found (null when gone), the connection's buffer taken with the request.
  PendingSend Prepare(Connection& connection, std::shared_ptr<Inbox>* inbox);
  void Complete(Connection connection);
  bool ServeQueued(const std::shared_ptr<Inbox>& inbox);
  bool ServeKept(const std::shared_ptr<Inbox>& inbox, std::uint64_t key);
  void Deliver(const std::shared_ptr<Inbox>& inbox, PendingSend& item);
  // The owner thread keeps an answered send's connection for its next request (under
  // its old key when it was kept already), or closes it when its window went.
  void Keep(const std::shared_ptr<Inbox>& inbox, PendingSend& item);
  // Drops a kept connection; its fd is closed unless a send being served owns it.
  static void Forget(Inbox& inbox, std::unordered_map<std::uint64_t, Connection>::iterator kept);
  // True when the link handle names a window of process `pid`.
  bool OwnedBy(DWORD handle, pid_t pid);

  std::mutex lock_;
  int epoll_ = -1;
  std::uint64_t nextKey_ = 1;
  std::unordered_map<DWORD, Endpoint> endpoints_;            // by link handle
  std::unordered_map<std::uint64_t, DWORD> listeners_;        // epoll key -> handle
  std::unordered_map<std::uint64_t, Connection> connections_;  // epoll key -> connection
  std::unordered_map<DWORD, std::shared_ptr<Inbox>> inboxes_;  // by thread
  std::thread thread_;
};

// Sends a reply and closes the connection.
void Reply(int fd, DWORD status, LRESULT result);
// Sends a reply; false when the peer is gone.
bool WriteReply(int fd, DWORD status, LRESULT result);
// Connects to a link handle's socket and checks that its owner is this user; -1 else.
// The owner's pid is given back when asked for. A probe never waits: a listener with
// a full backlog counts as unreachable.
int ConnectTo(DWORD handle, pid_t* ownerPid = nullptr, bool probe = false);

}  // namespace win32::link
