// Thread identity, the last-error word, and each thread's message queue.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "types.h"

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_USER = 0x0400;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

DWORD GetCurrentThreadId();
DWORD GetLastError();
void SetLastError(DWORD code);

namespace win32 {

// The message queue of one thread. Posting may come from any thread; only the
// owner takes messages out. fd() becomes readable while messages wait, or while the
// sent-message source has something, so any loop can watch it.
class MessageQueue {
 public:
  explicit MessageQueue(DWORD owner);
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  DWORD Owner() const { return owner_; }
  void Post(const MSG& msg);
  // Waits up to the limit for a message; false on time-out.
  bool Get(MSG& msg, DWORD milliseconds = INFINITE);
  // Takes (remove) or looks at the oldest message without waiting.
  bool Peek(MSG& msg, bool remove);
  // The oldest message that `match` accepts, taken (remove) or looked at.
  bool PeekMatching(MSG& msg, bool remove, const std::function<bool(const MSG&)>& match);
  std::size_t Size();
  int fd() const { return fd_; }

  // Messages sent from other processes (the link layer): `fd` joins what makes fd()
  // readable, and ServeSent runs `serve` (true when it delivered something) -- on each
  // take of a message, before the posted ones. One source per queue; the owner only.
  void SetSentSource(int fd, std::function<bool()> serve);
  void ClearSentSource();
  bool ServeSent();

 private:
  void Drain();
  DWORD owner_;
  int fd_;       // epoll: the posted messages' eventfd and the sent source
  int postFd_;   // eventfd
  int sentFd_ = -1;
  std::function<bool()> serve_;
  std::mutex mutex_;
  std::deque<MSG> messages_;
};

// The calling thread's queue, made on first use and removed when the thread ends.
MessageQueue& CurrentThreadQueue();
// The queue of another thread, or null when that thread has none.
std::shared_ptr<MessageQueue> FindThreadQueue(DWORD threadId);

}  // namespace win32

// Posts to a thread that has a queue; fails with ERROR_INVALID_THREAD_ID otherwise.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
