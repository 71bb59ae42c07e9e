// Test packs and folders made at test time.
#pragma once

#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZipTraditionalCipher.h"

namespace packtest {

struct Entry {
  Entry(std::string n, std::string d, std::string p = "", bool s = false)
      : name(std::move(n)), data(std::move(d)), password(std::move(p)), stored(s) {}
  std::string name;
  std::string data;
  std::string password;  // empty: not encrypted
  bool stored;
};

inline std::string Deflate(const std::string& data) {
  z_stream z = {};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(compressBound(uLong(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Plain entries through minizip's writer; encrypted ones are written raw with
// the encryption flag, encrypted by our cipher (the packaged writer's own
// encryption is not usable).
inline bool WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  for (const Entry& e : entries) {
    int method = e.stored ? 0 : Z_DEFLATED;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size()));
    if (e.password.empty()) {
      zipOpenNewFileInZip64(zip, e.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, method,
                            e.stored ? 0 : 9, 0);
      zipWriteInFileInZip(zip, e.data.data(), unsigned(e.data.size()));
      zipCloseFileInZip(zip);
      continue;
    }
    std::string body = e.stored ? e.data : Deflate(e.data);
    std::string raw(12, '\x5A');
    raw[11] = char(crc >> 24);
    raw += body;
    CZipTraditionalCipher(e.password).Encrypt(reinterpret_cast<BYTE*>(raw.data()), raw.size());
    zipOpenNewFileInZip4(zip, e.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, method, 9,
                         1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 20, 1);
    zipWriteInFileInZip(zip, raw.data(), unsigned(raw.size()));
    zipCloseFileInZipRaw(zip, uLong(e.data.size()), crc);
  }
  return zipClose(zip, nullptr) == ZIP_OK;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& data) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "engfilesXXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace packtest
