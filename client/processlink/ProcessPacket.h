// The process-link record and the copy-data conventions every user of the link keeps.
#pragma once

#include "link.h"
#include "types.h"

#pragma pack(push, 1)
struct tagProcessPacketHead {
  WORD wVersion;     // IPC_VERSION
  WORD wPacketSize;  // head + data
  WORD wMainCmdID;
  WORD wSubCmdID;
};
#pragma pack(pop)
static_assert(sizeof(tagProcessPacketHead) == 8);

inline constexpr WORD IPC_VERSION = 1;
inline constexpr WORD IPC_PACKET_SIZE = 10240;
inline constexpr WORD IPC_DATA_SIZE = IPC_PACKET_SIZE - sizeof(tagProcessPacketHead);  // 10232

inline constexpr DWORD IDT_IMMEDIATE = 0x101;     // to the sink inside the receiver's handling
inline constexpr DWORD IDT_ASYNCHRONISM = 0x201;  // queued, delivered from the receiver's loop
// Posted by a receiving window to itself: deliver the oldest queued record.
inline constexpr UINT WM_ASYNCHRONISM_DATA = WM_USER + 100;

// The acceptance test of a received WM_COPYDATA: at least a head, at most a whole
// record, version 1, and the head's size equal to the bytes received.
const tagProcessPacketHead* AcceptProcessPacket(const COPYDATASTRUCT* pCopyData);

// Builds a record and sends it as WM_COPYDATA (wParam = hWndSender). A null data
// pointer sends the head alone. False when the data is too long or the record did not
// reach the target window.
bool SendProcessPacket(HWND hWndTarget, HWND hWndSender, DWORD dwDataType, WORD wMainCmdID, WORD wSubCmdID,
                       const VOID* pData, WORD wDataSize);
