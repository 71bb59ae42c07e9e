// Wendle: the gomoku game, started by the lobby with /Transmittal:<its link window>.
#include "CGameClientApp.h"
#include "CGameResource.h"

namespace {
CGameClientApp theApp;
}

int main(int argc, char** argv) {
  CGameResource::SetGameName("Wendle");
  return theApp.Run(argc, argv);
}
