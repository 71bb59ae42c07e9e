/*
 * Writes time-stamped lines to the log file and keeps the last error text. The error calls end in
 * System_WriteLog, and both log calls end in WriteLogLine, so an error is stored and logged in one
 * go.
 */
#include "HGE_Impl.h"

#include <cstdio>

#include "HGE_ImplText.h"
#include "clock.h"

using namespace hgeimpl;

// ---- log and errors ----

void HGE_Impl::WriteLogLine(const char* format, va_list args) {
  // An empty name means logging is off.
  if (!logFile_[0]) return;
  // Opening and closing for each line puts it in the file at once, even if the program dies soon
  // after.
  FILE* f = std::fopen(GbkToUtf8(logFile_).c_str(), "a");
  if (!f) return;
  SYSTEMTIME t;
  GetLocalTime(&t);
  std::fprintf(f, "%d/%02d/%02d %02d:%02d:%02d  ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  std::vfprintf(f, format, args);
  std::fputc('\n', f);
  std::fclose(f);
}

void HGE_Impl::System_WriteLog(const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  WriteLogLine(format, args);
  va_end(args);
}

// The parts' own texts are UTF-8 literals: the format goes out as GBK, the arguments
// (engine texts) as given.
void HGE_Impl::WriteLog(const char* format, ...) {
  if (!format) return;
  std::string gbk = Gbk(format);
  va_list args;
  va_start(args, format);
  WriteLogLine(gbk.c_str(), args);
  va_end(args);
}

void HGE_Impl::PostErrorText(const char* text) {
  CopyCut(error_, sizeof(error_), text);
  // The text goes in as an argument, so a percent sign in it isn't taken as a format.
  System_WriteLog("%s", error_);
}

void HGE_Impl::PostError(const char* format, ...) {
  if (!format) return;
  std::string gbk = Gbk(format);
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), gbk.c_str(), args);
  va_end(args);
  PostErrorText(text);
}

