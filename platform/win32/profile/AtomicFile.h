// Whole-file reads, replacement by rename (a crash leaves the old file or the new one,
// never half of one) and read-modify-write under an exclusive lock across processes.
#pragma once

#include <functional>
#include <string>

namespace win32 {

enum class FileRead { Ok, Missing, Failed };
FileRead ReadWholeFile(const std::string& path, std::string& data);

// Writes data to a temporary file beside path, flushes it and renames it over path.
// A new file gets the given mode; an existing one keeps its own.
bool ReplaceFile(const std::string& path, const std::string& data, unsigned mode = 0644);

// Runs edit(content, existed) while holding an exclusive lock on path, then replaces the
// file with the edited content when edit returns true. Readers need no lock (rename is
// atomic); writers in any process queue on the lock, so no update is lost.
// The result is edit's result, or false when the file could not be locked, read or written.
// The lock is the file itself; the file is created (empty) when it was missing, and removed
// again when edit declines to write it.
bool UpdateFileLocked(const std::string& path, const std::function<bool(std::string& content, bool existed)>& edit,
                      unsigned mode = 0644);

}  // namespace win32
