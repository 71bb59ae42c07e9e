// Requests from the dispatch thread to the database worker, and the worker's answers.
// The context of a logon is the connection's socket id.
#pragma once

#include "MatchRecords.h"
#include "ServiceRecords.h"

inline constexpr WORD DBR_GR_LOGON_USERID = 1;
inline constexpr WORD DBR_GR_LOGON_ANDROID = 2;
inline constexpr WORD DBR_GR_WRITE_GAME_SCORE = 3;
inline constexpr WORD DBR_GR_LEAVE_GAME_SERVER = 4;
inline constexpr WORD DBR_GR_USER_INSURE = 5;
inline constexpr WORD DBR_GR_WRITE_USER_ITEM = 6;

inline constexpr WORD DBO_GR_LOGON_SUCCESS = 100;
inline constexpr WORD DBO_GR_LOGON_FAILURE = 101;

struct DBR_GR_LogonUserID {
  DWORD dwUserID;
  DWORD dwClientAddr;
  WCHAR szPassword[33];  // MD5 digest
  WCHAR szMachineID[33];
};

struct DBR_GR_LogonAndroid {
  DWORD dwUserID;
};

struct DBR_GR_WriteGameScore {
  DWORD dwUserID;
  DWORD dwInoutIndex;
  tagVariationInfo VariationInfo;
};

struct DBR_GR_LeaveGameServer {
  DWORD dwUserID;
  DWORD dwInoutIndex;
  DWORD dwLeaveReason;
};

struct DBR_GR_UserInsure {
  DWORD dwUserID;
  SCORE lAmount;  // above 0
  bool bSave;     // true: score into the bank
};

struct DBR_GR_WriteUserItem {
  DWORD dwUserID;
  DWORD dwItemSequence;
  _stItem Item;
};

struct DBO_GR_LogonSuccess {
  tagUserInfo UserInfo;
  WORD wItemCount;
  _stItem Items[64];
  DWORD dwInoutIndex;
  DWORD dwUserRight;
  DWORD dwMasterRight;
  bool bAndroid;
};

struct DBO_GR_LogonFailure {
  LONG lResultCode;
  WCHAR szDescribe[128];
};

// The answer to a match request (500 to 600, 502 to 604): the request it answers, so the
// dispatch can settle it for a user who has gone meanwhile, and the result.
struct DBO_GR_MatchResult {
  DBR_GR_MatchSignup Request;
  DWORD dwResult;
};
