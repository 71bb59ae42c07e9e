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
  DWORD result = m_pCompletionPort->ReceiveReady(m_Channel, &m_OverLappedRecv.m_OverLapped, m_wRountID);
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
  BYTE* stream = m_dwRecvSize > 0 ? m_pRecvBuf.get() : ThreadRecvBuffer();
  if (stream == nullptr) return FailRecvBuffer();
  ssize_t read = ::recv(m_hSocket, stream + m_dwRecvSize, kRecvBufferSize - m_dwRecvSize, 0);
  if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return RecvData();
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
  BYTE packet[kPacketBufferSize];
  WORD round = m_wRountID;
  // The four clear bytes tell a bad head: it is refused before the rest arrives.
  while (size >= 4) {
    if (CheckPacketHead(stream) != PacketFault::None) return false;
    WORD wire = WORD(stream[2] | (stream[3] << 8));
    if (size < wire) break;
    std::memcpy(packet, stream, wire);
    // A partial last block is deciphered whole: no stale bytes in it.
    std::memset(packet + wire, 0, std::min<std::size_t>(16, sizeof(packet) - wire));
    size -= wire;
    std::memmove(stream, stream + wire, size);

    tagPacketCommand command{};
    BYTE* data = nullptr;
    WORD dataSize = 0;
    if (DecodePacket(packet, wire, command, data, dataSize) != PacketFault::None) return false;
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
                                 WORD wRountID) {
  if (wRountID != m_wRountID || m_dwRecvPacketCount == 0 || m_hSocket == INVALID_SOCKET) return false;
  if (wDataSize > kPacketMaxData) return false;

  BYTE packet[kPacketBufferSize];
  int wire = EncodePacket(wMainCmdID, wSubCmdID, pData, wDataSize, packet);
  if (wire == 0) return false;

  bool wasIdle = m_OverLappedSendActive.GetItemCount() == 0;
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
  COverLappedSend* buffer = nullptr;
  if (m_OverLappedSendActive.GetItemCount() < 2) {
    buffer = QueueNewSendBuffer();
  } else {
    buffer = m_OverLappedSendActive[m_OverLappedSendActive.GetItemCount() - 1];
  }
  if (buffer != nullptr && DWORD(wire) >= kPacketBufferSize - buffer->m_WSABuffer.len) {
    if (m_OverLappedSendActive.GetItemCount() >= kMaxQueuedSends) {
      CloseSocket(m_wRountID, true);
      return false;
    }
    buffer = QueueNewSendBuffer();
  }
  if (buffer == nullptr) {
    // No buffer to be had: the packet is dropped. When part of it went out already, the
    // peer would read the next packet as its rest: the connection goes.
    if (rest != packet) CloseSocket(m_wRountID, true);
    return false;
  }
  std::memcpy(buffer->m_cbBuffer + buffer->m_WSABuffer.len, rest, DWORD(wire));
  buffer->m_WSABuffer.len += DWORD(wire);

  if (wasIdle) {
    DWORD result = StartSend();
    if (result != 0 && result != win32::ERROR_IO_PENDING) {
      OnSendFailed();
      return false;
    }
  }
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
  if (m_OverLappedSendActive.GetItemCount() > 0) {
    DWORD result = StartSend();
    if (result != 0 && result != win32::ERROR_IO_PENDING) {
      OnSendFailed();
      return false;
    }
  }
  // Everything went: the buffers a burst needed go back, but for a few.
  if (m_OverLappedSendActive.GetItemCount() == 0) TrimFreeSends();
  (void)dwThancferred;
  return true;
}

void CServerSocketItem::TrimFreeSends() {
  while (m_OverLappedSendFree.GetItemCount() > kKeptFreeSends) {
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
  FreeQueuedSends();
  TrimFreeSends();
}
