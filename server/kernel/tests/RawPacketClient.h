// A plain blocking TCP client that frames and enciphers packets by hand, for tests
// against a server; it enciphers with the table routine.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "RawPacketFrame.h"
#include "types.h"

class RawPacketClient {
 public:
  explicit RawPacketClient(const std::string& keyText) : frame_(keyText, false) {}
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
    return frame_.Encode(main, sub, data);
  }
  bool SendRaw(const std::vector<BYTE>& bytes) { return RawPacketFrame::SendAll(fd_, bytes); }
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

  bool ReceiveAny(RawPacket& packet, int milliseconds = 10000) { return frame_.Receive(fd_, packet, milliseconds); }

  // True once the server has closed the connection (end of stream or reset); data the
  // server still sends before it is skipped.
  bool WaitClosed(int milliseconds = 20000) { return RawPacketFrame::WaitClosed(fd_, milliseconds); }

 private:
  RawPacketFrame frame_;
  int fd_ = -1;
  int detects_ = 0;
};
