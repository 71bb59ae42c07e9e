// Records carried through the queue services: the standard kinds 1 timer, 2 control,
// 3 request, and the network events 4 to 9 that the attemper engine dispatches.
// All fields little-endian; data follows each head directly.
#pragma once

#include "types.h"

// Record identifiers. 0 and 10 and above are custom events.
inline constexpr WORD EVENT_TIMER = 1;
inline constexpr WORD EVENT_CONTROL = 2;
inline constexpr WORD EVENT_DATABASE = 3;  // the "request" kind
inline constexpr WORD EVENT_REQUEST = 3;
inline constexpr WORD EVENT_TCP_SOCKET_READ = 4;
inline constexpr WORD EVENT_TCP_SOCKET_SHUT = 5;
inline constexpr WORD EVENT_TCP_SOCKET_LINK = 6;
inline constexpr WORD EVENT_TCP_NETWORK_BIND = 7;
inline constexpr WORD EVENT_TCP_NETWORK_READ = 8;
inline constexpr WORD EVENT_TCP_NETWORK_SHUT = 9;

// A packet command: main command in the low word, sub command in the high word.
inline constexpr DWORD MakeCommand(WORD wMainCmdID, WORD wSubCmdID) { return MAKELONG(wMainCmdID, wSubCmdID); }
inline constexpr WORD CommandMain(DWORD dwCommand) { return LOWORD(dwCommand); }
inline constexpr WORD CommandSub(DWORD dwCommand) { return HIWORD(dwCommand); }

#pragma pack(push, 1)

// 1 timer: 8 bytes.
struct tagTimerEvent {
  DWORD dwTimerID;
  DWORD dwBindParameter;
};
static_assert(sizeof(tagTimerEvent) == 8);

// 2 control: 2 + data bytes.
struct tagControlEvent {
  WORD wControlID;
};
static_assert(sizeof(tagControlEvent) == 2);

// 3 request (database result to the attemper): 8 + data bytes.
struct tagRequestEvent {
  WORD wRequestID;
  WORD wReserved;
  DWORD dwContextID;
};
static_assert(sizeof(tagRequestEvent) == 8);
using tagDataBaseEvent = tagRequestEvent;

// 4 socket-service read: 8 + wDataSize bytes.
struct tagSocketReadEvent {
  WORD wDataSize;
  WORD wServiceID;
  DWORD dwCommand;
};
static_assert(sizeof(tagSocketReadEvent) == 8);

// 5 socket-service shut: 4 bytes.
struct tagSocketShutEvent {
  WORD wServiceID;
  BYTE cbShutReason;
  BYTE cbReserved;
};
static_assert(sizeof(tagSocketShutEvent) == 4);

// 6 socket-service link: 8 bytes.
struct tagSocketLinkEvent {
  INT nErrorCode;
  WORD wServiceID;
  WORD wReserved;
};
static_assert(sizeof(tagSocketLinkEvent) == 8);

// 7 network bind (accept): 8 bytes.
struct tagNetworkBindEvent {
  DWORD dwSocketID;
  DWORD dwClientAddr;
};
static_assert(sizeof(tagNetworkBindEvent) == 8);

// 8 network read: 12 + wDataSize bytes.
struct tagNetworkReadEvent {
  WORD wDataSize;
  WORD wReserved;
  DWORD dwSocketID;
  DWORD dwCommand;
};
static_assert(sizeof(tagNetworkReadEvent) == 12);

// 9 network shut: 12 bytes.
struct tagNetworkShutEvent {
  DWORD dwSocketID;
  DWORD dwClientAddr;
  DWORD dwActiveTime;  // accept time, seconds since 1970
};
static_assert(sizeof(tagNetworkShutEvent) == 12);

#pragma pack(pop)

// Shut reasons of the socket service.
inline constexpr BYTE SHUT_REASON_REMOTE = 1;
inline constexpr BYTE SHUT_REASON_CONNECT = 3;
inline constexpr BYTE SHUT_REASON_EXCEPTION = 4;
