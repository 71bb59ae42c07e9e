// gameserver under a garbage storm, on loopback: peers that connect again and again and
// send garbage (framed packets of unknown commands, and raw bytes), while an honest
// client logs on every 100 ms with a connection of its own. Prints how long the honest
// logons waited for their answer during the storm and after it, how many bad connections
// and packets the room took, and how many lines it traced. Then, optionally, logged-on
// peers flood the room with 16,000-byte packets; prints the room's resident memory before,
// at the peak and after they left.
//   storm_bench [--peers N] [--seconds S] [--flood-peers N] [--flood-seconds S] [--hold S]
// --hold keeps the room running S seconds after the flood (to look at it from outside).
// Everything is bounded: the storm and the flood last the given seconds (at most 600).
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Packet.h"
#include "PacketCipher.h"
#include "PlatformSchema.h"
#include "RoomProtocol.h"
#include "db/Connection.h"
#include "db/PostgresCluster.h"
#include "module.h"
#include "text.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kKey = "0123456789ABCDEF";
constexpr int kHonestUsers = 40;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int Connect(WORD port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

std::vector<BYTE> Encode(WORD main, WORD sub, const void* data, int size) {
  std::vector<BYTE> wire(kPacketBufferSize);
  wire.resize(std::size_t(EncodePacket(main, sub, data, size, wire.data())));
  return wire;
}

bool SendAll(int fd, const std::vector<BYTE>& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

// Reads whole packets from a blocking socket, answering the server's detects.
class PacketReader {
 public:
  explicit PacketReader(int fd) : fd_(fd) {}
  // The next packet other than a detect, or false at the deadline, a close or a bad frame.
  bool Next(WORD& main, WORD& sub, std::vector<BYTE>& data, Clock::time_point deadline) {
    for (;;) {
      while (buffer_.size() >= 4) {
        if (CheckPacketHead(buffer_.data(), kClientPacketMaxWire) != PacketFault::None) return false;
        WORD wire = WORD(buffer_[2] | (buffer_[3] << 8));
        if (buffer_.size() < wire) break;
        std::vector<BYTE> packet(buffer_.begin(), buffer_.begin() + wire);
        packet.resize(std::size_t(wire) + 16);
        buffer_.erase(buffer_.begin(), buffer_.begin() + wire);
        tagPacketCommand command{};
        BYTE* body = nullptr;
        WORD size = 0;
        if (DecodePacket(packet.data(), wire, command, body, size) != PacketFault::None) return false;
        if (command.wMainCommand == 0) {
          if (command.wSubCommand == 1) SendAll(fd_, Encode(0, 1, body, size));
          continue;
        }
        main = command.wMainCommand;
        sub = command.wSubCommand;
        data.assign(body, body + size);
        return true;
      }
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, left) <= 0) return false;
      BYTE chunk[65536];
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.insert(buffer_.end(), chunk, chunk + n);
    }
  }

 private:
  int fd_;
  std::vector<BYTE> buffer_;
};

std::vector<BYTE> LogonPacket(DWORD userId, const std::u16string& digest) {
  CMD_GR_LogonUserID logon;
  std::memset(&logon, 0, sizeof logon);
  logon.dwPlazaVersion = VERSION_PLAZA;
  logon.dwFrameVersion = VERSION_FRAME;
  logon.dwUserID = userId;
  CopyText(logon.szPassword, digest);
  return Encode(MDM_GR_LOGON, SUB_GR_LOGON_USERID, &logon, sizeof logon);
}

// Logs on and waits for the answer (logon finished or refused); the answer's wait in ms,
// or a negative value when none came within the limit.
double TimedLogon(WORD port, DWORD userId, const std::u16string& digest, int& fdOut, int limitMs = 60000) {
  auto asked = Clock::now();
  int fd = Connect(port);
  fdOut = fd;
  if (fd < 0 || !SendAll(fd, LogonPacket(userId, digest))) return -1;
  PacketReader reader(fd);
  WORD main = 0, sub = 0;
  std::vector<BYTE> data;
  while (reader.Next(main, sub, data, asked + std::chrono::milliseconds(limitMs)))
    if (main == MDM_GR_LOGON && (sub == SUB_GR_LOGON_FINISH || sub == SUB_GR_LOGON_FAILURE))
      return Ms(Clock::now() - asked);
  return -1;
}

struct Room {
  pid_t pid = -1;
  WORD port = 0;
  std::string errorPath;
};

Room StartRoom(const std::string& roomFile, const std::string& uri) {
  Room room;
  room.errorPath = "/tmp/storm_bench-" + std::to_string(::getpid()) + ".err";
  int out[2];
  if (::pipe(out) != 0) return room;
  room.pid = ::fork();
  if (room.pid == 0) {
    ::dup2(out[1], 1);
    int err = ::open(room.errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err >= 0) ::dup2(err, 2);
    ::close(out[0]);
    ::setenv("HALVIK_PACKET_KEY", kKey, 1);
    std::string program = win32::ProgramFolder() + "/gameserver";
    ::execl(program.c_str(), "gameserver", "--port", "0", "--room", roomFile.c_str(), "--database", uri.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  room.port = WORD(std::atoi(line.c_str()));
  return room;
}

void StopRoom(Room& room) {
  if (room.pid <= 0) return;
  ::kill(room.pid, SIGTERM);
  int status = 0;
  ::waitpid(room.pid, &status, 0);
  room.pid = -1;
}

std::size_t ResidentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

std::size_t CountLines(const std::string& path) {
  std::ifstream in(path);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

struct Waits {
  std::vector<double> ms;
  int unanswered = 0;
  void Print(const char* what) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted.empty() ? 0.0 : sorted[std::size_t(q * double(sorted.size() - 1))]; };
    std::printf("%-22s logons %4zu  unanswered %3d  median %8.1f ms  p99 %8.1f ms  slowest %8.1f ms\n", what,
                sorted.size(), unanswered, at(0.5), at(0.99), sorted.empty() ? 0.0 : sorted.back());
  }
};

// Peers that connect again and again and send a burst of garbage each time.
void Storm(WORD port, int peers, Clock::time_point end, unsigned seed, std::atomic<long>& connections,
           std::atomic<long>& packets) {
  std::mt19937 rng(seed);
  struct Peer {
    int fd = -1;
    Clock::time_point since;
  };
  std::vector<Peer> all(static_cast<std::size_t>(peers));
  std::vector<BYTE> junk(96);
  while (Clock::now() < end) {
    for (Peer& p : all) {
      if (p.fd >= 0) continue;
      p.fd = Connect(port);
      if (p.fd < 0) continue;
      p.since = Clock::now();
      ++connections;
      std::vector<BYTE> burst;
      if (rng() % 4 == 0) {
        burst.resize(64 + rng() % 200);  // raw bytes
        for (BYTE& b : burst) b = BYTE(rng());
      } else {
        for (int i = 0; i < 8; ++i) {  // framed, of commands the room does not know or sizes it refuses
          for (BYTE& b : junk) b = BYTE(rng());
          std::vector<BYTE> one = Encode(WORD(1 + rng() % 1200), WORD(rng() % 300), junk.data(), int(rng() % junk.size()));
          burst.insert(burst.end(), one.begin(), one.end());
          ++packets;
        }
      }
      ::send(p.fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    std::vector<pollfd> fds;
    std::vector<Peer*> owners;
    for (Peer& p : all)
      if (p.fd >= 0) {
        fds.push_back({p.fd, POLLIN, 0});
        owners.push_back(&p);
      }
    ::poll(fds.data(), fds.size(), 5);
    auto now = Clock::now();
    for (std::size_t i = 0; i < fds.size(); ++i) {
      Peer& p = *owners[i];
      bool gone = false;
      if (fds[i].revents != 0) {
        BYTE sink[4096];
        ssize_t n = ::recv(p.fd, sink, sizeof sink, MSG_DONTWAIT);
        gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
      }
      if (gone || now - p.since > std::chrono::seconds(2)) {
        ::close(p.fd);
        p.fd = -1;
      }
    }
  }
  for (Peer& p : all)
    if (p.fd >= 0) ::close(p.fd);
}

int Number(const char* text, int limit) {
  int value = std::atoi(text);
  return std::max(0, std::min(value, limit));
}

}  // namespace

int main(int argc, char** argv) {
  int peers = 500, seconds = 30, floodPeers = 20, floodSeconds = 20, hold = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i];
    if (arg == "--peers") peers = Number(argv[i + 1], 4000);
    else if (arg == "--seconds") seconds = Number(argv[i + 1], 600);
    else if (arg == "--flood-peers") floodPeers = Number(argv[i + 1], kHonestUsers);
    else if (arg == "--flood-seconds") floodSeconds = Number(argv[i + 1], 600);
    else if (arg == "--hold") hold = Number(argv[i + 1], 600);
  }
  std::signal(SIGPIPE, SIG_IGN);
  ::setenv("HALVIK_PACKET_KEY", kKey, 1);
  if (!AesInitialize()) return 1;

  db::PostgresCluster cluster;
  cluster.Start();
  {
    db::Connection c;
    c.Open(cluster.Settings());
    schema::ApplyPlatformSchema(c);
  }
  std::string users;
  for (int u = 1; u <= kHonestUsers; ++u)
    users += std::string(u > 1 ? "," : "") + "(" + std::to_string(100 + u) + ", 'user" + std::to_string(u) +
             "', upper(md5('pw')), 1000)";
  cluster.Admin("INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES " + users);
  std::u16string digest = win32::Utf8ToUtf16(cluster.AdminValue("SELECT upper(md5('pw'))"));
  char folder[] = "/tmp/storm_bench-XXXXXX";
  ::mkdtemp(folder);
  std::string roomFile = std::string(folder) + "/room.ini";
  std::ofstream(roomFile) << "[Room]\nServerID=7\nName=storm\nTableCount=8\nMaxPlayer=200\n[Robots]\nCount=0\n";
  const db::ConnectionSettings s = cluster.Settings();
  std::string uri = "postgresql://halvik:" + win32::Utf16ToUtf8(s.password) + "@127.0.0.1:" + std::to_string(s.port) +
                    "/halvik";
  Room room = StartRoom(roomFile, uri);
  if (room.port == 0) {
    std::fprintf(stderr, "gameserver did not start (see %s)\n", room.errorPath.c_str());
    return 1;
  }
  std::printf("gameserver (process %d) on port %u, %d garbage peers for %d s\n", int(room.pid), unsigned(room.port),
              peers, seconds);
  std::fflush(stdout);

  // The storm, with honest logons during it and for 5 s after it.
  std::atomic<long> connections{0}, packets{0};
  auto stormEnd = Clock::now() + std::chrono::seconds(seconds);
  std::vector<std::thread> storm;
  const int threads = std::max(1, std::min(8, peers / 50));
  for (int t = 0; t < threads; ++t)
    storm.emplace_back([&, t] {
      Storm(room.port, peers / threads + (t < peers % threads ? 1 : 0), stormEnd, unsigned(t + 1), connections,
            packets);
    });
  std::size_t linesBefore = CountLines(room.errorPath);
  Waits during, after;
  int next = 0;
  auto probe = [&](Waits& into) {
    int fd = -1;
    double ms = TimedLogon(room.port, DWORD(101 + next++ % kHonestUsers), digest, fd);
    if (fd >= 0) ::close(fd);
    if (ms < 0) ++into.unanswered;
    else into.ms.push_back(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  while (Clock::now() < stormEnd) probe(during);
  for (auto& t : storm) t.join();
  auto afterEnd = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < afterEnd) probe(after);
  std::size_t lines = CountLines(room.errorPath) - linesBefore;
  std::printf("bad connections %ld, framed bad packets %ld, trace lines %zu\n", connections.load(), packets.load(),
              lines);
  during.Print("during the storm");
  after.Print("after the storm");

  // The flood: logged-on peers send 16,000-byte game packets as fast as the room takes them.
  if (floodPeers > 0 && floodSeconds > 0) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::size_t before = ResidentBytes(room.pid), peak = before;
    std::atomic<bool> flooding{true};
    std::vector<std::thread> flood;
    for (int p = 0; p < floodPeers; ++p)
      flood.emplace_back([&, p] {
        int fd = -1;
        if (TimedLogon(room.port, DWORD(101 + p), digest, fd) < 0) {
          if (fd >= 0) ::close(fd);
          return;
        }
        std::atomic<bool> open{true};
        std::thread reader([&] {
          BYTE sink[65536];
          while (open) {
            pollfd pf{fd, POLLIN, 0};
            if (::poll(&pf, 1, 50) > 0 && ::recv(fd, sink, sizeof sink, 0) <= 0) break;
          }
        });
        std::vector<BYTE> data(16000, BYTE(p));
        std::vector<BYTE> packet = Encode(MDM_GF_GAME, 1, data.data(), int(data.size()));
        timeval limit{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        std::size_t offset = 0;
        while (flooding) {
          ssize_t n = ::send(fd, packet.data() + offset, packet.size() - offset, MSG_NOSIGNAL);
          if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
          if (n <= 0) break;
          offset = (offset + std::size_t(n)) % packet.size();
        }
        open = false;
        reader.join();
        ::close(fd);
      });
    auto floodEnd = Clock::now() + std::chrono::seconds(floodSeconds);
    while (Clock::now() < floodEnd) {
      peak = std::max(peak, ResidentBytes(room.pid));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    flooding = false;
    for (auto& t : flood) t.join();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::size_t left = ResidentBytes(room.pid);
    std::printf("flood of %d logged-on peers for %d s: resident %zu MB before, %zu MB at the peak, %zu MB after\n",
                floodPeers, floodSeconds, before >> 20, peak >> 20, left >> 20);
  }
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(hold));

  StopRoom(room);
  std::printf("the room's trace: %s\n", room.errorPath.c_str());
  cluster.Stop();
  std::string removal = std::string("rm -rf ") + folder;
  return std::system(removal.c_str()) == 0 ? 0 : 1;
}
