#pragma once

#include "registry.h"
#include "types.h"

// One open key of the platform's per-user branch "Software\HalvikGamePlatform\<main key>\<item>".
// An object is used by one thread at a time; the class-wide main key name must not change
// while another thread uses it.
class CVoskRegKey {
 public:
  CVoskRegKey();
  virtual ~CVoskRegKey();
  CVoskRegKey(const CVoskRegKey&) = delete;
  CVoskRegKey& operator=(const CVoskRegKey&) = delete;

  // The class-wide main key (at most 63 characters); the program's name until set.
  static void SetMainKeyName(LPCTSTR pszMainKeyName);
  static LPCTSTR GetMainKeyName();

  HKEY GetRegKey() const { return m_hRegKey; }
  operator HKEY() const { return m_hRegKey; }
  // Takes a handle without closing the one held; returns it.
  HKEY Attach(HKEY hRegKey);
  // Gives the handle up without closing it.
  HKEY Detach();

  bool OpenRegKey(LPCTSTR pszMainKeyName, LPCTSTR pszKeyName, bool bCreate);
  bool OpenRegKey(LPCTSTR pszKeyName, bool bCreate);
  bool CloseRegKey();
  // Child keys of the open key, or null; the caller closes them.
  HKEY OpenItemKey(LPCTSTR pszSubKeyName);
  HKEY CreateItemKey(LPCTSTR pszSubKeyName);
  bool EnumItemString(DWORD dwIndex, LPTSTR pszString, DWORD dwSize);

  bool WriteValue(LPCTSTR pszName, DWORD dwValue);
  bool WriteString(LPCTSTR pszName, LPCTSTR pszString);
  bool WriteBinary(LPCTSTR pszName, const void* pData, DWORD dwSize);
  // Stored as Xor text; a text too long for it is stored empty and the result is false.
  bool WriteEncryptString(LPCTSTR pszName, LPCTSTR pszString);

  // The number, or the default when missing or not a number.
  DWORD GetValue(LPCTSTR pszName, DWORD dwDefValue);
  // Characters read with the terminator; 0 when missing, not a string or too long for the buffer.
  DWORD GetString(LPCTSTR pszName, LPTSTR pszString, DWORD dwMaxCount);
  // Bytes read; 0 when missing, not binary or too long for the buffer.
  DWORD GetBinary(LPCTSTR pszName, void* pData, DWORD dwMaxSize);
  // The unscrambled text's length; 0 (buffer empty) after any failure.
  DWORD GetEncryptString(LPCTSTR pszName, LPTSTR pszString, DWORD dwMaxCount);

  bool DeleteValue(LPCTSTR pszName);
  // Deletes the child with everything below it.
  bool RecurseDeleteKey(LPCTSTR pszSubKeyName);

 protected:
  HKEY m_hRegKey;
  static TCHAR m_szMainKeyName[64];

 private:
  static LSTATUS RecurseDeleteKey(HKEY hParentKey, LPCTSTR pszSubKeyName);
};
