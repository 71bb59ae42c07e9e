/*
 * Runs a virtual Run on a worker thread; Start blocks on an event that the worker sets just before
 * it enters Run.
 */
#include "Thread.h"

#include <system_error>

namespace slot {

Thread::Thread() = default;

Thread::~Thread() {
  if (thread_.joinable()) thread_.join();
}

bool Thread::Start() {
  if (thread_.joinable()) return false;
  try {
    thread_ = std::thread([this] {
      started_.Set();
      Run();
    });
  } catch (const std::system_error&) {
    return false;
  }
  started_.Wait();
  joined_ = false;
  return true;
}

void Thread::Join() {
  if (thread_.joinable()) thread_.join();
  joined_ = true;
}

// Joins here because the base destructor would do so only after delegate_ and this class's Run are
// gone.
DelegateThread::~DelegateThread() { Join(); }

void DelegateThread::Run() {
  if (delegate_) delegate_->Run();
  delegate_ = nullptr;
}

}  // namespace slot
