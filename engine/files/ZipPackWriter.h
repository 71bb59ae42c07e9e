// Writes zip resource packs that the engine's pack reader opens: deflated or stored
// entries, encrypted with the traditional zip encryption when a password is given (the
// packaged minizip cannot encrypt). One object per pack; one thread.
#pragma once

#include <string>
#include <string_view>

#include "win32/types.h"

class CZipPackWriter {
 public:
  CZipPackWriter() = default;
  ~CZipPackWriter();
  CZipPackWriter(const CZipPackWriter&) = delete;
  CZipPackWriter& operator=(const CZipPackWriter&) = delete;

  // Creates (replaces) the pack file at a disk path.
  bool Create(const std::string& diskPath);
  // An empty password writes the entry in the clear.
  bool Add(const std::string& entryName, std::string_view data, std::string_view password = {}, bool stored = false);
  // Writes the central directory; false when anything failed.
  bool Close();

 private:
  void* zip_ = nullptr;
  bool ok_ = true;
};
