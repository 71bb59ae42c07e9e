// What one send carries on a link socket: a request, answered by one reply.
#pragma once

#include <errno.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cstddef>

#include "types.h"

#pragma pack(push, 1)
// Followed by cbData bytes.
struct tagLinkRequest {
  DWORD dwMagic;   // kLinkRequestMagic
  DWORD dwTarget;  // link handle of the receiving window
  DWORD dwSender;  // link handle of the sending window, or 0
  DWORD dwData;    // COPYDATASTRUCT::dwData
  DWORD cbData;
};
struct tagLinkReply {
  DWORD dwMagic;  // kLinkReplyMagic
  DWORD dwStatus;
  LONGLONG lResult;
};
#pragma pack(pop)
static_assert(sizeof(tagLinkRequest) == 20);
static_assert(sizeof(tagLinkReply) == 16);

inline constexpr DWORD kLinkRequestMagic = 0x314B4C48;  // "HLK1"
inline constexpr DWORD kLinkReplyMagic = 0x524B4C48;    // "HLKR"

inline constexpr DWORD kLinkStatusDelivered = 0;
inline constexpr DWORD kLinkStatusRefused = 1;   // bad frame, too large
inline constexpr DWORD kLinkStatusNoWindow = 2;  // the window is gone

// Sends the parts one after the other, in one call where the socket takes them whole,
// and the rest again after an interruption or a part-way send; false when the peer is
// gone. The parts are used up.
inline bool WriteLinkParts(int fd, iovec* parts, std::size_t count) {
  while (count > 0) {
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    ssize_t n = sendmsg(fd, &message, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    std::size_t sent = static_cast<std::size_t>(n);
    while (count > 0 && sent >= parts->iov_len) {
      sent -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<BYTE*>(parts->iov_base) + sent;
      parts->iov_len -= sent;
    }
  }
  return true;
}

// Sends all of it; false when the peer is gone.
inline bool WriteLinkBytes(int fd, const void* data, std::size_t size) {
  iovec part{const_cast<void*>(data), size};
  return size == 0 || WriteLinkParts(fd, &part, 1);
}
