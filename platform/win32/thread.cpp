/*
 * Gives each thread a message queue that other threads can post to and that poll or epoll can wait
 * on. CurrentThreadQueue makes the queue, holds it in a thread-local and lists it in a
 * process-wide map as a weak reference; posting by thread id goes through that map. An eventfd
 * mirrors whether posted messages wait: Post signals it and the take that empties the deque drains
 * it, both under the queue's mutex, so the two stay in step.
 */
#include "thread.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>

#include "clock.h"

namespace {
thread_local DWORD t_lastError = 0;

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
std::map<DWORD, std::weak_ptr<win32::MessageQueue>>& Registry() {
  static std::map<DWORD, std::weak_ptr<win32::MessageQueue>> registry;
  return registry;
}

// Keeps the calling thread's queue alive for the thread's life.
struct QueueHolder {
  std::shared_ptr<win32::MessageQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    std::lock_guard<std::mutex> guard(RegistryLock());
    // Erasing comes before the shared_ptr lets go, so a later search by this id finds no entry; a
    // poster that already holds the queue keeps it alive.
    Registry().erase(queue->Owner());
  }
};
thread_local QueueHolder t_queue;
}  // namespace

DWORD GetCurrentThreadId() {
  thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}
DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace win32 {

MessageQueue::MessageQueue(DWORD owner)
    : owner_(owner), fd_(epoll_create1(EPOLL_CLOEXEC)), postFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  epoll_event ev{};
  ev.events = EPOLLIN;
  epoll_ctl(fd_, EPOLL_CTL_ADD, postFd_, &ev);
}

MessageQueue::~MessageQueue() {
  if (fd_ >= 0) close(fd_);
  if (postFd_ >= 0) close(postFd_);
}

void MessageQueue::SetSentSource(int fd, std::function<bool()> serve) {
  ClearSentSource();
  epoll_event ev{};
  ev.events = EPOLLIN;
  // A negative descriptor or a failed registration leaves the queue with no source, as the old one
  // is already gone.
  if (fd < 0 || epoll_ctl(fd_, EPOLL_CTL_ADD, fd, &ev) != 0) return;
  sentFd_ = fd;
  serve_ = std::move(serve);
}

void MessageQueue::ClearSentSource() {
  if (sentFd_ >= 0) epoll_ctl(fd_, EPOLL_CTL_DEL, sentFd_, nullptr);
  sentFd_ = -1;
  serve_ = nullptr;
}

bool MessageQueue::ServeSent() {
  if (!serve_) return false;
  std::function<bool()> serve = serve_;  // the source may go while it serves
  return serve();
}

void MessageQueue::Post(const MSG& msg) {
  std::lock_guard<std::mutex> guard(mutex_);
  messages_.push_back(msg);
  messages_.back().time = GetTickCount();
  std::uint64_t one = 1;
  ssize_t ignored = write(postFd_, &one, sizeof(one));
  (void)ignored;
}

void MessageQueue::Drain() {
  std::uint64_t value;
  // An eventfd read returns the whole counter and resets it to zero, so after three posts one read
  // is enough.
  ssize_t ignored = read(postFd_, &value, sizeof(value));
  (void)ignored;
}

bool MessageQueue::Peek(MSG& msg, bool remove) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (messages_.empty()) return false;
  msg = messages_.front();
  if (remove) {
    messages_.pop_front();
    if (messages_.empty()) Drain();
  }
  return true;
}

bool MessageQueue::PeekMatching(MSG& msg, bool remove, const std::function<bool(const MSG&)>& match) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto it = messages_.begin(); it != messages_.end(); ++it) {
    // `match` runs with mutex_ held, so it must not call this queue's locking methods.
    if (!match(*it)) continue;
    msg = *it;
    if (remove) {
      messages_.erase(it);
      if (messages_.empty()) Drain();
    }
    return true;
  }
  return false;
}

bool MessageQueue::Get(MSG& msg, DWORD milliseconds) {
  std::uint64_t start = SystemClock().TickMs();
  for (;;) {
    ServeSent();
    if (Peek(msg, true)) return true;
    int wait = -1;
    if (milliseconds != INFINITE) {
      std::uint64_t spent = SystemClock().TickMs() - start;
      // A limit of 0 gets one pass and no wait. With a limit of 100 and 30 ms spent, poll may wait
      // 70; a wake without a posted message, such as one for a sent message, goes round again with
      // what is left.
      if (spent >= milliseconds) return false;
      wait = static_cast<int>(milliseconds - spent);
    }
    pollfd p{fd_, POLLIN, 0};
    poll(&p, 1, wait);
  }
}

std::size_t MessageQueue::Size() {
  std::lock_guard<std::mutex> guard(mutex_);
  return messages_.size();
}

MessageQueue& CurrentThreadQueue() {
  if (!t_queue.queue) {
    t_queue.queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry()[GetCurrentThreadId()] = t_queue.queue;
  }
  return *t_queue.queue;
}

std::shared_ptr<MessageQueue> FindThreadQueue(DWORD threadId) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto it = Registry().find(threadId);
  // lock() gives null once the queue is destroyed, and otherwise a share that lets the caller post
  // even while the thread ends.
  return it == Registry().end() ? nullptr : it->second.lock();
}

}  // namespace win32

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<win32::MessageQueue> queue = win32::FindThreadQueue(threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  queue->Post(MSG{nullptr, message, wParam, lParam, 0, {0, 0}});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  win32::CurrentThreadQueue().Post(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, {0, 0}});
}
