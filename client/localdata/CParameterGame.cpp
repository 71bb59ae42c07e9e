/*
 * Holds the filter options of one game kind and moves them between the fields and the registry.
 * InitParameter has to come first, since the process name it stores selects the key; until then
 * LoadParameter and SaveParameter return false. Loading does not restore the defaults beforehand,
 * so an object reused for another kind needs DefaultParameter first.
 */
#include "CParameterGame.h"

#include "CVoskRegKey.h"
#include "OptionValue.h"

namespace {
constexpr const TCHAR* kServerOption = u"ServerOption";
}

CParameterGame::CParameterGame() : m_szProcessName{} { DefaultParameter(); }

// Leaves the process name alone, so the object stays bound to its key. All three limits start
// switched off.
void CParameterGame::DefaultParameter() {
  m_wMinWinRate = 0;
  m_bLimitWinRate = false;
  m_wMaxFleeRate = 5000;
  m_bLimitFleeRate = false;
  m_lMaxGameScore = 2147483647;
  m_lMinGameScore = -2147483646;
  m_bLimitGameScore = false;
}

bool CParameterGame::InitParameter(LPCTSTR pszProcessName) {
  std::size_t n = 0;
  if (pszProcessName != nullptr)
    while (n < CountArray(m_szProcessName) - 1 && pszProcessName[n] != 0 && pszProcessName[n] != u'.') {
      m_szProcessName[n] = pszProcessName[n];
      ++n;
    }
  m_szProcessName[n] = 0;
  return true;
}

bool CParameterGame::LoadParameter() {
  if (m_szProcessName[0] == 0) return false;
  CVoskRegKey key;
  // The last argument is false here and true in SaveParameter: loading must not create a key,
  // saving may.
  if (!key.OpenRegKey(m_szProcessName, kServerOption, false)) return false;
  sevrin::ReadOption(key, u"MinWinRate", m_wMinWinRate);
  sevrin::ReadOption(key, u"LimitWinRate", m_bLimitWinRate);
  sevrin::ReadOption(key, u"MaxFleeRate", m_wMaxFleeRate);
  sevrin::ReadOption(key, u"LimitFleeRate", m_bLimitFleeRate);
  sevrin::ReadOption(key, u"MaxGameScore", m_lMaxGameScore);
  sevrin::ReadOption(key, u"MinGameScore", m_lMinGameScore);
  sevrin::ReadOption(key, u"LimitGameScore", m_bLimitGameScore);
  return true;
}

bool CParameterGame::SaveParameter() {
  if (m_szProcessName[0] == 0) return false;
  CVoskRegKey key;
  if (!key.OpenRegKey(m_szProcessName, kServerOption, true)) return false;
  bool ok = key.WriteValue(u"MinWinRate", m_wMinWinRate);
  // Each write stands before "&& ok", so one failure does not stop the remaining options from
  // being saved.
  ok = key.WriteValue(u"LimitWinRate", m_bLimitWinRate ? 1 : 0) && ok;
  ok = key.WriteValue(u"MaxFleeRate", m_wMaxFleeRate) && ok;
  ok = key.WriteValue(u"LimitFleeRate", m_bLimitFleeRate ? 1 : 0) && ok;
  ok = key.WriteValue(u"MaxGameScore", DWORD(m_lMaxGameScore)) && ok;
  // Negative scores are stored as their 32-bit pattern: -2147483646 becomes 0x80000002.
  ok = key.WriteValue(u"MinGameScore", DWORD(m_lMinGameScore)) && ok;
  ok = key.WriteValue(u"LimitGameScore", m_bLimitGameScore ? 1 : 0) && ok;
  return ok;
}
