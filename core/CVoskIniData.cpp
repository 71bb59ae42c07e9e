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
  if (wMaxCount > 0 && pszString[0] == 0 && pszDefault != nullptr) lstrcpynW(pszString, pszDefault, wMaxCount);
  return pszString;
}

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

bool CVoskIniData::ReadNumbers(LPCTSTR pszItem, LPCTSTR pszSubItem, TCHAR (&szValue)[64]) {
  GetPrivateProfileStringW(pszItem, pszSubItem, u"", szValue, 64, m_szIniFile);
  return szValue[0] != 0;
}

bool CVoskIniData::ReadRect(RECT& ValueRect, LPCTSTR pszItem, LPCTSTR pszSubItem) {
  ValueRect = RECT{};
  TCHAR szValue[64];
  if (!ReadNumbers(pszItem, pszSubItem, szValue)) return false;
  LPCTSTR p = szValue;
  ValueRect.left = SwitchStringToValue(p);
  ValueRect.top = SwitchStringToValue(p);
  ValueRect.right = SwitchStringToValue(p);
  ValueRect.bottom = SwitchStringToValue(p);
  return true;
}

bool CVoskIniData::ReadPoint(POINT& ValuePoint, LPCTSTR pszItem, LPCTSTR pszSubItem) {
  ValuePoint = POINT{};
  TCHAR szValue[64];
  if (!ReadNumbers(pszItem, pszSubItem, szValue)) return false;
  LPCTSTR p = szValue;
  ValuePoint.x = SwitchStringToValue(p);
  ValuePoint.y = SwitchStringToValue(p);
  return true;
}

bool CVoskIniData::ReadSize(SIZE& ValueSize, LPCTSTR pszItem, LPCTSTR pszSubItem) {
  ValueSize = SIZE{};
  TCHAR szValue[64];
  if (!ReadNumbers(pszItem, pszSubItem, szValue)) return false;
  LPCTSTR p = szValue;
  ValueSize.cx = SwitchStringToValue(p);
  ValueSize.cy = SwitchStringToValue(p);
  return true;
}

bool CVoskIniData::ReadColor(COLORREF& crColor, LPCTSTR pszItem, LPCTSTR pszSubItem) {
  crColor = 0;
  TCHAR szValue[64];
  if (!ReadNumbers(pszItem, pszSubItem, szValue)) return false;
  LPCTSTR p = szValue;
  DWORD first = DWORD(SwitchStringToValue(p)) & 0xFF;
  DWORD second = DWORD(SwitchStringToValue(p)) & 0xFF;
  DWORD third = DWORD(SwitchStringToValue(p)) & 0xFF;
  crColor = first * 65536 + second * 256 + third;
  return true;
}
