// Shark: started by the lobby with /Transmittal:<its link window>.
#include "CGameClientApp.h"
#include "CGameResource.h"

namespace {
CGameClientApp theApp;
}

int main(int argc, char** argv) {
  CGameResource::SetGameName("Shark");
  return theApp.Run(argc, argv);
}
