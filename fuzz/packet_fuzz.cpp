// One wire packet through the server's head checks and decoder, in a buffer of exactly the
// size the server's receiver has.
#include "FuzzInput.h"
#include "Packet.h"
#include "PacketCipher.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool keyed = AesInitialize();
  if (!keyed) __builtin_trap();
  if (size < 4) return 0;
  for (WORD limit : {kPacketMaxWire, kClientPacketMaxWire}) {
    if (CheckPacketHead(data, limit) != PacketFault::None) continue;
    WORD wire = WORD(data[2] | (data[3] << 8));
    if (size < wire) continue;
    std::vector<BYTE> packet(limit == kPacketMaxWire ? kPacketBufferSize : 16392);
    std::memcpy(packet.data(), data, wire);
    tagPacketCommand command{};
    BYTE* body = nullptr;
    WORD bodySize = 0;
    if (DecodePacket(packet.data(), wire, command, body, bodySize) != PacketFault::None) continue;
    if (bodySize > 0 && (body < packet.data() || body + bodySize > packet.data() + packet.size())) __builtin_trap();
  }
  return 0;
}
