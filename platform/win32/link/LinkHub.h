// The process's side of the link: its linked windows, their listening sockets, the
// I/O thread that reads requests, and each owning thread's inbox of sends to serve.
//
// Threads: the I/O thread reads sockets and hands complete requests to the inbox of
// the window's thread; that thread runs them (ServeInbox) from its message loop, via
// a hidden pump window, or while it waits for a send of its own.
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
  std::vector<BYTE> data;
};

struct Inbox {
  DWORD thread = 0;
  int eventFd = -1;
  HWND pump = nullptr;
  std::mutex lock;
  std::deque<PendingSend> items;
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
  // Runs the sends waiting in the calling thread's inbox.
  void ServeInbox(const std::shared_ptr<Inbox>& inbox);

  const std::string& Directory();
  std::string SocketPath(DWORD handle);

  // Answers a send and keeps its connection for the peer's next request.
  void Answer(PendingSend& item, DWORD status, LRESULT result);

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
  struct Connection {
    int fd = -1;
    DWORD handle = 0;
    pid_t pid = 0;
    DWORD verifiedSender = 0;
    std::vector<BYTE> buffer;
  };

  LinkHub();
  std::shared_ptr<Inbox> InboxForCurrentThread();
  void Run();
  void Accept(std::uint64_t listenerKey);
  void Read(std::uint64_t key);
  void Drop(std::uint64_t key);
  void Complete(Connection connection);
  // Watches a connection again for its next request.
  void Resume(int fd, DWORD handle, pid_t pid, DWORD verifiedSender);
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
