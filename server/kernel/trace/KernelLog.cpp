/*
 * Formats one log line and appends it to an hourly file, either on the calling thread or through
 * CKernelLogWriter. WriteKernelLog supplies the program folder, WriteKernelLogIn the local time,
 * and AppendKernelLogLine does the file work.
 */
#include "KernelLog.h"

#include "CKernelLogWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include "clock.h"
#include "module.h"
#include "text.h"

// The name holds no year, so the same hour a year later appends to the same file. A log named
// "Match" on 5 March at 14:00 gives Match_03_05_14.log.
std::string KernelLogPath(const std::string& folder, const WCHAR* pszLogName, const SYSTEMTIME& time) {
  std::u16string name = FormatString(u"%s_%02d_%02d_%02d.log", pszLogName ? pszLogName : u"", time.wMonth,
                                            time.wDay, time.wHour);
  return folder + "/Kernel/" + win32::Utf16ToUtf8(name);
}

std::string KernelLogLine(const SYSTEMTIME& time, const WCHAR* pszMessage) {
  std::u16string text = FormatString(u"[%04d-%02d-%02d %02d:%02d:%02d]%s\r\n", time.wYear, time.wMonth, time.wDay,
                                            time.wHour, time.wMinute, time.wSecond, pszMessage ? pszMessage : u"");
  std::string bytes("\xFF\xFE", 2);
  for (char16_t c : text) {
    // Low byte first: 'A' is written as 41 00.
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
  }
  return bytes;
}

void WriteKernelLogIn(const std::string& folder, const WCHAR* pszLogName, const WCHAR* pszMessage) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  AppendKernelLogLine(folder, pszLogName, now, pszMessage);
}

void AppendKernelLogLine(const std::string& folder, const WCHAR* pszLogName, const SYSTEMTIME& now,
                         const WCHAR* pszMessage) {
  // One time stamp makes both the path and the line, so a line lands in the file of its own hour.
  std::string path = KernelLogPath(folder, pszLogName, now);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line = KernelLogLine(now, pszMessage);
  const char* at = line.data();
  std::size_t left = line.size();
  // write may take just part of the line; the loop sends the rest and gives up on an error.
  while (left > 0) {
    ssize_t n = ::write(fd, at, left);
    if (n <= 0) break;
    at += n;
    left -= std::size_t(n);
  }
  ::close(fd);
}

void WriteKernelLog(const WCHAR* pszLogName, const WCHAR* pszMessage) {
  WriteKernelLogIn(win32::ProgramFolder(), pszLogName, pszMessage);
}

void QueueKernelLog(const WCHAR* pszLogName, const WCHAR* pszMessage) {
  CKernelLogWriter::Instance().Post(win32::ProgramFolder(), pszLogName, pszMessage);
}

void FlushKernelLog() { CKernelLogWriter::Instance().Flush(); }
