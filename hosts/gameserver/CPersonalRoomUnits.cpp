/*
 * Runs the personal-room service and passes logged-on users' requests to its manager. Create makes
 * the manager from its own library and the socket service from the kernel library; Start needs
 * both. For each request a binding table is rebuilt to hold just the asking connection, and the
 * sub command picks the manager's entry that gets it together with either the socket service or
 * the database engine. It keeps a single table, so requests must not run at the same time.
 */
#include "CPersonalRoomUnits.h"

#include <cstring>

#include "PersonalRoomProtocol.h"

namespace {
using Factory = void* (*)(const GUID&, DWORD);
}

// Both services are stopped before either is released. The null checks let this run after a Create
// that failed halfway.
CPersonalRoomUnits::~CPersonalRoomUnits() {
  Stop();
  if (m_pSocketService) m_pSocketService->Release();
  if (m_pManager) m_pManager->Release();
  // The library stays loaded for the life of the process.
}

bool CPersonalRoomUnits::Create(HMODULE hKernel, IUnknownEx* pQueueService, IDataBaseEngine* pDataBase,
                                std::string& error) {
  m_pDataBase = pDataBase;
  m_hModule = win32::LoadModule("Pavrel.dll", &error);
  if (m_hModule == nullptr) return false;
  auto create = win32::FindFunction<Factory>(m_hModule, "CreatePavrelManager", &error);
  if (create == nullptr) return false;
  m_pManager = static_cast<IPavrelManager*>(create(IID_IPavrelManager, VER_KERNEL));
  if (m_pManager == nullptr) {
    error = "the personal-room service gave no manager";
    return false;
  }
  auto socket = win32::FindFunction<Factory>(hKernel, "CreateTCPSocketService", &error);
  if (socket == nullptr) return false;
  // The socket service's events go to the queue given by the caller, so the queue must exist
  // before this call.
  m_pSocketService = static_cast<ITCPSocketService*>(socket(IID_ITCPSocketService, VER_KERNEL));
  if (m_pSocketService == nullptr || !m_pSocketService->SetServiceID(1) ||
      !m_pSocketService->SetTCPSocketEvent(pQueueService)) {
    error = "the personal rooms' socket service could not be made";
    return false;
  }
  return true;
}

// The socket service starts first, because the manager's requests are forwarded through it; if it
// does not start, the manager is not started either. Stop goes the other way round.
bool CPersonalRoomUnits::Start() {
  return m_pManager != nullptr && m_pSocketService->StartService() && m_pManager->StartService();
}

void CPersonalRoomUnits::Stop() {
  if (m_pManager) m_pManager->StopService();
  if (m_pSocketService) m_pSocketService->ConcludeService();
}

bool CPersonalRoomUnits::OnClientRequest(WORD wSubCmdID, VOID* pData, WORD wDataSize, const tagBindParameter& binding) {
  if (m_pManager == nullptr || binding.pIServerUserItem == nullptr) return false;
  DWORD socketId = binding.dwSocketID;
  // The low 16 bits of the socket id are the connection's index: 0x00030005 gives index 5, and the
  // table grows to at least 6 entries. The full id is still passed on beside the table.
  WORD index = static_cast<WORD>(socketId & 0xFFFF);
  if (m_Bindings.size() <= index) m_Bindings.resize(index + 1u);
  // Entries of earlier requests are wiped, so the manager never finds a stale user pointer of a
  // connection that has since gone.
  std::memset(m_Bindings.data(), 0, m_Bindings.size() * sizeof(tagBindParameter));
  m_Bindings[index] = binding;
  // Taken after the resize, which may move the storage.
  tagBindParameter* bindings = m_Bindings.data();
  WORD count = static_cast<WORD>(m_Bindings.size());
  switch (wSubCmdID) {
    case SUB_GR_QUERY_GAME_SERVER:
      return m_pManager->OnTCPNetworkSubMBQueryGameServer(pData, wDataSize, socketId, bindings, count, m_pSocketService);
    case SUB_GR_SEARCH_SERVER_TABLE:
      return m_pManager->OnTCPNetworkSubMBSearchServerTable(pData, wDataSize, socketId, bindings, count,
                                                            m_pSocketService);
    case SUB_GR_DISSUME_SEARCH_TABLE:
      return m_pManager->OnTCPNetworkSubMBDissumeSearchServerTable(pData, wDataSize, socketId, bindings, count,
                                                                   m_pSocketService);
    case SUB_GR_QUERY_PERSONAL_ROOMS:
      return m_pManager->OnTCPNetworkSubMBQueryPersonalRoomList(pData, wDataSize, socketId, bindings, count,
                                                                m_pSocketService);
    case SUB_GR_PERSONAL_PARAMETER:
      return m_pManager->OnTCPNetworkSubMBPersonalParameter(pData, wDataSize, socketId, m_pDataBase);
    case SUB_GR_QUERY_USER_ROOM_SCORE: {
      // The database reads the first DWORD as a user id: only the connection's own.
      if (pData == nullptr || wDataSize != sizeof(CMD_MB_QueryUserRoomScore)) return false;
      // Copied out because the packet buffer need not be aligned for the structure.
      CMD_MB_QueryUserRoomScore request;
      std::memcpy(&request, pData, sizeof request);
      if (request.dwValue != binding.pIServerUserItem->GetUserID()) return false;
      return m_pManager->OnTCPNetworkSubQueryUserRoomScore(pData, wDataSize, socketId, m_pDataBase);
    }
    default:
      return false;
  }
}
