// servermanager: the module manager's dialogs over the platform database, and the game
// servers of the rooms it starts.
//   servermanager [--database URI] [--module NAME.dll ...] [--room ID]
// Without --database the URI in HALVIK_DATABASE is used (it keeps the password off the
// command line), and without that a private PostgreSQL cluster is started for the run. --module puts
// a game module of this folder in the game list. --room starts that room's game server
// without a window.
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
#include "ServerManagerDialog.h"
#include "text.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: servermanager [--database URI] [--module NAME.dll ...] [--room ID]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string uri;
  std::vector<std::string> modules;
  long room = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--database" && i + 1 < argc) {
      uri = argv[++i];
    } else if (arg == "--module" && i + 1 < argc) {
      modules.push_back(argv[++i]);
    } else if (arg == "--room" && i + 1 < argc) {
      char* end = nullptr;
      room = std::strtol(argv[++i], &end, 10);
      if (*end != 0 || room <= 0 || room > 65535) return Usage();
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

  if (room != 0) {
    CDlgServerItem rooms;
    if (!rooms.OpenGameServer(static_cast<WORD>(room))) return 1;
    std::string error;
    pid_t child = launcher.Start(rooms.m_ModuleInitParameter, &error);
    if (child < 0) {
      std::fprintf(stderr, "servermanager: %s\n", error.c_str());
      return 1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }

  CWinApp app(argc, argv);
  ServerManagerDialog dialog(
      [&](const tagModuleInitParameter& room, std::string* error) { return launcher.Start(room, error); });
  dialog.DoModal();
  return 0;
}
