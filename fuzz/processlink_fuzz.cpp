// The process link as another process reaches it: request frames over a link socket to
// the lobby's link window, whose records go through the copy-data checks into its sink
// (immediate or queued), and the plain receiving side with the same records.
#include "CMirreth.h"
#include "CProcessRecvData.h"
#include "FuzzInput.h"
#include "LinkFrame.h"
#include "LinkHub.h"
#include "ProcessPacket.h"
#include "RecordingSinks.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Rig {
  RecordingSinks sinks;
  CMirreth mirreth;
  CProcessRecvData plain;
  std::string path;
  DWORD handle = 0;
  Rig() {
    char folder[] = "/tmp/halvik-fuzzlink-XXXXXX";
    if (!mkdtemp(folder)) __builtin_trap();
    setenv("XDG_RUNTIME_DIR", folder, 1);
    if (!mirreth.SetMirrethSink(sinks.Unknown()) || !mirreth.InitializeLink()) __builtin_trap();
    if (!plain.SetProcessTradeSink(static_cast<IProcessTradeSink*>(&sinks))) __builtin_trap();
    handle = DWORD(reinterpret_cast<std::uintptr_t>(win32::LinkHandleOf(mirreth.GetMirrethWnd())));
    path = win32::link::LinkHub::Get().SocketPath(handle);
  }
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig rig;
  rig.sinks.records.clear();
  FuzzInput in(data, size);
  std::uint8_t mode = in.Byte();
  std::string body = in.Rest();

  // The plain side first: the record as a window got it.
  COPYDATASTRUCT copy{mode & 1 ? IDT_IMMEDIATE : IDT_ASYNCHRONISM, DWORD(body.size()), body.data()};
  rig.plain.OnCopyData(nullptr, &copy);

  // Then over the socket, mostly with a frame head that passes, so the record is reached.
  std::string frame;
  if (mode & 2) {
    tagLinkRequest head{kLinkRequestMagic, rig.handle, 0, mode & 4 ? IDT_IMMEDIATE : IDT_ASYNCHRONISM,
                        DWORD(body.size())};
    frame.assign(reinterpret_cast<const char*>(&head), sizeof head);
  }
  frame += body;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, rig.path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) __builtin_trap();
  ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  // Serve the window until the hub answers or drops the connection.
  for (int round = 0; round < 200; ++round) {
    rig.Pump();
    pollfd p[2] = {{fd, POLLIN, 0}, {win32::CurrentThreadQueue().fd(), POLLIN, 0}};
    ::poll(p, 2, 10);
    if (p[0].revents) break;
  }
  tagLinkReply reply{};
  (void)::recv(fd, &reply, sizeof reply, MSG_DONTWAIT);
  ::close(fd);
  rig.Pump();
  return 0;
}
