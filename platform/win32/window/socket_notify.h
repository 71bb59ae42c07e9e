// Socket readiness posted to a window as messages, with the re-arming rules of the
// original sockets layer: lParam = event | error << 16, wParam = the socket.
//
// - FD_CONNECT once, when a connect started by win32::SocketConnect ends (error 0 or
//   the reason), followed by FD_WRITE when that was asked for.
// - FD_READ once while data waits; armed again when that notification has been
//   dispatched (DispatchMessageW), so data the handler left unread is notified again.
// - FD_WRITE after a send that would block (win32::SocketSend, or WantSocketWrite
//   after a plain send), once the socket can take more.
// - FD_ACCEPT on a listening socket while a connection waits; armed again like FD_READ.
// - FD_CLOSE once, after the data still buffered was notified; error 0 for an orderly
//   close by the peer, the reason (e.g. WSAECONNRESET) otherwise. Nothing after it.
//
// One notifier thread for the process watches every socket; the messages go through
// the window's queue, so they run on the window's thread. Messages already queued when
// notifications stop (closesocket, WSAAsyncSelect with no events, DestroyWindow) are
// dropped, but one the window's thread has already taken may still be handled after the
// socket's number went to a new socket: the notifier's messages name their watch in the
// upper half of lParam, and handlers that close sockets on another thread ask
// win32::SocketNoticeIsCurrent besides comparing wParam with their current socket.
#pragma once

#include <sys/socket.h>

#include <cstdint>

#include "thread.h"
#include "types.h"

inline constexpr int SOCKET_ERROR = -1;

inline constexpr LONG FD_READ = 0x01;
inline constexpr LONG FD_WRITE = 0x02;
inline constexpr LONG FD_ACCEPT = 0x08;
inline constexpr LONG FD_CONNECT = 0x10;
inline constexpr LONG FD_CLOSE = 0x20;

inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTUNREACH = 10065;

inline constexpr WORD WSAGETSELECTEVENT(LPARAM lParam) { return LOWORD(static_cast<DWORD>(lParam)); }
inline constexpr WORD WSAGETSELECTERROR(LPARAM lParam) { return HIWORD(static_cast<DWORD>(lParam)); }
inline constexpr LPARAM WSAMAKESELECTREPLY(WORD event, WORD error) { return static_cast<LPARAM>(MAKELONG(event, error)); }

// Asks for `events` as `message` to the window (0 stops them); the socket becomes
// non-blocking. 0, or SOCKET_ERROR with WSAGetLastError().
int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT message, LONG events);
// Stops the socket's notifications and closes it.
int closesocket(SOCKET s);
// The calling thread's last socket error, as the original layer numbers it.
int WSAGetLastError();
void WSASetLastError(int error);

namespace win32 {

// A notice as the notifier posts it: event and error as WSAMAKESELECTREPLY, the watch above.
inline constexpr LPARAM SocketNotice(WORD event, WORD error, std::uint32_t watch) {
  return static_cast<LPARAM>(static_cast<std::uint64_t>(static_cast<DWORD>(WSAMAKESELECTREPLY(event, error))) |
                             static_cast<std::uint64_t>(watch) << 32);
}
inline constexpr std::uint32_t SocketNoticeWatch(LPARAM lParam) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(lParam) >> 32);
}
// Whether a notice belongs to the socket's current watch; true for one posted by hand
// (no watch named). Ask where the socket cannot change meanwhile (under its owner's lock).
bool SocketNoticeIsCurrent(SOCKET s, LPARAM lParam);
// The watch the socket's notices name now; 0 when it is not watched.
std::uint32_t SocketWatchOf(SOCKET s);

// The original layer's number for an errno value (the errno itself when unknown).
int WsaErrorFromErrno(int error);

// Starts a non-blocking connect whose end arrives as FD_CONNECT. Returns 0 when it
// connected at once (FD_CONNECT follows all the same), else SOCKET_ERROR with
// WSAEWOULDBLOCK while it goes on, or the reason when it failed at once (no FD_CONNECT).
int SocketConnect(SOCKET s, const sockaddr* address, socklen_t length);
// recv with the original layer's error numbers.
int SocketRecv(SOCKET s, void* buffer, int length);
// send without SIGPIPE; a send that would block returns SOCKET_ERROR with
// WSAEWOULDBLOCK and arms FD_WRITE.
int SocketSend(SOCKET s, const void* buffer, int length);
// Arms FD_WRITE after a plain send that would block.
void WantSocketWrite(SOCKET s);

// Sockets with notifications (for tests).
std::size_t WatchedSocketCount();

}  // namespace win32
