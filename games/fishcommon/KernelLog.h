// The fish games' own log: one line appended per call to a file of the working folder,
// the file opened and closed each time. A line is lost when the file cannot be opened.
// Any thread (one line is one write).
#pragma once

#include <string>

void SetKernelLogFile(const std::string& path);
// `name` in $HALVIK_LOG_DIR when that is set, else beside the program.
std::string GameLogFile(const std::string& name);
const std::string& KernelLogFile();
void WriteKernelLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
