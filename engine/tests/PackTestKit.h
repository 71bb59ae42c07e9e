// Test packs and folders made at test time.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZipPackWriter.h"

namespace packtest {

// One file to put into a pack. The constructor's defaults let a test write {"name", "data"} for a
// plain compressed entry and add a password or `true` for stored only where needed.
struct Entry {
  Entry(std::string n, std::string d, std::string p = "", bool s = false)
      : name(std::move(n)), data(std::move(d)), password(std::move(p)), stored(s) {}
  std::string name;
  std::string data;
  std::string password;  // empty: not encrypted
  bool stored;
};

// Through the engine's pack writer; encrypted entries use the traditional zip encryption.
inline bool WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  CZipPackWriter zip;
  if (!zip.Create(path)) return false;
  for (const Entry& e : entries) zip.Add(e.name, e.data, e.password, e.stored);
  // Close finishes the pack, so its result is the answer for the whole write.
  return zip.Close();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& data) {
  // Lets a test name a nested path without making its folders first. An existing file is replaced.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "engfilesXXXXXX").string();
    // mkdtemp fills in the X's in place and creates the folder, so it needs a writable buffer.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace packtest
