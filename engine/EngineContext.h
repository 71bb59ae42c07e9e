// What the engine's graphics, sound and files parts may use of the core: the engine's
// own interface (states, File_Read), posting failures, the log, the program folder and
// the window. Implemented by HGE_Impl; the parts keep a reference for their lifetime.
// Same thread as the engine (the one that runs System_Start).
#pragma once

#include "HGE.h"

struct SDL_Window;

class EngineContext {
 public:
  virtual ~EngineContext() = default;

  // The engine itself: states (State_Get*), File_Read / File_Release, callbacks.
  virtual HGE& Engine() = 0;
  // Writes the text as one log line and makes it the last-error text.
  virtual void PostError(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  // One log line (dropped when no log file is set).
  virtual void WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  // The program's folder with a trailing '/', 8-bit.
  virtual const char* ProgramFolder() = 0;
  // The engine window, or null before System_Initiate / without a display (headless).
  virtual SDL_Window* Window() = 0;
  // Actual (scaled) window size; the logical size the game asked for.
  virtual int ActualWidth() = 0;
  virtual int ActualHeight() = 0;
  virtual int LogicalWidth() = 0;
  virtual int LogicalHeight() = 0;
  // Called by graphics after a mode switch chose a back-buffer format (16 or 32).
  virtual void SetColorDepth(int bits) = 0;
};
