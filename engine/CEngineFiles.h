// The engine's files part: File_Read through the attached zip packs (newest first), then
// the disk relative to the program folder (descrambled with state 7), full paths and the
// file/folder search. Owned by HGE_Impl, which forwards the File_/Pack_ slots here.
// Engine thread only, except File_Read / File_Release (loading threads use them).
#pragma once

#include "EngineContext.h"

class CEngineFiles {
 public:
  explicit CEngineFiles(EngineContext& context);
  ~CEngineFiles();
  CEngineFiles(const CEngineFiles&) = delete;
  CEngineFiles& operator=(const CEngineFiles&) = delete;

  void* Read(const char* filename, DWORD* size);
  void Release(void* data);
  bool PackAttach(const char* filename, const char* password);
  void PackDetach(const char* filename);
  void PackDetachAll();
  char* FullPath(const char* filename);
  char* FindFiles(const char* mask);
  char* FindFolders(const char* mask);
  // Ends a running search (System_Close).
  void EndSearch();

 private:
  EngineContext& context_;
  char path_[260] = {};
};
