// kernelecho: a game-server stand-in that echoes every packet. It loads the kernel
// engine by name, listens on --port N (0: any free port, printed on the first line)
// and stops cleanly on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

#include "CEchoAttemperSink.h"
#include "IAttemperEngine.h"
#include "ITCPNetworkEngine.h"
#include "ITimerEngine.h"
#include "module.h"

namespace {

using Factory = void* (*)(const GUID&, DWORD);

int Usage() {
  std::fprintf(stderr, "usage: kernelecho [--port N] [--max-connect N]\n");
  return 2;
}

// Takes the whole text or nothing: "80x" fails because parsing stops at the x, and empty text
// because no digit was read. A number too large for the type comes back as the highest value,
// which the limit then rejects.
bool ParseNumber(const char* text, unsigned long limit, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return end != text && *end == 0 && value <= limit;
}

template <typename I>
I* Create(HMODULE module, const char* name) {
  std::string error;
  auto factory = win32::FindFunction<Factory>(module, name, &error);
  if (factory == nullptr) {
    std::fprintf(stderr, "kernelecho: %s\n", error.c_str());
    return nullptr;
  }
  return static_cast<I*>(factory(I::kIID, VER_KERNEL));
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long port = 0, maxConnect = 16384;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option without a value after it fails this test and ends in the usage text.
    if (arg == "--port" && i + 1 < argc) {
      if (!ParseNumber(argv[++i], 65535, port)) return Usage();
    } else if (arg == "--max-connect" && i + 1 < argc) {
      if (!ParseNumber(argv[++i], 65535, maxConnect)) return Usage();
    } else {
      return Usage();
    }
  }

  // Every thread the engines start inherits this mask; the main thread waits for the signals.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Has to come before the engines start their threads; sigwait below also needs the signals
  // blocked, or their default action would end the process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Without this, writing to a connection the peer has closed could kill the process.
  std::signal(SIGPIPE, SIG_IGN);

  std::string error;
  HMODULE module = win32::LoadModule("Vantor.dll", &error);
  if (module == nullptr) {
    std::fprintf(stderr, "kernelecho: %s\n", error.c_str());
    return 1;
  }
  auto* attemper = Create<IAttemperEngine>(module, "CreateAttemperEngine");
  auto* timer = Create<ITimerEngine>(module, "CreateTimerEngine");
  auto* network = Create<ITCPNetworkEngine>(module, "CreateTCPNetworkEngine");
  if (attemper == nullptr || timer == nullptr || network == nullptr) {
    std::fprintf(stderr, "kernelecho: an engine could not be created\n");
    return 1;
  }

  // Lives on main's stack, so the attemper engine has to be concluded before main returns.
  CEchoAttemperSink sink(network);
  // Wires the engines together and stops at the first step that fails: network events go to the
  // attemper's queue service, which is how they reach the sink.
  bool ready = attemper->SetAttemperEngineSink(&sink) && attemper->SetNetworkEngine(network) &&
               network->SetTCPNetworkEngineEvent(
                   static_cast<IUnknownEx*>(attemper->GetQueueService(IID_IQueueService, VER_KERNEL))) &&
               timer->SetTimerEngineEvent(attemper) &&
               network->SetServiceParameter(WORD(port), WORD(maxConnect), 0);
  bool started = false;
  if (ready) {
    try {
      // The attemper starts first and the network last, so the receiver of events runs before
      // connections can come in.
      started = attemper->StartService() && timer->StartService() && network->StartService();
    } catch (const char16_t*) {
      started = false;
    }
  }
  int status = 0;
  if (started) {
    // The port is asked for only after the start, since port 0 leaves the choice open until then.
    // The flush hands the line at once to a reader on a pipe.
    std::printf("%u\n", unsigned(network->GetCurrentPort()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
  } else {
    std::fprintf(stderr, "kernelecho: the engines did not start\n");
    status = 1;
  }

  // Also reached after a failed start. The network and the timer, which feed the attemper,
  // conclude before it does.
  network->ConcludeService();
  timer->ConcludeService();
  attemper->ConcludeService();
  network->Release();
  timer->Release();
  attemper->Release();
  // Comes after the releases, because the engines' code lives in the module.
  win32::FreeModule(module);
  return status;
}
