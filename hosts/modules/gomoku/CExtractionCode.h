// The extraction code of one pending fee: six random digits the payer passes on to the
// payee. The table keeps only a salted digest; the code in clear lives just long enough
// to be sent to the payer. Dispatch thread only.
#pragma once

#include <cstddef>

#include "types.h"

class CExtractionCode {
 public:
  static constexpr int kLength = 6;
  // Wrong entries the payee may make before the fee is dropped.
  static constexpr DWORD kMaxMisses = 3;

  CExtractionCode() = default;
  ~CExtractionCode() { Clear(); }
  CExtractionCode(const CExtractionCode&) = delete;
  CExtractionCode& operator=(const CExtractionCode&) = delete;

  // A new code replaces the one before (the misses stay counted). The code goes to
  // `code` (kLength digits and a terminator) for sending; the caller wipes it.
  bool Issue(WCHAR code[kLength + 1]);
  // Compares an entry of at most `maxChars` characters (a terminator ends it sooner); a
  // mismatch counts as a miss.
  bool Check(const WCHAR* entry, std::size_t maxChars);
  bool IsIssued() const { return m_bIssued; }
  DWORD GetMisses() const { return m_dwMisses; }
  // Forgets the digest and the misses.
  void Clear();

 private:
  static constexpr std::size_t kSaltSize = 16, kDigestSize = 32;
  bool Digest(const BYTE* text, std::size_t size, BYTE digest[kDigestSize]) const;

  BYTE m_cbSalt[kSaltSize] = {};
  BYTE m_cbDigest[kDigestSize] = {};
  bool m_bIssued = false;
  DWORD m_dwMisses = 0;
};
