// "Brannock --generate KIT ...": the script page's run without a window, with
// the messages on the error stream. Main thread.
#pragma once

namespace brannock {

inline constexpr const char* kGenerateOption = "--generate";

// True when the arguments ask for the command-line mode.
bool IsCommandLineMode(int argc, char** argv);
// Runs it: 0 when everything asked for was generated, 1 when the run was refused or
// failed (the reason on the error stream), 2 for arguments that make no sense.
int RunCommandLineMode(int argc, char** argv);

}  // namespace brannock
