/*
 * Turns a command and its data into a padded, enciphered packet and back again. Sending is
 * BuildPacket followed by EncipherPacket, which takes its length from the head just built.
 * DecodePacket does not look at the version, so CheckPacketHead has to pass the four clear bytes
 * first. Those bytes stay readable because the cipher starts at offset 4.
 */
#include "Packet.h"

#include <cstring>

#include "PacketCipher.h"

int BuildPacket(WORD mainCommand, WORD subCommand, const void* data, int dataSize, BYTE* buffer) {
  if (dataSize < 0 || dataSize > kPacketMaxData) return 0;
  if (dataSize > 0 && data == nullptr) return 0;
  auto* head = reinterpret_cast<tagPacketHead*>(buffer);
  head->wMainCommand = mainCommand;
  head->wSubCommand = subCommand;
  // The command fields are already written, so data lying in this buffer must start at offset 8 or
  // later.
  if (dataSize > 0) std::memmove(buffer + sizeof(tagPacketHead), data, static_cast<std::size_t>(dataSize));
  int plain = static_cast<int>(sizeof(tagPacketHead)) + dataSize;
  int wire = PacketWireSize(dataSize);
  std::memset(buffer + plain, 0, static_cast<std::size_t>(wire - plain));
  head->cbPacketVersion = kPacketVersion;
  // The low byte of the plain size lets DecodePacket remove the padding: 10 data bytes give plain
  // 18 and wire 20.
  head->cbSizeCheck = BYTE(plain & 0xFF);
  head->wWireSize = WORD(wire);
  return wire;
}

bool EncipherPacket(BYTE* packet) {
  WORD wire = PacketWireSizeOf(packet);
  return AesEncryptBlocks(packet + 4, (wire - 4) / kAesBlockSize);
}

int EncodePacket(WORD mainCommand, WORD subCommand, const void* data, int dataSize, BYTE* buffer) {
  int wire = BuildPacket(mainCommand, subCommand, data, dataSize, buffer);
  if (wire == 0 || !EncipherPacket(buffer)) return 0;
  if (wire < kPacketBufferSize) buffer[wire] = 0;  // as the buffer routine leaves it
  return wire;
}

PacketFault CheckPacketHead(const BYTE head[4], WORD maxWire) {
  WORD wire = PacketWireSizeOf(head);
  if (wire > maxWire) return PacketFault::TooLong;
  if (wire < sizeof(tagPacketHead)) return PacketFault::TooShort;
  if (head[0] != kPacketVersion) return PacketFault::BadVersion;
  return PacketFault::None;
}

PacketFault DecodePacket(BYTE* packet, WORD wireSize, tagPacketCommand& command, BYTE*& data,
                         WORD& dataSize) {
  if (wireSize < sizeof(tagPacketHead)) return PacketFault::TooShort;
  int deciphered = AesDecryptBuffer(packet + 4, wireSize - 4, packet + 4);
  if (deciphered == 0) return PacketFault::Malformed;
  auto* head = reinterpret_cast<tagPacketHead*>(packet);
  // Adds the size modulo 16 to the deciphered length, less 12: wire 20 with check 18 gives 16 + 14
  // - 12 = 18. The least result is 4, so the WORD cannot wrap below zero.
  WORD plain = WORD(deciphered + (BYTE(head->cbSizeCheck - 4) & 15) - 12);
  if (plain < sizeof(tagPacketHead) || plain > wireSize) return PacketFault::Malformed;
  head->wWireSize = plain;
  command.wMainCommand = head->wMainCommand;
  command.wSubCommand = head->wSubCommand;
  data = packet + sizeof(tagPacketHead);
  dataSize = WORD(plain - sizeof(tagPacketHead));
  return PacketFault::None;
}

const char16_t* PacketFaultText(PacketFault fault) {
  switch (fault) {
    case PacketFault::TooLong: return u"数据包超长";
    case PacketFault::TooShort: return u"数据包非法";
    case PacketFault::BadVersion: return u"数据包版本错误";
    case PacketFault::Malformed: return u"数据包非法";
    case PacketFault::None: break;
  }
  return u"";
}
