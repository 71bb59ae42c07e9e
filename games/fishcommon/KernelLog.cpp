/*
 * Appends formatted lines to a log file whose path can be changed at run time; one lock covers
 * both the path change and the writing.
 */
#include "KernelLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "module.h"

namespace {
std::mutex g_logLock;
std::string& LogPath() {
  // Built on first use, so logging works even from another file's static initialisation.
  static std::string path = "./ferrow.log";
  return path;
}
}  // namespace

void SetKernelLogFile(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_logLock);
  LogPath() = path;
}

std::string GameLogFile(const std::string& name) {
  const char* folder = std::getenv("HALVIK_LOG_DIR");
  std::string path = folder && *folder ? folder : win32::ProgramFolder();
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

const std::string& KernelLogFile() { return LogPath(); }

void WriteKernelLog(const char* format, ...) {
  // Longer text is cut to 1023 bytes. Formatting happens before the lock, which is held only for
  // the file work.
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  std::lock_guard<std::mutex> hold(g_logLock);
  FILE* file = std::fopen(LogPath().c_str(), "a");
  if (file == nullptr) return;
  std::fprintf(file, "%s\n", line);
  std::fclose(file);
}
