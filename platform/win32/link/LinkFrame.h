// What one send carries on a link socket: a request, answered by one reply.
#pragma once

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
