// The current user's registry: keys, and string, DWORD and binary values, kept in one
// hive file, $XDG_CONFIG_HOME/HalvikGamePlatform/registry.hive (default ~/.config; the
// folder mode 0700, the file 0600). Every change reads, edits and atomically replaces the
// file under an exclusive lock, so writers in several processes lose nothing; reads take
// the file as it stands. A key handle may be used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "thread.h"
#include "types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using REGSAM = DWORD;

// The only root kept: a fixed handle value, so every library that includes this agrees on it.
const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t(0x80000001));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results besides ERROR_SUCCESS; in the namespace so they clash with no other layer's.
namespace win32 {
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;   // a key or value that is not there
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;    // a handle opened without the right, or a key with sub-keys
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
inline constexpr LSTATUS ERROR_BADDB = 1009;         // the hive file is damaged; it is left as it is
inline constexpr LSTATUS ERROR_CANTWRITE = 1013;     // the hive file could not be written
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;
}  // namespace win32

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                        void* lpSecurityAttributes, PHKEY phkResult, DWORD* lpdwDisposition);
LSTATUS RegCloseKey(HKEY hKey);
LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
// With a null buffer, *lpcbData receives the size; a short buffer gives ERROR_MORE_DATA and the size.
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Deletes a sub-key that has no sub-keys of its own.
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
// *lpcchName: the buffer size in characters in, the name's length out.
LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD* lpcchName, DWORD* lpReserved, LPWSTR lpClass,
                      DWORD* lpcchClass, void* lpftLastWriteTime);

namespace win32 {
// The hive file of the current user.
std::string RegistryHivePath();
}  // namespace win32
