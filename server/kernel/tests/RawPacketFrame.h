// The framing the raw test peers share: packets enciphered by hand (their own padding
// and head arithmetic over the AES block routine) and blocking socket reads and writes.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "PacketCipher.h"
#include "types.h"

struct RawPacket {
  WORD main = 0;
  WORD sub = 0;
  std::vector<BYTE> data;
};

class RawPacketFrame {
 public:
  // native picks the AES block routine: the instructions or the tables.
  RawPacketFrame(const std::string& keyText, bool native) : native_(native) {
    BYTE key[16] = {};
    std::memcpy(key, keyText.data(), keyText.size() < 16 ? keyText.size() : 16);
    AesExpandKey(key, schedule_);
  }

  std::vector<BYTE> Encode(WORD main, WORD sub, const std::vector<BYTE>& data) const {
    std::size_t body = 4 + data.size();
    body += 16 - body % 16;  // always 1 to 16 zero bytes
    std::size_t wire = 4 + body;
    std::vector<BYTE> out(wire, 0);
    BYTE head[8] = {5, BYTE((8 + data.size()) & 0xFF), BYTE(wire & 0xFF), BYTE(wire >> 8),
                    BYTE(main), BYTE(main >> 8), BYTE(sub), BYTE(sub >> 8)};
    std::memcpy(out.data(), head, sizeof(head));
    if (!data.empty()) std::memcpy(out.data() + 8, data.data(), data.size());
    for (std::size_t i = 4; i < wire; i += 16) AesEncryptBlockWith(schedule_, out.data() + i, native_);
    return out;
  }

  // One packet from fd; false on its close, an error, a bad frame or the time limit.
  bool Receive(int fd, RawPacket& packet, int milliseconds) const {
    BYTE head[4];
    if (!ReadExactly(fd, head, 4, milliseconds)) return false;
    std::size_t wire = std::size_t(head[2] | (head[3] << 8));
    if (head[0] != 5 || wire < 20 || (wire - 4) % 16 != 0) return false;
    std::vector<BYTE> body(wire - 4);
    if (!ReadExactly(fd, body.data(), body.size(), milliseconds)) return false;
    for (std::size_t i = 0; i < body.size(); i += 16) AesDecryptBlockWith(schedule_, body.data() + i, native_);
    std::size_t plain = body.size() + (BYTE(head[1] - 4) & 15) - 12;
    if (plain < 8 || plain > wire) return false;
    packet.main = WORD(body[0] | (body[1] << 8));
    packet.sub = WORD(body[2] | (body[3] << 8));
    packet.data.assign(body.begin() + 4, body.begin() + std::ptrdiff_t(plain - 4));
    return true;
  }

  static bool SendAll(int fd, const std::vector<BYTE>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += std::size_t(n);
    }
    return true;
  }

  // True once the peer on fd has closed (end of stream or reset) within the time limit;
  // data it still sends before that is skipped.
  static bool WaitClosed(int fd, int milliseconds) {
    BYTE buffer[4096];
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return false;
      if (::recv(fd, buffer, sizeof(buffer), 0) <= 0) return true;
    }
  }

 private:
  static bool ReadExactly(int fd, BYTE* out, std::size_t n, int milliseconds) {
    std::size_t got = 0;
    while (got < n) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, milliseconds) <= 0) return false;
      ssize_t r = ::recv(fd, out + got, n - got, 0);
      if (r <= 0) return false;
      got += std::size_t(r);
    }
    return true;
  }

  BYTE schedule_[176] = {};
  bool native_;
};
