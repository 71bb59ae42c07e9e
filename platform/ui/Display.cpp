#include "Display.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

bool DisplayAvailable() {
  // A platform chosen outright (offscreen, for one) needs no display of ours to check.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return true;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return true;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) return false;
  if (display[0] != ':') return true;  // a remote display: trust it
  std::string number(display + 1);
  number = number.substr(0, number.find('.'));
  struct stat info;
  return ::stat(("/tmp/.X11-unix/X" + number).c_str(), &info) == 0;
}
