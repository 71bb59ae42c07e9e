// Records of the platform data library. The file and proxy records are packed, little-endian;
// the lobby's records keep the fields this library reads at fixed places.
#pragma once

#include "types.h"

#pragma pack(push, 1)

// One server entry as read from the server list file.
struct tagServerItem {
  WORD wServerPort;
  DWORD dwServerAddr;  // first number of the dotted form in the low byte; 0xFFFFFFFF for none
  WCHAR szServerDomain[32];
};

// Proxy settings; the client socket and the downloader carry the same definition.
#ifndef HALVIK_TAG_PROXY_SERVER_DEFINED
#define HALVIK_TAG_PROXY_SERVER_DEFINED
struct tagProxyServer {
  WORD wProxyPort;
  WCHAR szUserName[32];
  WCHAR szPassword[32];
  WCHAR szProxyServer[32];
};
#endif

// The logged-in user, filled by the lobby. This library reads the account, the password
// digest that follows it in the user's digest code, and the logon time; the rest is the lobby's.
struct tagGlobalUserData {
  DWORD dwUserID;
  DWORD dwGameID;
  WCHAR szAccounts[32];
  WCHAR szPassword[33];
  SYSTEMTIME LogonTime;
  BYTE cbLobbyData[9688 - 4 - 4 - 64 - 66 - 16];
};

// The user's own details, filled and read by the lobby only.
struct tagIndividualUserData {
  DWORD dwUserID;
  BYTE cbLobbyData[1128 - 4];
};

#pragma pack(pop)

static_assert(sizeof(tagServerItem) == 70);
static_assert(sizeof(tagProxyServer) == 194);
static_assert(sizeof(tagGlobalUserData) == 9688);
static_assert(sizeof(tagIndividualUserData) == 1128);

// What this library needs of the lobby's game kind and game room records.
struct tagGameKind {
  WORD wKindID;
  WCHAR szKindName[32];
  WCHAR szProcessName[32];  // the game program's file name, "Ferrow.exe"
};

struct tagGameServer {
  WORD wServerID;
  WORD wKindID;
  WCHAR szServerName[32];
};

// Defaults of the server list file.
inline constexpr WORD kDefaultServerPort = 8300;
inline constexpr DWORD kNoServerAddr = 0xFFFFFFFF;
