#include "CServerSocketItem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CTraceService.h"
#include "PacketCipher.h"
#include "clock.h"

void CServerSocketItem::RecvBufferUnmap::operator()(BYTE* p) const noexcept { ::munmap(p, kRecvBufferSize); }

CServerSocketItem::CServerSocketItem(WORD wIndex, IServerSocketItemSink* pIServerSocketItemSink,
                                     win32::CompletionPort* pCompletionPort)
    : m_wIndex(wIndex),
      m_pIServerSocketItemSink(pIServerSocketItemSink),
      m_pCompletionPort(pCompletionPort),
      m_pOwnChannel(std::make_unique<win32::IoChannel>()),
      m_Channel(*m_pOwnChannel) {}

CServerSocketItem::CServerSocketItem(WORD wIndex, WORD wRountID, win32::IoChannel& channel,
                                     IServerSocketItemSink* pIServerSocketItemSink,
                                     win32::CompletionPort* pCompletionPort)
    : m_wRountID(wRountID == 0 ? 1 : wRountID),
      m_wIndex(wIndex),
      m_pIServerSocketItemSink(pIServerSocketItemSink),
      m_pCompletionPort(pCompletionPort),
      m_Channel(channel) {}

CServerSocketItem::~CServerSocketItem() {
  if (m_hSocket != INVALID_SOCKET) {
    if (m_pCompletionPort != nullptr) m_pCompletionPort->Dissociate(m_Channel);
    ::close(m_hSocket);
  }
  for (INT i = 0; i < m_OverLappedSendFree.GetItemCount(); ++i) delete m_OverLappedSendFree[i];
  for (INT i = 0; i < m_OverLappedSendActive.GetItemCount(); ++i) delete m_OverLappedSendActive[i];
}

DWORD CServerSocketItem::Attach(SOCKET hSocket, DWORD dwClientAddr) {
  m_bCloseNotified = false;
  m_hSocket = hSocket;
  m_dwClientAddr = dwClientAddr;
  m_dwRecvTickCount = GetTickCount();
  m_dwConnectTime = static_cast<DWORD>(win32::Clock().UnixSeconds());
  if (m_pCompletionPort != nullptr &&
      !m_pCompletionPort->Associate(m_Channel, hSocket, GetCompletionKey(), &m_OverLappedRecv.m_OverLapped,
                                    m_wRountID)) {
    WORD round = m_wRountID;
    m_pIServerSocketItemSink->OnSocketAcceptEvent(this);
    CloseSocket(round);
    return 0;
  }
  m_pIServerSocketItemSink->OnSocketAcceptEvent(this);
  return GetSocketID();
}

bool CServerSocketItem::RecvData() {
  if (m_dwShutDownTick != 0) return false;
  if (m_hSocket == INVALID_SOCKET) return false;
  if (m_bRecvPaused) return true;  // ResumeRecv posts it
  DWORD result = m_pCompletionPort->ReceiveReady(m_Channel, &m_OverLappedRecv.m_OverLapped, m_wRountID, m_bRecvUnread);
  m_bRecvUnread = false;
  if (result == 0 || result == win32::ERROR_IO_PENDING) return true;
  if (result != win32::WSAECONNRESET)
    CTraceService::TraceFormat(TraceLevel_Warning, u"WSARecv error:%u", static_cast<unsigned>(result));
  CloseSocket(m_wRountID);
  return false;
}

COverLapped* CServerSocketItem::FindRecord(const win32::OVERLAPPED* pOverlapped) {
  if (pOverlapped == nullptr) return nullptr;
  if (pOverlapped == &m_OverLappedRecv.m_OverLapped) return &m_OverLappedRecv;
  if (m_OverLappedSendActive.GetItemCount() > 0 && pOverlapped == &m_OverLappedSendActive[0]->m_OverLapped)
    return m_OverLappedSendActive[0];
  return nullptr;
}

bool CServerSocketItem::PauseRecv() {
  m_bRecvPaused = true;
  if (m_bPauseTold) return false;
  m_bPauseTold = true;
  return true;
}

void CServerSocketItem::ResumeRecv() {
  if (!m_bRecvPaused) return;
  m_bRecvPaused = false;
  RecvData();
}

namespace {
// What a worker reads into while its connection holds no part of a packet: one buffer
// for every connection the thread serves, so a connection has a buffer of its own only
// while the rest of a packet is awaited.
BYTE* ThreadRecvBuffer() {
  static thread_local std::unique_ptr<BYTE[]> buffer;
  if (buffer == nullptr) buffer.reset(new (std::nothrow) BYTE[CServerSocketItem::kRecvBufferSize]);
  return buffer.get();
}
}  // namespace

bool CServerSocketItem::OnRecvCompleted(CATLOverLapped* pRecvOverLapped, DWORD, WORD wRountID) {
  if (m_hSocket == INVALID_SOCKET || pRecvOverLapped != &m_OverLappedRecv) return false;
  if (wRountID != m_wRountID) return false;  // left over from an earlier connection
  m_dwRecvTickCount = GetTickCount();
  // The port tells an arrival once: the socket is read until it is empty, unless the
  // connection pauses or stops reading meanwhile (then the next receive is told so).
  m_bRecvUnread = false;
  for (;;) {
    BYTE* stream = m_dwRecvSize > 0 ? m_pRecvBuf.get() : ThreadRecvBuffer();
    if (stream == nullptr) return FailRecvBuffer();
    DWORD room = kRecvBufferSize - m_dwRecvSize;
    ssize_t read = ::recv(m_hSocket, stream + m_dwRecvSize, room, 0);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (read <= 0) {
      CloseSocket(m_wRountID);
      return true;
    }
    DWORD size = m_dwRecvSize + DWORD(read);
    if (!DecodeStream(stream, size)) {
      CloseSocket(m_wRountID);
      return false;
    }
    if (m_hSocket == INVALID_SOCKET || wRountID != m_wRountID) return true;
    // The start of a packet waits for its rest in the connection's own buffer.
    if (size > 0 && stream != m_pRecvBuf.get()) {
      if (m_pRecvBuf == nullptr) {
        void* mapped = ::mmap(nullptr, kRecvBufferSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return FailRecvBuffer();
        m_pRecvBuf.reset(static_cast<BYTE*>(mapped));
      }
      std::memcpy(m_pRecvBuf.get(), stream, size);
    }
    m_dwRecvSize = size;
    // A short read emptied the socket, unless more came meanwhile.
    if (DWORD(read) < room && (m_pCompletionPort == nullptr || !m_pCompletionPort->TakeReadiness(m_Channel))) break;
    if (m_bRecvPaused || m_dwShutDownTick != 0) {
      m_bRecvUnread = true;
      break;
    }
  }
  return RecvData();
}

bool CServerSocketItem::FailRecvBuffer() {
  CTraceService::TraceFormat(TraceLevel_Exception, u"接收缓冲申请失败，连接关闭：SocketID=%u",
                             static_cast<unsigned>(GetSocketID()));
  CloseSocket(m_wRountID, true);
  return false;
}

bool CServerSocketItem::GiveBackRecvBuffer() {
  if (m_pRecvBuf == nullptr || m_dwRecvSize != 0) return false;
  m_pRecvBuf.reset();
  return true;
}

bool CServerSocketItem::DecodeStream(BYTE* stream, DWORD& size) {
  WORD round = m_wRountID;
  DWORD at = 0;
  // The four clear bytes tell a bad head: it is refused before the rest arrives.
  while (size - at >= 4) {
    BYTE* packet = stream + at;
    if (CheckPacketHead(packet) != PacketFault::None) return false;
    WORD wire = PacketWireSizeOf(packet);
    if (size - at < wire) break;
    at += wire;
    // Deciphering writes past the packet up to the end of its last block and one byte
    // more. Where the stream buffer holds that, the packet is deciphered where it lies:
    // those bytes (the next packet's start) are kept aside and zeroed meanwhile, so a
    // partial last block holds no stale bytes. Otherwise it is copied out first.
    DWORD reach = 4 + ((DWORD(wire) - 4 + 15) & ~15u) + 1;
    BYTE kept[17];
    BYTE copy[kPacketBufferSize];
    bool inPlace = packet - stream + reach <= kRecvBufferSize;
    if (inPlace) {
      std::memcpy(kept, packet + wire, reach - wire);
      std::memset(packet + wire, 0, reach - wire);
    } else {
      packet = static_cast<BYTE*>(std::memcpy(copy, packet, wire));
      std::memset(packet + wire, 0, reach - wire);
    }
    tagPacketCommand command{};
    BYTE* data = nullptr;
    WORD dataSize = 0;
    PacketFault fault = DecodePacket(packet, wire, command, data, dataSize);
    if (inPlace) std::memcpy(packet + wire, kept, reach - wire);  // beyond the data the packet gives
    if (fault != PacketFault::None) return false;
    ++m_dwRecvPacketCount;
    if (command.wMainCommand != kMainKeepAlive) {
      m_pIServerSocketItemSink->OnSocketReadEvent(MAKELONG(command.wMainCommand, command.wSubCommand), data, dataSize,
                                                  this);
    } else if (command.wSubCommand == kSubEchoSocket) {
      SendData(data, dataSize, kMainKeepAlive, kSubEchoSocket, round);
    } else if (command.wSubCommand != kSubDetectSocket) {
      return false;  // "非法命令码"
    }
    if (m_hSocket == INVALID_SOCKET || round != m_wRountID) return true;  // closed meanwhile
  }
  // What is left, the start of a packet, moves to the front once.
  if (at > 0) {
    std::memmove(stream, stream + at, size - at);
    size -= at;
  }
  return true;
}

COverLappedSend* CServerSocketItem::QueueNewSendBuffer() {
  COverLappedSend* buffer = nullptr;
  INT freeCount = m_OverLappedSendFree.GetItemCount();
  if (freeCount > 0) {
    buffer = m_OverLappedSendFree[freeCount - 1];
    m_OverLappedSendFree.RemoveAt(freeCount - 1);
  } else {
    buffer = new (std::nothrow) COverLappedSend;
    if (buffer == nullptr) return nullptr;
  }
  buffer->m_WSABuffer.len = 0;
  try {
    m_OverLappedSendActive.AppendItem(buffer);
  } catch (...) {
    delete buffer;
    return nullptr;
  }
  return buffer;
}

DWORD CServerSocketItem::StartSend() {
  while (m_OverLappedSendActive.GetItemCount() > 0) {
    COverLappedSend* first = m_OverLappedSendActive[0];
    DWORD result = m_pCompletionPort->Send(m_Channel, first->m_WSABuffer.buf, first->m_WSABuffer.len,
                                           &first->m_OverLapped, m_wRountID);
    if (result != 0) return result;
    // All of it went at once and no completion follows: the buffer is free again.
    m_OverLappedSendActive.RemoveAt(0);
    m_OverLappedSendFree.AppendItem(first);
  }
  return 0;
}

void CServerSocketItem::FreeQueuedSends() {
  for (INT i = 0; i < m_OverLappedSendActive.GetItemCount(); ++i) {
    try {
      m_OverLappedSendFree.AppendItem(m_OverLappedSendActive[i]);
    } catch (...) {
      delete m_OverLappedSendActive[i];
    }
  }
  m_OverLappedSendActive.RemoveAllItems();
}

bool CServerSocketItem::SendData(const void* pData, WORD wDataSize, WORD wMainCmdID, WORD wSubCmdID,
                                 WORD wRountID, bool bDeferWrite) {
  if (wRountID != m_wRountID || m_dwRecvPacketCount == 0 || m_hSocket == INVALID_SOCKET) return false;
  if (wDataSize > kPacketMaxData) return false;
  bool wasIdle = m_OverLappedSendActive.GetItemCount() == 0;
  if (m_bSendStartPosted || (wasIdle && bDeferWrite)) return QueueForWriter(pData, wDataSize, wMainCmdID, wSubCmdID);

  BYTE packet[kPacketBufferSize];
  int wire = EncodePacket(wMainCmdID, wSubCmdID, pData, wDataSize, packet);
  if (wire == 0) return false;

  const BYTE* rest = packet;
  if (wasIdle && m_pCompletionPort != nullptr) {
    // Nothing waits: what the socket takes now needs no send buffer at all.
    DWORD sent = 0;
    DWORD result = m_pCompletionPort->SendNow(m_Channel, packet, DWORD(wire), sent);
    if (result != 0) {
      // As for any other failed send: the connection goes.
      CloseSocket(m_wRountID, true);
      return false;
    }
    if (sent == DWORD(wire)) return true;
    rest += sent;
    wire -= int(sent);
  }
  bool closed = false;
  COverLappedSend* buffer = RoomForSend(DWORD(wire), closed);
  if (closed) return false;
  if (buffer == nullptr) {
    // No buffer to be had: the packet is dropped. When part of it went out already, the
    // peer would read the next packet as its rest: the connection goes.
    if (rest != packet) CloseSocket(m_wRountID, true);
    return false;
  }
  std::memcpy(buffer->m_cbBuffer + buffer->m_WSABuffer.len, rest, DWORD(wire));
  buffer->m_WSABuffer.len += DWORD(wire);
  if (wasIdle) return StartSendOrClose();
  return true;
}

COverLappedSend* CServerSocketItem::RoomForSend(DWORD dwWire, bool& bClosed) {
  bClosed = false;
  // The first buffer is being written once a send started; until then packets join it.
  INT queued = m_OverLappedSendActive.GetItemCount();
  COverLappedSend* buffer = nullptr;
  if (queued == 0 || (queued == 1 && !m_bSendStartPosted)) {
    buffer = QueueNewSendBuffer();
  } else {
    buffer = m_OverLappedSendActive[queued - 1];
  }
  if (buffer != nullptr && dwWire >= kPacketBufferSize - buffer->m_WSABuffer.len) {
    if (m_OverLappedSendActive.GetItemCount() >= kMaxQueuedSends) {
      CloseSocket(m_wRountID, true);
      bClosed = true;
      return nullptr;
    }
    buffer = QueueNewSendBuffer();
  }
  return buffer;
}

bool CServerSocketItem::QueueForWriter(const void* pData, WORD wDataSize, WORD wMainCmdID, WORD wSubCmdID) {
  if (wDataSize > 0 && pData == nullptr) return false;
  if (!AesInitialize()) return false;  // no packet could be enciphered: refused as EncodePacket refuses
  bool closed = false;
  COverLappedSend* buffer = RoomForSend(DWORD(PacketWireSize(wDataSize)), closed);
  if (buffer == nullptr) return false;  // dropped, or the connection went at the cap
  int wire = BuildPacket(wMainCmdID, wSubCmdID, pData, wDataSize, buffer->m_cbBuffer + buffer->m_WSABuffer.len);
  buffer->m_WSABuffer.len += DWORD(wire);
  if (m_bSendStartPosted || PostSendStart()) return true;
  // No thread took the write: this one enciphers and writes.
  if (!EncipherQueuedSends()) {
    OnSendFailed();
    return false;
  }
  return StartSendOrClose();
}

bool CServerSocketItem::EncipherQueuedSends() {
  for (INT i = 0; i < m_OverLappedSendActive.GetItemCount(); ++i) {
    COverLappedSend* buffer = m_OverLappedSendActive[i];
    for (DWORD at = 0; at + 4 <= buffer->m_WSABuffer.len;) {
      BYTE* packet = buffer->m_cbBuffer + at;
      if (!EncipherPacket(packet)) return false;
      at += PacketWireSizeOf(packet);
    }
  }
  return true;
}

bool CServerSocketItem::PostSendStart() {
  m_bSendStartPosted = m_pIServerSocketItemSink->OnSocketSendStart(this);
  return m_bSendStartPosted;
}

bool CServerSocketItem::StartSendOrClose() {
  DWORD result = StartSend();
  if (result != 0 && result != win32::ERROR_IO_PENDING) {
    OnSendFailed();
    return false;
  }
  return true;
}

bool CServerSocketItem::OnSendStartTaken(WORD wRountID) {
  if (wRountID != m_wRountID || !m_bSendStartPosted) return false;  // its sends went at the reset
  m_bSendStartPosted = false;
  if (m_hSocket == INVALID_SOCKET || m_OverLappedSendActive.GetItemCount() == 0) return false;
  // Every packet queued since the hand-over waits in the clear.
  if (!EncipherQueuedSends()) {
    OnSendFailed();
    return false;
  }
  if (!StartSendOrClose()) return false;
  // Everything went at once, as it mostly does: an idle connection keeps no send buffer.
  if (m_OverLappedSendActive.GetItemCount() == 0) TrimFreeSends(0);
  return true;
}

bool CServerSocketItem::OnSendCompleted(COverLappedSend* pSendOverLapped, DWORD dwThancferred, WORD wRountID,
                                        bool bFailed) {
  if (wRountID != m_wRountID) return false;  // its buffers went back at the reset
  if (m_OverLappedSendActive.GetItemCount() == 0) return false;
  if (pSendOverLapped != m_OverLappedSendActive[0]) return false;
  m_OverLappedSendActive.RemoveAt(0);
  m_OverLappedSendFree.AppendItem(pSendOverLapped);

  if (m_hSocket == INVALID_SOCKET) {
    FreeQueuedSends();
    CloseSocket(m_wRountID);
    return true;
  }
  if (bFailed) {  // the peer went away with part of the buffer unsent
    OnSendFailed();
    return false;
  }
  if (m_OverLappedSendActive.GetItemCount() > 0 && !StartSendOrClose()) return false;
  // Everything went: the buffers a burst needed go back, but for a few.
  if (m_OverLappedSendActive.GetItemCount() == 0) TrimFreeSends();
  (void)dwThancferred;
  return true;
}

void CServerSocketItem::TrimFreeSends(INT nKept) {
  while (m_OverLappedSendFree.GetItemCount() > nKept) {
    INT last = m_OverLappedSendFree.GetItemCount() - 1;
    delete m_OverLappedSendFree[last];
    m_OverLappedSendFree.RemoveAt(last);
  }
}

void CServerSocketItem::OnSendFailed() {
  // What waits cannot follow what was lost: the connection goes with its buffers.
  FreeQueuedSends();
  CloseSocket(m_wRountID, true);
}

bool CServerSocketItem::CloseSocket(WORD wRountID, bool bImmediately) {
  if (wRountID != m_wRountID) return false;
  if (!bImmediately && m_OverLappedSendActive.GetItemCount() > 0 && m_dwShutDownTick != 0 &&
      ElapsedTicks(GetTickCount(), m_dwShutDownTick) <= kShutDownSendGrace)
    return true;  // the queued data is still going out
  if (m_hSocket != INVALID_SOCKET) {
    if (m_pCompletionPort != nullptr) m_pCompletionPort->Dissociate(m_Channel);
    ::close(m_hSocket);
    m_hSocket = INVALID_SOCKET;
  }
  if (!m_bCloseNotified) {
    m_bCloseNotified = true;
    m_pIServerSocketItemSink->OnSocketCloseEvent(this);
  }
  ResetSocketData();
  return true;
}

bool CServerSocketItem::ShutDownSocket(WORD wRountID, DWORD dwTickCount) {
  if (wRountID != m_wRountID) return false;
  m_dwShutDownTick = dwTickCount != 0 ? dwTickCount : 1;  // 0 means "not marked"
  return true;
}

bool CServerSocketItem::AllowBatchSend(WORD wRountID, bool bAllowBatch) {
  if (wRountID != m_wRountID || m_hSocket == INVALID_SOCKET) return false;
  m_bAllowBatch = bAllowBatch;
  return true;
}

void CServerSocketItem::ResetSocketData() {
  if (++m_wRountID == 0) m_wRountID = 1;  // round 0 with index 0 would read as "every socket"
  m_dwRecvSize = 0;
  m_pRecvBuf.reset();
  m_dwClientAddr = 0;
  m_dwConnectTime = 0;
  m_dwRecvTickCount = 0;
  m_dwShutDownTick = 0;
  m_dwRecvPacketCount = 0;
  m_dwDetectMiss = 0;
  m_bCloseNotified = true;
  m_bAllowBatch = false;
  m_bRecvPaused = false;
  m_bPauseTold = false;
  m_bSendStartPosted = false;  // a late start finds another round and is refused
  m_bRecvUnread = false;
  FreeQueuedSends();
  TrimFreeSends();
}
