// One game client started by the lobby: the program beside the lobby with
// "/Transmittal:<the lobby's link window>". The lobby's thread only.
#pragma once

#include <sys/types.h>

#include <string>

#include "types.h"

class CGameProcess {
 public:
  CGameProcess() = default;
  ~CGameProcess();
  CGameProcess(const CGameProcess&) = delete;
  CGameProcess& operator=(const CGameProcess&) = delete;

  // False when the program is missing or cannot be started.
  bool Start(const std::string& program, const std::u16string& transmittal);
  // True once the client has ended (its exit status then in `status`).
  bool HasEnded(int& status);
  bool IsRunning() const { return pid_ > 0; }
  // Asks the client to end, then ends it after a grace time.
  void Stop();

 private:
  pid_t pid_ = -1;
};
