#include "CTraceService.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

#include "clock.h"
#include "text.h"

namespace {
// Written by the host's interface thread, read by every tracing thread.
std::atomic<ITraceService*> g_pTraceService{nullptr};
std::mutex g_StandardErrorMutex;

// Calls in flight, counted in one of two slots chosen by the epoch's parity, so that a
// change of registration can wait for the calls that may still use the old service
// while new calls count in the other slot.
std::atomic<unsigned> g_Epoch{0};
std::atomic<int> g_InFlight[2];
std::mutex g_RegistrationMutex;
thread_local int t_TraceDepth = 0;

class InFlightCall {
 public:
  InFlightCall() {
    for (;;) {
      epoch_ = g_Epoch.load();
      g_InFlight[epoch_ & 1].fetch_add(1);
      if (g_Epoch.load() == epoch_) break;
      g_InFlight[epoch_ & 1].fetch_sub(1);
    }
    ++t_TraceDepth;
  }
  ~InFlightCall() {
    --t_TraceDepth;
    g_InFlight[epoch_ & 1].fetch_sub(1);
  }
  InFlightCall(const InFlightCall&) = delete;
  InFlightCall& operator=(const InFlightCall&) = delete;

 private:
  unsigned epoch_;
};

// Swaps the registration and returns once no call can still be using the old one.
void Register(ITraceService* service) {
  std::lock_guard<std::mutex> guard(g_RegistrationMutex);
  g_pTraceService.store(service);
  unsigned epoch = g_Epoch.fetch_add(1);
  if (t_TraceDepth > 0) return;  // called from inside a trace call: it cannot wait for itself
  while (g_InFlight[epoch & 1].load() != 0) std::this_thread::yield();
}
}  // namespace

bool CTraceService::SetTraceService(IUnknownEx* pObject) {
  if (pObject == nullptr) {
    Register(nullptr);
    return false;
  }
  ITraceService* service = QueryInterfaceOf<ITraceService>(pObject);
  Register(service);
  return service != nullptr;
}

void* CTraceService::GetTraceService(const GUID& guid, DWORD dwQueryVer) {
  InFlightCall call;
  ITraceService* service = g_pTraceService.load();
  if (service == nullptr) return nullptr;
  return service->QueryInterface(guid, dwQueryVer);
}

void* CTraceService::GetTraceServiceManager(const GUID&, DWORD) { return nullptr; }
bool CTraceService::IsEnableTrace(enTraceLevel) { return false; }
bool CTraceService::EnableTrace(enTraceLevel, bool) { return false; }

std::u16string CTraceService::StandardErrorLine(const SYSTEMTIME& time, const WCHAR* pszString, enTraceLevel TraceLevel) {
  return FormatString(u"[%04d-%02d-%02d %02d:%02d:%02d][%d] %s", time.wYear, time.wMonth, time.wDay, time.wHour,
                             time.wMinute, time.wSecond, static_cast<int>(TraceLevel), pszString ? pszString : u"");
}

bool CTraceService::TraceString(const WCHAR* pszString, enTraceLevel TraceLevel) {
  if (pszString == nullptr) return false;
  {
    InFlightCall call;
    ITraceService* service = g_pTraceService.load();
    if (service != nullptr) return service->TraceString(pszString, TraceLevel);
  }

  SYSTEMTIME now;
  GetLocalTime(&now);
  std::string line = win32::Utf16ToUtf8(StandardErrorLine(now, pszString, TraceLevel));
  line += '\n';
  std::lock_guard<std::mutex> guard(g_StandardErrorMutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return false;
}

bool CTraceService::TraceFormat(enTraceLevel TraceLevel, const WCHAR* pszFormat, ...) {
  WCHAR buffer[1024];
  va_list args;
  va_start(args, pszFormat);
  FormatTextV(buffer, CountArray(buffer), pszFormat, args);
  va_end(args);
  return TraceString(buffer, TraceLevel);
}
