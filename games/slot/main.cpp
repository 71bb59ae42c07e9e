// Pelk2: started by the lobby with "/Transmittal:<window>".
#include <string>

#include "Pelk2App.h"
#include "text.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) line += (i ? " " : "") + std::string(argv[i]);
  return slot::RunPelk2(win32::Utf8ToUtf16(line));
}
