#include "PersonalRoomDataBase.h"

#include <cstring>

#include "CMatchDataBaseRequests.h"
#include "PersonalRoomProtocol.h"

bool AnswerPersonalRoomRequest(CDataBase& database, CDataBaseAide& aide, IDataBaseEngineEvent* pEvent,
                               WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) {
  if (wRequestID != DBR_GR_PERSONAL_PARAMETER && wRequestID != DBR_GR_QUERY_USER_ROOM_SCORE) return false;
  CMatchDataBaseRequests requests(aide);
  CMatchDataBaseRequests::Answer answer;
  if (!requests.OnRequest(wRequestID, pData, wDataSize, answer)) return false;
  if (wRequestID == DBR_GR_PERSONAL_PARAMETER) {
    CMD_GR_PersonalParameter result{};
    std::memcpy(&result.dwKindID, pData, sizeof result.dwKindID);
    if (answer.lReturn == 0 && !database.IsRecordsetEnd()) {
      result.dwFound = 1;
      result.lCreateFee = aide.GetValue_LONGLONG(u"CreateFee");
      result.dwMaxRounds = aide.GetValue_DWORD(u"MaxRounds");
      result.dwMaxTables = aide.GetValue_DWORD(u"MaxTables");
    }
    pEvent->OnEventDataBaseResult(DBO_GR_PERSONAL_PARAMETER, dwContextID, &result, sizeof result);
    return true;
  }
  CMD_GR_UserRoomScore result{};
  for (; answer.lReturn == 0 && !database.IsRecordsetEnd() && result.wCount < MAX_PERSONAL_ROOM_SCORES;
       database.MoveToNext()) {
    tagPersonalRoomScore& entry = result.Scores[result.wCount++];
    entry.dwRoomID = aide.GetValue_DWORD(u"RoomID");
    entry.lScore = aide.GetValue_LONGLONG(u"Score");
  }
  WORD size = static_cast<WORD>(sizeof result.wCount + result.wCount * sizeof(tagPersonalRoomScore));
  pEvent->OnEventDataBaseResult(DBO_GR_USER_ROOM_SCORE, dwContextID, &result, size);
  return true;
}
