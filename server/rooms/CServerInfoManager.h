// The rooms of the platform database: load, insert, modify, delete, each over its own
// connection. A refusal of the database is traced and shown with its reason. No state
// of its own. User-interface thread only.
#pragma once

#include "CServerInfoBuffer.h"

class CDataBaseAide;

class CServerInfoManager {
 public:
  // Every room of the machine; the buffer holds exactly those afterwards.
  bool LoadGameServerInfo(const WCHAR* machine, CServerInfoBuffer& buffer);
  // One room of the machine; false (nothing shown) when it has no such room.
  bool LoadGameServerInfo(const WCHAR* machine, WORD serverId, tagGameServerInfo& info);
  bool InsertGameServer(const tagGameServerCreate* create, tagGameServerInfo& stored);
  bool ModifyGameServer(const tagGameServerCreate* create, tagGameServerInfo& stored);
  bool DeleteGameServer(WORD serverId);

 private:
  bool StoreGameServer(const tagGameServerCreate* create, tagGameServerInfo& stored, bool insert);
  static bool ReadGameServerInfo(CDataBaseAide& aide, tagGameServerInfo& info);
};
