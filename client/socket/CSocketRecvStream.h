// Bytes received on one connection and not decoded yet, with the client's checks on
// each packet in them (version first, then size).
// Threads: the owner's only.
#pragma once

#include <vector>

#include "Packet.h"
#include "types.h"

class CSocketRecvStream {
 public:
  static constexpr DWORD kBufferSize = 163840;
  // The packet buffer a caller hands to Next.
  static constexpr int kPacketBufferSize = 16392;

  enum class Result { Packet, NeedMore, Fault };

  CSocketRecvStream();

  // Room behind the bytes kept; the kept bytes move to the front first.
  BYTE* FreeSpace();
  DWORD FreeSize() const { return kBufferSize - (m_dwEnd - m_dwBegin); }
  // `count` bytes were written at FreeSpace().
  void Commit(DWORD count);

  // Takes the next whole packet out of the stream into `packet` (kPacketBufferSize
  // bytes) and deciphers it there; `data` points into `packet`. A fault, named in
  // `fault`, ends the stream's use: the connection is to be closed.
  Result Next(BYTE* packet, tagPacketCommand& command, BYTE*& data, WORD& dataSize, const char16_t*& fault);

  void Clear() { m_dwBegin = m_dwEnd = 0; }
  DWORD Size() const { return m_dwEnd - m_dwBegin; }

 private:
  std::vector<BYTE> m_cbRecvBuf;
  DWORD m_dwBegin = 0;  // first byte not decoded
  DWORD m_dwEnd = 0;    // behind the last byte received
};
