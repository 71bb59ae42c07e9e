// Thin worker threads: Start returns once the new thread runs; the owner joins
// before the thread object (and its delegate) go. Threads: the owner's.
#pragma once

#include <thread>

#include "sync.h"

namespace slot {

class Thread {
 public:
  Thread();
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool Start();
  void Join();
  bool IsJoined() const { return joined_; }

 protected:
  virtual void Run() = 0;

 private:
  std::thread thread_;
  win32::Event started_{true, false};
  bool joined_ = false;
};

class DelegateThread final : public Thread {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void Run() = 0;
  };
  explicit DelegateThread(Delegate* delegate) : delegate_(delegate) {}
  // Joins when the owner did not: the delegate outlives the worker.
  ~DelegateThread() override;

 protected:
  void Run() override;

 private:
  Delegate* delegate_;
};

}  // namespace slot
