// One accepted TCP connection of the network engine: its socket, receive stream, queued
// sends, round counter and the ticks the engine's sweeps look at. Every operation runs
// with the item's lock held by the caller (GetSignedLock); completions come from the
// engine's workers, sends, marks and closes from its queue thread and host threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

#include "CVoskArray.h"
#include "Packet.h"
#include "iocp.h"
#include "sync.h"
#include "types.h"

class CServerSocketItem;

// How an item reports to its engine; called with the item's lock held.
class IServerSocketItemSink {
 public:
  virtual bool OnSocketAcceptEvent(CServerSocketItem* pServerSocketItem) = 0;
  virtual bool OnSocketReadEvent(DWORD dwCommand, void* pBuffer, WORD wDataSize,
                                 CServerSocketItem* pServerSocketItem) = 0;
  virtual bool OnSocketCloseEvent(CServerSocketItem* pServerSocketItem) = 0;
  // The item's queued sends are to be written on another thread, which then calls
  // OnSendStartTaken; false when none takes them (the item writes at once).
  virtual bool OnSocketSendStart(CServerSocketItem*) { return false; }

 protected:
  ~IServerSocketItemSink() = default;
};

enum enOperationType : DWORD {
  OperationType_Send = 0,
  OperationType_Recv = 1,
};

struct WSABUF {
  DWORD len;
  BYTE* buf;
};

// One overlapped operation; the port's record finds its way back here through pOwner.
class COverLapped {
 public:
  explicit COverLapped(enOperationType type) : m_OperationType(type) { m_OverLapped.pOwner = this; }
  virtual ~COverLapped() = default;
  COverLapped(const COverLapped&) = delete;
  COverLapped& operator=(const COverLapped&) = delete;

  enOperationType GetOperationType() const { return m_OperationType; }
  static COverLapped* FromOverlapped(win32::OVERLAPPED* overlapped) {
    return overlapped == nullptr ? nullptr : static_cast<COverLapped*>(overlapped->pOwner);
  }

  WSABUF m_WSABuffer{0, nullptr};
  win32::OVERLAPPED m_OverLapped;
  const enOperationType m_OperationType;
};

class COverLappedSend : public COverLapped {
 public:
  COverLappedSend() : COverLapped(OperationType_Send) { m_WSABuffer.buf = m_cbBuffer; }
  BYTE m_cbBuffer[kPacketBufferSize];
};

// The receive record: empty, so every receive only tells that data is waiting.
class CATLOverLapped : public COverLapped {
 public:
  CATLOverLapped() : COverLapped(OperationType_Recv) {}
};

class CServerSocketItem {
 public:
  static constexpr DWORD kRecvBufferSize = 81920;
  static constexpr DWORD kShutDownSendGrace = 4000;  // ms a marked item keeps sending
  // Send buffers one connection may have waiting (4 MiB): a peer that never reads is
  // closed instead of growing the server without end.
  static constexpr INT kMaxQueuedSends = 256;
  // Idle send buffers an item keeps between connections and once its sends have all
  // gone; a flood's extra ones are freed.
  static constexpr INT kKeptFreeSends = 4;

  CServerSocketItem(WORD wIndex, IServerSocketItemSink* pIServerSocketItemSink,
                    win32::CompletionPort* pCompletionPort = nullptr);
  // An item on a channel it does not own, starting at round `wRountID` (the engine's
  // table: the channel and the round stay with the index when the item goes).
  CServerSocketItem(WORD wIndex, WORD wRountID, win32::IoChannel& channel,
                    IServerSocketItemSink* pIServerSocketItemSink, win32::CompletionPort* pCompletionPort);
  ~CServerSocketItem();
  CServerSocketItem(const CServerSocketItem&) = delete;
  CServerSocketItem& operator=(const CServerSocketItem&) = delete;
  // Starts a connection on an idle item and puts its socket on the completion port
  // with its first receive under way (the completion key is GetCompletionKey). Returns
  // the socket id, or 0 when the socket could not be put on the port (then it is closed
  // and reported as closed).
  DWORD Attach(SOCKET hSocket, DWORD dwClientAddr);
  bool RecvData();
  // Back-pressure: no further receive is posted until ResumeRecv. PauseRecv is true the
  // first time in a connection's life, so the pause is told once.
  bool PauseRecv();
  void ResumeRecv();
  bool IsRecvPaused() const { return m_bRecvPaused; }
  // A connection reads into its worker's buffer and has one of its own only while the
  // start of a packet waits for the rest; once that is through, it gives it back here
  // (true when it did), so an idle connection costs little memory.
  bool GiveBackRecvBuffer();
  bool HasRecvBuffer() const { return m_pRecvBuf != nullptr; }
  // A receive or send finished; `wRountID` is the round it was started in (a late one
  // from an earlier connection is refused).
  bool OnRecvCompleted(CATLOverLapped* pRecvOverLapped, DWORD dwThancferred, WORD wRountID);
  bool OnSendCompleted(COverLappedSend* pSendOverLapped, DWORD dwThancferred, WORD wRountID, bool bFailed = false);
  // Enciphers the packet into the item's send queue and writes it. bDeferWrite: when
  // nothing is under way, the packet is queued in the clear and the write handed to
  // another thread through the sink (once; packets that follow before it starts join the
  // same write in the clear), which enciphers and writes them, so a busy sender neither
  // enciphers nor waits for the socket. Packets leave in the order given either way.
  bool SendData(const void* pData, WORD wDataSize, WORD wMainCmdID, WORD wSubCmdID, WORD wRountID,
                bool bDeferWrite = false);
  // The thread the write was handed to starts it; one of an earlier round is refused.
  bool OnSendStartTaken(WORD wRountID);
  // A write was handed over and the queued sends wait for it.
  bool IsSendStartPosted() const { return m_bSendStartPosted; }
  // bImmediately: close even while a marked connection still has sends queued.
  bool CloseSocket(WORD wRountID, bool bImmediately = false);
  bool ShutDownSocket(WORD wRountID, DWORD dwTickCount);
  bool AllowBatchSend(WORD wRountID, bool bAllowBatch);
  void ResetSocketData();

  // The key of the item's completions: its index + 1, never its address, so a
  // completion that outlives the item finds the index's item of the day, or none.
  win32::ULONG_PTR GetCompletionKey() const { return win32::ULONG_PTR(m_wIndex) + 1; }
  static WORD IndexOfCompletionKey(win32::ULONG_PTR key) { return WORD(key - 1); }
  // The item's record a completion names (its receive, or the send under way), or null
  // for any other: a late one may name a send buffer or item that has gone, so the
  // record is found among the item's own, never read through the completion.
  COverLapped* FindRecord(const win32::OVERLAPPED* pOverlapped);

  DWORD GetSocketID() const { return (DWORD(m_wRountID) << 16) | m_wIndex; }
  WORD GetIndex() const { return m_wIndex; }
  WORD GetRountID() const { return m_wRountID; }
  DWORD GetClientAddr() const { return m_dwClientAddr; }
  DWORD GetConnectTime() const { return m_dwConnectTime; }
  DWORD GetRecvTickCount() const { return m_dwRecvTickCount; }
  DWORD GetShutDownTick() const { return m_dwShutDownTick; }
  DWORD GetRecvPacketCount() const { return m_dwRecvPacketCount; }
  bool IsAllowBatch() const { return m_bAllowBatch; }
  bool IsValidSocket() const { return m_hSocket != INVALID_SOCKET; }
  bool HasReceived() const { return m_dwRecvPacketCount > 0; }
  DWORD AddDetectMiss() { return ++m_dwDetectMiss; }
  void ResetDetectMiss() { m_dwDetectMiss = 0; }
  CCriticalSection& GetSignedLock() { return m_SocketLock; }
  // Send records of this item waiting in the engine's queue (any thread, no lock): while
  // there are some, later sends queue behind them instead of leaving at once.
  void OnSendRequestQueued() { m_dwQueuedRequests.fetch_add(1); }
  void OnSendRequestTaken() { m_dwQueuedRequests.fetch_sub(1); }
  bool HasQueuedRequests() const { return m_dwQueuedRequests.load() != 0; }
  void ClearQueuedRequests() { m_dwQueuedRequests.store(0); }
  // Queued send buffers and the bytes used in each (for tests).
  INT GetQueuedSendCount() const { return m_OverLappedSendActive.GetItemCount(); }
  INT GetFreeSendCount() const { return m_OverLappedSendFree.GetItemCount(); }
  DWORD GetQueuedSendBytes(INT nIndex) const { return m_OverLappedSendActive.GetItemAt(nIndex)->m_WSABuffer.len; }

 private:
  // A cleared send buffer appended to the queue, or null when none can be had.
  COverLappedSend* QueueNewSendBuffer();
  // Sends the queue from entry 0 on: 0 when all of it went at once, ERROR_IO_PENDING
  // while entry 0 is under way, else the error of a start that failed.
  DWORD StartSend();
  // StartSend, and the connection goes when the start failed; false then.
  bool StartSendOrClose();
  // Hands the queued sends' write over; false when no thread took it.
  bool PostSendStart();
  // The send buffer a packet of `dwWire` bytes joins, a new one queued when needed;
  // null when none can be had, or with bClosed when the connection went at the cap.
  COverLappedSend* RoomForSend(DWORD dwWire, bool& bClosed);
  // Queues a packet in the clear for the thread the write is (or is now) handed to; when
  // no thread takes it, enciphers and writes here.
  bool QueueForWriter(const void* pData, WORD wDataSize, WORD wMainCmdID, WORD wSubCmdID);
  // Enciphers every queued packet in place (all are in the clear while a write is
  // handed over); false when no packet key is configured.
  bool EncipherQueuedSends();
  void FreeQueuedSends();
  // A send failed or could not start: the connection closes with its queued sends.
  void OnSendFailed();
  // Frees the idle send buffers beyond the few an item keeps.
  void TrimFreeSends(INT nKept = kKeptFreeSends);
  // Decodes the whole packets of the `size` bytes at `stream`, leaving the start of a
  // packet at its front (size tells how much); false for a malformed packet.
  bool DecodeStream(BYTE* stream, DWORD& size);
  // No receive buffer could be had: the connection goes, and says so.
  bool FailRecvBuffer();

  DWORD m_dwClientAddr = 0;
  DWORD m_dwConnectTime = 0;
  WORD m_wRountID = 1;
  SOCKET m_hSocket = INVALID_SOCKET;
  bool m_bCloseNotified = true;
  bool m_bAllowBatch = false;
  bool m_bRecvPaused = false;
  bool m_bPauseTold = false;
  bool m_bSendStartPosted = false;
  bool m_bRecvUnread = false;  // reading stopped before the socket was empty
  DWORD m_dwRecvSize = 0;  // 32-bit: the stream buffer is larger than a WORD can count
  DWORD m_dwRecvTickCount = 0;
  DWORD m_dwShutDownTick = 0;
  DWORD m_dwRecvPacketCount = 0;
  DWORD m_dwDetectMiss = 0;
  const WORD m_wIndex;
  CCriticalSection m_SocketLock;
  std::atomic<DWORD> m_dwQueuedRequests{0};
  CATLOverLapped m_OverLappedRecv;
  CVoskArray<COverLappedSend*> m_OverLappedSendFree;
  CVoskArray<COverLappedSend*> m_OverLappedSendActive;
  IServerSocketItemSink* const m_pIServerSocketItemSink;
  win32::CompletionPort* const m_pCompletionPort;
  std::unique_ptr<win32::IoChannel> m_pOwnChannel;  // none on a channel of the engine's table
  win32::IoChannel& m_Channel;
  // Mapped on its own, so that giving it back returns its pages to the system at once.
  struct RecvBufferUnmap {
    void operator()(BYTE* p) const noexcept;
  };
  std::unique_ptr<BYTE[], RecvBufferUnmap> m_pRecvBuf;  // kRecvBufferSize bytes, or none
};
