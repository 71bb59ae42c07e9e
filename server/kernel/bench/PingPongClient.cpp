/*
 * Puts load on a loopback server over many connections and counts what comes back. The connecting
 * methods fill fds_, which Greet, Run and Hold then split by stride: thread t takes entries t, t +
 * threads and so on, so no descriptor is served by two threads of a call. A worker has its own
 * epoll set, and the workers are joined before a method returns. fds_ has no lock, so the methods
 * must be called one after another, with CloseAll at the end.
 */
#include "PingPongClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One connection's place in the ping-pong: how much of the current request is out, and received
// bytes not yet cut into packets.
struct Link {
  int fd;
  std::size_t sent = 0;
  std::vector<BYTE> in;
  // Set once the connection fails; later events for it are skipped, while its descriptor stays in
  // fds_ until CloseAll.
  bool dead = false;
  bool waiting = false;  // a request is on its way or its echo not yet whole
};

// Sends the rest of the request as far as the socket takes it. True means finished or waiting for
// writability, false that the connection failed.
bool Pump(int epoll, Link& link, const std::vector<BYTE>& request) {
  while (link.sent < request.size()) {
    ssize_t n = ::send(link.fd, request.data() + link.sent, request.size() - link.sent, MSG_NOSIGNAL);
    if (n > 0) {
      link.sent += std::size_t(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      epoll_event ev{};
      // Keeps EPOLLIN while waiting to write. Run drops EPOLLOUT again before it calls Pump the
      // next time.
      ev.events = EPOLLIN | EPOLLOUT;
      ev.data.ptr = &link;
      ::epoll_ctl(epoll, EPOLL_CTL_MOD, link.fd, &ev);
      return true;
    }
    return false;
  }
  return true;
}

// A connected non-blocking socket without Nagle's delay, or -1.
int ConnectOne(WORD port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // Connects while still blocking, so that connect's result is final; the socket becomes
  // non-blocking only afterwards.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// Connections that epoll told ready, each read once and taken off the set.
struct TakenAnswers {
  // The sum of the two counts below. A connection with nothing to read yet is not counted and
  // stays in the set.
  std::size_t taken = 0;
  std::uint64_t answered = 0;  // at least the echo's bytes came
  std::uint64_t failed = 0;    // fewer, or the connection ended
};

// Waits up to `timeout` ms for answers of `size` bytes (the echo is the request's bytes;
// a detect could come first only after seconds).
TakenAnswers TakeAnswers(int epoll, std::size_t size, int timeout) {
  // One read has to hold the whole answer, so size must not exceed 4096.
  BYTE buffer[4096];
  epoll_event events[256];
  TakenAnswers result;
  int n = ::epoll_wait(epoll, events, 256, timeout);
  for (int i = 0; i < n; ++i) {
    ssize_t r = ::recv(events[i].data.fd, buffer, sizeof(buffer), 0);
    if (r < 0 && errno == EAGAIN) continue;
    ::epoll_ctl(epoll, EPOLL_CTL_DEL, events[i].data.fd, nullptr);
    // Already off the set, so later bytes or a close cannot count the connection a second time.
    ++result.taken;
    if (r >= ssize_t(size)) ++result.answered;
    else ++result.failed;
  }
  return result;
}

}  // namespace

// Stops at the first failure; sockets made until then stay in fds_ for CloseAll.
bool PingPongClient::Connect(WORD port, int connections) {
  for (int i = 0; i < connections; ++i) {
    int fd = ConnectOne(port);
    if (fd < 0) return false;
    fds_.push_back(fd);
  }
  return true;
}

bool PingPongClient::ConnectParallel(WORD port, int connections, int threads, const std::vector<BYTE>& greeting) {
  // One list per worker, merged after the join, so that collecting descriptors needs no lock.
  std::vector<std::vector<int>> made(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      // With 10 connections and 4 threads, thread 1 makes numbers 1, 5 and 9.
      for (int i = t; i < connections; i += threads) {
        int fd = ConnectOne(port);
        // Ends this worker only; the others go on, and the final count shows the shortfall.
        if (fd < 0) return;
        if (!greeting.empty()) ::send(fd, greeting.data(), greeting.size(), MSG_NOSIGNAL);
        made[std::size_t(t)].push_back(fd);
      }
    });
  for (auto& w : workers) w.join();
  for (auto& list : made) fds_.insert(fds_.end(), list.begin(), list.end());
  return int(fds_.size()) >= connections;
}

// Lets the answers set the pace: a worker opens its next connection only while its share of the
// window has room.
PingPongResult PingPongClient::ConnectPaced(WORD port, int connections, int threads, const std::vector<BYTE>& greeting,
                                            int window) {
  std::atomic<std::uint64_t> answered{0}, failed{0};
  std::vector<std::vector<int>> made(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  auto start = Clock::now();
  // A window of 100 over 8 threads gives 12 each, 96 in all; a window of 3 still gives each thread
  // 1, so 8 in all. threads must be at least 1 for the division.
  const int perThread = window / threads > 0 ? window / threads : 1;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      int epoll = ::epoll_create1(0);
      int waiting = 0;
      auto take = [&](int timeout) {
        TakenAnswers got = TakeAnswers(epoll, greeting.size(), timeout);
        // Failed connections free their place in the window just like answered ones.
        waiting -= int(got.taken);
        answered += got.answered;
        failed += got.failed;
      };
      for (int i = t; i < connections; i += threads) {
        while (waiting >= perThread) take(1000);
        int fd = ConnectOne(port);
        if (fd < 0) {
          ++failed;
          // Counted as failed but never as waiting, since no answer can come.
          continue;
        }
        ::send(fd, greeting.data(), greeting.size(), MSG_NOSIGNAL);
        made[std::size_t(t)].push_back(fd);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev);
        ++waiting;
        // A timeout of 0 collects what has already arrived without delaying the next connect.
        take(0);
      }
      while (waiting > 0 && std::chrono::duration<double>(Clock::now() - start).count() < 30.0) take(100);
      ::close(epoll);
    });
  for (auto& w : workers) w.join();
  for (auto& list : made) fds_.insert(fds_.end(), list.begin(), list.end());
  // The closing wait gives up 30 seconds after the start; connections still silent then appear in
  // neither count.
  return PingPongResult{std::chrono::duration<double>(Clock::now() - start).count(), answered.load(), failed.load()};
}

// Waits for one answer per connection. With `sent` true the request is taken to be out already, as
// after ConnectParallel with a greeting, and nothing is sent here.
PingPongResult PingPongClient::Greet(const std::vector<BYTE>& request, int threads, double seconds, bool sent) {
  std::atomic<std::uint64_t> answered{0};
  std::vector<std::thread> workers;
  auto start = Clock::now();
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      int epoll = ::epoll_create1(0);
      std::size_t waiting = 0;
      for (std::size_t i = std::size_t(t); i < fds_.size(); i += std::size_t(threads)) {
        // A failed or partial send leaves the connection unwatched, so it is simply missing from
        // the answered count.
        if (!sent && ::send(fds_[i], request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) continue;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fds_[i];
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, fds_[i], &ev);
        ++waiting;
      }
      while (waiting > 0 && std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        TakenAnswers got = TakeAnswers(epoll, request.size(), 100);
        waiting -= got.taken;
        answered += got.answered;
      }
      ::close(epoll);
    });
  for (auto& w : workers) w.join();
  // The last value is fixed at 0: failures are not reported here and show only as missing answers.
  return PingPongResult{std::chrono::duration<double>(Clock::now() - start).count(), answered.load(), 0};
}

void PingPongClient::CloseAll() {
  for (int fd : fds_) ::close(fd);
  fds_.clear();
}

// Keeps one request on its way per connection: an echo equal to the request counts as a round trip
// and starts the next. Packets of another kind, apart from detects, and ended connections count as
// errors.
PingPongResult PingPongClient::Run(const std::vector<BYTE>& request, double seconds, int threads) {
  std::atomic<std::uint64_t> roundTrips{0}, errors{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  auto start = Clock::now();
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      int epoll = ::epoll_create1(0);
      std::vector<Link> links;
      for (std::size_t i = std::size_t(t); i < fds_.size(); i += std::size_t(threads)) links.push_back(Link{fds_[i], 0, {}, false});
      // Starts only after the vector is filled: epoll keeps the addresses of the links, and a
      // later push_back could move them.
      for (Link& link : links) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = &link;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, link.fd, &ev);
        link.waiting = true;
        if (!Pump(epoll, link, request)) link.dead = true;
      }
      std::vector<BYTE> buffer(65536);
      std::uint64_t done = 0, bad = 0;
      epoll_event events[128];
      // Once stopped, no new request goes out, but every one on its way is finished and
      // its echo read whole: the next run starts on clean streams, with no half-sent
      // request or half-read echo to throw either server or this client out of step.
      std::size_t inFlight = links.size();
      // The default value means that draining has not begun.
      Clock::time_point drainEnd{};
      auto finish = [&](Link& link) {
        // The flag keeps a link from leaving the count twice, for example when its last echo is
        // followed by a close.
        if (link.waiting) --inFlight;
        link.waiting = false;
      };
      for (;;) {
        if (stop.load(std::memory_order_relaxed)) {
          // The first pass after the stop only sets a deadline of 3 seconds; later passes leave
          // once nothing is in flight or the deadline is over.
          if (drainEnd == Clock::time_point{}) {
            drainEnd = Clock::now() + std::chrono::seconds(3);
          } else if (inFlight == 0 || Clock::now() > drainEnd) {
            break;
          }
        }
        int n = ::epoll_wait(epoll, events, 128, drainEnd == Clock::time_point{} ? 50 : 10);
        const bool draining = drainEnd != Clock::time_point{};
        for (int i = 0; i < n; ++i) {
          Link& link = *static_cast<Link*>(events[i].data.ptr);
          if (link.dead) continue;
          if (events[i].events & EPOLLOUT) {
            epoll_event ev{};
            // Back to reading only. Level-triggered epoll would otherwise report a writable socket
            // on every wait; Pump asks for EPOLLOUT again if it needs it.
            ev.events = EPOLLIN;
            ev.data.ptr = &link;
            ::epoll_ctl(epoll, EPOLL_CTL_MOD, link.fd, &ev);
            if (!Pump(epoll, link, request)) link.dead = true;
          }
          if (!(events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) continue;
          for (;;) {
            ssize_t r = ::recv(link.fd, buffer.data(), buffer.size(), 0);
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (r <= 0) {
              link.dead = true;
              ++bad;
              break;
            }
            // TCP may split or join packets, so bytes are gathered here and cut by their length
            // field.
            link.in.insert(link.in.end(), buffer.begin(), buffer.begin() + r);
            std::size_t at = 0;
            while (link.in.size() - at >= 4) {
              // Little-endian and including the 4-byte head: 0x24 0x01 gives 292.
              std::size_t wire = std::size_t(link.in[at + 2] | (link.in[at + 3] << 8));
              // A length of 0 would never move `at` forward, so values too short for the head end
              // the loop, as does an incomplete packet.
              if (wire < 4 || link.in.size() - at < wire) break;
              if (wire == request.size() && std::memcmp(link.in.data() + at, request.data(), wire) == 0) {
                link.sent = 0;
                // Echoes taken while draining end the link's work and are not counted, because the
                // measured time is already over.
                if (draining) {
                  finish(link);
                } else {
                  ++done;
                  if (!Pump(epoll, link, request)) link.dead = true;
                }
              } else if (wire != 20) {  // 20 bytes: the server's link-keeping detect
                ++bad;
              }
              at += wire;
            }
            // Drops the packets handled and keeps an unfinished tail for the next read.
            link.in.erase(link.in.begin(), link.in.begin() + std::ptrdiff_t(at));
          }
          if (link.dead) finish(link);
        }
      }
      // Counted locally and added once, so the threads do not contend for the atomics during the
      // run.
      roundTrips += done;
      errors += bad;
      ::close(epoll);
    });
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Taken before the stop, so the drain does not lower the measured rate.
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  stop = true;
  for (auto& w : workers) w.join();
  return PingPongResult{elapsed, roundTrips.load(), errors.load()};
}

// Keeps the connections open for the given time, sends back whatever arrives, and returns how many
// ended.
int PingPongClient::Hold(double seconds, int threads) {
  std::atomic<int> closed{0};
  std::vector<std::thread> workers;
  auto start = Clock::now();
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      int epoll = ::epoll_create1(0);
      for (std::size_t i = std::size_t(t); i < fds_.size(); i += std::size_t(threads)) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fds_[i];
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, fds_[i], &ev);
      }
      BYTE buffer[4096];
      epoll_event events[256];
      while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        // The 100 ms limit lets the loop check the clock even when no traffic comes.
        int n = ::epoll_wait(epoll, events, 256, 100);
        for (int i = 0; i < n; ++i) {
          ssize_t r = ::recv(events[i].data.fd, buffer, sizeof(buffer), 0);
          if (r == 0 || (r < 0 && errno != EAGAIN)) {
            // Counted once, as the descriptor leaves the set next; an ended socket would otherwise
            // be reported by every wait.
            ++closed;
            ::epoll_ctl(epoll, EPOLL_CTL_DEL, events[i].data.fd, nullptr);
            continue;
          }
          // A detect is main 0 sub 1; its echo is the same bytes.
          if (r > 0) ::send(events[i].data.fd, buffer, std::size_t(r), MSG_NOSIGNAL);
        }
      }
      ::close(epoll);
    });
  for (auto& w : workers) w.join();
  return closed.load();
}
