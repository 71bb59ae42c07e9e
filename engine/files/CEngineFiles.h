// The engine's files part: File_Read through the attached zip packs (newest first), then
// the disk relative to the program folder (descrambled with state 7), full paths and the
// file/folder search. Owned by HGE_Impl, which forwards the File_/Pack_ slots here.
// Any thread: the pack list is shared under a lock; the path and search buffers that
// FullPath, FindFiles and FindFolders hand out, and a running search, belong to the
// calling thread (a loading thread and the engine thread never overwrite each other's).
#pragma once

#include <deque>
#include <shared_mutex>
#include <string>

#include "HGE.h"
#include "PackFolderSearch.h"

// What the files part asks of the engine that owns it: the program folder, failures and
// log lines, and the descrambling state. Any thread that reads files.
class IEngineFilesSink {
 public:
  // The program's folder with a trailing '/', 8-bit.
  virtual const char* ProgramFolder() = 0;
  // Writes the text as one log line and makes it the last-error text.
  virtual void PostError(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  // One log line (dropped when no log file is set).
  virtual void WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  // The engine's states, as the HGE slot of that name gives them.
  virtual bool State_GetFlag(hgeFlagState state) = 0;

 protected:
  ~IEngineFilesSink() = default;
};

class CEngineFiles {
 public:
  // The longest pack password kept; a longer one is refused.
  static constexpr size_t kMaxPasswordLength = 63;

  explicit CEngineFiles(IEngineFilesSink& engine);
  ~CEngineFiles();
  CEngineFiles(const CEngineFiles&) = delete;
  CEngineFiles& operator=(const CEngineFiles&) = delete;

  void* Read(const char* filename, DWORD* size);
  void Release(void* data);
  bool PackAttach(const char* filename, const char* password);
  void PackDetach(const char* filename);
  void PackDetachAll();
  // Program folder plus name, '\' turned to '/', each existing component in the
  // case it has on disk. Empty for a relative name that climbs out of the folder,
  // and for a path of 260 bytes or more.
  char* FullPath(const char* filename);
  char* FindFiles(const char* mask);
  char* FindFolders(const char* mask);
  // Ends the calling thread's running search (System_Close).
  void EndSearch();

  // While one lives, reads of the calling thread are never descrambled (font files).
  class RawReads {
   public:
    RawReads();
    ~RawReads();
    RawReads(const RawReads&) = delete;
    RawReads& operator=(const RawReads&) = delete;

   private:
    bool previous_;
  };

 private:
  struct tagPackRecord {
    std::string szKey;       // full path upper-cased: what attach and detach compare
    std::string szDiskPath;  // the file as found on disk
    std::string szPassword;  // empty = none
  };

  std::string DiskFolder();
  void* ReadFromPacks(const char* filename, DWORD* size, bool* found);
  void* ReadFromDisk(const char* filename, DWORD* size);
  void* Fail(const char* filename, const char* reason);
  char* Search(const char* mask, bool folders);

  IEngineFilesSink& engine_;
  mutable std::shared_mutex packsLock_;
  std::deque<tagPackRecord> packs_;  // newest first
};
