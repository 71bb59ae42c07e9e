/*
 * Takes a snapshot of the matching names in a folder and hands them out one at a time. Start fills
 * and sorts the list, Next walks it by index and End empties it, so changes on disk after Start go
 * unseen.
 */
#include "PackFolderSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "PackPaths.h"

bool CPackFolderSearch::Start(const std::string& folder, const std::string& mask, bool folders) {
  End();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string engineName = CPackPaths::DiskToEngine(name);
    if (!CPackPaths::MatchWildcard(mask, engineName)) continue;
    struct stat st;
    if (::stat((folder + "/" + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) != folders) continue;
    m_Names.push_back(std::move(engineName));
  }
  ::closedir(dir);
  // Names equal but for case fall back to byte order, so their order does not depend on readdir.
  std::sort(m_Names.begin(), m_Names.end(), [](const std::string& a, const std::string& b) {
    std::string ua = CPackPaths::UpperAscii(a), ub = CPackPaths::UpperAscii(b);
    return ua != ub ? ua < ub : a < b;
  });
  m_bRunning = true;
  return true;
}

void CPackFolderSearch::End() {
  m_bRunning = false;
  m_Names.clear();
  m_nNext = 0;
}

const char* CPackFolderSearch::Next() {
  if (!m_bRunning) return nullptr;
  if (m_nNext >= m_Names.size()) {
    End();
    return nullptr;
  }
  // This copy keeps the returned pointer valid when End clears the list.
  m_szFound = m_Names[m_nNext++];
  return m_szFound.c_str();
}
