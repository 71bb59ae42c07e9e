#pragma once

#include "types.h"

// Reads settings from one ini file. One thread at a time; the path must not change while
// another thread reads.
class CVoskIniData {
 public:
  CVoskIniData();
  virtual ~CVoskIniData();

  // Keeps at most 259 characters.
  void SetIniFilePath(LPCTSTR pszIniFile);
  LPCTSTR GetIniFilePath() const { return m_szIniFile; }

  // The value, or the default when the key is missing; cut to the buffer.
  LPCTSTR ReadString(LPCTSTR pszItem, LPCTSTR pszSubItem, LPCTSTR pszDefault, LPTSTR pszString, WORD wMaxCount);
  // The value as a number, or the default; negative numbers wrap.
  UINT ReadInt(LPCTSTR pszItem, LPCTSTR pszSubItem, INT nDefault);
  // A value stored as Xor text, unscrambled; the default when missing or not a valid Xor text.
  LPCTSTR ReadEncryptString(LPCTSTR pszItem, LPCTSTR pszSubItem, LPCTSTR pszDefault, LPTSTR pszString, WORD wMaxCount);

  // Numbers taken from the value whatever separates them; false (all 0) when it is empty.
  bool ReadRect(RECT& ValueRect, LPCTSTR pszItem, LPCTSTR pszSubItem);
  bool ReadPoint(POINT& ValuePoint, LPCTSTR pszItem, LPCTSTR pszSubItem);
  bool ReadSize(SIZE& ValueSize, LPCTSTR pszItem, LPCTSTR pszSubItem);
  // Three numbers: first x 65536 + second x 256 + third, each cut to 8 bits.
  bool ReadColor(COLORREF& crColor, LPCTSTR pszItem, LPCTSTR pszSubItem);

 protected:
  // The next number of the text; signs and other characters are skipped, 0 at the end.
  LONG SwitchStringToValue(LPCTSTR& pszSring);

 private:
  // The first `count` numbers of a value of up to 63 characters; false when it is
  // missing or empty.
  bool ReadNumbers(LPCTSTR pszItem, LPCTSTR pszSubItem, LONG* values, int count);

  TCHAR m_szIniFile[260];
};
