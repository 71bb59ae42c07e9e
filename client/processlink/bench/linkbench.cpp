// linkbench: records per second over the process link between two processes, 64 B and
// 8 KiB, against the same exchanges over a plain Unix-domain socket pair measured in the
// same run. The two take turns in short stretches, so a busy machine slows both alike.
// Prints each ratio.
//
// A send over the link waits until the receiver has handled the record, so every
// exchange is set beside a socket exchange making the same crossings:
// - one way: a record and its answer (two crossings);
// - both ways: the receiver sends each record back inside its handling; the send back is
//   itself a send that waits for its answer, so one exchange makes four crossings in a row
//   (record, record back, its answer, the answer), and so does the socket's;
// - two streams: both processes send at the same time, each waiting for its own answers
//   and answering the other's records meanwhile; records of both directions counted;
// - both ways against the socket's plain echo (two crossings), the figure a reader may
//   expect from an echo, which the link's contract cannot reach.
// The socket does the framing work the link does: a record's head and body go out in
// one call, and a read takes what the socket has, so a whole record usually comes in one.
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CMirreth.h"
#include "LinkFrame.h"
#include "ProcessPacket.h"

namespace {

constexpr WORD kOneWay = 1, kBothWays = 2, kEcho = 3, kStreamStart = 4, kStreamed = 5, kStop = 9;
constexpr UINT WM_STREAM = WM_USER + 200;

bool g_stop = false;
HWND g_own = nullptr;

// What the peer streams back when it is asked to: so many records of so many bytes.
struct StreamOrder {
  DWORD count;
  DWORD size;
};
StreamOrder g_order{};
HWND g_streamTarget = nullptr;

LRESULT PeerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_STREAM) {
    // Its own stream, sent while the other side sends its own to this window.
    std::vector<BYTE> data(g_order.size, 0xA5);
    for (DWORD i = 0; i < g_order.count; ++i)
      if (!SendProcessPacket(g_streamTarget, g_own, IDT_IMMEDIATE, 1, kStreamed, data.data(), WORD(g_order.size)))
        break;
    return 0;
  }
  if (message != WM_COPYDATA) return DefWindowProcW(hwnd, message, wParam, lParam);
  const tagProcessPacketHead* head = AcceptProcessPacket(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
  if (head == nullptr) return 0;
  const auto* data = static_cast<const BYTE*>(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->lpData) + sizeof(*head);
  WORD size = static_cast<WORD>(head->wPacketSize - sizeof(*head));
  if (head->wSubCmdID == kBothWays)
    SendProcessPacket(reinterpret_cast<HWND>(wParam), g_own, IDT_IMMEDIATE, 1, kEcho, data, size);
  if (head->wSubCmdID == kStreamStart && size == sizeof(StreamOrder)) {
    std::memcpy(&g_order, data, sizeof(g_order));
    g_streamTarget = reinterpret_cast<HWND>(wParam);
    PostMessageW(hwnd, WM_STREAM, 0, 0);  // starts once this record is answered
  }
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

// Writes a head and a body in one call where the socket takes them whole, as the link
// writes its request.
bool WriteParts(int fd, const void* head, std::size_t headSize, const void* body, std::size_t bodySize) {
  iovec parts[2] = {{const_cast<void*>(head), headSize}, {const_cast<void*>(body), bodySize}};
  return WriteLinkParts(fd, parts, bodySize > 0 ? 2 : 1);
}
bool WriteAll(int fd, const void* data, std::size_t size) { return WriteParts(fd, data, size, nullptr, 0); }

// The socket's reading end: each read takes what the socket has (up to the buffer), as the
// link reads a request, so a head and its body usually come in one call; the bytes are
// used where they lie.
class SocketReader {
 public:
  explicit SocketReader(int fd) : fd_(fd), buffer_(1 << 17) {}
  // The next `size` bytes, valid until the next call; null when the peer is gone.
  const char* Take(std::size_t size) {
    if (end_ - begin_ < size) {
      if (buffer_.size() - begin_ < size) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_, begin_ = 0;
      }
      while (end_ - begin_ < size) {
        ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n <= 0) return nullptr;
        end_ += std::size_t(n);
      }
    }
    const char* at = buffer_.data() + begin_;
    begin_ += size;
    if (begin_ == end_) begin_ = end_ = 0;
    return at;
  }
  bool Take(void* out, std::size_t size) {
    const char* at = Take(size);
    if (at != nullptr) std::memcpy(out, at, size);
    return at != nullptr;
  }

 private:
  int fd_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
};

constexpr std::uint32_t kSocketEcho = 0x10000, kSocketAnsweredEcho = 0x20000, kSocketStreams = 0x40000;
constexpr std::uint32_t kStreamAnswer = 0x80000000u;

// Both ends of the socket's two streams: sends `count` records of `size` bytes, one at a
// time, each waiting for its answer, while it answers every record of the other end;
// returns once its own are answered and the other's `count` have come.
bool RunSocketStreams(int fd, SocketReader& reader, std::uint32_t count, std::uint32_t size, const char* data) {
  std::uint32_t sent = 0, answered = 0, received = 0;
  bool waiting = false;
  while (answered < count || received < count) {
    if (!waiting && sent < count) {
      if (!WriteParts(fd, &size, 4, data, size)) return false;
      ++sent, waiting = true;
    }
    std::uint32_t word;
    if (!reader.Take(&word, 4)) return false;
    if (word == kStreamAnswer) {
      ++answered, waiting = false;
      continue;
    }
    if (!reader.Take(word) || !WriteAll(fd, &kStreamAnswer, 4)) return false;
    ++received;
  }
  return true;
}

// The socket's far end: reads a size word and the bytes; answers one byte, or the bytes,
// or the bytes and, once they are answered with one byte, one byte more; or, for two
// streams, reads a count and runs its own stream against the other end's.
int RunSocketPeer(int fd) {
  SocketReader reader(fd);
  std::vector<char> own(1 << 16, 0x5A);
  for (;;) {
    std::uint32_t head;  // size | exchange bits
    if (!reader.Take(&head, 4)) return 0;
    std::uint32_t size = head & 0xFFFF;
    if (head & kSocketStreams) {
      std::uint32_t count;
      if (!reader.Take(&count, 4) || !RunSocketStreams(fd, reader, count, size, own.data())) return 1;
      continue;
    }
    const char* data = reader.Take(size);
    if (data == nullptr) return 1;
    bool ok;
    if (head & kSocketAnsweredEcho) {
      ok = WriteAll(fd, data, size) && reader.Take(1) != nullptr && WriteAll(fd, "k", 1);
    } else {
      ok = head & kSocketEcho ? WriteAll(fd, data, size) : WriteAll(fd, "k", 1);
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
    streamed += sub == kStreamed;
    return true;
  }
  long echoes = 0;
  long streamed = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

enum Exchange { kExchangeOneWay, kExchangeBothWays, kExchangeStreams, kExchangeAgainstEcho };

const char* ExchangeName(Exchange exchange) {
  switch (exchange) {
    case kExchangeOneWay: return "one way";
    case kExchangeBothWays: return "both ways";
    case kExchangeStreams: return "two streams";
    case kExchangeAgainstEcho: return "both vs plain echo";
  }
  return "";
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

  SocketReader reader(pair[0]);
  CountingSink sink;
  CMirreth link;
  if (!link.SetMirrethSink(static_cast<IUnknownEx*>(&sink)) || !link.InitializeLink()) return 1;

  std::printf("%-26s %14s %14s %7s\n", "exchange", "link rec/s", "socket rec/s", "ratio");
  for (WORD size : {WORD(64), WORD(8192)}) {
    std::vector<BYTE> data(size, 0x5A);
    for (Exchange exchange : {kExchangeOneWay, kExchangeBothWays, kExchangeStreams, kExchangeAgainstEcho}) {
      const bool echoed = exchange == kExchangeBothWays || exchange == kExchangeAgainstEcho;
      const long echoesBefore = sink.echoes, streamedBefore = sink.streamed;
      const std::uint32_t head = size | (exchange == kExchangeAgainstEcho ? kSocketEcho
                                         : exchange == kExchangeBothWays ? kSocketAnsweredEcho
                                         : exchange == kExchangeStreams  ? kSocketStreams
                                                                         : 0u);
      const int stretch = std::max(1, rounds / kStretches);
      double linkSeconds = 0, socketSeconds = 0;
      int done = 0;
      for (; done < rounds; done += stretch) {
        auto start = std::chrono::steady_clock::now();
        if (exchange == kExchangeStreams) {
          StreamOrder order{DWORD(stretch), size};
          const long target = sink.streamed + stretch;
          if (!link.SendCommand(peer, 1, kStreamStart, &order, sizeof order)) return 1;
          for (int i = 0; i < stretch; ++i)
            if (!link.SendCommand(peer, 1, kOneWay, data.data(), size)) return 1;
          MSG msg;
          while (sink.streamed < target && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        } else {
          for (int i = 0; i < stretch; ++i)
            if (!link.SendCommand(peer, 1, echoed ? kBothWays : kOneWay, data.data(), size)) return 1;
        }
        linkSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        if (exchange == kExchangeStreams) {
          const std::uint32_t count = std::uint32_t(stretch);
          if (!WriteParts(pair[0], &head, 4, &count, 4) ||
              !RunSocketStreams(pair[0], reader, count, size, reinterpret_cast<const char*>(data.data())))
            return 1;
        } else {
          for (int i = 0; i < stretch; ++i) {
            if (!WriteParts(pair[0], &head, 4, data.data(), size)) return 1;
            if (reader.Take(echoed ? size : 1) == nullptr) return 1;
            if (exchange == kExchangeBothWays && (!WriteAll(pair[0], "k", 1) || reader.Take(1) == nullptr))
              return 1;
          }
        }
        socketSeconds += Seconds(start);
      }
      if (echoed && sink.echoes - echoesBefore != done) return 1;
      if (exchange == kExchangeStreams && sink.streamed - streamedBefore != done) return 1;
      // Two streams carry a record each way per round.
      const double records = exchange == kExchangeStreams ? 2.0 * done : done;
      double linkRate = records / linkSeconds, socketRate = records / socketSeconds;
      char name[40];
      std::snprintf(name, sizeof name, "%u B %s", unsigned(size), ExchangeName(exchange));
      std::printf("%-26s %14.0f %14.0f %7.2f\n", name, linkRate, socketRate, linkRate / socketRate);
    }
  }
  link.SendCommand(peer, 1, kStop, nullptr, 0);
  close(pair[0]);
  waitpid(linkPeer, nullptr, 0);
  waitpid(socketPeer, nullptr, 0);
  return 0;
}
