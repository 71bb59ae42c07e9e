/*
 * Holds one registry key below the current user's branch and reads, writes, lists and deletes
 * through it. OpenRegKey builds the path and fills the handle; without a handle the other
 * operations fail with false, null, 0 or the given default. The object closes what it holds on
 * reopening and on destruction, unless Detach took the handle away. All objects share the main key
 * name, and scrambled strings pass through CVoskEncrypt on their way in and out.
 */
#include "CVoskRegKey.h"

#include "CVoskEncrypt.h"
#include "module.h"
#include "text.h"

// Empty means not set yet: SetMainKeyName or the first constructor fills it, so GetMainKeyName can
// return an empty text before either has run.
TCHAR CVoskRegKey::m_szMainKeyName[64] = {};

namespace {

constexpr REGSAM kAccess = KEY_ALL_ACCESS;

// "Software\HalvikGamePlatform\<main>\<item>"; false when it would pass 255 characters
// (a cut path would name another key).
bool BranchPath(LPCTSTR mainKey, LPCTSTR item, TCHAR (&path)[256]) {
  if (mainKey == nullptr || item == nullptr) return false;
  return FormatText(path, u"Software\\HalvikGamePlatform\\%s\\%s", mainKey, item) >= 0;
}

}  // namespace

CVoskRegKey::CVoskRegKey() : m_hRegKey(nullptr) {
  // A name set before the first object is created is kept.
  if (m_szMainKeyName[0] == 0) {
    std::string path = win32::ProgramPath();
    // Keeps what follows the last slash: "/opt/x/Game" gives "Game". Without a slash, npos + 1
    // wraps to 0 and the whole path is taken.
    std::string name = path.substr(path.find_last_of('/') + 1);
    CopyText(m_szMainKeyName, win32::Utf8ToUtf16(name));
  }
}

CVoskRegKey::~CVoskRegKey() { CloseRegKey(); }

void CVoskRegKey::SetMainKeyName(LPCTSTR pszMainKeyName) { CopyText(m_szMainKeyName, pszMainKeyName); }

LPCTSTR CVoskRegKey::GetMainKeyName() { return m_szMainKeyName; }

// The object now owns the handle and will close it. Call CloseRegKey first if the handle held so
// far is to be closed too.
HKEY CVoskRegKey::Attach(HKEY hRegKey) {
  m_hRegKey = hRegKey;
  return m_hRegKey;
}

HKEY CVoskRegKey::Detach() {
  HKEY key = m_hRegKey;
  m_hRegKey = nullptr;
  return key;
}

bool CVoskRegKey::OpenRegKey(LPCTSTR pszMainKeyName, LPCTSTR pszKeyName, bool bCreate) {
  // Closing first keeps the old handle from leaking, and a failed open cannot leave the object
  // working on the previous key.
  CloseRegKey();
  TCHAR path[256];
  if (!BranchPath(pszMainKeyName, pszKeyName, path)) return false;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, kAccess, &m_hRegKey) != ERROR_SUCCESS && bCreate) {
    DWORD disposition = 0;
    // Creating also makes the missing keys along the path, so the main key need not exist
    // beforehand.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr, &m_hRegKey,
                        &disposition) != ERROR_SUCCESS)
      m_hRegKey = nullptr;
  }
  return m_hRegKey != nullptr;
}

bool CVoskRegKey::OpenRegKey(LPCTSTR pszKeyName, bool bCreate) { return OpenRegKey(m_szMainKeyName, pszKeyName, bCreate); }

bool CVoskRegKey::CloseRegKey() {
  if (m_hRegKey != nullptr) RegCloseKey(m_hRegKey);
  m_hRegKey = nullptr;
  return true;
}

HKEY CVoskRegKey::OpenItemKey(LPCTSTR pszSubKeyName) {
  if (m_hRegKey == nullptr || pszSubKeyName == nullptr) return nullptr;
  HKEY key = nullptr;
  if (RegOpenKeyExW(m_hRegKey, pszSubKeyName, 0, kAccess, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

// Opens the child when it already exists; only a missing one is created.
HKEY CVoskRegKey::CreateItemKey(LPCTSTR pszSubKeyName) {
  if (m_hRegKey == nullptr || pszSubKeyName == nullptr) return nullptr;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(m_hRegKey, pszSubKeyName, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

// Names one child key per index, counted from 0; callers count up until false. A name too long for
// the buffer gives false as well, so false alone does not prove that the end was reached.
bool CVoskRegKey::EnumItemString(DWORD dwIndex, LPTSTR pszString, DWORD dwSize) {
  if (pszString == nullptr || dwSize == 0) return false;
  pszString[0] = 0;
  if (m_hRegKey == nullptr) return false;
  DWORD size = dwSize;
  if (RegEnumKeyExW(m_hRegKey, dwIndex, pszString, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    pszString[0] = 0;
    return false;
  }
  return true;
}

bool CVoskRegKey::WriteValue(LPCTSTR pszName, DWORD dwValue) {
  if (m_hRegKey == nullptr) return false;
  return RegSetValueExW(m_hRegKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(DWORD)) ==
         ERROR_SUCCESS;
}

bool CVoskRegKey::WriteString(LPCTSTR pszName, LPCTSTR pszString) {
  if (m_hRegKey == nullptr || pszString == nullptr) return false;
  // The registry counts bytes, terminator included: "abc" is stored as (3 + 1) * 2 = 8.
  DWORD size = DWORD((lstrlenW(pszString) + 1) * sizeof(TCHAR));
  return RegSetValueExW(m_hRegKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszString), size) == ERROR_SUCCESS;
}

bool CVoskRegKey::WriteBinary(LPCTSTR pszName, const void* pData, DWORD dwSize) {
  if (m_hRegKey == nullptr) return false;
  return RegSetValueExW(m_hRegKey, pszName, 0, REG_BINARY, static_cast<const BYTE*>(pData), dwSize) == ERROR_SUCCESS;
}

bool CVoskRegKey::WriteEncryptString(LPCTSTR pszName, LPCTSTR pszString) {
  // 63 characters are padded to 64, and 64 * 8 digits plus the terminator make 513.
  TCHAR szEncrypt[513] = {};
  bool scrambled = CVoskEncrypt::XorEncrypt(pszString, szEncrypt, 513);
  if (!scrambled) szEncrypt[0] = 0;
  // The write comes first in the condition, so an old value is replaced by the empty text even
  // when scrambling failed.
  return WriteString(pszName, szEncrypt) && scrambled;
}

DWORD CVoskRegKey::GetValue(LPCTSTR pszName, DWORD dwDefValue) {
  if (m_hRegKey == nullptr) return dwDefValue;
  DWORD type = 0, value = 0, size = sizeof(DWORD);
  // Type and size are both checked, so a string or binary value that happens to take four bytes is
  // not mistaken for a number.
  if (RegQueryValueExW(m_hRegKey, pszName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(DWORD))
    return dwDefValue;
  return value;
}

DWORD CVoskRegKey::GetString(LPCTSTR pszName, LPTSTR pszString, DWORD dwMaxCount) {
  if (pszString == nullptr || dwMaxCount == 0) return 0;
  pszString[0] = 0;
  if (m_hRegKey == nullptr) return 0;
  DWORD type = 0, size = dwMaxCount * sizeof(TCHAR);
  if (RegQueryValueExW(m_hRegKey, pszName, nullptr, &type, reinterpret_cast<BYTE*>(pszString), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    pszString[0] = 0;
    return 0;
  }
  // A stored string need not carry its terminator: make sure the buffer does.
  DWORD count = size / sizeof(TCHAR);
  // With room for 4 characters, an unterminated "abc" gets its zero and returns 4, while an
  // unterminated "abcd" leaves no room and counts as a failure. A value of no bytes becomes an
  // empty text and returns 1.
  if (count == 0 || pszString[count - 1] != 0) {
    if (count >= dwMaxCount) {
      pszString[0] = 0;
      return 0;
    }
    pszString[count++] = 0;
  }
  return count;
}

// An empty binary value also returns 0. The buffer may have been written before the type is
// checked, so its contents count only when the result is not 0.
DWORD CVoskRegKey::GetBinary(LPCTSTR pszName, void* pData, DWORD dwMaxSize) {
  if (m_hRegKey == nullptr || pData == nullptr) return 0;
  DWORD type = 0, size = dwMaxSize;
  if (RegQueryValueExW(m_hRegKey, pszName, nullptr, &type, static_cast<BYTE*>(pData), &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return 0;
  return size;
}

DWORD CVoskRegKey::GetEncryptString(LPCTSTR pszName, LPTSTR pszString, DWORD dwMaxCount) {
  if (pszString == nullptr || dwMaxCount == 0) return 0;
  pszString[0] = 0;
  if (m_hRegKey == nullptr) return 0;
  TCHAR szEncrypt[513] = {};
  DWORD type = 0, size = 512 * sizeof(TCHAR);  // one character kept for the terminator
  if (RegQueryValueExW(m_hRegKey, pszName, nullptr, &type, reinterpret_cast<BYTE*>(szEncrypt), &size) != ERROR_SUCCESS)
    return 0;
  szEncrypt[size / sizeof(TCHAR)] = 0;
  // XorCrevasse takes a 16-bit count; without the cap, a size of 65536 would turn into 0 and be
  // refused.
  WORD room = dwMaxCount > 0xFFFF ? WORD(0xFFFF) : WORD(dwMaxCount);
  if (!CVoskEncrypt::XorCrevasse(szEncrypt, pszString, room)) return 0;
  return DWORD(lstrlenW(pszString));
}

bool CVoskRegKey::DeleteValue(LPCTSTR pszName) {
  if (m_hRegKey == nullptr) return false;
  return RegDeleteValueW(m_hRegKey, pszName) == ERROR_SUCCESS;
}

bool CVoskRegKey::RecurseDeleteKey(LPCTSTR pszSubKeyName) {
  if (m_hRegKey == nullptr || pszSubKeyName == nullptr) return false;
  return RecurseDeleteKey(m_hRegKey, pszSubKeyName) == ERROR_SUCCESS;
}

// Works depth first, because RegDeleteKeyW refuses a key that still has children. The first
// failure stops it, and whatever was deleted by then stays deleted.
LSTATUS CVoskRegKey::RecurseDeleteKey(HKEY hParentKey, LPCTSTR pszSubKeyName) {
  HKEY child = nullptr;
  LSTATUS status = RegOpenKeyExW(hParentKey, pszSubKeyName, 0, kAccess, &child);
  if (status != ERROR_SUCCESS) return status;
  for (;;) {
    TCHAR name[512];
    DWORD size = 512;
    // The index stays 0 because each round deletes the child it found and the rest move up; a
    // rising index would skip some.
    if (RegEnumKeyExW(child, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    status = RecurseDeleteKey(child, name);
    if (status != ERROR_SUCCESS) {
      RegCloseKey(child);
      return status;
    }
  }
  RegCloseKey(child);
  return RegDeleteKeyW(hParentKey, pszSubKeyName);
}
