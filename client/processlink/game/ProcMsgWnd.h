// The game's end of the process link: a hidden window that other processes (the
// lobby) reach through its link handle. Records arrive at the sink on the
// window's thread, at once (0x101) or from the window's queue (0x201); the game
// sends its own records to the lobby's window. Threads: the one that calls
// InitializeLink, for every call and every record.
#pragma once

#include <memory>
#include <string>

#include "types.h"
#include "window.h"

class IProcessMessageSink {
 public:
  virtual bool OnProcessMessage(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize, HWND hWndSend) = 0;

 protected:
  ~IProcessMessageSink() = default;
};

class ProcMsgWnd {
 public:
  ProcMsgWnd();
  ~ProcMsgWnd();
  ProcMsgWnd(const ProcMsgWnd&) = delete;
  ProcMsgWnd& operator=(const ProcMsgWnd&) = delete;

  bool SetProcessMessageSink(IProcessMessageSink* sink);
  // False without a sink or when the window cannot be made reachable.
  bool InitializeLink();
  bool UnInitializeLink();
  // The window's link handle, null before InitializeLink.
  HWND GetLinkWnd() const;

  // Both windows must exist; at most 10232 bytes of data.
  bool SendData(HWND hWndTarget, WORD wMainCmdID, WORD wSubCmdID);
  bool SendData(HWND hWndTarget, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize);
  bool SendCommand(HWND hWndTarget, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The value of the first space-separated token that starts with the key, when it
// is shorter than `room` characters; empty when there is none (no quoting).
bool SearchCommandItem(const std::u16string& commandLine, const std::u16string& key, std::u16string& value,
                       std::size_t room = 32);
// The lobby's window named by "/Transmittal:<decimal>" on the command line, or
// null when there is no such token; `named` tells whether the token was there.
HWND LobbyWindowFromCommandLine(const std::u16string& commandLine, bool* named = nullptr);
