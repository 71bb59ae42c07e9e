// The personal rooms' database requests (165 parameters of a kind, 163 a user's room
// scores): run through the match service's procedures and answered with their rows to
// the connection that asked. Database worker thread only.
#pragma once

#include "CDataBase.h"
#include "CDataBaseAide.h"
#include "IAttemperEngine.h"

// False for another request or a record of the wrong size; database errors are raised.
bool AnswerPersonalRoomRequest(CDataBase& database, CDataBaseAide& aide, IDataBaseEngineEvent* pEvent,
                               WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize);
