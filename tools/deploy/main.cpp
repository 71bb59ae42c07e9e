// Brannock: the operator's deployment tool. "--generate KIT" runs the script
// generation without a window.
#include "CBrannockApp.h"
#include "CommandLineMode.h"

int main(int argc, char** argv) {
  if (brannock::IsCommandLineMode(argc, argv)) return brannock::RunCommandLineMode(argc, argv);
  CBrannockApp app(argc, argv);
  app.InitInstance();
  return 0;
}
