// Cross-process WM_COPYDATA: windows that other processes of the same user can reach.
//
// A window becomes reachable with win32::LinkWindow, which gives it a 32-bit link
// handle (0x40000000 to 0x7FFFFFFF, written in decimal on a command line) and a
// Unix-domain socket in the user's link folder ($XDG_RUNTIME_DIR/halvik, else
// /tmp/halvik-<uid>, mode 0700). With this library loaded, IsWindow, FindWindowW and
// SendMessageW of the message layer also answer for link handles of other processes.
//
// A send is synchronous: the receiver's window procedure runs on its own thread and
// its LRESULT comes back. While a thread waits for an answer it keeps serving sends
// addressed to its own linked windows, so two processes sending to each other at once
// never deadlock. Only WM_COPYDATA crosses a process. Peers of another user are
// refused (SO_PEERCRED); the sender handle a receiver sees in wParam is a window of the
// sending process, or 0.
//
// Threads: LinkWindow on the window's own thread; everything else from any thread.
// Sends addressed to a window arrive on its thread, in its message loop (or while
// that thread itself waits for a send).
#pragma once

#include <cstddef>
#include <string>

#include "window.h"

struct COPYDATASTRUCT {
  std::uintptr_t dwData;  // 32 bits cross a process
  DWORD cbData;
  LPVOID lpData;
};

inline constexpr DWORD ERROR_BROKEN_PIPE = 109;

namespace win32 {

// The most bytes one WM_COPYDATA may carry to another process.
inline constexpr DWORD kLinkMaxCopyData = 1u << 20;
inline constexpr DWORD kLinkHandleFirst = 0x40000000;
inline constexpr DWORD kLinkHandleLast = 0x7FFFFFFF;

// Makes a window of the calling thread reachable from other processes. Its link
// handle (the same one on later calls), or null (last error set) when the window is
// not the caller's or the link folder cannot be used. The handle goes away with the
// window.
HWND LinkWindow(HWND hwnd);
// The link handle of a linked window of this process (given its own or its link
// handle), or null.
HWND LinkHandleOf(HWND hwnd);
// The window of this process behind a link handle, or null.
HWND LocalWindowOf(HWND linkHandle);
bool IsLinkHandle(HWND hwnd);

// Sends to a window of this process (its own thread: directly) or, through its link
// handle, of any process, and waits for the answer. True when the message reached the
// window's procedure (*result = its answer); false with the last error set when it did
// not: no such window, another user's, a dead peer, a non-copy-data message to
// another thread or process, or more than kLinkMaxCopyData bytes.
bool LinkSendMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One stretch of the bytes of a copy-data send.
struct LinkPiece {
  const void* data;
  DWORD size;
};
inline constexpr std::size_t kLinkMaxPieces = 4;
// WM_COPYDATA (dwData, and the pieces' bytes one after the other) sent like
// LinkSendMessage. To another process the pieces go out as they lie, in one call; a
// window of this process gets them joined into one buffer. More than kLinkMaxPieces
// pieces, or a piece with bytes and no data, fail with ERROR_INVALID_PARAMETER.
bool LinkSendCopyData(HWND target, WPARAM wParam, std::uintptr_t dwData, const LinkPiece* pieces, std::size_t count,
                      LRESULT* result);

// Handles as decimal text. The parse takes digits only (an optional sign, a value that
// fits 32 bits); anything else gives null.
std::u16string HandleToDecimal(HWND hwnd);
HWND HandleFromDecimal(const char16_t* text);
HWND HandleFromDecimal(const char* text);

// The link folder of this process (created, checked, remembered on first use); empty
// when it cannot be used (not ours, or open to others).
const std::string& LinkDirectory();
// Linked windows of this process (for tests).
std::size_t LinkedWindowCount();

}  // namespace win32
