// Hooks between the window table and the socket notifier (this library only).
#pragma once

#include <memory>

#include "thread.h"

namespace win32::detail {

// The queue of a live window's thread, or null.
std::shared_ptr<MessageQueue> WindowQueue(HWND hwnd);
// After a socket notification was dispatched: re-arms its read readiness.
void SocketMessageDispatched(const MSG& msg);
// A window is gone: its sockets stop notifying.
void ForgetWindowSockets(HWND hwnd);

}  // namespace win32::detail
