// What one send carries on a link socket: a request, answered by one reply.
#pragma once

#include <errno.h>
#include <sys/socket.h>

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

// Sends all of it, again after an interruption; false when the peer is gone.
inline bool WriteLinkBytes(int fd, const void* data, std::size_t size) {
  const BYTE* at = static_cast<const BYTE*>(data);
  while (size > 0) {
    ssize_t n = send(fd, at, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
