// Dunmere, fish game two: started by the lobby with /Transmittal:<window>; the shell
// loads its data while a loading bar shows, then runs the table in steps of 1/30 s.
#include <string>

#include "GameShell.h"
#include "KernelLog.h"
#include "ShellGame.h"
#include "text.h"

int main(int argc, char** argv) {
  std::u16string commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i) commandLine += u' ';
    commandLine += win32::Utf8ToUtf16(argv[i]);
  }
  ShellGame game;
  ShellOptions options;
  options.logFile = GameLogFile("Dunmere.log");
  GameShell shell(game, options);
  return shell.Run(commandLine);
}
