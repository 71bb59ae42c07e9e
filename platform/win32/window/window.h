// Hidden windows and the message loop: windows with procedures, owned by the thread
// that creates them; posted messages go through the owner's queue (thread.h), sent
// messages call the procedure at once; window timers run on the injectable clock.
//
// Threads: PostMessageW and IsWindow from any thread. Everything else that acts on a
// window (SendMessageW, DestroyWindow, SetTimer, KillTimer, DispatchMessageW) only on
// the window's own thread; elsewhere it fails with ERROR_ACCESS_DENIED.
//
// Pumping from a foreign loop (Qt, SDL): watch win32::CurrentThreadQueue().fd() for
// readability and wake after win32::NextTimerDelay() milliseconds; then drain with
// PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) and DispatchMessageW(&msg).
#pragma once

#include <string>

#include "thread.h"
#include "types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using ATOM = WORD;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using HMENU = void*;

inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;

// WM_SYSCOMMAND requests (the low four bits of wParam are not part of them).
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;

inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_ID = -12;

// What a window class carries in this layer: its procedure and its name.
struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  HINSTANCE hInstance;
  LPCWSTR lpszClassName;
};

// Handed to WM_NCCREATE and WM_CREATE in lParam.
struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  INT cy;
  INT cx;
  INT y;
  INT x;
  DWORD style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);

// The parent of every top-level hidden window; it has no procedure and never dies.
HWND GetDesktopWindow();

// Creates a window of a registered class on the calling thread. WM_NCCREATE (false
// refuses) and WM_CREATE (-1 refuses) reach the procedure before it returns. The
// menu argument of a child window is its control identifier.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, INT x, INT y,
                     INT width, INT height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY and WM_NCDESTROY, then forgets the handle: messages still queued
// for it are dropped. Safe inside the window's own procedure; a second call fails.
BOOL DestroyWindow(HWND hwnd);
// Also true for a live window of another process reached through the link layer.
BOOL IsWindow(HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
HWND GetParent(HWND hwnd);
// Windows with a picture on screen (the engine's) report these through the two win32::
// calls below; hidden windows are never foreground nor minimised. Any thread.
HWND GetForegroundWindow();
BOOL IsIconic(HWND hwnd);
INT GetDlgCtrlID(HWND hwnd);
// A live window of this process by class (and, when given, by title); when this
// process has none, one of another process reached through the link layer.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);

// The class name and title of a window of this process, cut to the buffer (count in
// characters, terminator included); the number of characters copied.
INT GetClassNameW(HWND hwnd, LPWSTR buffer, INT count);
INT GetWindowTextW(HWND hwnd, LPWSTR buffer, INT count);

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Any thread; false (ERROR_INVALID_WINDOW_HANDLE) for a window that is gone.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window's own thread only: calls its procedure at once, re-entry allowed.
// A handle of the link layer (another process's window) goes there instead.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Waits for a message of the calling thread; FALSE for WM_QUIT, -1 on a bad filter.
// Filters: a window (null for all) and a message range (0, 0 for all).
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
// Hands a message to its window's procedure on the window's thread. Messages for a
// window that is gone, of another thread, or without a window are dropped (0).
LRESULT DispatchMessageW(const MSG* msg);
// Waits until the calling thread has a message or a due timer.
BOOL WaitMessage();

// Window timers of the calling thread's windows: WM_TIMER(wParam = id) is made when
// the queue has nothing else and the timer is due; at most one per timer is pending.
// Setting an existing id restarts it. The elapse is at least 1 ms.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void* timerProc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace win32 {

// Creates a window that calls `proc` without a registered class; GWLP_USERDATA holds
// `userData` before WM_NCCREATE arrives. The class name only serves FindWindowW.
HWND CreateProcedureWindow(WNDPROC proc, LONG_PTR userData, LPCWSTR className, LPCWSTR windowName,
                           DWORD style, HWND parent, UINT controlId, LPVOID param = nullptr);

// DispatchMessageW in the shape of a loop's per-message hook:
// CWinApp::SetMessageHook(&win32::DispatchMessageHook).
void DispatchMessageHook(const MSG& msg);

// Milliseconds until the calling thread's next window timer is due (0 when one is
// due now), INFINITE when it has none.
DWORD NextTimerDelay();

// Windows of other processes (the link layer): asked about handles that this process's
// table does not hold, and told when a window of the table is gone. Any thread.
struct ForeignWindowHooks {
  BOOL (*isWindow)(HWND hwnd);
  // True when `hwnd` is a foreign window: the message was sent (or failed, last error
  // set) and *result holds the answer.
  bool (*sendMessage)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  HWND (*findWindow)(LPCWSTR className, LPCWSTR windowName);
  void (*windowGone)(HWND hwnd);
};
// Installs the hooks (null removes them); the object must outlive its installation.
void SetForeignWindowHooks(const ForeignWindowHooks* hooks);

// The owner of a window shown on screen tells the layer whether it has the user's input
// (losing it clears the foreground only when this window had it) and whether it is
// minimised. Any thread; unknown windows are ignored.
void SetForegroundState(HWND hwnd, bool foreground);
void SetIconicState(HWND hwnd, bool iconic);

// Windows the calling thread owns, and all windows of the process (for tests).
std::size_t ThreadWindowCount();
std::size_t WindowCount();

}  // namespace win32
