// lobby: logs on to a gameserver room of the server list, sits, starts the room's game
// client and carries its records.
//   lobby [--data DIR]
//       with a display: a window with the server list, a logon and the room's tables;
//       a double-click on a free chair sits there and starts the game client
//   lobby --auto NAME [--data DIR] [--first-user ID] [--users N] [--game PROGRAM]
//       logs on as the first free guest account (password in HALVIK_GUEST_PASSWORD),
//       sits at the first free chair and plays until the game client closes
//   lobby --set-server NAME ADDRESS:PORT [--data DIR]
//       adds or updates the server list entry NAME and ends
// The server list is ServerInfo.INI in DIR (default: the program's folder).
#include <arpa/inet.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "CGlobalServer.h"
#include "CLobby.h"
#include "CVoskEncrypt.h"
#include "CWinApp.h"
#include "Display.h"
#include "LobbyWindow.h"
#include "text.h"

namespace {

int Usage(const char* why) {
  std::fprintf(stderr,
               "lobby: %s\nusage: lobby [--data DIR]   (a window; needs a display)\n"
               "       lobby --auto NAME [--data DIR] [--first-user ID] [--users N] [--game PROGRAM]\n"
               "       lobby --set-server NAME ADDRESS:PORT [--data DIR]\n",
               why);
  return 2;
}

bool Number(const char* text, unsigned long low, unsigned long high, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text != 0 && *end == 0 && value >= low && value <= high;
}

// Writes the entry through the data layer: port and address under the name's section,
// the name in the list when it is new.
int SetServer(const std::string& folder, const std::string& name, const std::string& target) {
  std::size_t colon = target.rfind(':');
  unsigned long port = 0;
  in_addr address{};
  if (colon == std::string::npos || !Number(target.c_str() + colon + 1, 1, 65535, port) ||
      ::inet_pton(AF_INET, target.substr(0, colon).c_str(), &address) != 1)
    return Usage("the server is ADDRESS:PORT with a dotted address");
  if (name.empty() || name.size() > 31) return Usage("the name has 1 to 31 characters");
  std::u16string wideFolder = win32::Utf8ToUtf16(folder), wideName = win32::Utf8ToUtf16(name);
  CGlobalServer servers = folder.empty() ? CGlobalServer() : CGlobalServer(wideFolder.c_str());
  TCHAR section[33];
  CVoskEncrypt::MD5Encrypt(wideName.c_str(), section);
  bool known = false;
  WORD count = servers.GetItemCount();
  for (WORD i = 0; i < count && !known; ++i) {
    TCHAR existing[32] = {};
    servers.GetServerItemName(i, existing);
    known = wideName == existing;
  }
  bool ok = servers.WriteFileValue(section, u"ServerPort", int(port), CGlobalServer::kServerInfoFile) &&
            servers.WriteFileValue(section, u"ServerAddr", int(address.s_addr), CGlobalServer::kServerInfoFile);
  if (ok && !known) {
    std::u16string key = u"ItemDescribe" + win32::Utf8ToUtf16(std::to_string(count + 1));
    ok = servers.WriteFileString(u"ServerInfo", key.c_str(), wideName.c_str(), CGlobalServer::kServerInfoFile) &&
         servers.WriteFileValue(u"ServerInfo", u"ItemCount", count + 1, CGlobalServer::kServerInfoFile);
  }
  if (!ok) {
    std::fprintf(stderr, "lobby: the server list could not be written\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  LobbyOptions options;
  std::string setName, setTarget;
  bool automatic = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    unsigned long n = 0;
    if (arg == "--auto" && i + 1 < argc) {
      automatic = true;
      options.serverName = argv[++i];
    } else if (arg == "--set-server" && i + 2 < argc) {
      setName = argv[++i];
      setTarget = argv[++i];
    } else if (arg == "--data" && i + 1 < argc) {
      options.dataFolder = argv[++i];
    } else if (arg == "--first-user" && i + 1 < argc) {
      if (!Number(argv[++i], 1, 0x7FFFFFFF, n)) return Usage("--first-user takes a user id");
      options.firstUserID = DWORD(n);
    } else if (arg == "--users" && i + 1 < argc) {
      if (!Number(argv[++i], 1, 512, n)) return Usage("--users takes 1..512");
      options.userCount = WORD(n);
    } else if (arg == "--game" && i + 1 < argc) {
      options.game = argv[++i];
      if (FindGameByName(options.game) == nullptr) return Usage(("no game client " + options.game).c_str());
    } else {
      return Usage(("unknown option " + arg).c_str());
    }
  }
  if (!setName.empty()) return SetServer(options.dataFolder, setName, setTarget);
  if (!automatic && !DisplayAvailable()) return Usage("no display for the window: say --auto NAME or --set-server");
  options.stayOpen = !automatic;

  // The lobby's thread takes no signals; one thread waits for them and asks the lobby to end.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  sigaddset(&stopSignals, SIGUSR2);  // the lobby's own wake-up of the waiter
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  // With a window, Qt's loop also pumps the lobby's thread queue.
  std::unique_ptr<CWinApp> app;
  if (!automatic) app = std::make_unique<CWinApp>(argc, argv);
  CLobby lobby(options);
  if (!(automatic ? lobby.Start() : lobby.Prepare())) return 1;
  std::unique_ptr<LobbyWindow> window;
  if (!automatic) {
    window = std::make_unique<LobbyWindow>(lobby, options.dataFolder);
    window->show();
  }
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (signal != SIGUSR2) lobby.Quit();
  });
  int status = 0;
  if (automatic) {
    status = lobby.Run();
  } else {
    app->Run();  // ends with the window's close or a stop signal
    lobby.Quit();
    status = lobby.Run();
    window.reset();
  }
  // Wake the waiter if no signal came.
  pthread_kill(waiter.native_handle(), SIGUSR2);
  waiter.join();
  return status;
}
