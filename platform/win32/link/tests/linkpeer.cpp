// The other process of the link tests.
//   linkpeer echo <target>         hello to target (answer 42 expected), serves a nested
//                                  send inside it, then waits for one record and ends
//   linkpeer flood <target> <n>    hello, then n sends to target while target sends n
//                                  to us; ends when both sides are done
//   linkpeer send <target> <n>     hello, then n sends to target; ends
#include <poll.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "link.h"

namespace {

int g_received = 0;
int g_nested = 0;

LRESULT PeerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    if (data->dwData == 5) {
      ++g_nested;
      return 105;
    }
    ++g_received;
    return static_cast<LRESULT>(data->dwData) + 1000;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void PumpOnce(int waitMs) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  pollfd p{win32::CurrentThreadQueue().fd(), POLLIN, 0};
  poll(&p, 1, waitMs);
}

bool Send(HWND target, HWND own, DWORD id, const char* text, LRESULT* answer) {
  COPYDATASTRUCT data{id, static_cast<DWORD>(std::strlen(text)), const_cast<char*>(text)};
  return win32::LinkSendMessage(target, WM_COPYDATA, reinterpret_cast<WPARAM>(own), reinterpret_cast<LPARAM>(&data),
                                answer);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  HWND target = win32::HandleFromDecimal(argv[2]);
  HWND local = win32::CreateProcedureWindow(&PeerProc, 0, u"HalvikLinkPeer", u"peer", WS_CHILD, GetDesktopWindow(), 0);
  HWND own = win32::LinkWindow(local);
  if (own == nullptr || !IsWindow(target)) return 3;

  LRESULT answer = 0;
  if (!Send(target, own, 1, "hello", &answer) || answer != 42) return 4;
  if (mode == "echo") {
    if (g_nested != 1) return 5;  // the target's send inside its handler was served
    for (int i = 0; i < 3000 && g_received == 0; ++i) PumpOnce(10);
    return g_received == 1 ? 0 : 6;
  }
  if (mode == "flood") {
    int count = argc > 3 ? std::atoi(argv[3]) : 100;
    for (int i = 0; i < count; ++i) {
      if (!Send(target, own, 10, "flood", &answer) || answer != 1010) return 7;
    }
    for (int i = 0; i < 3000 && g_received < count; ++i) PumpOnce(10);
    return g_received == count ? 0 : 8;
  }
  if (mode == "send") {
    int count = argc > 3 ? std::atoi(argv[3]) : 100;
    for (int i = 0; i < count; ++i)
      if (!Send(target, own, 10, "record", &answer) || answer != 1010) return 7;
    return 0;
  }
  return 2;
}
