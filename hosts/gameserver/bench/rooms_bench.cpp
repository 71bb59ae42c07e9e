// rooms_bench: M dice rooms (gameserver processes) on one PostgreSQL on this machine, each
// played by K bench players over the wire: log on, sit in pairs, play games of dice (each
// game writes both players' scores), leave after a few games and log on again. For M = 1,
// 2, 4, 8 (or the M given) it prints per room and in total: logons/s, score writes/s, the
// database's transactions/s (pg_stat_database), p50/p99 of a logon (client: sent to logon
// finished) and of a score write (game end seen by the player to the commit of its record,
// track_commit_timestamp), the CPU of each room and of the database (percent of one core).
//   rooms_bench [--players K] [--seconds S] [--rooms M ...]
// Every loop is bounded in time; traffic stays on 127.0.0.1.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../modules/dice/DiceProtocol.h"
#include "../tests/GameServerProcess.h"
#include "PlatformSchema.h"
#include "RawPacketClient.h"
#include "RoomProtocol.h"
#include "db/Connection.h"
#include "db/PostgresCluster.h"
#include "text.h"

namespace {

using Clock = std::chrono::steady_clock;
// After this many games a player closes its connection and logs on anew, so one run yields both
// logon and score write samples.
constexpr int kGamesPerVisit = 5;
// Width of each room's block of user ids: player 3 of room 2 is user 2003. It must stay above the
// largest K, which main limits to 64, or the blocks would overlap.
constexpr DWORD kUsersPerRoom = 1000;

// Seconds since the Unix epoch from the wall clock, because these values are compared with the
// database's commit timestamps; durations inside this process use the steady clock instead.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Copies the record's memory as it lies, padding included, so it suits only plain structs without
// pointers or strings.
template <typename T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof record);
}

// Sorts its own copy, so the caller's order survives. With 10 values, q = 0.5 takes index 5, the
// sixth smallest, and q = 0.99 takes index 9; the min keeps q = 1 inside the array. No values give
// 0.
double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

// CPU seconds a process has used (user + system).
double CpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The process name stands in parentheses and may itself hold spaces or parentheses, so counting
  // fields is reliable only after the last one. Two characters further on, field 3 begins.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  // Fields 14 and 15 are user and system time in clock ticks; at 100 ticks a second, 250 ticks
  // make 2.5 s.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::atof(field.c_str());
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// CPU seconds of the database server: the postmaster and the processes it started.
double DataBaseCpuSeconds(const std::string& clusterFolder) {
  // The first line of this file is the postmaster's process id; a missing file leaves it 0 and the
  // result is 0.
  std::ifstream pidFile(clusterFolder + "/data/postmaster.pid");
  pid_t postmaster = 0;
  pidFile >> postmaster;
  if (postmaster <= 0) return 0;
  double total = CpuSeconds(postmaster);
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    // A process that ended during the walk reads as empty text and is passed over here.
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    // The first two fields after the name are the state and the parent's process id, which is how
    // the server's own processes are recognised.
    fields >> state >> parent;
    if (parent == postmaster) total += CpuSeconds(std::atoi(name.c_str()));
  }
  return total;
}

// One bench player: visits of a few games each until the end time.
class BenchPlayer {
 public:
  BenchPlayer(WORD port, DWORD userId, std::u16string digest, WORD table)
      : port_(port), userId_(userId), digest_(std::move(digest)), table_(table) {}

  // Each visit uses a new connection. A failed connect ends this player for the rest of the run,
  // while a failed logon only leads to another try.
  void Run(Clock::time_point until) {
    while (Clock::now() < until) {
      RawPacketClient client(GameServerProcess::kTestKey);
      if (!client.Connect(port_)) return;
      // Taken after the connect, so the logon time covers the request and its answer but not the
      // making of the connection.
      Clock::time_point sent = Clock::now();
      CMD_GR_LogonUserID logon{};
      logon.dwPlazaVersion = VERSION_PLAZA;
      logon.dwFrameVersion = VERSION_FRAME;
      logon.dwUserID = userId_;
      CopyText(logon.szPassword, digest_);
      client.Send(MDM_GR_LOGON, SUB_GR_LOGON_USERID, Bytes(logon));
      if (!WaitFor(client, MDM_GR_LOGON, SUB_GR_LOGON_FINISH, until)) {
        ++refused;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the last visit is still closing
        continue;
      }
      logonSeconds.push_back(std::chrono::duration<double>(Clock::now() - sent).count());
      // Names the table but no chair; the two players given the same table number become
      // opponents.
      CMD_GR_UserSitDown sit{table_, INVALID_CHAIR};
      client.Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit));
      CMD_GF_GameOption option{0, VERSION_FRAME, 0};
      client.Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
      for (int game = 0; game < kGamesPerVisit && Clock::now() < until; ++game) {
        client.Send(MDM_GF_FRAME, SUB_GF_USER_READY, {});
        // The waits reach past the end time so that a game begun just before it can still finish
        // and be counted. A failed wait leaves only this visit, and the outer loop decides whether
        // another follows.
        if (!WaitFor(client, MDM_GF_GAME, SUB_S_GAME_START, until + std::chrono::seconds(2))) break;
        client.Send(MDM_GF_GAME, SUB_C_ROLL, {});
        if (!WaitFor(client, MDM_GF_GAME, SUB_S_GAME_END, until + std::chrono::seconds(5))) break;
        // Stored in game order, since Run of RoomsBench later matches the ends with the commit
        // times by position.
        gameEnds.push_back(WallSeconds());
      }
      client.Close();
    }
  }

  DWORD UserId() const { return userId_; }
  // Filled by the player's own thread without a lock; the main thread reads them only after
  // joining it.
  std::vector<double> logonSeconds, gameEnds;
  int refused = 0;

 private:
  // Reads until main/sub arrives; false on a refusal, a close or the time.
  bool WaitFor(RawPacketClient& client, WORD main, WORD sub, Clock::time_point until) {
    RawPacket packet;
    while (Clock::now() < until) {
      // The short timeout brings the loop back to check the end time about five times a second
      // even when the room is silent. An empty receive is then told apart from a closed
      // connection.
      if (!client.Receive(packet, 200)) {
        if (client.WaitClosed(0)) return false;
        continue;
      }
      // Packets of other kinds are read and dropped, so the caller must wait for events in the
      // order the room sends them.
      if (packet.main == main && packet.sub == sub) return true;
      if (packet.main == MDM_GR_LOGON && packet.sub == SUB_GR_LOGON_FAILURE) return false;
    }
    return false;
  }

  WORD port_;
  DWORD userId_;
  std::u16string digest_;
  WORD table_;
};

// The logons and writes are counts until Print divides them by the elapsed time; cpu is a
// percentage of one core, and the two vectors hold milliseconds.
struct RoomResult {
  double logons = 0, writes = 0, cpu = 0;
  std::vector<double> logon, write;
};

class RoomsBench {
 public:
  RoomsBench(int players, double seconds) : players_(players), seconds_(seconds) {
    cluster_.Start();
    // Commit times of the score records, for the write latency.
    cluster_.Admin("ALTER SYSTEM SET track_commit_timestamp = on");
    // PostgreSQL reads this setting only when it starts, so a reload would not be enough.
    cluster_.StopServer();
    cluster_.StartServer();
    db::Connection c;
    c.Open(cluster_.Settings());
    schema::ApplyPlatformSchema(c);
    const db::ConnectionSettings s = cluster_.Settings();
    uri_ = "postgresql://halvik:" + win32::Utf16ToUtf8(s.password) + "@127.0.0.1:" + std::to_string(s.port) + "/halvik";
    // mkdtemp writes the final name over the X characters, so it needs a buffer it may change.
    std::string pattern = "/tmp/halvik-rooms-bench-XXXXXX";
    folder_ = ::mkdtemp(pattern.data());
    // The same digest is stored for every inserted user, so one value logs all players on.
    digest_ = win32::Utf8ToUtf16(cluster_.AdminValue("SELECT upper(md5('bench'))"));
  }
  ~RoomsBench() { std::filesystem::remove_all(folder_); }

  void Run(int rooms) {
    // Clearing the tables lets each run reuse the same user ids and keeps records of earlier runs
    // out of CommitTimes and the write count.
    cluster_.Admin("DELETE FROM game_score_records; DELETE FROM user_inout; DELETE FROM android_accounts; "
                   "DELETE FROM user_items; DELETE FROM game_users;");
    std::string users = "INSERT INTO game_users (user_id, nick_name, logon_pass, score) SELECT r * " +
                        std::to_string(kUsersPerRoom) + " + p, 'b' || r || '_' || p, upper(md5('bench')), 1000000 "
                        "FROM generate_series(1, " + std::to_string(rooms) + ") r, generate_series(1, " +
                        std::to_string(players_) + ") p";
    cluster_.Admin(users);
    std::vector<std::unique_ptr<GameServerProcess>> servers;
    for (int r = 1; r <= rooms; ++r) {
      std::string file = folder_ + "/room" + std::to_string(r) + ".ini";
      // The temporary stream closes at the end of the statement, so the file is complete before
      // the room starts. Two players share a table, rounded up: 5 players get 3 tables.
      std::ofstream(file) << "[Room]\nServerID=" << r << "\nTableCount=" << (players_ + 1) / 2
                          << "\nCellScore=1\nServerRule=0\n[Robots]\nCount=0\n";
      servers.push_back(std::make_unique<GameServerProcess>());
      // Port 0 lets the system choose a free one, so several rooms can run side by side; the
      // players ask the process object for the real number.
      if (!servers.back()->Start({"--port", "0", "--room", file, "--database", uri_})) {
        std::fprintf(stderr, "rooms_bench: room %d did not start: %s\n", r, servers.back()->ErrorText().c_str());
        std::exit(1);
      }
    }
    std::vector<std::vector<std::unique_ptr<BenchPlayer>>> players(rooms);
    // Here r counts from 0 while server ids and user blocks count from 1, hence the r + 1. Players
    // 1 and 2 get table 0, players 3 and 4 table 1.
    for (int r = 0; r < rooms; ++r)
      for (int p = 1; p <= players_; ++p)
        players[r].push_back(std::make_unique<BenchPlayer>(servers[r]->port(), (r + 1) * kUsersPerRoom + p, digest_,
                                                           static_cast<WORD>((p - 1) / 2)));
    std::vector<double> cpu0;
    for (auto& s : servers) cpu0.push_back(CpuSeconds(s->pid()));
    // These counters run on from earlier, so starting values are taken to be subtracted later.
    // Xacts comes first because it sleeps, and the start time is read after it so that the pause
    // does not lower the rates.
    double xact0 = Xacts(), wall0 = WallSeconds(), database0 = DataBaseCpuSeconds(cluster_.Folder());
    Clock::time_point start = Clock::now(), until = start + std::chrono::duration_cast<Clock::duration>(
                                                                std::chrono::duration<double>(seconds_));
    std::vector<std::thread> threads;
    // The threads hold references into players, which must not change until they are joined.
    for (auto& room : players)
      for (auto& p : room) threads.emplace_back([&p, until] { p->Run(until); });
    for (std::thread& t : threads) t.join();
    // Measured after the joins, as games finishing late can stretch a run beyond the requested
    // seconds; the rates divide by this real duration.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Read before Xacts pauses, so what the database does in that pause is not charged to the run.
    double databaseCpu = 100.0 * (DataBaseCpuSeconds(cluster_.Folder()) - database0) / elapsed;
    double xact1 = Xacts(), wall1 = WallSeconds();  // the players' last writes are in by then

    std::vector<RoomResult> results(rooms);
    for (int r = 0; r < rooms; ++r) {
      results[r].cpu = 100.0 * (CpuSeconds(servers[r]->pid()) - cpu0[r]) / elapsed;
      for (auto& p : players[r]) {
        results[r].logons += static_cast<double>(p->logonSeconds.size());
        for (double s : p->logonSeconds) results[r].logon.push_back(s * 1000);
        // The nth commit is paired with the nth game end the player saw, and surplus entries on
        // either side are left out. An end at 100.250 s and a commit at 100.262 s give 12 ms; a
        // commit before the end was seen counts as 0.
        std::vector<double> commits = CommitTimes(p->UserId());
        for (std::size_t i = 0; i < std::min(commits.size(), p->gameEnds.size()); ++i)
          results[r].write.push_back(std::max(0.0, (commits[i] - p->gameEnds[i]) * 1000));
      }
      // xmin is the transaction that wrote the row, so its commit time shows whether the record
      // falls between the two wall clock readings.
      results[r].writes = std::stod(cluster_.AdminValue(
          "SELECT count(*) FROM game_score_records WHERE server_id = " + std::to_string(r + 1) +
          " AND extract(epoch FROM pg_xact_commit_timestamp(xmin)) BETWEEN " + std::to_string(wall0) + " AND " +
          std::to_string(wall1)));
    }
    for (auto& s : servers) s->Stop();
    Print(rooms, results, elapsed, (xact1 - xact0) / elapsed, databaseCpu);
  }

 private:
  // Returns a running total for the whole database, useful only as a difference between two calls.
  double Xacts() {
    ::usleep(1100000);  // the server's statistics are flushed about every second
    return std::stod(cluster_.AdminValue("SELECT xact_commit FROM pg_stat_database WHERE datname = 'halvik'"));
  }
  // AdminValue yields a single value, so the query joins all commit times into one text separated
  // by spaces, in record order. A user without records gives an empty text and so an empty list.
  std::vector<double> CommitTimes(DWORD user) {
    std::string text = cluster_.AdminValue(
        "SELECT coalesce(string_agg(extract(epoch FROM pg_xact_commit_timestamp(xmin))::text, ' ' ORDER BY record_id), '') "
        "FROM game_score_records WHERE user_id = " +
        std::to_string(user));
    std::vector<double> out;
    std::istringstream in(text);
    for (double v; in >> v;) out.push_back(v);
    return out;
  }
  void Print(int rooms, const std::vector<RoomResult>& results, double elapsed, double xactsPerSecond,
             double databaseCpu) {
    std::printf("\nM = %d rooms x K = %d players, %.1f s\n", rooms, players_, elapsed);
    std::printf("%-6s %10s %12s %12s %12s %12s %12s %8s\n", "room", "logons/s", "writes/s", "logon p50", "logon p99",
                "write p50", "write p99", "CPU %");
    // The total's percentiles come from the samples of all rooms put together, since percentiles
    // of single rooms cannot be averaged. CPU is summed and may pass 100: four rooms at 60 show
    // 240.
    RoomResult all;
    for (int r = 0; r < rooms; ++r) {
      const RoomResult& x = results[r];
      std::printf("%-6d %10.1f %12.1f %10.2fms %10.2fms %10.2fms %10.2fms %8.1f\n", r + 1, x.logons / elapsed,
                  x.writes / elapsed, Percentile(x.logon, 0.5), Percentile(x.logon, 0.99), Percentile(x.write, 0.5),
                  Percentile(x.write, 0.99), x.cpu);
      all.logons += x.logons;
      all.writes += x.writes;
      all.cpu += x.cpu;
      all.logon.insert(all.logon.end(), x.logon.begin(), x.logon.end());
      all.write.insert(all.write.end(), x.write.begin(), x.write.end());
    }
    std::printf("%-6s %10.1f %12.1f %10.2fms %10.2fms %10.2fms %10.2fms %8.1f\n", "all", all.logons / elapsed,
                all.writes / elapsed, Percentile(all.logon, 0.5), Percentile(all.logon, 0.99),
                Percentile(all.write, 0.5), Percentile(all.write, 0.99), all.cpu);
    std::printf("database: %.0f transactions/s, CPU %.1f %% of one core\n", xactsPerSecond, databaseCpu);
    // Shows each table as soon as its run ends, even when the output goes to a pipe or file.
    std::fflush(stdout);
  }

  db::PostgresCluster cluster_;
  int players_;
  double seconds_;
  std::string uri_, folder_;
  std::u16string digest_;
};

}  // namespace

int main(int argc, char** argv) {
  int players = 8;
  double seconds = 10;
  std::vector<int> rooms;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--players" && i + 1 < argc) {
      // Text that is not a number reads as 0 and becomes the minimum of 2, the fewest that can
      // play a game.
      players = std::clamp(std::atoi(argv[++i]), 2, 64);
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::clamp(std::atof(argv[++i]), 1.0, 120.0);
    } else if (arg == "--rooms" && i + 1 < argc) {
      // Each use of the option adds one run, in the order given.
      rooms.push_back(std::clamp(std::atoi(argv[++i]), 1, 16));
    } else {
      std::fprintf(stderr, "usage: rooms_bench [--players K] [--seconds S] [--rooms M ...]\n");
      return 2;
    }
  }
  if (rooms.empty()) rooms = {1, 2, 4, 8};
  // A send to a connection the room has closed then returns an error instead of ending the whole
  // bench.
  std::signal(SIGPIPE, SIG_IGN);
  ::setenv("HALVIK_PACKET_KEY", GameServerProcess::kTestKey, 1);
  // One database cluster serves all runs; the rooms are started and stopped within each.
  RoomsBench bench(players, seconds);
  for (int m : rooms) bench.Run(m);
  return 0;
}
