// A completion port over epoll: posted completions, zero-byte receives that complete
// when a socket can be read, sends that complete once the whole buffer has gone, any
// number of worker threads waiting on one port, and a listening socket whose blocked
// accept can be woken for a clean stop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <deque>
#include <mutex>
#include <vector>

#include "types.h"

namespace win32 {

using ULONG_PTR = std::uintptr_t;

inline constexpr DWORD ERROR_NETNAME_DELETED = 64;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD ERROR_ABANDONED_WAIT_0 = 735;
inline constexpr DWORD ERROR_OPERATION_ABORTED = 995;
inline constexpr DWORD ERROR_IO_PENDING = 997;
inline constexpr DWORD WSA_IO_PENDING = ERROR_IO_PENDING;
inline constexpr DWORD WSAENOTSOCK = 10038;
inline constexpr DWORD WSAECONNRESET = 10054;

// Socket errors as the system's codes: a reset or a broken pipe is WSAECONNRESET,
// anything else 10000 + errno.
DWORD SocketErrorFromErrno(int error);

// The record of one overlapped operation. Its owner sets pOwner to find itself again.
struct OVERLAPPED {
  void* pOwner = nullptr;
};

// A finished operation (or a posted completion) as a worker takes it out.
struct Completion {
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  DWORD error = 0;  // 0 for success
  DWORD tag = 0;    // what the starter of the operation gave (0 for a posted completion)
};

class CompletionPort;

// One socket's place on a port: the operations in flight and the rest of a send.
// Owned by the caller; it must outlive its port's workers. Touched only by the port,
// under its own lock (taken after the caller's locks, never before them).
class IoChannel {
 public:
  IoChannel() = default;
  ~IoChannel();
  IoChannel(const IoChannel&) = delete;
  IoChannel& operator=(const IoChannel&) = delete;

  int Socket() const { return fd_; }

 private:
  friend class CompletionPort;
  std::mutex mutex_;
  CompletionPort* port_ = nullptr;
  DWORD slot_ = 0;
  DWORD generation_ = 0;
  int fd_ = -1;
  ULONG_PTR key_ = 0;
  OVERLAPPED* recv_ = nullptr;
  OVERLAPPED* send_ = nullptr;
  DWORD recvTag_ = 0;
  DWORD sendTag_ = 0;
  const BYTE* sendData_ = nullptr;
  DWORD sendTotal_ = 0;
  DWORD sendDone_ = 0;
  // The socket stays on epoll edge-triggered for its whole life: readiness that comes
  // while no receive waits is kept here for the next one, and writability is watched
  // only once a send had to wait.
  bool readable_ = false;
  bool watchesWrites_ = false;
};

// Any thread may post, send, receive and wait; Create and Close belong to the owner,
// Close only once no worker waits any more.
class CompletionPort {
 public:
  CompletionPort() = default;
  ~CompletionPort();
  CompletionPort(const CompletionPort&) = delete;
  CompletionPort& operator=(const CompletionPort&) = delete;

  bool Create(DWORD concurrency);
  void Close();
  bool IsOpen() const { return epoll_ >= 0; }

  // Puts a socket on the channel (made non-blocking); completions carry `key`. With
  // `receive`, a zero-byte receive is under way from the start, as ReceiveReady would
  // start it (one call to the system less for a new connection).
  bool Associate(IoChannel& channel, int fd, ULONG_PTR key, OVERLAPPED* receive = nullptr, DWORD receiveTag = 0);
  // Takes the socket off: operations in flight are dropped, late readiness ignored.
  // The caller closes the socket afterwards.
  void Dissociate(IoChannel& channel);

  bool PostCompletion(DWORD bytes, ULONG_PTR key, OVERLAPPED* overlapped);
  // Waits for one completion. True for a successful one. False with `error` set for a
  // failed operation (overlapped not null), a time-out (WAIT_TIMEOUT) or a closed port.
  bool GetCompletion(Completion& completion, DWORD milliseconds);

  // Zero-byte receive: completes with 0 bytes once the socket has data, an end or an
  // error. ERROR_IO_PENDING when under way, otherwise the error (nothing completes).
  // `tag` comes back in the completion, so a starter can tell a late one from its own.
  // Readiness is told once per arrival: after a completion the caller reads until the
  // socket is empty (a read shorter than asked for, or one that would block) before it
  // asks again; one that stops early passes `unread`, and the receive then completes at
  // once while the socket still holds something.
  DWORD ReceiveReady(IoChannel& channel, OVERLAPPED* overlapped, DWORD tag = 0, bool unread = false);
  // True when readiness came while no receive waited, and takes it: the caller reads
  // again at once instead of starting a receive that would complete straight away.
  bool TakeReadiness(IoChannel& channel);
  // Sends the whole buffer. 0 when it all went at once: no completion follows.
  // ERROR_IO_PENDING while the rest waits: the buffer must stay untouched until the
  // completion, which carries the full length (or an error). Any other result is the
  // error of a start that failed: no completion either.
  DWORD Send(IoChannel& channel, const void* data, DWORD length, OVERLAPPED* overlapped, DWORD tag = 0);
  // Writes what the socket takes at once, with no completion and nothing kept: `sent`
  // bytes went (none while a send is under way). 0, or the error of a failed socket.
  DWORD SendNow(IoChannel& channel, const void* data, DWORD length, DWORD& sent);
  // Workers waiting for the watch of a busy one (for tests).
  int ParkedWorkers();

 private:
  friend class IoChannel;
  void Forget(IoChannel& channel);
  void Queue(const Completion& completion);
  // Puts the socket on epoll (ADD) or changes what it watches (MOD), edge-triggered.
  bool Watch(IoChannel& channel, int operation);
  void OnReady(std::uint64_t tag, std::uint32_t events, std::vector<Completion>& out);
  // Sends what it can; 0 done, ERROR_IO_PENDING for more, else the error.
  static DWORD PushSend(IoChannel& channel);

  // A worker with nothing to do waits here while another one watches epoll, until it is
  // handed the watch (or its time is up).
  void Park(int milliseconds);
  // Lets one parked worker come and watch epoll, if any waits.
  void Unpark();

  static std::atomic<std::uint64_t> openings_;
  std::uint64_t epoch_ = 0;
  int epoll_ = -1;
  int wake_ = -1;
  // One worker at a time watches epoll, looking briefly and then sleeping in it; while
  // the port is quiet the others park, so a readiness wakes no worker when the watcher
  // is looking, and none that only finds it already taken.
  std::atomic<bool> watching_{false};
  // The watcher's last take found the port busy: workers without the watch then wait in
  // epoll themselves instead of parking.
  std::atomic<bool> busy_{false};
  std::mutex parkLock_;
  std::condition_variable parkedWake_;
  int parked_ = 0;     // under parkLock_
  int unparked_ = 0;   // wake-ups given and not yet taken, under parkLock_
  std::mutex readyLock_;
  std::deque<Completion> ready_;
  std::mutex channelsLock_;
  std::vector<IoChannel*> channels_;
  std::vector<DWORD> freeSlots_;
};

// A listening TCP socket on IPv4. Accept blocks until a connection arrives or Wake is
// called from another thread. Open and Close belong to the owner.
class ListenSocket {
 public:
  ListenSocket() = default;
  ~ListenSocket();
  ListenSocket(const ListenSocket&) = delete;
  ListenSocket& operator=(const ListenSocket&) = delete;

  enum class OpenStep { None, Socket, Option, Bind, Listen };
  // Binds all local addresses at `port` (0: any free port). On failure tells the step.
  bool Open(WORD port, int backlog, bool lingerFiveSeconds, OpenStep* failedStep = nullptr);
  WORD Port() const { return port_; }
  // Sends of the connections it accepts leave without waiting to fill a segment (they
  // inherit it from the listening socket).
  bool SetNoDelay(bool on);
  // A new non-blocking connection, or -1 once woken or closed. Errors that concern one
  // connection or a passing lack of descriptors are waited out, not returned.
  int Accept(DWORD& peerAddress, WORD& peerPort);
  // Lets a blocked Accept return, now and from then on.
  void Wake();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The most connections the system keeps waiting for an accept, and how many wait
  // now; -1 when it cannot tell.
  int QueueLimit() const;
  int QueueLength() const;
  // Counts the failed accepts that were waited out (for tests).
  DWORD TransientErrors() const { return transient_.load(); }
  // Called on the accepting thread once when descriptors run out, with the error, and
  // not again before an accept has succeeded. Set before the accepting thread starts.
  void SetExhaustionHook(std::function<void(int)> hook) { exhaustionHook_ = std::move(hook); }

 private:
  std::function<void(int)> exhaustionHook_;
  bool exhausted_ = false;  // accepting thread only
  int fd_ = -1;
  int wake_ = -1;
  WORD port_ = 0;
  std::atomic<bool> woken_{false};
  std::atomic<DWORD> transient_{0};
};

}  // namespace win32
