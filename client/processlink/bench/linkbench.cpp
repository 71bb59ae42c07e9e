// linkbench: records per second over the process link between two processes, 64 B and
// 8 KiB, one way (each send answered by the receiver's handling) and both ways (the
// receiver sends each record back inside its handling), against the same exchanges over
// a plain Unix-domain socket pair measured in the same run. The two take turns in short
// stretches, so a busy machine slows both alike. Prints each ratio.
//
// A send back inside the handling is itself a send that waits for its answer, so one
// both-ways exchange makes four crossings in a row (record, record back, its answer, the
// answer) where the plain socket's echo makes two. The last row puts the link's both-ways
// exchange beside a socket pair making the same four crossings: what the link itself costs
// per crossing.
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CMirreth.h"
#include "ProcessPacket.h"

namespace {

constexpr WORD kOneWay = 1, kBothWays = 2, kEcho = 3, kStop = 9;

bool g_stop = false;
HWND g_own = nullptr;

LRESULT PeerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProcW(hwnd, message, wParam, lParam);
  const tagProcessPacketHead* head = AcceptProcessPacket(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
  if (head == nullptr) return 0;
  const auto* data = static_cast<const BYTE*>(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->lpData) + sizeof(*head);
  WORD size = static_cast<WORD>(head->wPacketSize - sizeof(*head));
  if (head->wSubCmdID == kBothWays)
    SendProcessPacket(reinterpret_cast<HWND>(wParam), g_own, IDT_IMMEDIATE, 1, kEcho, data, size);
  if (head->wSubCmdID == kStop) g_stop = true;
  return 1;
}

// The link's far end: a linked window whose handle goes up the pipe.
int RunLinkPeer(int handleOut) {
  HWND local = win32::CreateProcedureWindow(&PeerProc, 0, u"LinkBenchPeer", nullptr, WS_CHILD, GetDesktopWindow(), 0);
  g_own = win32::LinkWindow(local);
  DWORD handle = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(g_own));
  if (g_own == nullptr || write(handleOut, &handle, sizeof handle) != sizeof handle) return 1;
  MSG msg;
  while (!g_stop && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

bool ReadAll(int fd, void* data, std::size_t size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = read(fd, at, size);
    if (n <= 0) return false;
    at += n, size -= std::size_t(n);
  }
  return true;
}
bool WriteAll(int fd, const void* data, std::size_t size) {
  auto* at = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, at, size);
    if (n <= 0) return false;
    at += n, size -= std::size_t(n);
  }
  return true;
}

constexpr std::uint32_t kSocketEcho = 0x10000, kSocketAnsweredEcho = 0x20000;

// The socket's far end: reads a size word and the bytes; answers one byte, or the bytes,
// or the bytes and, once they are answered with one byte, one byte more.
int RunSocketPeer(int fd) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    std::uint32_t head;  // size | echo bits
    if (!ReadAll(fd, &head, 4)) return 0;
    std::uint32_t size = head & 0xFFFF;
    if (!ReadAll(fd, buffer.data(), size)) return 1;
    bool ok;
    if (head & kSocketAnsweredEcho) {
      char answer;
      ok = WriteAll(fd, buffer.data(), size) && ReadAll(fd, &answer, 1) && WriteAll(fd, "k", 1);
    } else {
      ok = head & kSocketEcho ? WriteAll(fd, buffer.data(), size) : WriteAll(fd, "k", 1);
    }
    if (!ok) return 1;
  }
}

class CountingSink final : public IMirrethSink {
 public:
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IMirrethSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IMirrethSink, guid, ver);
    return nullptr;
  }
  bool OnProcessData(WORD, WORD sub, VOID*, WORD, HWND) override {
    echoes += sub == kEcho;
    return true;
  }
  long echoes = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20000;
  constexpr int kStretches = 40;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  int handlePipe[2], pair[2];
  if (pipe(handlePipe) != 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 1;
  // Both peers first, before this process makes a window or a thread.
  pid_t socketPeer = fork();
  if (socketPeer == 0) {
    close(pair[0]);
    _exit(RunSocketPeer(pair[1]));
  }
  close(pair[1]);
  pid_t linkPeer = fork();
  if (linkPeer == 0) {
    close(handlePipe[0]);
    _exit(RunLinkPeer(handlePipe[1]));
  }
  close(handlePipe[1]);
  DWORD handle = 0;
  if (!ReadAll(handlePipe[0], &handle, sizeof handle)) return 1;
  HWND peer = reinterpret_cast<HWND>(std::uintptr_t{handle});

  CountingSink sink;
  CMirreth link;
  if (!link.SetMirrethSink(static_cast<IUnknownEx*>(&sink)) || !link.InitializeLink()) return 1;

  std::printf("%-26s %14s %14s %7s\n", "exchange", "link rec/s", "socket rec/s", "ratio");
  for (WORD size : {WORD(64), WORD(8192)}) {
    std::vector<BYTE> data(size, 0x5A);
    // 0: one way, 1: both ways, 2: both ways against the socket's four crossings.
    for (int exchange : {0, 1, 2}) {
      const bool both = exchange != 0;
      const long before = sink.echoes;
      std::vector<char> back(size);
      const std::uint32_t head = size | (exchange == 1 ? kSocketEcho : exchange == 2 ? kSocketAnsweredEcho : 0u);
      const int stretch = std::max(1, rounds / kStretches);
      double linkSeconds = 0, socketSeconds = 0;
      int done = 0;
      for (; done < rounds; done += stretch) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < stretch; ++i)
          if (!link.SendCommand(peer, 1, both ? kBothWays : kOneWay, data.data(), size)) return 1;
        linkSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < stretch; ++i) {
          if (!WriteAll(pair[0], &head, 4) || !WriteAll(pair[0], data.data(), size)) return 1;
          if (!ReadAll(pair[0], back.data(), both ? size : 1)) return 1;
          if (exchange == 2 && (!WriteAll(pair[0], "k", 1) || !ReadAll(pair[0], back.data(), 1))) return 1;
        }
        socketSeconds += Seconds(start);
      }
      if (both && sink.echoes - before != done) return 1;
      double linkRate = done / linkSeconds, socketRate = done / socketSeconds;
      char name[40];
      std::snprintf(name, sizeof name, "%u B %s", unsigned(size),
                    exchange == 0 ? "one way" : exchange == 1 ? "both ways" : "both, 4 crossings");
      std::printf("%-26s %14.0f %14.0f %7.2f\n", name, linkRate, socketRate, linkRate / socketRate);
    }
  }
  link.SendCommand(peer, 1, kStop, nullptr, 0);
  close(pair[0]);
  waitpid(linkPeer, nullptr, 0);
  waitpid(socketPeer, nullptr, 0);
  return 0;
}
