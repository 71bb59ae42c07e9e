// The room's log window: the kernel's log control filling a window, shown while the room
// runs when a display is there. Made before the room starts, so every line of the start
// reaches it; the loop runs on the main thread until a stop signal arrives or the window
// is closed. User-interface (main) thread only.
#pragma once

#include <memory>
#include <string>

#include "Display.h"

class LogWindow {
 public:
  // argc and argv must outlive the window (Qt keeps them).
  LogWindow(int& argc, char** argv, const std::u16string& title);
  ~LogWindow();
  LogWindow(const LogWindow&) = delete;
  LogWindow& operator=(const LogWindow&) = delete;

  // Shows the window and runs the loop until `stopFd` (a signalfd) is readable or the
  // window closes.
  void Run(int stopFd);

 private:
  struct Parts;
  std::unique_ptr<Parts> m_pParts;
};
