// The wire packet: an 8-byte head and up to 16363 data bytes; bytes from offset 4 on
// travel enciphered (PacketCipher.h). Encoding and the server's decode checks.
#pragma once

#include "types.h"

inline constexpr BYTE kPacketVersion = 5;
inline constexpr int kPacketBufferSize = 16384;
inline constexpr WORD kPacketMaxData = 16363;
inline constexpr WORD kPacketMaxWire = 16372;    // the largest W a 16384-byte buffer can decipher
inline constexpr WORD kClientPacketMaxWire = 16388;  // the same for a 16392-byte buffer

// Link keeping travels on main command 0.
inline constexpr WORD kMainKeepAlive = 0;
inline constexpr WORD kSubDetectSocket = 1;
inline constexpr WORD kSubEchoSocket = 2;

#pragma pack(push, 1)
struct tagPacketCommand {
  WORD wMainCommand;
  WORD wSubCommand;
};
struct tagPacketHead {
  BYTE cbPacketVersion;
  BYTE cbSizeCheck;
  WORD wWireSize;
  WORD wMainCommand;
  WORD wSubCommand;
};
#pragma pack(pop)
static_assert(sizeof(tagPacketCommand) == 4);
static_assert(sizeof(tagPacketHead) == 8);

// Wire size of a packet with `dataSize` data bytes (no limit applied).
constexpr int PacketWireSize(int dataSize) {
  int plain = 8 + dataSize - 4;
  return 4 + plain + 16 - plain % 16;
}

// The wire size W the clear head bytes 2 and 3 tell (little-endian).
inline WORD PacketWireSizeOf(const BYTE* head) { return WORD(head[2] | (head[3] << 8)); }

// Encodes into a 16384-byte buffer; returns W, or 0 when the data is longer than
// 16363 bytes (nothing written then). `data` may be null when `dataSize` is 0.
int EncodePacket(WORD mainCommand, WORD subCommand, const void* data, int dataSize, BYTE* buffer);

// The same in two steps, so that a sender may encipher later and elsewhere: BuildPacket
// writes the packet in the clear, its four clear head bytes final and its data padded
// with zeros to the wire size W, which it returns (0 as EncodePacket); it writes nothing
// past W. EncipherPacket then enciphers bytes 4 to W of a built packet in place, giving
// EncodePacket's bytes; false when no packet key is configured.
int BuildPacket(WORD mainCommand, WORD subCommand, const void* data, int dataSize, BYTE* buffer);
bool EncipherPacket(BYTE* packet);

// Result of the server's checks on one packet.
enum class PacketFault {
  None,
  TooLong,     // "数据包超长"
  TooShort,    // "数据包非法"
  BadVersion,  // "数据包版本错误"
  Malformed,   // rebuilt size out of range
};

// Checks the 4 clear head bytes at the front of a stream, in the server's order.
// `maxWire` is the receiver's limit (kPacketMaxWire for the server).
PacketFault CheckPacketHead(const BYTE head[4], WORD maxWire = kPacketMaxWire);

// Deciphers a whole packet of `wireSize` bytes in place (the buffer must hold
// 4 + 16 x ceil((W - 4) / 16) + 1 bytes) and rebuilds its plain size. A rebuilt size
// below 8 or above W is malformed. On success writes the plain size into wWireSize
// and returns the command, data and data size.
PacketFault DecodePacket(BYTE* packet, WORD wireSize, tagPacketCommand& command, BYTE*& data,
                         WORD& dataSize);

// The reason text of a fault, as the server names it.
const char16_t* PacketFaultText(PacketFault fault);
