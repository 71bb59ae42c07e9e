// The slot game's end of the process link: the games' shared kernel set the slot's
// way. It reads the lobby's window from the command line, keeps the table's users
// and the own user, and hands game traffic, the scene, user events and system
// messages to its sink; plain packets, no log file, a refused record closes the
// game. Threads: the main thread, which owns the link window and receives every
// record.
#pragma once

#include <cstddef>

#include "../fishcommon/ClientKernel.h"

namespace slot {

using IClientKernelSink = ::IClientKernelSink;

class ClientKernel final {
 public:
  explicit ClientKernel(IClientKernelSink* sink);
  ClientKernel(const ClientKernel&) = delete;
  ClientKernel& operator=(const ClientKernel&) = delete;

  // False without a command line, or when the link window cannot be made. A
  // "/Transmittal:" that names no window, or whose value is too long to be one, is told
  // and the game runs alone.
  bool InitClientKernel(const WCHAR* commandLine);
  static bool SearchCommandLine(const WCHAR* commandLine, const WCHAR* key, WCHAR* value, std::size_t capacity);

  IGameUserItem* GetMeUserItem() const { return m_Link.GetMeUserItem(); }
  bool IsLookonMode() const { return m_Link.IsLookonMode(); }
  bool IsStandalone() const { return m_Link.IsStandalone(); }
  BYTE GetGameStatus() const { return m_Link.GetGameStatus(); }
  bool IsAllowLookon() const { return m_Link.IsAllowLookon(); }
  bool IsConfigured() const { return m_Link.IsConfigComplete(); }
  DWORD GetMeUserID() const { return m_Link.GetOwnAttribute().dwUserID; }
  HWND GetLinkWnd() const { return m_Link.GetLinkWindow(); }
  GameUserManager& Users() { return m_Link.Users(); }

  bool SendClientStart() { return m_Link.SendClientStart(); }
  bool CloseLink() { return m_Link.CloseLink(); }
  // True once sent, whatever the lobby made of it.
  bool SendGameOption();
  bool SendSocketData(WORD main, WORD sub) { return m_Link.SendSocketData(main, sub); }
  bool SendSocketData(WORD main, WORD sub, const void* data, WORD size);
  bool SetGameAttribute(WORD kind, WORD chairs, DWORD clientVersion, const WCHAR* name) {
    return m_Link.SetGameAttribute(kind, chairs, clientVersion, name);
  }
  void SetClientKernelSink(IClientKernelSink* sink) { m_Link.SetClientKernelSink(sink); }

 private:
  ::ClientKernel m_Link;
};

}  // namespace slot
