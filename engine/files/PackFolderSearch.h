// One running search of a disk folder by wildcard, for files or for folders.
// Names are taken when the search starts and handed out one by one, sorted.
// Owned by one thread.
#pragma once

#include <string>
#include <vector>

class CPackFolderSearch {
 public:
  // folder is a disk path; mask is matched without case. Folders "." and ".."
  // are never listed. False (and no search) when the folder cannot be read.
  bool Start(const std::string& folder, const std::string& mask, bool folders);
  void End();
  bool IsRunning() const { return m_bRunning; }
  // The next name in engine text, or null when exhausted (the search then ends).
  const char* Next();

 private:
  bool m_bRunning = false;
  std::vector<std::string> m_Names;
  size_t m_nNext = 0;
  std::string m_szFound;
};
