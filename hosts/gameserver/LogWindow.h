// The room's log window: the kernel's log control filling a window, shown while the room
// runs when a display is there. The loop runs on the main thread until a stop signal
// arrives or the window is closed. User-interface (main) thread only.
#pragma once

#include <string>

// True when a display can be reached (an X socket for a local DISPLAY, or Wayland).
bool DisplayAvailable();

// Shows the window titled after the room and runs the loop; returns when `stopFd` (a
// signalfd) becomes readable or the window closes.
void RunLogWindow(int argc, char** argv, const std::u16string& title, int stopFd);
