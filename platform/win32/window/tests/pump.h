// Test helper: runs the calling thread's message loop until a condition holds.
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>

#include "window.h"

// Dispatches messages until `done` is true; false after a generous time-out.
inline bool PumpUntil(const std::function<bool()>& done, int seconds = 10) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  MSG msg;
  for (;;) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&msg);
      if (done()) return true;
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > limit) return false;
    pollfd p{win32::CurrentThreadQueue().fd(), POLLIN, 0};
    poll(&p, 1, 50);
  }
}

// Takes the next message without dispatching it; false after the time-out.
inline bool NextMessage(MSG& msg, int seconds = 10) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    pollfd p{win32::CurrentThreadQueue().fd(), POLLIN, 0};
    poll(&p, 1, 50);
  }
  return true;
}
