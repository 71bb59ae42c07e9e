/*
 * Loads whole files from disk into allocated memory and turns names into full paths. Read passes
 * its name through FullPath, reports a failed open or read with PostError and returns null. The
 * pack and search calls report nothing found.
 */
#include "CEngineFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CEngineFiles::CEngineFiles(EngineContext& context) : context_(context) {}
CEngineFiles::~CEngineFiles() { PackDetachAll(); }

// Plain disk reading until the pack reader arrives.
void* CEngineFiles::Read(const char* filename, DWORD* size) {
  if (!filename) return nullptr;
  FILE* f = std::fopen(FullPath(filename), "rb");
  if (!f) {
    context_.PostError("资源加载失败: %s", filename);
    return nullptr;
  }
  std::fseek(f, 0, SEEK_END);
  long length = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // An empty file still gets one byte, so its result is not null and differs from a failure.
  void* data = length > 0 ? std::malloc(static_cast<size_t>(length)) : std::malloc(1);
  if (!data || (length > 0 && std::fread(data, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length))) {
    std::free(data);
    std::fclose(f);
    context_.PostError("资源加载失败: %s", filename);
    return nullptr;
  }
  std::fclose(f);
  if (size) *size = static_cast<DWORD>(length);
  return data;
}
// Pairs with the malloc in Read, so blocks from there must come back here.
void CEngineFiles::Release(void* data) { std::free(data); }
bool CEngineFiles::PackAttach(const char*, const char*) { return false; }
void CEngineFiles::PackDetach(const char*) {}
void CEngineFiles::PackDetachAll() {}

char* CEngineFiles::FullPath(const char* filename) {
  if (!filename) {
    std::snprintf(path_, sizeof(path_), "%s", context_.ProgramFolder());
  } else if (filename[0] == '/' || filename[0] == '\\') {
    std::snprintf(path_, sizeof(path_), "%s", filename);
  } else {
    // The program folder already ends in '/', so "gfx\a.png" becomes that folder followed by
    // "gfx/a.png".
    std::snprintf(path_, sizeof(path_), "%s%s", context_.ProgramFolder(), filename);
  }
  for (char* p = path_; *p; ++p)
    if (*p == '\\') *p = '/';
  // Points into the member buffer, which the next FullPath or Read overwrites.
  return path_;
}
char* CEngineFiles::FindFiles(const char*) { return nullptr; }
char* CEngineFiles::FindFolders(const char*) { return nullptr; }
void CEngineFiles::EndSearch() {}
