// A plain blocking loopback server for one client at a time, framing and enciphering
// packets by hand over the AES block routine, for tests of outgoing connections.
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

struct ServerPacket {
  WORD main = 0;
  WORD sub = 0;
  std::vector<BYTE> data;
};

class RawPacketServer {
 public:
  explicit RawPacketServer(const std::string& keyText = "0123456789ABCDEF") {
    BYTE key[16] = {};
    std::memcpy(key, keyText.data(), keyText.size() < 16 ? keyText.size() : 16);
    AesExpandKey(key, schedule_);
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listen_, 8);
    socklen_t length = sizeof(address);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~RawPacketServer() {
    CloseClient();
    if (listen_ >= 0) ::close(listen_);
  }
  RawPacketServer(const RawPacketServer&) = delete;
  RawPacketServer& operator=(const RawPacketServer&) = delete;

  WORD Port() const { return port_; }
  int Client() const { return client_; }

  // Takes the next connection (the previous one stays open until CloseClient).
  bool Accept(int milliseconds = 10000) {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0) return false;
    int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) return false;
    if (client_ >= 0) old_.push_back(client_);
    client_ = fd;
    return true;
  }
  void CloseClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
    for (int fd : old_) ::close(fd);
    old_.clear();
  }

  std::vector<BYTE> Encode(WORD main, WORD sub, const std::vector<BYTE>& data) const {
    std::vector<BYTE> plain = {BYTE(main), BYTE(main >> 8), BYTE(sub), BYTE(sub >> 8)};
    plain.insert(plain.end(), data.begin(), data.end());
    plain.resize(plain.size() + 16 - plain.size() % 16, 0);  // 1 to 16 zero bytes
    for (std::size_t i = 0; i < plain.size(); i += 16) AesEncryptBlockWith(schedule_, plain.data() + i, AesNativeAvailable());
    std::size_t wire = 4 + plain.size();
    std::vector<BYTE> out = {5, BYTE((8 + data.size()) & 0xFF), BYTE(wire & 0xFF), BYTE(wire >> 8)};
    out.insert(out.end(), plain.begin(), plain.end());
    return out;
  }
  bool SendRaw(const std::vector<BYTE>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(client_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += std::size_t(n);
    }
    return true;
  }
  bool Send(WORD main, WORD sub, const std::vector<BYTE>& data = {}) { return SendRaw(Encode(main, sub, data)); }

  // One packet of the current client; false on its close, a bad frame or the time limit.
  bool Receive(ServerPacket& packet, int milliseconds = 10000) { return ReceiveFrom(client_, packet, milliseconds); }
  bool ReceiveFrom(int fd, ServerPacket& packet, int milliseconds = 10000) {
    BYTE head[4];
    if (!ReadExactly(fd, head, 4, milliseconds)) return false;
    std::size_t wire = std::size_t(head[2] | (head[3] << 8));
    if (head[0] != 5 || wire < 20 || (wire - 4) % 16 != 0) return false;
    std::vector<BYTE> body(wire - 4);
    if (!ReadExactly(fd, body.data(), body.size(), milliseconds)) return false;
    for (std::size_t i = 0; i < body.size(); i += 16) AesDecryptBlockWith(schedule_, body.data() + i, AesNativeAvailable());
    std::size_t plain = body.size() + (BYTE(head[1] - 4) & 15) - 12;
    if (plain < 8 || plain > wire) return false;
    packet.main = WORD(body[0] | (body[1] << 8));
    packet.sub = WORD(body[2] | (body[3] << 8));
    packet.data.assign(body.begin() + 4, body.begin() + std::ptrdiff_t(plain - 4));
    return true;
  }
  // True once the peer on fd has closed (end of stream or reset).
  bool WaitClosed(int fd, int milliseconds = 10000) {
    BYTE buffer[4096];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, milliseconds) <= 0) return false;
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
  int listen_ = -1;
  int client_ = -1;
  std::vector<int> old_;
  WORD port_ = 0;
};
