// The client socket's receive stream: bytes arrive in chunks of any size and come out as
// deciphered packets until a fault ends the stream.
#include "CSocketRecvStream.h"
#include "FuzzInput.h"
#include "PacketCipher.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool keyed = AesInitialize();
  if (!keyed) __builtin_trap();
  FuzzInput in(data, size);
  CSocketRecvStream stream;
  static BYTE packet[CSocketRecvStream::kPacketBufferSize];
  while (in.Left() > 0) {
    std::size_t chunk = in.Word() % 20000 + 1;
    std::string bytes = in.Take(chunk < stream.FreeSize() ? chunk : stream.FreeSize());
    std::memcpy(stream.FreeSpace(), bytes.data(), bytes.size());
    stream.Commit(static_cast<DWORD>(bytes.size()));
    for (;;) {
      tagPacketCommand command{};
      BYTE* body = nullptr;
      WORD bodySize = 0;
      const char16_t* fault = nullptr;
      auto result = stream.Next(packet, command, body, bodySize, fault);
      if (result == CSocketRecvStream::Result::Fault) return 0;
      if (result == CSocketRecvStream::Result::NeedMore) break;
      if (bodySize > 0 && (body < packet || body + bodySize > packet + sizeof packet)) __builtin_trap();
    }
  }
  return 0;
}
