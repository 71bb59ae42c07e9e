// gameserver: one game room with its tables, users and robots, on the kernel's engines,
// the game service and a game module loaded by name from the program's folder.
//   --port N          listen port (0: any free one); the port is printed first on stdout
//   --room FILE       the room's ini file (see PROTOCOL.md); defaults otherwise
//   --database URI    postgresql://user:password@host:port/database; without it a private
//                     cluster is started in a folder of its own and stopped on exit;
//                     HALVIK_DATABASE in the environment stands for it when given
//   --stepped-clock   time moves only by "advance MS" lines on standard input, each
//                     answered "advanced MS" once the room has handled that time (tests)
// Stops cleanly on SIGINT or SIGTERM (or the end of standard input with --stepped-clock).
// The trace goes to a log window when a display is there, else to standard error.
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CServiceUnits.h"
#include "DataBaseUri.h"
#include "LogWindow.h"
#include "RoomDataBase.h"
#include "SteppedClock.h"
#include "db/PostgresCluster.h"

namespace {

int Usage(const char* why) {
  std::fprintf(stderr, "gameserver: %s\nusage: gameserver [--port N] [--room FILE] [--database URI] [--stepped-clock]\n",
               why);
  return 2;
}

// Runs until a stop signal, or with a stepped clock until standard input ends.
void Serve(int signals, SteppedClock* clock) {
  std::string pending;
  for (;;) {
    pollfd fds[2] = {{signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    int n = ::poll(fds, clock ? 2 : 1, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLIN) return;
    if (clock == nullptr || fds[1].revents == 0) continue;
    char buffer[256];
    ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      std::string line = pending.substr(0, end);
      unsigned long ms = 0;
      if (std::sscanf(line.c_str(), "advance %lu", &ms) == 1 && ms <= 3'600'000) {
        clock->Advance(ms);
        std::printf("advanced %lu\n", ms);
      } else {
        std::printf("unknown command\n");
      }
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long port = 0;
  std::string roomFile, databaseUri;
  bool stepped = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      port = std::strtoul(argv[++i], &end, 10);
      if (*end != 0 || port > 65535) return Usage("the port must be 0..65535");
    } else if (arg == "--room" && i + 1 < argc) {
      roomFile = argv[++i];
    } else if (arg == "--database" && i + 1 < argc) {
      databaseUri = argv[++i];
    } else if (arg == "--stepped-clock") {
      stepped = true;
    } else {
      return Usage(("unknown option " + arg).c_str());
    }
  }

  // A server manager hands the database over in the environment, off the command line.
  if (databaseUri.empty())
    if (const char* fromEnvironment = std::getenv("HALVIK_DATABASE")) databaseUri = fromEnvironment;

  // Logins here are by password; no Kerberos encryption is tried (unless asked for).
  ::setenv("PGGSSENCMODE", "disable", 0);

  // Every engine thread inherits this mask; the main thread takes the signals.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  int signals = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);

  std::unique_ptr<SteppedClock> clock;
  if (stepped) {
    clock = std::make_unique<SteppedClock>();
    win32::SetClockSource(clock.get());
  }

  RoomConfig config;
  std::string error;
  if (!roomFile.empty() && !LoadRoomConfig(roomFile, config, error)) return Usage(error.c_str());

  db::ConnectionSettings settings;
  std::unique_ptr<db::PostgresCluster> cluster;
  if (!databaseUri.empty()) {
    if (!ParseDataBaseUri(databaseUri, settings, error)) return Usage(error.c_str());
  } else {
    try {
      cluster = std::make_unique<db::PostgresCluster>();
      cluster->Start();
      settings = cluster->Settings();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "gameserver: the private database did not start: %s\n", e.what());
      return 1;
    }
  }

  RoomTables tables;
  if (!PrepareRoomDataBase(settings, config, tables, error)) {
    std::fprintf(stderr, "gameserver: %s\n", error.c_str());
    return 1;
  }

  int status = 0;
  std::unique_ptr<LogWindow> window;
  if (clock == nullptr && DisplayAvailable())
    window = std::make_unique<LogWindow>(argc, argv, std::u16string(u"gameserver – ") + config.option.szServerName);
  {
    CServiceUnits units(config, settings);
    if (units.Start(static_cast<WORD>(port), tables, error)) {
      std::printf("%u\n", unsigned(units.Port()));
      // Over TCP it asks a password; through its socket folder (reached only by the folder's
      // owner) it lets the local administrator in, as the demo reads the players' scores.
      if (cluster)
        std::printf("database postgresql://127.0.0.1:%u/halvik?host=%s\n", unsigned(cluster->Port()),
                    cluster->Folder().c_str());
      std::fflush(stdout);
      if (window)
        window->Run(signals);
      else
        Serve(signals, clock.get());
    } else {
      std::fprintf(stderr, "gameserver: %s\n", error.c_str());
      status = 1;
    }
    if (clock) clock->Stop();
    units.Stop();
  }
  window.reset();
  if (clock) win32::SetClockSource(nullptr);
  if (cluster) cluster->Stop();
  ::close(signals);
  return status;
}
