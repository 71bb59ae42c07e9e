// The process-wide trace entry point. Safe from any thread.
#pragma once

#include <string>

#include "ITraceService.h"

class VANTOR_API CTraceService {
 protected:
  CTraceService() = default;

 public:
  // Registers what pObject gives for ITraceService (the last registration wins);
  // null clears the registration and gives false.
  static bool SetTraceService(IUnknownEx* pObject);
  // With a registration: that service's QueryInterface; without: null.
  static void* GetTraceService(const GUID& guid, DWORD dwQueryVer);
  static void* GetTraceServiceManager(const GUID& guid, DWORD dwQueryVer);  // always null
  static bool IsEnableTrace(enTraceLevel TraceLevel);                       // always false
  static bool EnableTrace(enTraceLevel TraceLevel, bool bEnableTrace);     // always false

  // Hands the line to the registered service and gives its result. With none
  // registered, the line goes to standard error with date, time and level, and the
  // result is false.
  static bool TraceString(const WCHAR* pszString, enTraceLevel TraceLevel);
  // printf-style form (the platform formatter: %s takes UTF-16), cut at 1024 characters.
  static bool TraceFormat(enTraceLevel TraceLevel, const WCHAR* pszFormat, ...);

  // The line written to standard error: "[yyyy-mm-dd hh:mm:ss][level] text" (UTF-8, no newline).
  static std::u16string StandardErrorLine(const SYSTEMTIME& time, const WCHAR* pszString, enTraceLevel TraceLevel);
};
