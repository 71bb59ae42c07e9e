// Dunmere, fish game two: started by the lobby with /Transmittal:<window>. It keeps its
// table in steps of 1/30 s, serving the process link between the steps, until the lobby
// or the server closes it.
#include <poll.h>

#include <cstdio>
#include <string>

#include "GameManager.h"
#include "clock.h"
#include "text.h"
#include "window.h"

namespace {

constexpr DWORD kStepMs = 1000 / 30;

void ServeLink(DWORD waitMs) {
  pollfd queue{win32::CurrentThreadQueue().fd(), POLLIN, 0};
  ::poll(&queue, 1, static_cast<int>(waitMs));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

int main(int argc, char** argv) {
  std::u16string commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i) commandLine += u' ';
    commandLine += win32::Utf8ToUtf16(argv[i]);
  }
  GameManager game;
  if (!game.Initialize(commandLine.c_str())) {
    std::fprintf(stderr, "Dunmere: the link to the lobby could not be opened\n");
    return 1;
  }
  if (game.Kernel().IsStandalone()) {
    std::fprintf(stderr, "Dunmere: started without a lobby (/Transmittal:<window>)\n");
    return 1;
  }
  game.OnLoaded();
  DWORD next = GetTickCount();
  while (!game.CloseRequested()) {
    const DWORD now = GetTickCount();
    if (static_cast<int>(next - now) > 0) {
      ServeLink(next - now);
      continue;
    }
    ServeLink(0);
    if (game.OnFrame(now, static_cast<float>(kStepMs) / 1000.0f)) break;
    next += kStepMs;
    if (static_cast<int>(now - next) > 30 * static_cast<int>(kStepMs)) next = now;  // a stall is not caught up
  }
  game.Kernel().CloseLink();
  return 0;
}
