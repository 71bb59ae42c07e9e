// Reads a room's match configuration file into the match option, the description, the
// award list and the sign-up windows. A configuration error is raised as
// CMatchOptionError with its text; what was read before it stays. Dispatch thread.
#pragma once

#include <string>
#include <vector>

#include "MatchRecords.h"

struct CMatchOptionError {
  std::u16string text;
};

// What one reading fills; the reader writes into the caller's objects.
struct tagMatchConfig {
  tagMatchOption option{};
  tagMatchDesc desc{};
  std::vector<tagMatchReward> rewards;          // index 0 = rank 1
  std::vector<tagMatchStartTime> startTimes;
};

class CMatchOptionReader {
 public:
  // wKindID: the module's kind; wChairCount: chairs per table (not 0); dwServerRule: the
  // room's rule bits, of which 0x100 and 0x800 follow GameEndWriteGold.
  CMatchOptionReader(tagMatchConfig& config, WORD wKindID, WORD wChairCount, DWORD& dwServerRule);

  // Reads the file; throws CMatchOptionError. A missing file reads as all defaults.
  void Read(LPCWSTR pszFile);

  // "<work directory>/MatchOption<server id>.ini".
  static std::u16string FileName(LPCWSTR pszWorkDirectory, WORD wServerID);

 private:
  UINT Int(LPCWSTR section, LPCWSTR key, INT def);
  std::u16string Text(LPCWSTR section, LPCWSTR key, DWORD maxChars);
  void ReadAwards();
  void ReadTimes();
  void ReadDescription();
  void Check();

  tagMatchConfig& m_Config;
  WORD m_wKindID;
  WORD m_wChairCount;
  DWORD& m_dwServerRule;
  LPCWSTR m_pszFile = nullptr;
};
