// Ping-pong throughput through kernelecho against a one-loop epoll echo server with the
// same framing and cipher, in the same run; idle connections held with link keeping;
// packet cipher speed per core.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

Server StartKernelEcho() {
  Server server;
  int out[2];
  if (::pipe(out) != 0) return server;
  server.pid = ::fork();
  if (server.pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    std::string program = win32::ProgramFolder() + "/kernelecho";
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

PingPongResult Measure(WORD port, int connections, const std::vector<BYTE>& request, double seconds) {
  PingPongClient client;
  if (!client.Connect(port, connections)) {
    std::fprintf(stderr, "connect failed at %d connections\n", connections);
    return {};
  }
  int threads = connections < 4 ? connections : 4;
  client.Run(request, 0.3, threads);  // warm-up
  PingPongResult result = client.Run(request, seconds, threads);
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

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  double holdSeconds = argc > 2 ? std::atof(argv[2]) : 25.0;
  ::setenv("HALVIK_PACKET_KEY", kKey, 1);
  ::signal(SIGPIPE, SIG_IGN);
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  if (!AesInitialize()) return 1;

  CipherSpeed();

  Server kernel = StartKernelEcho();
  EpollEchoBaseline baseline;
  WORD baselinePort = baseline.Start();
  if (kernel.port == 0 || baselinePort == 0) {
    std::fprintf(stderr, "servers did not start\n");
    return 1;
  }
  std::printf("\n%-6s %-6s | %12s %9s | %12s %9s | %6s | errors\n", "conns", "bytes", "kernel msg/s", "MB/s",
              "base msg/s", "MB/s", "ratio");
  for (int connections : {1, 100, 1000}) {
    for (std::size_t payload : {64u, 1024u, 16000u}) {
      std::vector<BYTE> request = Request(payload);
      PingPongResult k = Measure(kernel.port, connections, request, seconds);
      PingPongResult b = Measure(baselinePort, connections, request, seconds);
      double km = double(k.roundTrips) / k.seconds, bm = double(b.roundTrips) / b.seconds;
      std::printf("%-6d %-6zu | %12.0f %9.1f | %12.0f %9.1f | %6.2f | %llu/%llu\n", connections, payload, km,
                  km * double(payload) / 1e6, bm, bm * double(payload) / 1e6, bm > 0 ? km / bm : 0.0,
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
