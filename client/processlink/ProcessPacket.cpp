#include "ProcessPacket.h"

#include <cstring>

const tagProcessPacketHead* AcceptProcessPacket(const COPYDATASTRUCT* pCopyData) {
  if (pCopyData == nullptr || pCopyData->lpData == nullptr) return nullptr;
  if (pCopyData->cbData < sizeof(tagProcessPacketHead) || pCopyData->cbData > IPC_PACKET_SIZE) return nullptr;
  const auto* head = static_cast<const tagProcessPacketHead*>(pCopyData->lpData);
  if (head->wVersion != IPC_VERSION || head->wPacketSize != pCopyData->cbData) return nullptr;
  return head;
}

bool SendProcessPacket(HWND hWndTarget, HWND hWndSender, DWORD dwDataType, WORD wMainCmdID, WORD wSubCmdID,
                       const VOID* pData, WORD wDataSize) {
  BYTE buffer[IPC_PACKET_SIZE];
  auto* head = reinterpret_cast<tagProcessPacketHead*>(buffer);
  head->wVersion = IPC_VERSION;
  head->wPacketSize = sizeof(tagProcessPacketHead);
  head->wMainCmdID = wMainCmdID;
  head->wSubCmdID = wSubCmdID;
  if (pData != nullptr) {
    if (wDataSize > IPC_DATA_SIZE) return false;
    if (wDataSize > 0) std::memcpy(buffer + sizeof(tagProcessPacketHead), pData, wDataSize);
    head->wPacketSize = static_cast<WORD>(sizeof(tagProcessPacketHead) + wDataSize);
  }
  COPYDATASTRUCT copyData{dwDataType, head->wPacketSize, buffer};
  LRESULT answer = 0;
  // The answer itself is not examined: the game's window answers 0 for what it takes.
  return win32::LinkSendMessage(hWndTarget, WM_COPYDATA, reinterpret_cast<WPARAM>(hWndSender),
                                reinterpret_cast<LPARAM>(&copyData), &answer);
}
