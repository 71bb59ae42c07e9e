// What the application shell asks of the game (the game manager implements it), and
// what the shell hands the game before anything else.
#pragma once

#include <atomic>
#include <string>

#include "HGE.h"

class MP_Manager;

struct ShellContext {
  HGE* hge = nullptr;
  int width = 1601;  // the window's client size
  int height = 900;
  float sx = 1;  // width / 1601 and height / 900
  float sy = 1;
  MP_Manager* particles = nullptr;  // null when the particle kit did not start
  std::string dataPrefix;           // "" or a folder ending in '/', before "Dunmere\..."
};

class IShellGame {
 public:
  // Main thread, before Initialize; the context stays valid until Destroy.
  virtual void Attach(const ShellContext& context) = 0;
  // Links the game to the lobby; false lets the game run without one.
  virtual bool Initialize(const std::u16string& commandLine) = 0;
  // The loading thread: raises progress as it goes and gives up (false) once stop is set.
  virtual bool LoadResources(std::atomic<int>& progress, const std::atomic<bool>& stop) = 0;
  // The rest on the main thread.
  // Seconds since the previous restart.
  virtual float GetElapsedTime(bool restart) = 0;
  // Seconds of real time not yet consumed by game steps.
  virtual float GetTimeAccumulator() = 0;
  virtual void SetTimeAccumulator(float seconds) = 0;
  virtual void SetFocus(bool focused) = 0;
  // One game step; true ends the program.
  virtual bool OnFrame(float step) = 0;
  virtual void Render(float sx, float sy) = 0;
  // Tells the lobby that the game closes and drops the link.
  virtual void CloseLink() = 0;
  // The last call: the game frees itself (its worker thread stops).
  virtual void Destroy() = 0;

 protected:
  ~IShellGame() = default;
};
