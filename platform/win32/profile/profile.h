// Private-profile (ini) files: sections and keys without case, defaults, results cut to
// the caller's buffer, a null key or value deletes. Paths are UTF-16; '\' reads as '/', and
// a file name matches whatever its case.
// Files are read as UTF-8, UTF-16LE with a BOM, or code page 936, and written back in
// their own encoding and line ends (new files UTF-8 with CR LF). A write replaces the file
// atomically under a lock, so a crash never leaves half a file and two writers lose
// nothing. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "types.h"

// The value, or the default (null: empty, trailing blanks dropped), cut to size - 1;
// returns the characters written. A null section lists the section names, a null key the
// section's keys, each terminated and the list ended by a second zero (cut: size - 2).
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName);
// The value as a number: blanks, a sign, then decimal digits (or 0x hex), up to the first
// other character; the default when the key is missing or empty. Negative numbers wrap.
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// Sets a value; a null value deletes the key, a null key the whole section.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);
// The section's "key=value" lines, each terminated, the list ended by a second zero.
DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
// Replaces the section with a list of "key=value" lines (each terminated, a second zero
// at the end); a null list deletes the section.
BOOL WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName);

namespace win32 {
// Which of the keys "<prefix>1" to "<prefix><count>" the section holds (element n, key
// names without case, the number as "%d" writes it, so "Item01" is not "Item1"), from one
// read of the file; count + 1 elements.
std::vector<bool> NumberedKeys(LPCWSTR section, std::u16string_view prefix, int count, LPCWSTR file);
// The Linux path of a profile or registry path given as UTF-16 ('\' becomes '/'); a file
// whose name is there only in another case is that file.
std::string ProfilePath(LPCWSTR path);
}  // namespace win32
