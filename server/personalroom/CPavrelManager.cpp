/*
 * Takes clients' personal-room requests and passes them on, either through the TCP socket service
 * or to the database engine. Each request handler returns false if the service is stopped, if the
 * data or the target is null, or if the size is not exact; only then does it copy the bytes into a
 * local struct and forward them. The client's socket id travels with the request. No handler waits
 * for a reply, so true means only that the request was passed on.
 */
#include "CPavrelManager.h"

#include <cstring>

#include "CTraceService.h"
#include "ComponentFactory.h"
#include "text.h"

CPavrelManager::CPavrelManager() = default;
CPavrelManager::~CPavrelManager() = default;

void* CPavrelManager::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IPavrelManager, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IPavrelManager, guid, dwQueryVer);
  return nullptr;
}

// Can be repeated: stopping a stopped service also returns true, whereas starting a running one
// returns false.
bool CPavrelManager::StopService() {
  m_cbRunning = 0;
  return true;
}

bool CPavrelManager::StartService() {
  if (m_cbRunning != 0) return false;
  m_cbRunning = 1;
  return true;
}

void CPavrelManager::TestPersonal() { CTraceService::TraceString(u"私人房测试", TraceLevel_Debug); }

// The low 16 bits of the socket id are the index into the binding table. For 0x00030005 that is
// record 5, which exists only if wBindCount is at least 6; a null table also gives null.
tagBindParameter* CPavrelManager::BindingOf(DWORD dwSocketID, tagBindParameter* pBindParameter, WORD wBindCount) {
  WORD index = static_cast<WORD>(dwSocketID & 0xFFFF);
  if (pBindParameter == nullptr || index >= wBindCount) return nullptr;
  return &pBindParameter[index];
}

bool CPavrelManager::OnTCPNetworkSubMBQueryGameServer(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                      tagBindParameter* pBindParameter, WORD wBindCount,
                                                      ITCPSocketService* pITCPSocketService) {
  // The size has to match exactly because the copy below reads the full struct from pData whatever
  // wDataSize says.
  if (m_cbRunning == 0 || pData == nullptr || wDataSize != sizeof(CMD_MB_QueryGameServer) || pITCPSocketService == nullptr)
    return false;
  tagBindParameter* binding = BindingOf(dwSocketID, pBindParameter, wBindCount);
  if (binding == nullptr) return false;
  CMD_MB_QueryGameServer request;
  // Copied instead of cast, since the incoming buffer need not be aligned for the struct.
  std::memcpy(&request, pData, sizeof request);
  CMD_CS_QueryGameServer forward;
  // The struct is sent as raw bytes, so all of it is cleared first, including any padding.
  std::memset(&forward, 0, sizeof forward);
  forward.dwFirst = request.dwFirst;
  forward.dwSecond = request.dwSecond;
  forward.cbThird = request.cbThird;
  forward.dwSocketID = dwSocketID;
  // The address comes from the server's own binding record, not from the client's data.
  forward.dwClientAddr = binding->dwClientAddr;
  pITCPSocketService->SendData(MDM_CS_PERSONAL, SUB_CS_QUERY_GAME_SERVER, &forward, sizeof forward);
  return true;
}

// Shared end of the two search requests, which differ in the subcommand and the value. It checks
// only the binding: the callers must already have checked the running state, the size and the
// socket service, and pszCode must not be null.
bool CPavrelManager::SearchTable(WORD wSubCmdID, const WCHAR* pszCode, DWORD dwValue, DWORD dwSocketID,
                                 tagBindParameter* pBindParameter, WORD wBindCount,
                                 ITCPSocketService* pITCPSocketService) {
  tagBindParameter* binding = BindingOf(dwSocketID, pBindParameter, wBindCount);
  if (binding == nullptr) return false;
  CMD_CS_SearchTable forward;
  // Also fills the unused end of the code: "12" sets two characters and the rest stay zero.
  std::memset(&forward, 0, sizeof forward);
  forward.dwSocketID = dwSocketID;
  forward.dwClientAddr = binding->dwClientAddr;
  forward.dwValue = dwValue;
  // At most six characters of the client's code, never past its seven.
  for (int i = 0; i < 6 && pszCode[i] != 0; ++i) forward.szServerID[i] = pszCode[i];
  pITCPSocketService->SendData(MDM_CS_PERSONAL, wSubCmdID, &forward, sizeof forward);
  return true;
}

bool CPavrelManager::OnTCPNetworkSubMBSearchServerTable(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                        tagBindParameter* pBindParameter, WORD wBindCount,
                                                        ITCPSocketService* pITCPSocketService) {
  if (m_cbRunning == 0 || pData == nullptr || wDataSize != sizeof(CMD_MB_SearchServerTable) ||
      pITCPSocketService == nullptr)
    return false;
  CMD_MB_SearchServerTable request;
  std::memcpy(&request, pData, sizeof request);
  return SearchTable(SUB_CS_SEARCH_TABLE, request.szServerID, request.dwValue, dwSocketID, pBindParameter, wBindCount,
                     pITCPSocketService);
}

bool CPavrelManager::OnTCPNetworkSubMBDissumeSearchServerTable(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                               tagBindParameter* pBindParameter, WORD wBindCount,
                                                               ITCPSocketService* pITCPSocketService) {
  if (m_cbRunning == 0 || pData == nullptr || wDataSize != sizeof(CMD_MB_DissumeSearchServerTable) ||
      pITCPSocketService == nullptr)
    return false;
  CMD_MB_DissumeSearchServerTable request;
  std::memcpy(&request, pData, sizeof request);
  // Sends 0 as the value, where the plain search passes on the client's.
  return SearchTable(SUB_CS_DISSUME_SEARCH_TABLE, request.szServerID, 0, dwSocketID, pBindParameter, wBindCount,
                     pITCPSocketService);
}

bool CPavrelManager::OnTCPNetworkSubMBPersonalParameter(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                        IDataBaseEngine* pIDataBaseEngine) {
  if (m_cbRunning == 0 || pData == nullptr || wDataSize != sizeof(CMD_MB_PersonalParameter) ||
      pIDataBaseEngine == nullptr)
    return false;
  CMD_MB_PersonalParameter request;
  std::memcpy(&request, pData, sizeof request);
  // The request goes on unchanged. The socket id is the request's context, and no binding record
  // is needed.
  pIDataBaseEngine->PostDataBaseRequest(DBR_GR_PERSONAL_PARAMETER, dwSocketID, &request, sizeof request);
  return true;
}

bool CPavrelManager::OnTCPNetworkSubMBQueryPersonalRoomList(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                            tagBindParameter* pBindParameter, WORD wBindCount,
                                                            ITCPSocketService* pITCPSocketService) {
  if (m_cbRunning == 0 || pData == nullptr || wDataSize != sizeof(CMD_MB_QueryPersonalRoomList) ||
      pITCPSocketService == nullptr)
    return false;
  CMD_MB_QueryPersonalRoomList request;
  std::memcpy(&request, pData, sizeof request);
  // Traced after the size check, because the line reads the user id from the copied request.
  CTraceService::TraceFormat(TraceLevel_Debug, u"OnTCPNetworkSubMBQueryPersonalRoomList socket=%u user=%u", dwSocketID,
                             request.dwUserID);
  // Only a connection's own user may ask for his rooms.
  tagBindParameter* binding = BindingOf(dwSocketID, pBindParameter, wBindCount);
  // The order matters: a connection may have a record but no user yet, and the null checks must
  // come before GetUserID is called.
  if (binding == nullptr || binding->pIServerUserItem == nullptr ||
      binding->pIServerUserItem->GetUserID() != request.dwUserID)
    return false;
  // Filled by position: user, socket, value. Reordering the struct's DWORD fields would still
  // compile but send them in the wrong places.
  CMD_CS_QueryPersonalRoomList forward{request.dwUserID, dwSocketID, request.dwValue};
  pITCPSocketService->SendData(MDM_CS_PERSONAL, SUB_CS_QUERY_ROOM_LIST, &forward, sizeof forward);
  return true;
}

bool CPavrelManager::OnTCPNetworkSubQueryUserRoomScore(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                       IDataBaseEngine* pIDataBaseEngine) {
  // Traced before the checks, so refused requests leave a line too.
  CTraceService::TraceString(u"OnTCPNetworkSubQueryUserRoomScore", TraceLevel_Debug);
  if (m_cbRunning == 0 || pData == nullptr || wDataSize != sizeof(CMD_MB_QueryUserRoomScore) ||
      pIDataBaseEngine == nullptr)
    return false;
  CMD_MB_QueryUserRoomScore request;
  std::memcpy(&request, pData, sizeof request);
  DWORD value = request.dwValue;
  // Posts only the value, not the whole request.
  pIDataBaseEngine->PostDataBaseRequest(DBR_GR_QUERY_USER_ROOM_SCORE, dwSocketID, &value, sizeof value);
  return true;
}

// The C linkage keeps the exported name unmangled, so it can be looked up by name. The object's
// life ends with Release, which deletes it.
extern "C" VANTOR_API void* CreatePavrelManager(const GUID& guid, DWORD dwInterfaceVer) {
  return CreateComponent<CPavrelManager>(guid, dwInterfaceVer);
}
