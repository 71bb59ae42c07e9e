// The personal-room service's interface and records: requests of mobile clients that
// the host hands over, forwarded to another server or to the database. Packed records.
#pragma once

#include <cstddef>

#include "HostInterfaces.h"
#include "IDataBaseEngine.h"
#include "ITCPSocketService.h"

// Socket-service commands (main 2) and database requests of the forwarded records.
inline constexpr WORD MDM_CS_PERSONAL = 2;
// Sent for a search, a 26-byte CMD_CS_SearchTable that carries the whole socket id, so an answer
// can be matched to its connection.
inline constexpr WORD SUB_CS_SEARCH_TABLE = 131;
inline constexpr WORD SUB_CS_QUERY_GAME_SERVER = 133;
inline constexpr WORD SUB_CS_QUERY_ROOM_LIST = 140;
// Goes out with the same 26-byte size as a search; the sub command is what tells the receiver
// which of the two was meant.
inline constexpr WORD SUB_CS_DISSUME_SEARCH_TABLE = 142;
inline constexpr WORD DBR_GR_QUERY_USER_ROOM_SCORE = 163;
inline constexpr WORD DBR_GR_PERSONAL_PARAMETER = 165;

#pragma pack(push, 1)

// Packing matters here: 4 + 4 + 1 gives 9 bytes, where default alignment would pad to 12 and the
// exact size check would refuse real requests.
struct CMD_MB_QueryGameServer {
  DWORD dwFirst;
  DWORD dwSecond;
  BYTE cbThird;
};
static_assert(sizeof(CMD_MB_QueryGameServer) == 9);

// The client's three fields in the same order, then the connection's socket id and address: 9 + 4
// + 4 = 17. The address comes from the host's binding, not from the client.
struct CMD_CS_QueryGameServer {
  DWORD dwFirst;
  DWORD dwSecond;
  BYTE cbThird;
  DWORD dwSocketID;
  DWORD dwClientAddr;
};
static_assert(sizeof(CMD_CS_QueryGameServer) == 17);

// Seven two-byte characters and a DWORD make 18. The text may arrive without a terminator, so it
// must not be read as a string before it is cut to six characters.
struct CMD_MB_SearchServerTable {
  WCHAR szServerID[7];
  DWORD dwValue;
};
static_assert(sizeof(CMD_MB_SearchServerTable) == 18);

struct CMD_MB_DissumeSearchServerTable {
  WCHAR szServerID[7];
};
static_assert(sizeof(CMD_MB_DissumeSearchServerTable) == 14);

// The socket id and address lead and the text comes last, unlike in the request, so the fields are
// copied one by one: 4 + 4 + 4 + 14 = 26.
struct CMD_CS_SearchTable {
  DWORD dwSocketID;
  DWORD dwClientAddr;
  DWORD dwValue;
  WCHAR szServerID[7];
};
static_assert(sizeof(CMD_CS_SearchTable) == 26);

struct CMD_MB_QueryPersonalRoomList {
  DWORD dwUserID;
  DWORD dwValue;
};
static_assert(sizeof(CMD_MB_QueryPersonalRoomList) == 8);

// The socket id sits between the two request fields, so the 8-byte request cannot be copied over
// the front of this record as a block.
struct CMD_CS_QueryPersonalRoomList {
  DWORD dwUserID;
  DWORD dwSocketID;
  DWORD dwValue;
};
static_assert(sizeof(CMD_CS_QueryPersonalRoomList) == 12);

struct CMD_MB_PersonalParameter {
  DWORD dwValue;
};
static_assert(sizeof(CMD_MB_PersonalParameter) == 4);

// Eight bytes must arrive, yet the database request carries four.
struct CMD_MB_QueryUserRoomScore {
  DWORD dwValue;
  DWORD dwReserved;
};
static_assert(sizeof(CMD_MB_QueryUserRoomScore) == 8);

#pragma pack(pop)

VANTOR_DECLARE_IID(IPavrelManager, 0x6A1C0E52, 0x3D4B, 0x4F1E, 0x8B, 0x27, 0x5E, 0x90, 0xC4, 0x13, 0xA8, 0x6D);

// Handlers take the host's binding records of its connections (index = low word of a
// socket id) with their count. Dispatch thread only.
class IPavrelManager : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IPavrelManager;
  virtual bool StopService() = 0;
  virtual bool StartService() = 0;
  virtual IUnknownEx* GetServerUserItemSink() = 0;
  virtual void TestPersonal() = 0;
  virtual bool OnTCPNetworkSubMBQueryGameServer(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                tagBindParameter* pBindParameter, WORD wBindCount,
                                                ITCPSocketService* pITCPSocketService) = 0;
  virtual bool OnTCPNetworkSubMBSearchServerTable(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                  tagBindParameter* pBindParameter, WORD wBindCount,
                                                  ITCPSocketService* pITCPSocketService) = 0;
  virtual bool OnTCPNetworkSubMBDissumeSearchServerTable(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                         tagBindParameter* pBindParameter, WORD wBindCount,
                                                         ITCPSocketService* pITCPSocketService) = 0;
  // The socket id travels as the context of the database request, which needs no binding array.
  virtual bool OnTCPNetworkSubMBPersonalParameter(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                  IDataBaseEngine* pIDataBaseEngine) = 0;
  // The user id of the request must be the connection's own user.
  virtual bool OnTCPNetworkSubMBQueryPersonalRoomList(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                      tagBindParameter* pBindParameter, WORD wBindCount,
                                                      ITCPSocketService* pITCPSocketService) = 0;
  virtual bool OnTCPNetworkSubQueryUserRoomScore(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                 IDataBaseEngine* pIDataBaseEngine) = 0;

 protected:
  // Protected and not virtual, so deleting through the interface does not compile; a holder ends
  // its use with Release.
  ~IPavrelManager() = default;
};

// Gives null for an interface it does not know. The result is a bare void pointer, so cast it to
// the very interface asked for.
extern "C" VANTOR_API void* CreatePavrelManager(const GUID& guid, DWORD dwInterfaceVer);
