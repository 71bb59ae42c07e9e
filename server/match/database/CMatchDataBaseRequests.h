// The host's side of the match and personal-room database requests: each record is
// checked for its size and answered through the platform database's procedures, values
// bound. Runs on the host's database worker thread, one request at a time.
#pragma once

#include <vector>

#include "CDataBaseAide.h"
#include "types.h"

class CMatchDataBaseRequests {
 public:
  struct Answer {
    bool bHasAnswer = false;  // true for 600 (result 500) and 604 (result 502)
    WORD wResultID = 0;
    DWORD dwResult = 0;
    LONG lReturn = -1;  // the procedure's own result
  };

  explicit CMatchDataBaseRequests(CDataBaseAide& aide) : m_Aide(aide) {}

  // Whether the request id is one of the match service's or the personal rooms'.
  static bool IsMatchRequest(WORD wRequestID);
  // Runs the request; false for a record of the wrong size (nothing is run). Database
  // errors are raised as the aide raises them.
  bool OnRequest(WORD wRequestID, const void* pData, WORD wDataSize, Answer& answer);

 private:
  CDataBaseAide& m_Aide;
  WCHAR m_szDescribe[256] = {};
};
