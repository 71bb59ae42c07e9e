#pragma once

#include <cstddef>

#include "types.h"

// The MD5 message digest over a run of bytes. Any thread; one object per digest.
class Md5Digest {
 public:
  Md5Digest();
  void Update(const void* data, std::size_t size);
  // Ends the digest; the object must not be updated afterwards.
  void Final(BYTE digest[16]);

 private:
  void Block(const BYTE* block);
  DWORD m_state[4];
  ULONGLONG m_length;  // bytes taken so far
  BYTE m_buffer[64];
  std::size_t m_used;
};
