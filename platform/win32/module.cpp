/*
 * Turns a library name into a path and opens it with dlopen: LoadModule takes the file name from
 * LibraryFileName, puts ProgramFolder before it unless it is absolute, and returns a handle for
 * FindSymbol and FreeModule. Failures come back as null, with a text only when the caller passed
 * an error string. The one shared state is the message behind dlerror, cleared before dlopen and
 * dlsym so that an older failure is not reported.
 */
#include "module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "text.h"

namespace win32 {
namespace {

// Only s is folded to lower case, so tail must be given in lower case.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char a = s[s.size() - tail.size() + i];
    if (a >= 'A' && a <= 'Z') a = char(a + 32);
    if (a != tail[i]) return false;
  }
  return true;
}

}  // namespace

// Only the last path part is renamed: "sub\Foo.DLL" splits into "sub/" and "Foo.DLL", loses four
// characters and becomes "sub/libFoo.so".
std::string LibraryFileName(const std::string& name) {
  std::string base = name;
  std::string::size_type slash = base.find_last_of("/\\");
  std::string folder;
  if (slash != std::string::npos) {
    folder = base.substr(0, slash + 1);
    base = base.substr(slash + 1);
  }
  for (char& c : folder)
    if (c == '\\') c = '/';
  if (EndsWithNoCase(base, ".so") || base.find(".so.") != std::string::npos) return folder + base;
  if (EndsWithNoCase(base, ".dll")) base.resize(base.size() - 4);
  if (base.rfind("lib", 0) != 0) base = "lib" + base;
  return folder + base + ".so";
}

std::string ProgramPath() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return std::string();
  return std::string(path, n);
}

std::string ProgramFolder() {
  std::string path = ProgramPath();
  std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

HMODULE LoadModule(const std::string& name, std::string* error) {
  if (name.empty()) {
    if (error != nullptr) *error = "no library name given";
    return nullptr;
  }
  std::string file = LibraryFileName(name);
  std::string path = file[0] == '/' ? file : ProgramFolder() + "/" + file;
  if (access(path.c_str(), R_OK) != 0) {
    if (error != nullptr) *error = "library \"" + name + "\" not found: " + path;
    return nullptr;
  }
  dlerror();
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the library's symbols from resolving those of libraries loaded later.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr && error != nullptr) {
    const char* why = dlerror();
    *error = "library \"" + name + "\" could not be loaded: " + (why != nullptr ? why : path);
  }
  return module;
}

HMODULE LoadModule(const std::u16string& name, std::string* error) { return LoadModule(Utf16ToUtf8(name), error); }

void* FindSymbol(HMODULE module, const char* symbol, std::string* error) {
  if (module == nullptr || symbol == nullptr) {
    if (error != nullptr) *error = "no library loaded";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(module, symbol);
  if (address == nullptr && error != nullptr) {
    const char* why = dlerror();
    *error = std::string("function \"") + symbol + "\" not found" + (why != nullptr ? std::string(": ") + why : "");
  }
  return address;
}

void FreeModule(HMODULE module) {
  if (module != nullptr) dlclose(module);
}

}  // namespace win32
