// A plain blocking loopback server for one client at a time, framing and enciphering
// packets by hand, for tests of outgoing connections; it enciphers with the AES
// instructions where the processor has them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "PacketCipher.h"
#include "RawPacketFrame.h"
#include "types.h"

using ServerPacket = RawPacket;

class RawPacketServer {
 public:
  explicit RawPacketServer(const std::string& keyText = "0123456789ABCDEF") : frame_(keyText, AesNativeAvailable()) {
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
    return frame_.Encode(main, sub, data);
  }
  bool SendRaw(const std::vector<BYTE>& bytes) { return RawPacketFrame::SendAll(client_, bytes); }
  bool Send(WORD main, WORD sub, const std::vector<BYTE>& data = {}) { return SendRaw(Encode(main, sub, data)); }

  // One packet of the current client; false on its close, a bad frame or the time limit.
  bool Receive(ServerPacket& packet, int milliseconds = 10000) { return ReceiveFrom(client_, packet, milliseconds); }
  bool ReceiveFrom(int fd, ServerPacket& packet, int milliseconds = 10000) {
    return frame_.Receive(fd, packet, milliseconds);
  }
  // True once the peer on fd has closed (end of stream or reset).
  bool WaitClosed(int fd, int milliseconds = 10000) { return RawPacketFrame::WaitClosed(fd, milliseconds); }

 private:
  RawPacketFrame frame_;
  int listen_ = -1;
  int client_ = -1;
  std::vector<int> old_;
  WORD port_ = 0;
};
