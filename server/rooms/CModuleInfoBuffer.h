// The loaded game list, by game identifier. User-interface thread only.
#pragma once

#include "CRecordBuffer.h"
#include "ModuleRecords.h"

// Keeps games under wGameID by forwarding to CRecordBuffer, which copies what it is given and owns
// the copies.
class CModuleInfoBuffer {
 public:
  bool InsertModuleInfo(const tagGameModuleInfo* info) { return buffer_.Insert(info); }
  bool DeleteModuleInfo(WORD gameId) { return buffer_.Delete(gameId); }
  // The zeroed records are reused by later inserts, so a pointer kept across a reset can come to
  // show another game.
  bool ResetModuleInfo() { return buffer_.Reset(); }
  tagGameModuleInfo* SearchModuleInfo(WORD gameId) const { return buffer_.Search(gameId); }
  DWORD GetModuleInfoCount() const { return buffer_.Count(); }
  std::vector<tagGameModuleInfo*> ModuleInfos() const { return buffer_.Records(); }

 private:
  CRecordBuffer<tagGameModuleInfo, &tagGameModuleInfo::wGameID> buffer_;
};
