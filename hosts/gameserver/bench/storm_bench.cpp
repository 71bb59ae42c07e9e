// gameserver under a garbage storm, on loopback: peers that connect again and again and
// send garbage (framed packets of unknown commands, and raw bytes), while an honest
// client logs on every 100 ms with a connection of its own. Prints how long the honest
// logons waited for their answer during the storm and after it (and how much of it was
// the connect, which waits in the system's listen queue before the room sees anything),
// how many bad connections and packets the room took, and how many lines it traced.
// Then logged-on peers flood the room with 16,000-byte packets; prints the room's
// resident memory before, at the peak and after they left.
//   storm_bench [--peers N] [--seconds S] [--flood-peers N] [--flood-seconds S] [--hold S]
// --hold keeps the room running S seconds after the flood (to look at it from outside).
// Everything is bounded: each phase lasts the given seconds (at most 600).
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameServerProcess.h"
#include "PlatformSchema.h"
#include "RawPacketClient.h"
#include "RoomProtocol.h"
#include "db/Connection.h"
#include "db/PostgresCluster.h"
#include "text.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kHonestUsers = 40;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::vector<BYTE> LogonRecord(DWORD userId, const std::u16string& digest) {
  CMD_GR_LogonUserID logon;
  std::memset(&logon, 0, sizeof logon);
  logon.dwPlazaVersion = VERSION_PLAZA;
  logon.dwFrameVersion = VERSION_FRAME;
  logon.dwUserID = userId;
  CopyText(logon.szPassword, digest);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&logon);
  return std::vector<BYTE>(bytes, bytes + sizeof logon);
}

struct Logon {
  double connectMs = 0;  // the connect alone
  double answerMs = -1;  // from the connect on to the answer; negative: none came
};

// Logs on and waits for the answer (logon finished or refused).
Logon TimedLogon(RawPacketClient& client, WORD port, DWORD userId, const std::u16string& digest) {
  Logon logon;
  auto asked = Clock::now();
  bool connected = client.Connect(port);
  logon.connectMs = Ms(Clock::now() - asked);
  if (!connected || !client.Send(MDM_GR_LOGON, SUB_GR_LOGON_USERID, LogonRecord(userId, digest))) return logon;
  RawPacket packet;
  while (client.Receive(packet, 60000))
    if (packet.main == MDM_GR_LOGON && (packet.sub == SUB_GR_LOGON_FINISH || packet.sub == SUB_GR_LOGON_FAILURE)) {
      logon.answerMs = Ms(Clock::now() - asked);
      break;
    }
  return logon;
}

std::size_t ResidentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

std::size_t CountLines(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

struct Waits {
  std::vector<double> ms;
  double slowestConnect = 0;
  double slowestAfterConnect = 0;  // the room's part: from the connection made to the answer
  int unanswered = 0;
  void Add(const Logon& logon) {
    slowestConnect = std::max(slowestConnect, logon.connectMs);
    if (logon.answerMs < 0) {
      ++unanswered;
      return;
    }
    ms.push_back(logon.answerMs);
    slowestAfterConnect = std::max(slowestAfterConnect, logon.answerMs - logon.connectMs);
  }
  void Print(const char* what) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted.empty() ? 0.0 : sorted[std::size_t(q * double(sorted.size() - 1))]; };
    std::printf("%-22s logons %4zu  unanswered %3d  median %8.1f ms  p99 %8.1f ms  slowest %8.1f ms\n"
                "%-22s slowest connect %8.1f ms, slowest answer once connected %8.1f ms\n",
                what, sorted.size(), unanswered, at(0.5), at(0.99), sorted.empty() ? 0.0 : sorted.back(), "",
                slowestConnect, slowestAfterConnect);
  }
};

// Peers that connect again and again and send a burst of garbage each time; a peer the
// room has not closed after 2 s starts again.
void Storm(WORD port, int peers, Clock::time_point end, unsigned seed, std::atomic<long>& connections,
           std::atomic<long>& packets) {
  std::mt19937 rng(seed);
  struct Peer {
    std::unique_ptr<RawPacketClient> client;
    Clock::time_point since;
  };
  std::vector<Peer> all(static_cast<std::size_t>(peers));
  std::vector<BYTE> junk(96);
  while (Clock::now() < end) {
    for (Peer& p : all) {
      if (p.client) continue;
      p.client = std::make_unique<RawPacketClient>(GameServerProcess::kTestKey);
      if (!p.client->Connect(port)) {
        p.client.reset();
        continue;
      }
      p.since = Clock::now();
      ++connections;
      std::vector<BYTE> burst;
      if (rng() % 4 == 0) {
        burst.resize(64 + rng() % 200);  // raw bytes
        for (BYTE& b : burst) b = BYTE(rng());
      } else {
        for (int i = 0; i < 8; ++i) {  // framed, of commands the room does not know or sizes it refuses
          for (BYTE& b : junk) b = BYTE(rng());
          std::vector<BYTE> one = p.client->Encode(WORD(1 + rng() % 1200), WORD(rng() % 300),
                                                   std::vector<BYTE>(junk.begin(), junk.begin() + rng() % junk.size()));
          burst.insert(burst.end(), one.begin(), one.end());
          ++packets;
        }
      }
      ::send(p.client->fd(), burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    std::vector<pollfd> fds;
    std::vector<Peer*> owners;
    for (Peer& p : all)
      if (p.client) {
        fds.push_back({p.client->fd(), POLLIN, 0});
        owners.push_back(&p);
      }
    ::poll(fds.data(), fds.size(), 5);
    auto now = Clock::now();
    for (std::size_t i = 0; i < fds.size(); ++i) {
      Peer& p = *owners[i];
      bool gone = false;
      if (fds[i].revents != 0) {
        BYTE sink[4096];
        ssize_t n = ::recv(p.client->fd(), sink, sizeof sink, MSG_DONTWAIT);
        gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
      }
      if (gone || now - p.since > std::chrono::seconds(2)) p.client.reset();
    }
  }
}

// A logged-on peer that sends 16,000-byte game packets as fast as the room takes them.
void Flood(WORD port, DWORD userId, const std::u16string& digest, std::atomic<bool>& flooding) {
  RawPacketClient peer(GameServerProcess::kTestKey);
  if (TimedLogon(peer, port, userId, digest).answerMs < 0) return;
  std::atomic<bool> open{true};
  std::thread reader([&] {
    BYTE sink[65536];
    while (open) {
      pollfd pf{peer.fd(), POLLIN, 0};
      if (::poll(&pf, 1, 50) > 0 && ::recv(peer.fd(), sink, sizeof sink, 0) <= 0) break;
    }
  });
  std::vector<BYTE> packet = peer.Encode(MDM_GF_GAME, 1, std::vector<BYTE>(16000, BYTE(userId)));
  timeval limit{0, 200000};  // a blocked send looks at the flag now and then
  ::setsockopt(peer.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  std::size_t offset = 0;
  while (flooding) {
    ssize_t n = ::send(peer.fd(), packet.data() + offset, packet.size() - offset, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) break;
    offset = (offset + std::size_t(n)) % packet.size();
  }
  open = false;
  reader.join();
}

int Number(const char* text, int limit) { return std::max(0, std::min(std::atoi(text), limit)); }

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
  if (::mkdtemp(folder) == nullptr) return 1;
  std::string roomFile = std::string(folder) + "/room.ini";
  std::ofstream(roomFile) << "[Room]\nServerID=7\nName=storm\nTableCount=8\nMaxPlayer=200\n[Robots]\nCount=0\n";
  const db::ConnectionSettings s = cluster.Settings();
  std::string uri = "postgresql://halvik:" + win32::Utf16ToUtf8(s.password) + "@127.0.0.1:" + std::to_string(s.port) +
                    "/halvik";
  GameServerProcess room;
  if (!room.Start({"--port", "0", "--room", roomFile, "--database", uri})) {
    std::fprintf(stderr, "gameserver did not start: %s\n", room.ErrorText().c_str());
    return 1;
  }
  std::printf("gameserver (process %d) on port %u, %d garbage peers for %d s\n", int(room.pid()),
              unsigned(room.port()), peers, seconds);
  std::fflush(stdout);

  // The storm, with honest logons during it and for 5 s after it.
  std::atomic<long> connections{0}, packets{0};
  auto stormEnd = Clock::now() + std::chrono::seconds(seconds);
  std::vector<std::thread> storm;
  const int threads = std::max(1, std::min(8, peers / 50));
  for (int t = 0; t < threads; ++t)
    storm.emplace_back([&, t] {
      Storm(room.port(), peers / threads + (t < peers % threads ? 1 : 0), stormEnd, unsigned(t + 1), connections,
            packets);
    });
  std::size_t linesBefore = CountLines(room.ErrorText());
  Waits during, after;
  int next = 0;
  auto probe = [&](Waits& into) {
    RawPacketClient honest(GameServerProcess::kTestKey);
    into.Add(TimedLogon(honest, room.port(), DWORD(101 + next++ % kHonestUsers), digest));
    honest.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  while (Clock::now() < stormEnd) probe(during);
  for (auto& t : storm) t.join();
  auto afterEnd = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < afterEnd) probe(after);
  std::size_t lines = CountLines(room.ErrorText()) - linesBefore;
  std::printf("bad connections %ld, framed bad packets %ld, trace lines %zu\n", connections.load(), packets.load(),
              lines);
  during.Print("during the storm");
  after.Print("after the storm");

  if (floodPeers > 0 && floodSeconds > 0) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::size_t before = ResidentBytes(room.pid()), peak = before;
    std::atomic<bool> flooding{true};
    std::vector<std::thread> flood;
    for (int p = 0; p < floodPeers; ++p)
      flood.emplace_back([&, p] { Flood(room.port(), DWORD(101 + p), digest, flooding); });
    auto floodEnd = Clock::now() + std::chrono::seconds(floodSeconds);
    while (Clock::now() < floodEnd) {
      peak = std::max(peak, ResidentBytes(room.pid()));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    flooding = false;
    for (auto& t : flood) t.join();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::size_t left = ResidentBytes(room.pid());
    std::printf("flood of %d logged-on peers for %d s: resident %zu MB before, %zu MB at the peak, %zu MB after\n",
                floodPeers, floodSeconds, before >> 20, peak >> 20, left >> 20);
  }
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(hold));

  room.Stop();
  cluster.Stop();
  std::filesystem::remove_all(folder);
  return 0;
}
