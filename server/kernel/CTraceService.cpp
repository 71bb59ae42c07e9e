/*
 * Sends the process's trace text to one installed trace service, or to standard error while there
 * is none. SetTraceService publishes the service through an atomic pointer, which the tracing
 * calls load without a lock; the mutex covers the standard error path alone. TraceFormat builds
 * its text and then takes the same way through TraceString.
 */
#include "CTraceService.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "clock.h"
#include "text.h"

namespace {
// Written by the host's interface thread, read by every tracing thread.
std::atomic<ITraceService*> g_pTraceService{nullptr};
std::mutex g_StandardErrorMutex;
}  // namespace

// Null uninstalls the service and returns false. An object without the interface also replaces the
// earlier service with null.
bool CTraceService::SetTraceService(IUnknownEx* pObject) {
  if (pObject == nullptr) {
    g_pTraceService.store(nullptr);
    return false;
  }
  ITraceService* service = QueryInterfaceOf<ITraceService>(pObject);
  g_pTraceService.store(service);
  return service != nullptr;
}

void* CTraceService::GetTraceService(const GUID& guid, DWORD dwQueryVer) {
  // Loaded once into a local: a second load after the null check could find the service already
  // removed.
  ITraceService* service = g_pTraceService.load();
  if (service == nullptr) return nullptr;
  return service->QueryInterface(guid, dwQueryVer);
}

void* CTraceService::GetTraceServiceManager(const GUID&, DWORD) { return nullptr; }
bool CTraceService::IsEnableTrace(enTraceLevel) { return false; }
bool CTraceService::EnableTrace(enTraceLevel, bool) { return false; }

// Numbers are zero-padded, so month 3 prints as 03, while level 3 prints as [3]. Null text prints
// as empty.
std::u16string CTraceService::StandardErrorLine(const SYSTEMTIME& time, const WCHAR* pszString, enTraceLevel TraceLevel) {
  return FormatString(u"[%04d-%02d-%02d %02d:%02d:%02d][%d] %s", time.wYear, time.wMonth, time.wDay, time.wHour,
                             time.wMinute, time.wSecond, static_cast<int>(TraceLevel), pszString ? pszString : u"");
}

bool CTraceService::TraceString(const WCHAR* pszString, enTraceLevel TraceLevel) {
  if (pszString == nullptr) return false;
  ITraceService* service = g_pTraceService.load();
  if (service != nullptr) return service->TraceString(pszString, TraceLevel);

  SYSTEMTIME now;
  GetLocalTime(&now);
  // Formatted before the lock is taken, so threads wait only for the write and flush.
  std::string line = win32::Utf16ToUtf8(StandardErrorLine(now, pszString, TraceLevel));
  line += '\n';
  std::lock_guard<std::mutex> guard(g_StandardErrorMutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // False here means that no service took the text, although the line was written.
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
