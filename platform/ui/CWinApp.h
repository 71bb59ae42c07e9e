// The application object: owns the Qt application of the process and runs its
// event loop, which also pumps the calling thread's message queue
// (win32::CurrentThreadQueue, watched through its descriptor) and the window
// timers of the message layer. Create, use and destroy it on one thread, the
// user-interface thread.
#pragma once

#include <memory>

#include "thread.h"
#include "types.h"

class CWinApp {
 public:
  // Receives every message other than WM_QUIT that the loop takes from the
  // queue (PeekMessageW, so due WM_TIMER messages too), on the user-interface
  // thread. The default is win32::DispatchMessageHook: a message goes to its
  // window's procedure, thread messages without a window are dropped. A host
  // may set its own (and call DispatchMessageW itself); null drops them all.
  using MessageHook = void (*)(const MSG& msg);

  // argc and argv must outlive the object (Qt keeps them). A Qt application
  // made by the host before this object is used as it is and left to the host.
  CWinApp(int& argc, char** argv);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The process's application object, or null.
  static CWinApp* GetApp();

  // Runs the loop until WM_QUIT arrives in the thread queue or Qt is told to
  // quit; returns the exit code (WM_QUIT's wParam). Messages behind the
  // WM_QUIT stay queued for a later loop.
  virtual int Run();
  // Handles what waits now, Qt events and thread messages, without blocking.
  // False when it took a WM_QUIT.
  bool PumpWaitingMessages();

  // Sets the process's hook; returns the one it replaces. Any thread.
  static MessageHook SetMessageHook(MessageHook hook);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

inline CWinApp* AfxGetApp() { return CWinApp::GetApp(); }
