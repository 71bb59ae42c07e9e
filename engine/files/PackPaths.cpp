/*
 * Compares names without ASCII case, matches wildcards, converts between GBK and UTF-8, and turns
 * a game name into a path on disk. ResolveOnDisk converts the name, splits it into components,
 * applies "." and "..", and then walks down from the base folder, asking FindWithoutCase wherever
 * the exact spelling is absent.
 */
#include "PackPaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "win32/text.h"

namespace {

char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool HasHighBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (unsigned char)c >= 0x80; });
}

bool Exists(const std::string& path, bool folder = false) {
  struct stat st;
  // stat follows a symbolic link, so a link to a folder passes as a folder. lstat below looks at
  // the link itself, so a link whose target is gone still counts as an existing name.
  if (folder) return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals part without regard to ASCII case; with
// wantFolder only a folder (a program "Game" beside its data folder "game").
std::optional<std::string> FindWithoutCase(const std::string& folder, const std::string& part,
                                           bool wantFolder = false) {
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::string wanted = CPackPaths::UpperAscii(part);
  std::vector<std::string> found;
  while (dirent* e = ::readdir(dir)) {
    if (CPackPaths::UpperAscii(e->d_name) != wanted) continue;
    if (wantFolder && !Exists(folder + "/" + e->d_name, true)) continue;
    found.emplace_back(e->d_name);
  }
  ::closedir(dir);
  if (found.empty()) return std::nullopt;
  std::sort(found.begin(), found.end());  // several case variants: always the same one
  return found.front();
}

// Walks both texts once and remembers only the latest '*'. On a mismatch that star takes one more
// byte and matching resumes behind it. Mask "*ab" on "aab": 'a' matches, 'b' fails against the
// second 'a', the star then takes the first 'a', and "ab" fits the rest.
bool MatchFrom(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || UpperByte(mask[m]) == UpperByte(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

std::string CPackPaths::UpperAscii(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = UpperByte(c);
  return out;
}

std::string CPackPaths::PackEntryKey(std::string_view name) {
  std::string out = UpperAscii(name);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

bool CPackPaths::IsAbsoluteName(std::string_view name) {
  if (name.empty()) return false;
  return name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':');
}

bool CPackPaths::MatchWildcard(std::string_view mask, std::string_view name) {
  if (mask == "*.*") return true;
  return MatchFrom(mask, name);
}

std::string CPackPaths::EngineToDisk(std::string_view gbk) {
  // Pure ASCII text has the same bytes in GBK and UTF-8, so it skips the conversion.
  if (!HasHighBytes(gbk)) return std::string(gbk);
  return win32::Utf16ToUtf8(win32::GbkToUtf16(gbk));
}

std::string CPackPaths::DiskToEngine(std::string_view utf8) {
  if (!HasHighBytes(utf8)) return std::string(utf8);
  return win32::Utf16ToGbk(win32::Utf8ToUtf16(utf8));
}

std::optional<std::string> CPackPaths::ResolveOnDisk(const std::string& programFolder,
                                                     std::string_view name, bool mustExist) {
  // Converted before splitting: a GBK trail byte may be a backslash.
  std::string text = EngineToDisk(name);
  bool absolute = IsAbsoluteName(name);
  if (text.size() > 1 && text[1] == ':') text.erase(0, 2);

  std::string base;
  if (!absolute) {
    base = programFolder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("/\\", start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) {
        // A relative "data\..\..\x" drops "data" at the first ".." and is refused at the second,
        // as nothing is left to drop. In an absolute name the surplus ".." stays at the root.
        parts.pop_back();
      } else if (!absolute) {
        return std::nullopt;  // would leave the program folder
      }
      continue;
    }
    parts.push_back(std::move(part));
  }

  std::string path = base;
  bool onDisk = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool folder = i + 1 < parts.size();
    std::string next = path;
    next += '/';
    next += part;
    // The exact spelling wins over other case variants. Components before the last must be
    // folders. After the first missing one, onDisk stays false and the rest is appended without
    // touching the disk.
    if (onDisk && !Exists(next, folder)) {
      if (auto other = FindWithoutCase(path, part, folder)) {
        next = path;
        next += '/';
        next += *other;
      } else {
        if (mustExist) return std::nullopt;
        onDisk = false;
      }
    }
    path = std::move(next);
  }
  // Only an absolute name without components, such as "\", or an empty programFolder gets here
  // with an empty path.
  if (path.empty()) path.assign(1, '/');
  return path;
}
