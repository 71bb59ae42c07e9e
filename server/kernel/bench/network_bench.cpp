// Ping-pong throughput through kernelecho against a one-loop epoll echo server with the
// same framing and cipher, in the same run; idle connections held with link keeping;
// packet cipher speed per core.
//   network_bench [seconds] [hold-seconds]
//   network_bench --pair [--rounds N] [--seconds S] [--other PROGRAM] [--accepts N]
// --pair alternates rounds of kernelecho and a second server (the epoll loop, or another
// program that prints its port on its first line, e.g. an older kernelecho) over the
// same client and prints each cell's paired-median ratio; then times N accepts, at the
// server's pace and all at once, and reads both servers' resident memory with N idle
// connections and after they closed. "A disp us" is the CPU time
// kernelecho's dispatch thread spent per message (microseconds, median of the rounds);
// "B disp us" the same of a second program whose thread of that name is found.
// NETWORK_BENCH_SESSIONS=N and NETWORK_BENCH_BYTES=B run the cells of that many sessions
// or that payload only.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EpollEchoBaseline.h"
#include "Packet.h"
#include "PacketCipher.h"
#include "PingPongClient.h"
#include "module.h"

namespace {

constexpr const char* kKey = "0123456789ABCDEF";

struct Server {
  pid_t pid = -1;
  WORD port = 0;
};

Server StartProgram(const std::string& program) {
  Server server;
  int out[2];
  if (::pipe(out) != 0) return server;
  server.pid = ::fork();
  if (server.pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl(program.c_str(), "kernelecho", "--port", "0", "--max-connect", "20000", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  server.port = WORD(std::atoi(line.c_str()));
  return server;
}

void StopKernelEcho(Server& server) {
  if (server.pid <= 0) return;
  ::kill(server.pid, SIGTERM);
  int status = 0;
  ::waitpid(server.pid, &status, 0);
  server.pid = -1;
}

std::vector<BYTE> Request(std::size_t payload) {
  std::vector<BYTE> data(payload);
  for (std::size_t i = 0; i < payload; ++i) data[i] = BYTE(i * 13);
  std::vector<BYTE> wire(kPacketBufferSize);
  int w = EncodePacket(1, 1, data.data(), int(payload), wire.data());
  wire.resize(std::size_t(w));
  return wire;
}

// CPU seconds the server's dispatch thread (the one the echo host names "dispatch") has
// used so far; -1 when it is not found.
double DispatchCpuSeconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return -1;
  double seconds = -1;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + entry->d_name;
    char name[32] = {};
    if (FILE* f = std::fopen((task + "/comm").c_str(), "r")) {
      if (std::fgets(name, sizeof name, f) == nullptr) name[0] = 0;
      std::fclose(f);
    }
    if (std::strcmp(name, "dispatch\n") != 0) continue;
    FILE* f = std::fopen((task + "/stat").c_str(), "r");
    if (f == nullptr) break;
    char line[1024] = {};
    if (std::fgets(line, sizeof line, f) != nullptr) {
      // After the name in parentheses: state, then fields 4..; utime and stime are 14 and 15.
      const char* at = std::strrchr(line, ')');
      unsigned long long utime = 0, stime = 0;
      if (at != nullptr &&
          std::sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) == 2)
        seconds = double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
    }
    std::fclose(f);
    break;
  }
  ::closedir(dir);
  return seconds;
}

// The dispatch thread's CPU time per message of a run, in microseconds (0 when unknown).
double DispatchMicrosPerMessage(double before, double after, std::uint64_t messages) {
  if (before < 0 || after < 0 || messages == 0) return 0;
  return (after - before) * 1e6 / double(messages);
}

// With `dispatchOf`, the dispatch thread's CPU time of that server before and after the
// measured run.
PingPongResult Measure(WORD port, int connections, const std::vector<BYTE>& request, double seconds,
                       const pid_t* dispatchOf = nullptr, double* cpuBefore = nullptr, double* cpuAfter = nullptr) {
  PingPongClient client;
  if (!client.Connect(port, connections)) {
    std::fprintf(stderr, "connect failed at %d connections\n", connections);
    return {};
  }
  int threads = connections < 4 ? connections : 4;
  client.Run(request, 0.3, threads);  // warm-up
  if (dispatchOf != nullptr) *cpuBefore = DispatchCpuSeconds(*dispatchOf);
  PingPongResult result = client.Run(request, seconds, threads);
  if (dispatchOf != nullptr) *cpuAfter = DispatchCpuSeconds(*dispatchOf);
  client.CloseAll();
  return result;
}

void CipherSpeed() {
  std::vector<BYTE> buffer(16384);
  for (bool native : {false, true}) {
    if (native && !AesNativeAvailable()) continue;
    AesUseNative(native);
    auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    double elapsed = 0;
    do {
      for (int i = 0; i < 64; ++i) {
        AesEncryptBuffer(buffer.data(), 16363, buffer.data());
        AesDecryptBuffer(buffer.data(), 16368, buffer.data());
        bytes += 2 * 16368;
      }
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < 1.0);
    std::printf("AES-128 ECB %-13s %9.1f MB/s per core (encipher + decipher of 16 KiB buffers)\n",
                native ? "instructions:" : "tables:", double(bytes) / elapsed / 1e6);
  }
  AesUseNative(AesNativeAvailable());
}

}  // namespace

Server StartKernelEcho() { return StartProgram(win32::ProgramFolder() + "/kernelecho"); }

double LoadAverage() {
  double load[1] = {0};
  return ::getloadavg(load, 1) == 1 ? load[0] : 0.0;
}

long ResidentKiB(pid_t pid) {
  std::string path = pid > 0 ? "/proc/" + std::to_string(pid) + "/status" : "/proc/self/status";
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof(line), f) != nullptr)
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
  std::fclose(f);
  return kib;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t m = values.size() / 2;
  return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

// The machine's count of connections dropped at a full listen queue (every program's:
// other benchmarks running meanwhile count too); -1 when it cannot be read.
long ListenOverflows() {
  FILE* f = std::fopen("/proc/net/netstat", "r");
  if (f == nullptr) return -1;
  char names[4096], values[4096];
  long found = -1;
  while (found < 0 && std::fgets(names, sizeof names, f) != nullptr && std::fgets(values, sizeof values, f) != nullptr) {
    if (std::strncmp(names, "TcpExt:", 7) != 0) continue;
    char* nameSave = nullptr;
    char* valueSave = nullptr;
    char* name = strtok_r(names, " \n", &nameSave);
    char* value = strtok_r(values, " \n", &valueSave);
    while (name != nullptr && value != nullptr) {
      if (std::strcmp(name, "ListenOverflows") == 0) found = std::atol(value);
      name = strtok_r(nullptr, " \n", &nameSave);
      value = strtok_r(nullptr, " \n", &valueSave);
    }
  }
  std::fclose(f);
  return found;
}

// Opens `count` connections from several threads, greets each and waits for every echo;
// prints the accepts per second (until all were answered) and the server's resident memory.
// A connect the full listen queue drops waits a second for its retransmission, so a
// figure near count/1 s comes from such drops (counted on the line), not from the pace.
void TimeAccepts(const char* name, WORD port, pid_t pid, int count) {
  long before = ResidentKiB(pid);
  {
    // At the server's pace first: never more than half the system's listen queue
    // unanswered, so no connect waits out a retransmission and the figure is the server's.
    constexpr int kWindow = 2048;
    PingPongClient paced;
    long overflowsBefore = ListenOverflows();
    PingPongResult result = paced.ConnectPaced(port, count, 8, Request(8), kWindow);
    long overflows = ListenOverflows();
    std::printf("  %s: paced (at most %d unanswered): %llu of %d answered in %.2f s, %8.0f accepts/s; listen queue overflows %ld, load %.1f\n",
                name, kWindow, static_cast<unsigned long long>(result.roundTrips), count, result.seconds,
                double(result.roundTrips) / result.seconds,
                overflowsBefore < 0 || overflows < 0 ? -1L : overflows - overflowsBefore, LoadAverage());
    paced.CloseAll();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // its items given back before the burst
  }
  PingPongClient clients;
  long overflowsBefore = ListenOverflows();
  auto start = std::chrono::steady_clock::now();
  // Greeted at once: a server may close a connection that stays silent for seconds.
  bool connected = clients.ConnectParallel(port, count, 8, Request(8));
  double connecting = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PingPongResult greeted = clients.Greet(Request(8), 8, 30.0, true);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long overflows = ListenOverflows();
  std::printf("  %s: all at once: connects took %.2f s, all answered after %.2f s; listen queue overflows meanwhile %ld (machine-wide), load %.1f\n",
              name, connecting, seconds, overflowsBefore < 0 || overflows < 0 ? -1L : overflows - overflowsBefore,
              LoadAverage());
  long idle = ResidentKiB(pid);
  std::printf("  %s: %d of %d connected, %llu answered, %8.0f accepts/s; resident %6.1f MiB (%6.1f MiB before%s)\n",
              name, clients.Count(), count, static_cast<unsigned long long>(greeted.roundTrips),
              connected ? double(greeted.roundTrips) / seconds : 0.0, idle / 1024.0, before / 1024.0,
              pid > 0 ? "" : ", the whole bench process");
  if (pid > 0 && clients.Count() > 0) {
    // Once a link-keeping round has passed, idle connections hold no receive buffers.
    clients.Hold(12.0, 8);
    long held = ResidentKiB(pid);
    std::printf("  %s: after 12 s idle resident %6.1f MiB: %.2f KiB per idle connection\n", name, held / 1024.0,
                double(held - before) / clients.Count());
  }
  int closed = clients.Count();
  clients.CloseAll();
  if (pid > 0 && closed > 0) {
    // A sweep or two later the server has given back what it no longer needs.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    long after = ResidentKiB(pid);
    std::printf("  %s: 2 s after the %d connections closed resident %6.1f MiB: %.2f KiB per closed connection kept\n",
                name, closed, after / 1024.0, double(after - before) / closed);
  }
}

int Pair(int argc, char** argv) {
  int rounds = 5;
  double seconds = 1.0;
  int accepts = 10000;
  std::string other;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (arg == "--other" && i + 1 < argc) other = argv[++i];
    else if (arg == "--accepts" && i + 1 < argc) accepts = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: network_bench --pair [--rounds N] [--seconds S] [--other PROGRAM] [--accepts N]\n");
      return 2;
    }
  }
  Server kernel = StartKernelEcho();
  Server second;
  EpollEchoBaseline baseline;
  WORD secondPort = 0;
  if (other.empty()) {
    secondPort = baseline.Start();
  } else {
    second = StartProgram(other);
    secondPort = second.port;
  }
  if (kernel.port == 0 || secondPort == 0) {
    std::fprintf(stderr, "servers did not start\n");
    return 1;
  }
  const char* name = other.empty() ? "epoll loop" : other.c_str();
  std::printf("kernelecho (A) against %s (B): %d alternating rounds of %.1f s per cell; load average %.1f on %u cores\n",
              name, rounds, seconds, LoadAverage(), std::thread::hardware_concurrency());
  std::printf("%-6s %-6s | %12s | %12s | %6s %6s %6s | %9s %9s | errors\n", "conns", "bytes", "A msg/s", "B msg/s",
              "ratio", "min", "max", "A disp us", "B disp us");
  std::vector<int> sessions = {1, 100, 1000};
  if (const char* only = std::getenv("NETWORK_BENCH_SESSIONS")) sessions = {std::atoi(only)};
  for (int connections : sessions) {
    PingPongClient a, b;
    if (!a.Connect(kernel.port, connections) || !b.Connect(secondPort, connections)) {
      std::fprintf(stderr, "connect failed at %d connections\n", connections);
      return 1;
    }
    int threads = connections < 4 ? connections : 4;
    std::vector<std::size_t> payloads = {64u, 1024u, 16000u};
    if (const char* only = std::getenv("NETWORK_BENCH_BYTES")) payloads = {std::size_t(std::atoi(only))};
    for (std::size_t payload : payloads) {
      std::vector<BYTE> request = Request(payload);
      a.Run(request, 0.2, threads);  // warm-up
      b.Run(request, 0.2, threads);
      std::vector<double> am, bm, ratios, dispatch, dispatchB;
      std::uint64_t ae = 0, be = 0;
      for (int r = 0; r < rounds; ++r) {
        // Alternating which goes first cancels a drift in the machine's load.
        PingPongResult x, y;
        double cpuBefore = 0, cpuAfter = 0, cpuBeforeB = -1, cpuAfterB = -1;
        auto runA = [&] {
          cpuBefore = DispatchCpuSeconds(kernel.pid);
          x = a.Run(request, seconds, threads);
          cpuAfter = DispatchCpuSeconds(kernel.pid);
        };
        auto runB = [&] {
          if (second.pid > 0) cpuBeforeB = DispatchCpuSeconds(second.pid);
          y = b.Run(request, seconds, threads);
          if (second.pid > 0) cpuAfterB = DispatchCpuSeconds(second.pid);
        };
        if (r % 2 == 0) {
          runA();
          runB();
        } else {
          runB();
          runA();
        }
        dispatch.push_back(DispatchMicrosPerMessage(cpuBefore, cpuAfter, x.roundTrips));
        dispatchB.push_back(DispatchMicrosPerMessage(cpuBeforeB, cpuAfterB, y.roundTrips));
        double xm = double(x.roundTrips) / x.seconds, ym = double(y.roundTrips) / y.seconds;
        am.push_back(xm);
        bm.push_back(ym);
        ratios.push_back(ym > 0 ? xm / ym : 0.0);
        ae += x.errors;
        be += y.errors;
      }
      std::printf("%-6d %-6zu | %12.0f | %12.0f | %6.2f %6.2f %6.2f | %9.2f %9.2f | %llu/%llu\n", connections,
                  payload, Median(am), Median(bm), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()), Median(dispatch), Median(dispatchB),
                  static_cast<unsigned long long>(ae), static_cast<unsigned long long>(be));
      std::fflush(stdout);
    }
    a.CloseAll();
    b.CloseAll();
  }
  if (accepts > 0) {
    // Fresh servers: the pooled connections of the runs above would count as idle ones.
    StopKernelEcho(kernel);
    kernel = StartKernelEcho();
    if (!other.empty()) {
      StopKernelEcho(second);
      second = StartProgram(other);
      secondPort = second.port;
    }
    std::printf("\nconnections opened, greeted and held idle (fresh servers):\n");
    TimeAccepts("A", kernel.port, kernel.pid, accepts);
    // An in-process second server holds both ends within this process's descriptors.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    int most = second.pid > 0 ? accepts : std::min<int>(accepts, int(files.rlim_cur / 2) - 500);
    TimeAccepts("B", secondPort, second.pid, most);
  }
  std::printf("load average at the end %.1f\n", LoadAverage());
  baseline.Stop();
  StopKernelEcho(second);
  StopKernelEcho(kernel);
  return 0;
}

int main(int argc, char** argv) {
  ::setenv("HALVIK_PACKET_KEY", kKey, 1);
  ::signal(SIGPIPE, SIG_IGN);
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  if (!AesInitialize()) return 1;
  if (argc > 1 && std::strcmp(argv[1], "--pair") == 0) return Pair(argc, argv);
  double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  double holdSeconds = argc > 2 ? std::atof(argv[2]) : 25.0;

  CipherSpeed();

  Server kernel = StartKernelEcho();
  EpollEchoBaseline baseline;
  WORD baselinePort = baseline.Start();
  if (kernel.port == 0 || baselinePort == 0) {
    std::fprintf(stderr, "servers did not start\n");
    return 1;
  }
  std::printf("\n%-6s %-6s | %12s %9s %9s | %12s %9s | %6s | errors\n", "conns", "bytes", "kernel msg/s", "MB/s",
              "disp us", "base msg/s", "MB/s", "ratio");
  for (int connections : {1, 100, 1000}) {
    std::vector<std::size_t> payloads = {64u, 1024u, 16000u};
    if (const char* only = std::getenv("NETWORK_BENCH_BYTES")) payloads = {std::size_t(std::atoi(only))};
    for (std::size_t payload : payloads) {
      std::vector<BYTE> request = Request(payload);
      double cpuBefore = 0, cpuAfter = 0;
      PingPongResult k = Measure(kernel.port, connections, request, seconds, &kernel.pid, &cpuBefore, &cpuAfter);
      PingPongResult b = Measure(baselinePort, connections, request, seconds);
      double km = double(k.roundTrips) / k.seconds, bm = double(b.roundTrips) / b.seconds;
      std::printf("%-6d %-6zu | %12.0f %9.1f %9.2f | %12.0f %9.1f | %6.2f | %llu/%llu\n", connections, payload, km,
                  km * double(payload) / 1e6, DispatchMicrosPerMessage(cpuBefore, cpuAfter, k.roundTrips), bm,
                  bm * double(payload) / 1e6, bm > 0 ? km / bm : 0.0,
                  static_cast<unsigned long long>(k.errors), static_cast<unsigned long long>(b.errors));
      std::fflush(stdout);
    }
  }
  baseline.Stop();

  if (holdSeconds > 0) {
    PingPongClient idle;
    int wanted = 10000;
    if (!idle.Connect(kernel.port, wanted)) std::printf("\nidle: only %d connections could be opened\n", idle.Count());
    // Each speaks once, so the server's link keeping watches it from then on.
    std::vector<BYTE> hello = Request(8);
    PingPongResult first = idle.Run(hello, 2.0, 8);
    int closed = idle.Hold(holdSeconds, 8);
    PingPongClient probe;
    probe.Connect(kernel.port, 100);
    PingPongResult during = probe.Run(Request(64), seconds, 4);
    std::printf("\nidle: %d connections opened (%llu round trips to greet them), %d closed by the server over %.0f s of link keeping;\n"
                "      100 more connections meanwhile: %.0f msg/s of 64 bytes\n",
                idle.Count(), static_cast<unsigned long long>(first.roundTrips), closed, holdSeconds,
                double(during.roundTrips) / during.seconds);
    probe.CloseAll();
    idle.CloseAll();
  }
  StopKernelEcho(kernel);
  return 0;
}
