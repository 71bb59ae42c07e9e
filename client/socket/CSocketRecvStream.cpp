/*
 * Gathers received bytes in a buffer and cuts them into deciphered packets. Bytes are written at
 * FreeSpace, counted in with Commit and taken out by Next, which returns NeedMore until a whole
 * packet is there. A fault in the head leaves the bytes in place, so a further Next reports it
 * again.
 */
#include "CSocketRecvStream.h"

#include <cstring>

namespace {

// The largest wire size whose deciphered blocks still fit the packet buffer:
// 4 + 16 x ceil((W - 4) / 16) + 1 bytes are written.
constexpr WORD kMaxWire = kClientPacketMaxWire;
static_assert(4 + 16 * ((kMaxWire - 4 + 15) / 16) + 1 <= CSocketRecvStream::kPacketBufferSize);

}  // namespace

CSocketRecvStream::CSocketRecvStream() : m_cbRecvBuf(kBufferSize) {}

BYTE* CSocketRecvStream::FreeSpace() {
  if (m_dwBegin > 0) {
    std::memmove(m_cbRecvBuf.data(), m_cbRecvBuf.data() + m_dwBegin, m_dwEnd - m_dwBegin);
    m_dwEnd -= m_dwBegin;
    m_dwBegin = 0;
  }
  return m_cbRecvBuf.data() + m_dwEnd;
}

// More than the free room is cut to fit, so m_dwEnd cannot pass the buffer's end.
void CSocketRecvStream::Commit(DWORD count) {
  if (count > kBufferSize - m_dwEnd) count = kBufferSize - m_dwEnd;
  m_dwEnd += count;
}

CSocketRecvStream::Result CSocketRecvStream::Next(BYTE* packet, tagPacketCommand& command, BYTE*& data,
                                                  WORD& dataSize, const char16_t*& fault) {
  if (Size() < sizeof(tagPacketHead)) return Result::NeedMore;
  const BYTE* head = m_cbRecvBuf.data() + m_dwBegin;
  if (head[0] != kPacketVersion) {
    fault = u"数据包版本错误";
    return Result::Fault;
  }
  WORD wire = WORD(head[2] | (head[3] << 8));
  // Refused before deciphering: a longer packet would overflow the packet buffer.
  if (wire > kMaxWire) {
    fault = u"数据包太大";
    return Result::Fault;
  }
  // The size counts the head itself; a size of 0 would otherwise never move the stream on.
  if (wire < sizeof(tagPacketHead)) {
    fault = u"数据包非法";
    return Result::Fault;
  }
  if (Size() < wire) return Result::NeedMore;
  std::memcpy(packet, head, wire);
  m_dwBegin += wire;
  if (m_dwBegin == m_dwEnd) m_dwBegin = m_dwEnd = 0;
  if (DecodePacket(packet, wire, command, data, dataSize) != PacketFault::None) {
    fault = u"数据包非法";
    return Result::Fault;
  }
  return Result::Packet;
}
