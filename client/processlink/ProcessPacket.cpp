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
  if (pData == nullptr) wDataSize = 0;
  if (wDataSize > IPC_DATA_SIZE) return false;
  const tagProcessPacketHead head{IPC_VERSION, static_cast<WORD>(sizeof(tagProcessPacketHead) + wDataSize), wMainCmdID,
                                  wSubCmdID};
  // Head and data go as they lie: the link joins them only for a window of this thread.
  const win32::LinkPiece pieces[2] = {{&head, sizeof(head)}, {pData, wDataSize}};
  LRESULT answer = 0;
  // The answer itself is not examined: the game's window answers 0 for what it takes.
  return win32::LinkSendCopyData(hWndTarget, reinterpret_cast<WPARAM>(hWndSender), dwDataType, pieces,
                                 wDataSize > 0 ? 2 : 1, &answer);
}
