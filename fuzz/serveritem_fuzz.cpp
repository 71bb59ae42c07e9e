// The server engine's receive path: a peer's bytes, in chunks of any size, through one
// connection item's stream decoding into its sink, echoes sent back, until the item closes.
#include "CServerSocketItem.h"
#include "CVoskDataLocker.h"
#include "FuzzInput.h"
#include "PacketCipher.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

struct CountingSink : IServerSocketItemSink {
  bool OnSocketAcceptEvent(CServerSocketItem*) override { return true; }
  bool OnSocketReadEvent(DWORD, void* data, WORD size, CServerSocketItem*) override {
    // Touch every byte handed out: the sanitizers see a read past the packet.
    volatile BYTE sum = 0;
    for (WORD i = 0; i < size; ++i) sum = BYTE(sum + static_cast<BYTE*>(data)[i]);
    return true;
  }
  bool OnSocketCloseEvent(CServerSocketItem*) override { return true; }
};

struct Rig {
  win32::CompletionPort port;
  CountingSink sink;
  CServerSocketItem item{0, &sink, &port};
  Rig() {
    if (!AesInitialize() || !port.Create(1)) __builtin_trap();
  }
  // Hands completions to the item as a worker does, until none is ready within `wait`.
  // A peer's send on a socket pair is ready at once.
  void Pump(DWORD wait) {
    win32::Completion c;
    for (;;) {
      bool ok = port.GetCompletion(c, wait);
      if (c.overlapped == nullptr) return;
      CVoskDataLocker lock(item.GetSignedLock());
      COverLapped* record = COverLapped::FromOverlapped(c.overlapped);
      if (record->GetOperationType() == OperationType_Recv)
        item.OnRecvCompleted(static_cast<CATLOverLapped*>(record), c.bytes, WORD(c.tag));
      else
        item.OnSendCompleted(static_cast<COverLappedSend*>(record), c.bytes, WORD(c.tag), !ok);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig rig;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) __builtin_trap();
  {
    CVoskDataLocker lock(rig.item.GetSignedLock());
    if (rig.item.Attach(fds[0], 0x0100007F) == 0 || !rig.item.RecvData()) __builtin_trap();
  }
  FuzzInput in(data, size);
  while (in.Left() > 0 && rig.item.IsValidSocket()) {
    std::string chunk = in.Take(in.Word() % 20000 + 1);
    if (::send(fds[1], chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
    rig.Pump(0);
  }
  ::close(fds[1]);
  while (rig.item.IsValidSocket()) rig.Pump(20);
  rig.Pump(0);
  return 0;
}
