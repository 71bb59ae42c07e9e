// The yardstick for the network engine: a minimal echo server on one epoll loop with
// the same framing and cipher (decode in place, then encode the answers of one read into
// one send, written straight away; only what would block waits for writability). One thread.
#pragma once

#include <atomic>
#include <thread>

#include "types.h"

class EpollEchoBaseline {
 public:
  EpollEchoBaseline() = default;
  ~EpollEchoBaseline() { Stop(); }
  EpollEchoBaseline(const EpollEchoBaseline&) = delete;
  EpollEchoBaseline& operator=(const EpollEchoBaseline&) = delete;

  // Listens on a free loopback port and serves on its own thread; 0 on failure.
  WORD Start();
  void Stop();

 private:
  void Run();
  int listen_ = -1;
  int epoll_ = -1;
  int wake_ = -1;
  std::thread thread_;
};
