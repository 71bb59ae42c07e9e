// The kernel log files: hourly UTF-16LE files "<program folder>/Kernel/<name>_MM_DD_HH.log",
// each line "FF FE" + "[yyyy-mm-dd hh:mm:ss]<message>\r\n". The writer creates no folder
// and reports nothing.
#pragma once

#include <string>

#include "IUnknownEx.h"

// Appends one line to the named log beside the running program, now.
VANTOR_API void WriteKernelLog(const WCHAR* pszLogName, const WCHAR* pszMessage);
// The same through the log writer's thread: the caller never waits for the file.
VANTOR_API void QueueKernelLog(const WCHAR* pszLogName, const WCHAR* pszMessage);
// Returns once every queued line is written.
VANTOR_API void FlushKernelLog();
// One line stamped with a given time.
VANTOR_API void AppendKernelLogLine(const std::string& folder, const WCHAR* pszLogName, const SYSTEMTIME& time,
                                    const WCHAR* pszMessage);
// The same in a given program folder (tests).
VANTOR_API void WriteKernelLogIn(const std::string& folder, const WCHAR* pszLogName, const WCHAR* pszMessage);
// The file of a log at a local time.
VANTOR_API std::string KernelLogPath(const std::string& folder, const WCHAR* pszLogName, const SYSTEMTIME& time);
// The bytes of one line: BOM then the UTF-16LE text.
VANTOR_API std::string KernelLogLine(const SYSTEMTIME& time, const WCHAR* pszMessage);
