// A plain blocking TCP client that frames and enciphers packets by hand (its own
// padding and head arithmetic over the AES block routine), for tests against a server.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

class RawPacketClient {
 public:
  explicit RawPacketClient(const std::string& keyText) {
    BYTE key[16] = {};
    std::memcpy(key, keyText.data(), keyText.size() < 16 ? keyText.size() : 16);
    AesExpandKey(key, schedule_);
  }
  ~RawPacketClient() { Close(); }
  RawPacketClient(const RawPacketClient&) = delete;
  RawPacketClient& operator=(const RawPacketClient&) = delete;

  bool Connect(WORD port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

  std::vector<BYTE> Encode(WORD main, WORD sub, const std::vector<BYTE>& data) const {
    std::vector<BYTE> plain = {BYTE(main), BYTE(main >> 8), BYTE(sub), BYTE(sub >> 8)};
    plain.insert(plain.end(), data.begin(), data.end());
    std::size_t pad = 16 - plain.size() % 16;  // always 1 to 16 zero bytes
    plain.resize(plain.size() + pad, 0);
    for (std::size_t i = 0; i < plain.size(); i += 16) AesEncryptBlockWith(schedule_, plain.data() + i, false);
    std::size_t wire = 4 + plain.size();
    std::vector<BYTE> out = {5, BYTE((8 + data.size()) & 0xFF), BYTE(wire & 0xFF), BYTE(wire >> 8)};
    out.insert(out.end(), plain.begin(), plain.end());
    return out;
  }

  bool SendRaw(const std::vector<BYTE>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += std::size_t(n);
    }
    return true;
  }
  bool Send(WORD main, WORD sub, const std::vector<BYTE>& data) { return SendRaw(Encode(main, sub, data)); }

  // Reads one packet, answering the server's detect (main 0 sub 1) on the way as every
  // client does; false on the server's close, an error or the time limit.
  bool Receive(RawPacket& packet, int milliseconds = 10000) {
    for (;;) {
      if (!ReceiveAny(packet, milliseconds)) return false;
      if (packet.main != 0 || packet.sub != 1) return true;
      ++detects_;
      if (!Send(0, 1, packet.data)) return false;
    }
  }
  int Detects() const { return detects_; }

  bool ReceiveAny(RawPacket& packet, int milliseconds = 10000) {
    BYTE head[4];
    if (!ReadExactly(head, 4, milliseconds)) return false;
    std::size_t wire = std::size_t(head[2] | (head[3] << 8));
    if (head[0] != 5 || wire < 20 || (wire - 4) % 16 != 0) return false;
    std::vector<BYTE> body(wire - 4);
    if (!ReadExactly(body.data(), body.size(), milliseconds)) return false;
    for (std::size_t i = 0; i < body.size(); i += 16) AesDecryptBlockWith(schedule_, body.data() + i, false);
    std::size_t plain = body.size() + (BYTE(head[1] - 4) & 15) - 12;
    if (plain < 8 || plain > wire) return false;
    packet.main = WORD(body[0] | (body[1] << 8));
    packet.sub = WORD(body[2] | (body[3] << 8));
    packet.data.assign(body.begin() + 4, body.begin() + std::ptrdiff_t(plain - 4));
    return true;
  }

  // True once the server has closed the connection (end of stream or reset); data the
  // server still sends before it is skipped.
  bool WaitClosed(int milliseconds = 20000) {
    BYTE buffer[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, milliseconds) <= 0) return false;
      ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (n <= 0) return true;
    }
  }

 private:
  bool ReadExactly(BYTE* out, std::size_t n, int milliseconds) {
    std::size_t got = 0;
    while (got < n) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, milliseconds) <= 0) return false;
      ssize_t r = ::recv(fd_, out + got, n - got, 0);
      if (r <= 0) return false;
      got += std::size_t(r);
    }
    return true;
  }

  int fd_ = -1;
  int detects_ = 0;
  BYTE schedule_[176];
};
