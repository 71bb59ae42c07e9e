// Trace levels and the interface of a trace sink (the log window registers one).
#pragma once

#include "IUnknownEx.h"

// The level picks the line's colour and nothing else.
enum enTraceLevel : INT {
  TraceLevel_Debug = 0,      // debugging remarks
  TraceLevel_Info = 1,       // progress information
  TraceLevel_Warning = 2,    // notices
  TraceLevel_Exception = 3,  // errors and caught exceptions
  TraceLevel_Report = 4,     // end-of-match reports
};

VANTOR_DECLARE_IID(ITraceService, 0xE4096162, 0x8134, 0x4D2C, 0xB6, 0x4F, 0x09, 0x5D, 0xCC, 0xCA, 0xE0, 0x81);

// A trace sink. TraceString is called from any thread and must not block on a user interface.
class ITraceService : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_ITraceService;
  virtual bool TraceString(const WCHAR* pszString, enTraceLevel TraceLevel) = 0;

 protected:
  ~ITraceService() = default;
};
