// The TCP socket service's receive path against a server that sends anything: bytes in
// chunks of any size through its stream checks and decoder to the attemper, until the
// service shuts the connection or the server closes it.
#include "CAttemperEngine.h"
#include "CTCPSocketService.h"
#include "FuzzInput.h"
#include "PacketCipher.h"
#include "RawPacketServer.h"
#include "RecordingAttemperSink.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// Says what the service told the host before stopping, so a stop shows which side hung.
[[noreturn]] void Stop(const char* why, RecordingAttemperSink& sink) {
  std::fprintf(stderr, "socketservice: %s\n", why);
  for (const auto& call : sink.Calls()) std::fprintf(stderr, "seen: %s %u\n", call.op.c_str(), unsigned(call.value));
  __builtin_trap();
}

struct Rig {
  RecordingAttemperSink sink;
  CAttemperEngine engine;
  CTCPSocketService service;
  std::unique_ptr<RawPacketServer> server = std::make_unique<RawPacketServer>();
  Rig() {
    auto* binding =
        QueryInterfaceOf<IAttemperSocketBinding>(static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(&engine)));
    if (!AesInitialize() || !engine.SetAttemperEngineSink(&sink) || binding == nullptr ||
        !binding->SetTCPSocketService(static_cast<IUnknownEx*>(static_cast<ITCPSocketService*>(&service))) ||
        !engine.StartService() || !service.SetServiceID(7) ||
        !service.SetTCPSocketEvent(static_cast<IUnknownEx*>(engine.GetQueueService(IID_IQueueService, VER_KERNEL))) ||
        !service.StartService())
      __builtin_trap();
  }
  ~Rig() {
    service.ConcludeService();
    engine.ConcludeService();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig* rig = new Rig;  // lives to the end: the engines' threads may still be in it
  // The server closes first, so each connection leaves the system a minute of TIME_WAIT
  // on its address pair. Hundreds of inputs a second to one listener come back to pairs
  // still waiting within that minute, and a connect to such a pair may hang in retries
  // past the accept's wait; a fresh listener now and then keeps every pair new.
  static int inputs = 0;
  if (++inputs % 5000 == 0) rig->server = std::make_unique<RawPacketServer>();
  rig->sink.Clear();
  if (!rig->service.Connect(u"127.0.0.1", rig->server->Port())) Stop("the service does not connect", rig->sink);
  if (!rig->server->Accept()) Stop("no connection reached the server", rig->sink);
  if (!rig->sink.WaitForCalls("SocketLink", 1)) Stop("no link event", rig->sink);
  FuzzInput in(data, size);
  while (in.Left() > 0) {
    std::string chunk = in.Take(in.Word() % 20000 + 1);
    if (!rig->server->SendRaw(std::vector<BYTE>(chunk.begin(), chunk.end()))) break;
  }
  rig->server->CloseClient();
  if (!rig->sink.WaitForCalls("SocketShut", 1)) Stop("no shut event", rig->sink);
  return 0;
}
