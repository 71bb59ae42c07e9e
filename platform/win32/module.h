// Loading our shared libraries by their system names, and the program's own paths.
#pragma once

#include <string>

#include "types.h"

namespace win32 {

// "Name.dll" (or "Name") -> "libName.so"; a name already ending in ".so" is kept.
std::string LibraryFileName(const std::string& name);

// Full path of the running program, and its folder (no trailing slash).
std::string ProgramPath();
std::string ProgramFolder();

// Loads a library by name from the program's folder, by absolute path; an absolute
// path is used as it stands. No search-path lookup. On failure returns null and
// sets *error (when given) to a readable reason.
HMODULE LoadModule(const std::string& name, std::string* error = nullptr);
HMODULE LoadModule(const std::u16string& name, std::string* error = nullptr);
// Symbol of a loaded library, or null with *error set.
void* FindSymbol(HMODULE module, const char* symbol, std::string* error = nullptr);
void FreeModule(HMODULE module);

template <typename Fn>
Fn FindFunction(HMODULE module, const char* symbol, std::string* error = nullptr) {
  return reinterpret_cast<Fn>(FindSymbol(module, symbol, error));
}

}  // namespace win32
