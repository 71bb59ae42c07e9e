// The room's dispatch in a personal-room room: the clients' requests to the personal-room
// service and the database's answers back to the connection that asked.
#include "CAttemperEngineSink.h"
#include "CPersonalRoomUnits.h"
#include "CTraceService.h"
#include "PersonalRoomProtocol.h"
#include "text.h"

bool CAttemperEngineSink::OnPersonal(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID) {
  Binding* binding = BindingOf(dwSocketID);
  if (binding->pIServerUserItem == nullptr) return false;
  if (m_pPersonal->OnClientRequest(wSubCmdID, pData, wDataSize, *binding)) return true;
  CTraceService::TraceString(
      FormatString(u"私人房请求被拒绝：用户 %u，sub=%u，大小 %u，连接关闭", binding->pIServerUserItem->GetUserID(),
                   static_cast<unsigned>(wSubCmdID), static_cast<unsigned>(wDataSize))
          .c_str(),
      TraceLevel_Warning);
  return false;
}

bool CAttemperEngineSink::OnPersonalDataBase(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) {
  // The connection may have gone, or another taken its place, meanwhile.
  Binding* binding = BindingOf(dwContextID);
  if (binding == nullptr || binding->pIServerUserItem == nullptr) return true;
  WORD sub = wRequestID == DBO_GR_PERSONAL_PARAMETER ? SUB_GR_PERSONAL_PARAMETER_RESULT : SUB_GR_USER_ROOM_SCORE_RESULT;
  return SendSocketData(dwContextID, MDM_GR_PERSONAL, sub, pData, wDataSize);
}
