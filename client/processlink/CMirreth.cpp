/*
 * Runs a message window that exchanges records with other processes. An arriving WM_COPYDATA is
 * checked, then either handed to the sink while the sender waits, or copied into the queue with a
 * posted notice that delivers it later. The sink must be set before InitializeLink, and outgoing
 * records need the window, because its link handle travels along as the sender.
 */
#include "CMirreth.h"

#include <cstring>
#include <new>

namespace {

#pragma pack(push, 1)
// What the queue keeps in front of a deferred record's data.
struct tagAsynchronismHead {
  // The window handle cut to 32 bits; delivery widens it back to an HWND.
  DWORD dwSender;
  WORD wDataSize;
  WORD wSubCmdID;
  WORD wMainCmdID;
};
#pragma pack(pop)
static_assert(sizeof(tagAsynchronismHead) == 10);

// The largest queued record is 10 + 10232 = 10242 bytes, so it fits with two to spare.
inline constexpr WORD kQueueBufferSize = 10244;
static_assert(sizeof(tagAsynchronismHead) + IPC_DATA_SIZE <= kQueueBufferSize);

inline constexpr UINT kLinkWindowID = 100;

}  // namespace

CMirreth::CMirreth() = default;

CMirreth::~CMirreth() { UnInitializeLink(); }

// There is no reference count: one call ends the object, which must therefore come from new.
void CMirreth::Release() { delete this; }

void* CMirreth::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IMirreth, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IMirreth, guid, dwQueryVer);
  return nullptr;
}

// Gives the link handle, not the local window handle, and null once the window is gone even if
// m_hLinkWnd still holds a value.
HWND CMirreth::GetMirrethWnd() { return HasWindow() ? m_hLinkWnd : nullptr; }

bool CMirreth::SetMirrethSink(IUnknownEx* pIUnknownEx) {
  if (pIUnknownEx == nullptr) {
    m_pIMirrethSink = nullptr;
    return true;
  }
  // An object without the sink interface also clears the previous sink, so a failed call leaves
  // none set.
  m_pIMirrethSink = QueryInterfaceOf<IMirrethSink>(pIUnknownEx, VER_IMirrethSink);
  return m_pIMirrethSink != nullptr;
}

bool CMirreth::InitializeLink() {
  if (m_pIMirrethSink == nullptr) return false;
  if (HasWindow()) return true;
  if (!CreateMessageWindow(GetDesktopWindow(), kLinkWindowID, u"HalvikMirrethWnd", nullptr)) return false;
  // Reachable from the game's process, or no link at all.
  m_hLinkWnd = win32::LinkWindow(GetSafeHwnd());
  if (m_hLinkWnd == nullptr) {
    // If the window stayed, the next call would see HasWindow and report success without a link
    // handle.
    DestroyWindow();
    return false;
  }
  return true;
}

bool CMirreth::UnInitializeLink() {
  // Queued records go before the window does, since their delivery depends on notices posted to
  // it.
  m_DataQueue.RemoveData(false);
  if (HasWindow()) DestroyWindow();
  m_hLinkWnd = nullptr;
  return true;
}

bool CMirreth::SendRecord(HWND hWndServer, DWORD dwDataType, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData,
                          WORD wDataSize) {
  // A target that is no window fails the send itself, which finds out by reaching it
  // (a probe first would cost a call per record).
  if (!HasWindow() || hWndServer == nullptr) return false;
  return SendProcessPacket(hWndServer, m_hLinkWnd, dwDataType, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CMirreth::SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  return SendRecord(hWndServer, IDT_ASYNCHRONISM, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CMirreth::SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID) {
  return SendRecord(hWndServer, IDT_ASYNCHRONISM, wMainCmdID, wSubCmdID, nullptr, 0);
}

bool CMirreth::SendCommand(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  return SendRecord(hWndServer, IDT_IMMEDIATE, wMainCmdID, wSubCmdID, pData, wDataSize);
}

LRESULT CMirreth::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA:
      // For WM_COPYDATA, wParam names the sending window and lParam points to the data block.
      return OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_ASYNCHRONISM_DATA:
      return OnMessageAsynchronismData(wParam, lParam);
    default:
      return win32::MessageWindow::WindowProc(message, wParam, lParam);
  }
}

BOOL CMirreth::OnCopyData(HWND hWndSend, const COPYDATASTRUCT* pCopyData) {
  if (m_pIMirrethSink == nullptr) return FALSE;
  const tagProcessPacketHead* head = AcceptProcessPacket(pCopyData);
  if (head == nullptr) return FALSE;
  // A sender that is no longer a window is passed on as null; the record itself is still taken.
  HWND sender = hWndSend != nullptr && IsWindow(hWndSend) ? hWndSend : nullptr;
  auto* data = reinterpret_cast<BYTE*>(pCopyData->lpData) + sizeof(tagProcessPacketHead);
  // Cannot underflow: acceptance requires at least the 8-byte head and a matching size. A 72-byte
  // packet leaves 64 bytes of data.
  WORD dataSize = static_cast<WORD>(head->wPacketSize - sizeof(tagProcessPacketHead));

  if (pCopyData->dwData == IDT_IMMEDIATE) {
    m_pIMirrethSink->OnProcessData(head->wMainCmdID, head->wSubCmdID, data, dataSize, sender);
  } else if (pCopyData->dwData == IDT_ASYNCHRONISM) {
    // The initialisers follow the struct's order, in which the sub command comes before the main
    // one.
    tagAsynchronismHead queued{static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(sender)), dataSize,
                               head->wSubCmdID, head->wMainCmdID};
    tagDataBuffer pieces[2] = {{sizeof(queued), &queued}, {dataSize, data}};
    // A record the queue could not take is refused, and no notice goes out for it.
    if (!m_DataQueue.InsertData(IDT_ASYNCHRONISM, pieces, 2)) return FALSE;
    // One notice per record, sender or not, so each notice delivers its own record.
    PostMessage(WM_ASYNCHRONISM_DATA, reinterpret_cast<WPARAM>(sender), head->wPacketSize);
  }
  // A record of neither type is also answered TRUE, though it reaches neither sink nor queue.
  return TRUE;
}

// Ignores the notice's parameters: sender and size come from the queued head, which was stored
// together with the data.
LRESULT CMirreth::OnMessageAsynchronismData(WPARAM, LPARAM) {
  // Local to the call, so a nested delivery cannot overwrite it; the sink's data pointer is valid
  // only until OnProcessData returns.
  BYTE buffer[kQueueBufferSize];
  tagDataHead dataHead{};
  if (!m_DataQueue.DistillData(dataHead, buffer, sizeof(buffer))) return 0;
  // The record has already left the queue, so it is dropped if the sink was cleared in the
  // meantime.
  if (m_pIMirrethSink == nullptr || dataHead.wDataSize < sizeof(tagAsynchronismHead)) return 0;
  tagAsynchronismHead queued;
  std::memcpy(&queued, buffer, sizeof(queued));
  m_pIMirrethSink->OnProcessData(queued.wMainCmdID, queued.wSubCmdID, buffer + sizeof(queued), queued.wDataSize,
                                 reinterpret_cast<HWND>(std::uintptr_t{queued.dwSender}));
  return 0;
}

extern "C" MIRRETH_API void* CreateMirreth(const GUID& guid, DWORD dwInterfaceVer) {
  CMirreth* object = nullptr;
  // Both failures jump to the shared cleanup, and no exception crosses the C interface. The thrown
  // texts are not used, and deleting a null object does nothing.
  try {
    object = new (std::nothrow) CMirreth();
    if (object == nullptr) throw u"创建失败";
    void* face = object->QueryInterface(guid, dwInterfaceVer);
    if (face == nullptr) throw u"接口查询失败";
    return face;
  } catch (...) {
  }
  delete object;
  return nullptr;
}
