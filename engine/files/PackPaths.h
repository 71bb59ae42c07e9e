// Name rules of the engine's file access: pack entry names, wildcards, and
// backslash names from game data resolved on disk without regard to case.
// Engine names are 8-bit GBK text; disk paths are UTF-8. Stateless; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class CPackPaths {
 public:
  // ASCII letters upper-cased, every other byte kept (names are GBK bytes).
  static std::string UpperAscii(std::string_view name);
  // The form pack entries are compared in: upper-cased, '/' turned to '\'.
  static std::string PackEntryKey(std::string_view name);
  // Begins with '\' or '/', or its second character is a colon.
  static bool IsAbsoluteName(std::string_view name);
  // '*' any run, '?' any one byte, letters without case; "*.*" also takes
  // names without a dot.
  static bool MatchWildcard(std::string_view mask, std::string_view name);

  static std::string EngineToDisk(std::string_view gbk);
  static std::string DiskToEngine(std::string_view utf8);

  // Resolves an engine name (either slash, any case) to a disk path. Relative
  // names start at programFolder (a disk path) and may not climb above it with
  // ".."; absolute names start at the root (a drive letter is dropped). Every
  // component that exists under another case is taken with the case on disk;
  // when mustExist is false, the missing rest is kept as given. Returns nothing
  // for a name that escapes the folder, or that does not exist when it must.
  static std::optional<std::string> ResolveOnDisk(const std::string& programFolder,
                                                  std::string_view name, bool mustExist);
};
