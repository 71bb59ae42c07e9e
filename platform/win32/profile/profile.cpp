/*
 * Answers the private-profile calls from an ini document parsed afresh on each call; nothing is
 * cached between calls. Reads go through Load, and the ones that return text end in CopyOut or
 * CopyList, which cut it to the caller's buffer. Writes check the section name, then hand a
 * callback to Edit, which parses, changes and serializes the content inside the locked update.
 * Load and Edit both resolve the path with ProfilePath first, so a reader and a writer that spell
 * the file name in different case reach the same file.
 */
#include "profile.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "AtomicFile.h"
#include "IniDocument.h"
#include "text.h"
#include "thread.h"

namespace {

constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_WRITE_FAULT = 29;

// A null path and an unreadable file look the same to callers: no document. They then answer as
// for an empty file, with defaults or empty lists.
std::optional<win32::IniDocument> Load(LPCWSTR file) {
  std::string bytes;
  if (file == nullptr || win32::ReadWholeFile(win32::ProfilePath(file), bytes) != win32::FileRead::Ok) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  return win32::IniDocument::Parse(bytes);
}

// Runs change on content read inside the locked update, so no other writer's edit falls between
// read and write. A false from change means nothing was altered and stops the rewrite; deleting a
// missing key therefore creates no file.
bool Edit(LPCWSTR file, const std::function<bool(win32::IniDocument&)>& change) {
  if (file == nullptr || file[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Tells a callback that declined from a write that failed, so only the second is reported as a
  // fault.
  bool refused = false;
  bool ok = win32::UpdateFileLocked(win32::ProfilePath(file), [&](std::string& content, bool existed) {
    win32::IniDocument doc = win32::IniDocument::Parse(content);
    if (!change(doc)) {
      refused = true;
      return false;
    }
    (void)existed;
    content = doc.Serialize();
    return true;
  });
  if (refused) return true;  // nothing to change: not an error
  if (!ok) SetLastError(ERROR_WRITE_FAULT);
  return ok;
}

// Copies one text, cut to the buffer; returns the characters written.
DWORD CopyOut(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  // One unit is kept for the terminator: with size 7, "Halvik One" gives n = 6 and leaves "Halvik"
  // and a zero.
  std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(buffer, n);
  buffer[n] = 0;
  return DWORD(n);
}

// Copies a list of texts, each terminated and the list ended by a second zero. A list
// that does not fit is cut, ends in two zeros and gives size - 2.
DWORD CopyList(const std::vector<std::u16string>& items, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  // Two closing zeros do not fit here, and size - 2 below would wrap, being unsigned.
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  std::size_t used = 0;
  for (const std::u16string& item : items) {
    // An item and its own zero must leave one unit for the list's closing zero. With size 5 and
    // the items "a" and "bcd", used is 2 after "a" and 2 + 3 + 1 > 4, so one unit of "bcd" is
    // copied, zeros go to 3 and 4, and 3 is returned.
    if (used + item.size() + 1 > size - 1) {
      // Cut short: fill what fits before the two closing zeros (nothing when the
      // names before already reach them).
      std::size_t room = used < size - 2 ? size - 2 - used : 0;
      item.copy(buffer + used, room);
      buffer[size - 2] = 0;
      buffer[size - 1] = 0;
      return size - 2;
    }
    item.copy(buffer + used, item.size());
    used += item.size();
    buffer[used++] = 0;
  }
  buffer[used] = 0;
  // An empty list has written one zero so far; it still has to end in two.
  if (used == 0 && size > 1) buffer[1] = 0;
  return DWORD(used);
}

std::u16string Default(LPCWSTR text) {
  std::u16string value = text == nullptr ? u"" : text;
  while (!value.empty() && (value.back() == u' ' || value.back() == u'\t')) value.pop_back();
  return value;
}

}  // namespace

namespace win32 {
// Element n stands for number n, so element 0 stays false. A failed load gives a vector of the
// same size with nothing set.
std::vector<bool> NumberedKeys(LPCWSTR section, std::u16string_view prefix, int count, LPCWSTR file) {
  std::vector<bool> held(std::size_t(count > 0 ? count : 0) + 1, false);
  std::optional<IniDocument> doc = Load(file);
  if (!doc || section == nullptr) return held;
  for (const std::u16string& key : doc->KeyNames(section)) {
    // At most nine characters after the prefix keep number far from overflow, even when the loop
    // runs on through non-digits.
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 9) continue;
    long long number = 0;
    bool digits = true;
    for (char16_t c : std::u16string_view(key).substr(prefix.size())) {
      digits = digits && c >= u'0' && c <= u'9';
      number = number * 10 + (c - u'0');
    }
    if (!digits || number < 1 || number > count) continue;
    // Spelling the number out again rejects leading zeros and keys with another prefix: "Item04"
    // reads as 4 but differs from "Item4".
    const std::u16string written = std::u16string(prefix) + Utf8ToUtf16(std::to_string(number));
    if (lstrcmpiW(key.c_str(), written.c_str()) == 0) held[std::size_t(number)] = true;
  }
  return held;
}

std::string ProfilePath(LPCWSTR path) {
  std::string out = Utf16ToUtf8(path == nullptr ? u"" : path);
  for (char& c : out)
    if (c == '\\') c = '/';
  // File names have no case on the system these files come from: when the name is not
  // there as written, a file of the folder that differs only in case is the one meant.
  std::error_code error;
  const std::filesystem::path wanted(out);
  if (out.empty() || std::filesystem::exists(wanted, error) || !wanted.has_filename()) return out;
  const std::u16string name = Utf8ToUtf16(wanted.filename().string());
  // A bare name has an empty parent, so the current folder is scanned instead; the result is then
  // returned without a folder too.
  const std::filesystem::path folder = wanted.has_parent_path() ? wanted.parent_path() : ".";
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (lstrcmpiW(Utf8ToUtf16(it->path().filename().string()).c_str(), name.c_str()) == 0 &&
        it->is_regular_file(error))
      return wanted.has_parent_path() ? (wanted.parent_path() / it->path().filename()).string()
                                      : it->path().filename().string();
  }
  return out;
}
}  // namespace win32

// The section is tested before the key, so a null section lists sections whatever the key is. The
// default stands in for a missing file, section or key, but not for a key whose value is empty.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName) {
  if (lpReturnedString == nullptr || nSize == 0) return 0;
  std::optional<win32::IniDocument> doc = Load(lpFileName);
  if (lpAppName == nullptr) return CopyList(doc ? doc->SectionNames() : std::vector<std::u16string>{}, lpReturnedString, nSize);
  if (lpKeyName == nullptr) return CopyList(doc ? doc->KeyNames(lpAppName) : std::vector<std::u16string>{}, lpReturnedString, nSize);
  std::optional<std::u16string> value;
  if (doc) value = doc->Get(lpAppName, lpKeyName);
  return CopyOut(value ? *value : Default(lpDefault), lpReturnedString, nSize);
}

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  WCHAR text[64];
  // With an empty text default, 0 characters covers a missing file, a missing key and an empty
  // value alike. Text that holds no number, such as "abc", gets past this and gives 0.
  if (GetPrivateProfileStringW(lpAppName, lpKeyName, u"", text, 64, lpFileName) == 0) return UINT(nDefault);
  const WCHAR* p = text;
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = false;
  if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
  UINT base = 10;
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
    base = 16;
    p += 2;
  }
  // Unsigned arithmetic wraps on overflow. "-5" ends as 4294967291, which a cast to INT reads as
  // -5.
  UINT value = 0;
  for (;; ++p) {
    UINT digit;
    if (*p >= u'0' && *p <= u'9') digit = *p - u'0';
    else if (base == 16 && *p >= u'a' && *p <= u'f') digit = *p - u'a' + 10;
    else if (base == 16 && *p >= u'A' && *p <= u'F') digit = *p - u'A' + 10;
    else break;
    value = value * base + digit;
  }
  return negative ? 0u - value : value;
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (lpAppName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Edit(lpFileName, [&](win32::IniDocument& doc) {
    // A null key is tested first, so it removes the section even when a value is given.
    if (lpKeyName == nullptr) return doc.DeleteSection(lpAppName);
    if (lpString == nullptr) return doc.DeleteKey(lpAppName, lpKeyName);
    // A line break inside a value would make a second line of the file.
    std::u16string value = lpString;
    for (char16_t& c : value)
      if (c == u'\r' || c == u'\n') c = u' ';
    doc.Set(lpAppName, lpKeyName, value);
    return true;
  }) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  if (lpReturnedString == nullptr || nSize == 0) return 0;
  std::optional<win32::IniDocument> doc = Load(lpFileName);
  std::optional<std::vector<std::u16string>> lines;
  if (doc && lpAppName != nullptr) lines = doc->SectionLines(lpAppName);
  return CopyList(lines ? *lines : std::vector<std::u16string>{}, lpReturnedString, nSize);
}

BOOL WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (lpAppName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::u16string> lines;
  // Each step skips one text and its zero; an empty text ends the list. An empty list replaces the
  // body with nothing, while a null one deletes the section.
  for (const WCHAR* p = lpString; p != nullptr && *p != 0; p += lstrlenW(p) + 1) lines.emplace_back(p);
  return Edit(lpFileName, [&](win32::IniDocument& doc) {
    if (lpString == nullptr) return doc.DeleteSection(lpAppName);
    doc.ReplaceSection(lpAppName, lines);
    return true;
  }) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}
