/*
 * Fetches values from the ini file through the profile functions, using the stored path on each
 * read, so SetIniFilePath has to come first. The rectangle, point, size and colour readers share
 * ReadNumbers, which gets the text once and lets SwitchStringToValue walk along it. Scrambled
 * values are handed to CVoskEncrypt before they reach the caller.
 */
#include "CVoskIniData.h"

#include "CVoskEncrypt.h"
#include "profile.h"
#include "text.h"

CVoskIniData::CVoskIniData() : m_szIniFile{} {}

CVoskIniData::~CVoskIniData() = default;

void CVoskIniData::SetIniFilePath(LPCTSTR pszIniFile) { CopyText(m_szIniFile, pszIniFile); }

LPCTSTR CVoskIniData::ReadString(LPCTSTR pszItem, LPCTSTR pszSubItem, LPCTSTR pszDefault, LPTSTR pszString,
                                 WORD wMaxCount) {
  GetPrivateProfileStringW(pszItem, pszSubItem, pszDefault, pszString, wMaxCount, m_szIniFile);
  return pszString;
}

UINT CVoskIniData::ReadInt(LPCTSTR pszItem, LPCTSTR pszSubItem, INT nDefault) {
  return GetPrivateProfileIntW(pszItem, pszSubItem, nDefault, m_szIniFile);
}

LPCTSTR CVoskIniData::ReadEncryptString(LPCTSTR pszItem, LPCTSTR pszSubItem, LPCTSTR pszDefault, LPTSTR pszString,
                                        WORD wMaxCount) {
  if (pszString == nullptr) return pszString;
  if (wMaxCount > 0) pszString[0] = 0;
  TCHAR szRaw[512] = {};
  GetPrivateProfileStringW(pszItem, pszSubItem, u"", szRaw, 512, m_szIniFile);
  std::size_t length = lstrlenW(szRaw);
  if (length > 0 && length < 512) CVoskEncrypt::XorCrevasse(szRaw, pszString, wMaxCount);
  // An empty destination is the sign of failure, whether the value was missing or XorCrevasse
  // turned it down. A null default leaves it empty.
  if (wMaxCount > 0 && pszString[0] == 0 && pszDefault != nullptr) lstrcpynW(pszString, pszDefault, wMaxCount);
  return pszString;
}

// Moves the caller's pointer past the number, so repeated calls walk the text: "12,-5" gives 12,
// then 5. At the end the pointer stays on the terminator, and further calls are harmless. The
// pointer must not be null.
LONG CVoskIniData::SwitchStringToValue(LPCTSTR& pszSring) {
  while (*pszSring != 0 && !(*pszSring >= u'0' && *pszSring <= u'9')) ++pszSring;
  if (*pszSring == 0) return 0;
  DWORD value = 0;  // unsigned, so a long run of digits wraps instead of overflowing
  while (*pszSring >= u'0' && *pszSring <= u'9') {
    value = value * 10 + DWORD(*pszSring - u'0');
    ++pszSring;
  }
  return LONG(value);
}

bool CVoskIniData::ReadNumbers(LPCTSTR pszItem, LPCTSTR pszSubItem, LONG* values, int count) {
  TCHAR szValue[64];
  GetPrivateProfileStringW(pszItem, pszSubItem, u"", szValue, 64, m_szIniFile);
  // Returns without touching values, which is why the callers zero their arrays first.
  if (szValue[0] == 0) return false;
  LPCTSTR p = szValue;
  // Missing numbers become 0: "10,20" read with a count of 4 gives 10, 20, 0, 0.
  for (int i = 0; i < count; ++i) values[i] = SwitchStringToValue(p);
  return true;
}

bool CVoskIniData::ReadRect(RECT& ValueRect, LPCTSTR pszItem, LPCTSTR pszSubItem) {
  LONG v[4] = {};
  bool found = ReadNumbers(pszItem, pszSubItem, v, 4);
  ValueRect = RECT{v[0], v[1], v[2], v[3]};
  return found;
}

bool CVoskIniData::ReadPoint(POINT& ValuePoint, LPCTSTR pszItem, LPCTSTR pszSubItem) {
  LONG v[2] = {};
  bool found = ReadNumbers(pszItem, pszSubItem, v, 2);
  ValuePoint = POINT{v[0], v[1]};
  return found;
}

bool CVoskIniData::ReadSize(SIZE& ValueSize, LPCTSTR pszItem, LPCTSTR pszSubItem) {
  LONG v[2] = {};
  bool found = ReadNumbers(pszItem, pszSubItem, v, 2);
  ValueSize = SIZE{v[0], v[1]};
  return found;
}

bool CVoskIniData::ReadColor(COLORREF& crColor, LPCTSTR pszItem, LPCTSTR pszSubItem) {
  LONG v[3] = {};
  bool found = ReadNumbers(pszItem, pszSubItem, v, 3);
  // The first number lands in the highest of the three bytes, so "255,0,0" gives 0xFF0000. The
  // masks keep a large number out of its neighbour: 300 counts as 44.
  crColor = (DWORD(v[0]) & 0xFF) * 65536 + (DWORD(v[1]) & 0xFF) * 256 + (DWORD(v[2]) & 0xFF);
  return found;
}
