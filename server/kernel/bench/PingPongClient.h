// Load for the echo benchmarks: many connections, each sending one packet and waiting
// for its echo before the next. Replies are compared with the request bytes: under one
// key the echo of a packet is the same wire bytes.
#pragma once

#include <vector>

#include "types.h"

struct PingPongResult {
  double seconds = 0;
  std::uint64_t roundTrips = 0;
  std::uint64_t errors = 0;  // wrong replies or lost connections
};

class PingPongClient {
 public:
  // Connects `connections` sockets to the loopback port; false when any fails.
  bool Connect(WORD port, int connections);
  // The same from `threads` threads at once (accept speed), each connection sending
  // `greeting` (when not empty) as soon as it is made.
  bool ConnectParallel(WORD port, int connections, int threads, const std::vector<BYTE>& greeting = {});
  // Opens `connections` from `threads` threads, each greeted with `greeting` at once, but
  // never more than `window` of them unanswered: the connects go at the server's pace
  // and never overflow its listen queue. roundTrips counts the answered ones.
  PingPongResult ConnectPaced(WORD port, int connections, int threads, const std::vector<BYTE>& greeting, int window);
  void CloseAll();
  // Sends `request` once on every connection (unless `sent` already) and waits (at most
  // `seconds`) for the echoes; roundTrips counts the connections answered.
  PingPongResult Greet(const std::vector<BYTE>& request, int threads, double seconds, bool sent = false);
  // Ping-pong with `request` (whole wire bytes) on every connection for `seconds`,
  // spread over `threads` client threads.
  PingPongResult Run(const std::vector<BYTE>& request, double seconds, int threads);
  // Holds the connections for `seconds`, answering the server's detects (echoing their
  // bytes), and returns how many the server closed meanwhile.
  int Hold(double seconds, int threads);
  int Count() const { return int(fds_.size()); }

 private:
  std::vector<int> fds_;
};
