// The loaded rooms, by server identifier. User-interface thread only.
#pragma once

#include "CRecordBuffer.h"
#include "ModuleRecords.h"

// Keeps rooms under wServerID by forwarding to CRecordBuffer, which copies what it is given and
// owns the copies.
class CServerInfoBuffer {
 public:
  // Inserting an identifier already present overwrites that record in place, so pointers to it see
  // the new values.
  bool InsertServerInfo(const tagGameServerInfo* info) { return buffer_.Insert(info); }
  bool DeleteServerInfo(WORD serverId) { return buffer_.Delete(serverId); }
  bool ResetServerInfo() { return buffer_.Reset(); }
  tagGameServerInfo* SearchServerInfo(WORD serverId) const { return buffer_.Search(serverId); }
  DWORD GetServerInfoCount() const { return buffer_.Count(); }
  std::vector<tagGameServerInfo*> ServerInfos() const { return buffer_.Records(); }

 private:
  CRecordBuffer<tagGameServerInfo, &tagGameServerInfo::wServerID> buffer_;
};
