// servermanager: the module manager's dialogs over the platform database, and the game
// servers of the rooms it starts.
//   servermanager [--database URI] [--module NAME.dll ...] [--create-room FILE ...] [--room ID ...]
// Without --database the URI in HALVIK_DATABASE is used (it keeps the password off the
// command line), and without that a private PostgreSQL cluster is started for the run. --module puts
// a game module of this folder in the game list. --create-room stores the room of a room
// file (RoomCreator.h), prints "room ID FILE" and, without --room, ends. --room starts
// those rooms' game servers without a window; servermanager then runs until they have all
// ended, and SIGINT or SIGTERM stop them all.
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "CDlgServerItem.h"
#include "CModuleDBParameter.h"
#include "CWinApp.h"
#include "DatabaseTarget.h"
#include "GameServerLauncher.h"
#include "ModuleMessage.h"
#include "RoomCreator.h"
#include "ServerManagerDialog.h"
#include "text.h"

namespace {
int Usage() {
  std::fprintf(stderr,
               "usage: servermanager [--database URI] [--module NAME.dll ...] [--create-room FILE ...] [--room ID ...]\n");
  return 2;
}

// Without a window the module manager's messages go to standard error.
int PrintMessage(const WCHAR* text, UINT) {
  std::fprintf(stderr, "servermanager: %s\n", win32::Utf16ToUtf8(text).c_str());
  return IDOK;
}

// Starts the rooms' game servers and waits for them all; a stop signal is passed on to
// each. The worst exit status.
int RunRooms(GameServerLauncher& launcher, const std::vector<WORD>& rooms) {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGCHLD);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
  std::vector<pid_t> children;
  int worst = 0;
  for (WORD id : rooms) {
    CDlgServerItem item;
    std::string error;
    pid_t child = item.OpenGameServer(id) ? launcher.Start(item.m_ModuleInitParameter, &error) : -1;
    if (child < 0) {
      std::fprintf(stderr, "servermanager: room %u does not start%s%s\n", unsigned(id), error.empty() ? "" : ": ",
                   error.c_str());
      worst = 1;
      continue;
    }
    children.push_back(child);
  }
  bool stopping = false;
  while (!children.empty()) {
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(-1, &status, WNOHANG)) > 0) {
      std::erase(children, ended);
      int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
      if (code > worst) worst = code;
    }
    if (children.empty()) break;
    int signal = 0;
    sigwait(&stops, &signal);
    if ((signal == SIGINT || signal == SIGTERM) && !stopping) {
      stopping = true;
      for (pid_t child : children) kill(child, SIGTERM);
    }
  }
  return worst;
}
}  // namespace

int main(int argc, char** argv) {
  std::string uri;
  std::vector<std::string> modules;
  std::vector<WORD> rooms;
  std::vector<std::string> roomFiles;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--database" && i + 1 < argc) {
      uri = argv[++i];
    } else if (arg == "--module" && i + 1 < argc) {
      modules.push_back(argv[++i]);
    } else if (arg == "--room" && i + 1 < argc) {
      char* end = nullptr;
      long room = std::strtol(argv[++i], &end, 10);
      if (*end != 0 || room <= 0 || room > 65535) return Usage();
      rooms.push_back(static_cast<WORD>(room));
    } else if (arg == "--create-room" && i + 1 < argc) {
      roomFiles.push_back(argv[++i]);
    } else {
      return Usage();
    }
  }

  if (uri.empty())
    if (const char* fromEnvironment = std::getenv("HALVIK_DATABASE")) uri = fromEnvironment;

  DatabaseTarget database;
  try {
    database.Open(uri);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "servermanager: the platform database cannot be reached: %s\n", error.what());
    return 1;
  }
  for (const std::string& module : modules)
    if (!database.RegisterModule(win32::Utf8ToUtf16(module)))
      std::fprintf(stderr, "servermanager: %s cannot be loaded, it stays out of the game list\n", module.c_str());

  CModuleDBParameter settings;
  tagDataBaseParameter parameter = database.Parameter();
  settings.SetPlatformDBParameter(parameter);
  std::memset(&parameter, 0, sizeof(parameter));
  GameServerLauncher launcher(database.Uri());

  if (!rooms.empty() || !roomFiles.empty()) {
    SetModuleMessageHook(&PrintMessage);
    for (const std::string& file : roomFiles) {
      std::string error;
      WORD id = CreateRoomFromFile(file, &error);
      if (id == 0) {
        std::fprintf(stderr, "servermanager: %s\n", error.c_str());
        return 1;
      }
      std::printf("room %u %s\n", unsigned(id), file.c_str());
    }
    std::fflush(stdout);
    return rooms.empty() ? 0 : RunRooms(launcher, rooms);
  }

  CWinApp app(argc, argv);
  ServerManagerDialog dialog(
      [&](const tagModuleInitParameter& room, std::string* error) { return launcher.Start(room, error); });
  dialog.DoModal();
  return 0;
}
