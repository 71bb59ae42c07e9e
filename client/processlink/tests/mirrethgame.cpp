// A plain game side for the link tests: started with "/Transmittal:<lobby handle>",
// it greets the lobby at once (0x101), expects the lobby's answer inside that send,
// queues a record (0x201), and ends when the lobby's farewell arrives.
#include <poll.h>

#include <cstring>
#include <string>

#include "CProcessRecvData.h"
#include "CProcessSendData.h"
#include "RecordingSinks.h"

namespace {

CProcessRecvData g_receiver;

LRESULT GameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    g_receiver.OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  HWND lobby = nullptr;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "/Transmittal:", 13) == 0) lobby = win32::HandleFromDecimal(argv[i] + 13);
  if (lobby == nullptr) return 2;

  RecordingSinks sinks;
  g_receiver.SetProcessTradeSink(sinks.Unknown());
  HWND local = win32::CreateProcedureWindow(&GameProc, 0, u"HalvikGameLink", nullptr, WS_CHILD, GetDesktopWindow(), 0);
  HWND own = win32::LinkWindow(local);
  CProcessSendData sender;
  if (own == nullptr || !sender.SetServerHwnd(lobby) || !sender.SetClientHwnd(own)) return 3;

  char hello[] = "hello";
  if (!sender.TransferCommand(1, 1, hello, 5)) return 4;
  // The lobby answered inside its handling, while this send waited.
  if (sinks.records.size() != 1 || sinks.records[0].kind != "command" || sinks.records[0].data != "ack") return 5;
  std::string big(10233, 'b');
  if (sender.SendData(2, 9, big.data(), 10233)) return 6;
  char queued[] = "queued";
  if (!sender.SendData(2, 2, queued, 6)) return 7;
  for (int i = 0; i < 3000 && sinks.records.size() < 2; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    pollfd p{win32::CurrentThreadQueue().fd(), POLLIN, 0};
    poll(&p, 1, 10);
  }
  if (sinks.records.size() != 2 || sinks.records[1].kind != "trade-data" || sinks.records[1].data != "bye") return 8;
  return 0;
}
