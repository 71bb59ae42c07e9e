#pragma once

#include <memory>
#include <string>

#include "types.h"

// A fixed table of 1,024 slots keyed by strings, with a table-driven string hash.
// It only fills up; nothing is removed. No lock: the first GetInstace must not race with
// another, and callers serialise their own use.
class StringHash {
 public:
  static StringHash& GetInstace();

  // The 32-bit hash of a byte string for a hash type from 0 to 4 (ASCII letters without case).
  DWORD HashString(const std::string& strKey, DWORD dwHashType) const;
  // Enters the string; false when the table is full. A string entered twice takes two slots.
  bool Hash(std::string strKey);
  // The index of the string's slot, or 0xFFFFFFFF.
  DWORD Hashed(std::string strKey) const;

  StringHash(const StringHash&) = delete;
  StringHash& operator=(const StringHash&) = delete;

 private:
  struct tagHashNode {
    DWORD dwHashA = 0xFFFFFFFF;
    DWORD dwHashB = 0xFFFFFFFF;
    bool bExists = false;
  };

  explicit StringHash(LONG lTableLength);
  ~StringHash();
  friend struct std::default_delete<StringHash>;

  DWORD m_dwCryptTable[0x500];
  LONG m_lTableLength;
  std::unique_ptr<tagHashNode[]> m_pHashIndexTable;
};
