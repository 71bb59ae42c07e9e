// One open zip resource pack: finds an entry by its compare key and reads it
// whole, decrypting entries with the traditional zip encryption ourselves.
// Opened for one read and closed again; owned by one thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

class CZipPackReader {
 public:
  CZipPackReader() = default;
  ~CZipPackReader();
  CZipPackReader(const CZipPackReader&) = delete;
  CZipPackReader& operator=(const CZipPackReader&) = delete;

  // path is a disk path; false when it is not a readable zip archive.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_hArchive != nullptr; }

  // Goes to the first entry whose name, upper-cased with '/' turned to '\',
  // equals key byte for byte.
  bool Locate(std::string_view key);
  // Compare keys of every entry, in archive order.
  std::vector<std::string> EntryKeys();

  // Reads the located entry whole. A password is used only for an encrypted
  // entry, which needs one. False with *error set on a wrong password, a
  // damaged entry or a CRC mismatch.
  bool ReadCurrent(std::string_view password, std::vector<BYTE>& out, std::string* error);

 private:
  bool ReadPlain(DWORD size, std::vector<BYTE>& out, std::string* error);
  bool ReadEncrypted(std::string_view password, std::vector<BYTE>& out, std::string* error);

  void* m_hArchive = nullptr;
  unsigned long long m_nFileSize = 0;  // no entry can hold more than the pack
};
