#pragma once

#include "types.h"

// One game kind's filter options, in the registry item "ServerOption" of the main key named
// by the kind's process name. The lobby's user-interface thread only.
class CParameterGame {
 public:
  CParameterGame();
  virtual ~CParameterGame() = default;
  CParameterGame(const CParameterGame&) = default;
  CParameterGame& operator=(const CParameterGame&) = default;

  void DefaultParameter();
  // The process name up to its first "." or its end, at most 15 characters.
  bool InitParameter(LPCTSTR pszProcessName);
  // False when there is no process name or the key does not exist (the fields then stay).
  bool LoadParameter();
  // False when the key could not be made or a value could not be written.
  bool SaveParameter();

  LPCTSTR GetProcessName() const { return m_szProcessName; }

  WORD m_wMinWinRate;
  bool m_bLimitWinRate;
  WORD m_wMaxFleeRate;
  bool m_bLimitFleeRate;
  LONG m_lMaxGameScore;
  LONG m_lMinGameScore;
  bool m_bLimitGameScore;

 private:
  TCHAR m_szProcessName[16];
};
