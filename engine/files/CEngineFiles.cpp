/*
 * Loads whole files into malloc memory, from attached zip packs or from disk, and resolves paths
 * and lists folders. Read tries the packs for names that are not absolute and goes to disk only
 * when no pack holds the entry. Readers share the pack lock, while attaching and detaching take it
 * exclusively. Failed reads end in Fail, which reports them and yields null; successful ones
 * belong to the caller until passed to Release. Returned paths and names sit in per-thread buffers
 * that later calls on the same thread overwrite.
 */
#include "CEngineFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "PackPaths.h"
#include "PackScramble.h"
#include "ZipPackReader.h"

namespace {

// What each thread's calls hand out and search.
struct ThreadBuffers {
  // FullPath fills path and Search fills found, so resolving a path leaves the last found name
  // intact.
  char path[260] = {};
  char found[260] = {};
  CPackFolderSearch search;
  bool raw = false;
};
// Built on a thread's first use and destroyed when that thread ends, so pointers into it must not
// outlive the thread.
ThreadBuffers& Mine() {
  thread_local ThreadBuffers buffers;
  return buffers;
}

// A text that does not fit whole gives an empty buffer: a cut path names another file.
char* CopyOut(char (&buffer)[260], const std::string& text) {
  // 259 bytes still fit beside the terminator; 260 do not.
  if (text.size() >= sizeof(buffer)) {
    buffer[0] = '\0';
  } else {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
  }
  return buffer;
}

// The last '/' or '\\' of a GBK text, skipping the trail bytes of double-byte
// characters (a trail byte may be 0x5C).
size_t LastSeparator(const std::string& text) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed, and then no byte would ever reach 0x81.
    unsigned char c = (unsigned char)text[i];
    // Scanning forward keeps lead and trail bytes paired. In the bytes 'a', 0x95, 0x5C, '/' the
    // 0x5C is skipped as a trail byte and the result is 3.
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
      ++i;
    } else if (c == '/' || c == '\\') {
      last = i;
    }
  }
  return last;
}

}  // namespace

// The program folder is filled in by the engine after this part is made; it is
// asked for at each use.
CEngineFiles::CEngineFiles(IEngineFilesSink& engine) : engine_(engine) {}
CEngineFiles::~CEngineFiles() { PackDetachAll(); }

std::string CEngineFiles::DiskFolder() { return CPackPaths::EngineToDisk(engine_.ProgramFolder()); }

// Logs the reason first and posts the error last, so the posted text remains the last error. The
// null result lets callers return this call directly.
void* CEngineFiles::Fail(const char* filename, const char* reason) {
  if (reason != nullptr) engine_.WriteLog("%s: %s", filename, reason);
  engine_.PostError("资源加载失败: %s", filename);
  return nullptr;
}

void* CEngineFiles::Read(const char* filename, DWORD* size) {
  if (filename == nullptr || filename[0] == '\0') return Fail("", nullptr);
  if (!CPackPaths::IsAbsoluteName(filename)) {
    bool found = false;
    void* data = ReadFromPacks(filename, size, &found);
    // An entry that was found but could not be read returns null here, without falling back to a
    // disk file of the same name.
    if (found) return data;
  }
  return ReadFromDisk(filename, size);
}

// Remembers the earlier setting so that scopes can nest: an inner one ending leaves the outer one
// in force. Both ends must run on the same thread, since the flag is per thread.
CEngineFiles::RawReads::RawReads() : previous_(Mine().raw) { Mine().raw = true; }
CEngineFiles::RawReads::~RawReads() { Mine().raw = previous_; }

void* CEngineFiles::ReadFromPacks(const char* filename, DWORD* size, bool* found) {
  std::string key = CPackPaths::PackEntryKey(filename);
  // Held for the whole read, so attaching or detaching waits until the entry has been unpacked.
  std::shared_lock lock(packsLock_);
  for (const tagPackRecord& pack : packs_) {
    CZipPackReader reader;
    // A pack that no longer opens is passed over like one without the entry.
    if (!reader.Open(pack.szDiskPath) || !reader.Locate(key)) continue;
    // A matching entry ends the search, read or not.
    *found = true;
    std::vector<BYTE> bytes;
    std::string error;
    if (!reader.ReadCurrent(pack.szPassword, bytes, &error)) return Fail(filename, error.c_str());
    // An empty entry still gets one byte, so null means failure alone. It has to be malloc because
    // Release calls free.
    void* data = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (data == nullptr) return Fail(filename, "out of memory");
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    if (size != nullptr) *size = DWORD(bytes.size());
    return data;
  }
  return nullptr;
}

void* CEngineFiles::ReadFromDisk(const char* filename, DWORD* size) {
  auto path = CPackPaths::ResolveOnDisk(DiskFolder(), filename, true);
  if (!path) return Fail(filename, "no such file inside the program folder");
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(filename, std::strerror(errno));
  struct stat st;
  // Checks the opened descriptor, so the size belongs to the file being read. Folders can be
  // opened read-only too and are refused here, as are files whose length does not fit a DWORD.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size > off_t(std::numeric_limits<DWORD>::max())) {
    ::close(fd);
    return Fail(filename, "not a readable file");
  }
  size_t length = size_t(st.st_size);
  BYTE* data = static_cast<BYTE*>(std::malloc(length == 0 ? 1 : length));
  if (data == nullptr) {
    ::close(fd);
    return Fail(filename, "out of memory");
  }
  size_t done = 0;
  // One read may deliver less than asked, so it repeats, retrying after a signal. An end of file
  // before the expected length leaves done short and fails below.
  while (done < length) {
    ssize_t got = ::read(fd, data + done, length - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += size_t(got);
  }
  ::close(fd);
  if (done != length) {
    std::free(data);
    return Fail(filename, "short read");
  }
  // Works in place on the complete data. Only disk reads come through here; ReadFromPacks has no
  // such step.
  if (!Mine().raw && engine_.State_GetFlag(HGE_DESCRAMBLE)) DescrambleFileData(data, DWORD(done));
  if (size != nullptr) *size = DWORD(done);
  return data;
}

void CEngineFiles::Release(void* data) { std::free(data); }

bool CEngineFiles::PackAttach(const char* filename, const char* password) {
  if (filename == nullptr) return false;
  std::string full = FullPath(filename);
  if (full.empty()) return false;
  // Names differing only in ASCII case give one key, so the same pack is not attached twice under
  // them.
  std::string key = CPackPaths::UpperAscii(full);
  {
    // This early check reports a duplicate before the file is opened.
    std::shared_lock lock(packsLock_);
    for (const tagPackRecord& pack : packs_) {
      if (pack.szKey == key) {
        engine_.PostError("pack attached already: %s", filename);
        return false;
      }
    }
  }
  std::string secret = password != nullptr ? password : "";
  if (secret.size() > kMaxPasswordLength) {
    engine_.PostError("pack password longer than %zu characters: %s", kMaxPasswordLength, filename);
    return false;
  }
  std::string disk = CPackPaths::EngineToDisk(full);
  CZipPackReader reader;
  // Only proves that the pack opens; ReadFromPacks opens it again for each read.
  if (!reader.Open(disk)) {
    engine_.PostError("not a readable zip pack: %s", filename);
    return false;
  }
  reader.Close();
  // Taken only now, so opening the file does not hold up readers. The list was unlocked in
  // between, hence the second duplicate check.
  std::unique_lock lock(packsLock_);
  for (const tagPackRecord& pack : packs_)
    if (pack.szKey == key) return false;  // attached meanwhile by another thread
  // The front is searched first, so a later pack overrides the same entry in earlier ones.
  packs_.push_front({std::move(key), std::move(disk), std::move(secret)});
  return true;
}

void CEngineFiles::PackDetach(const char* filename) {
  if (filename == nullptr) return;
  // An unresolvable name gives an empty key, which matches nothing because PackAttach refuses
  // empty paths.
  std::string key = CPackPaths::UpperAscii(FullPath(filename));
  std::unique_lock lock(packsLock_);
  for (auto it = packs_.begin(); it != packs_.end(); ++it) {
    if (it->szKey == key) {
      packs_.erase(it);
      return;
    }
  }
}

void CEngineFiles::PackDetachAll() {
  std::unique_lock lock(packsLock_);
  packs_.clear();
}

// Null asks for the program folder itself. PackAttach and PackDetach call this too, so they
// overwrite a path handed out earlier on the same thread.
char* CEngineFiles::FullPath(const char* filename) {
  char (&out)[260] = Mine().path;
  if (filename == nullptr) return CopyOut(out, engine_.ProgramFolder());
  auto path = CPackPaths::ResolveOnDisk(DiskFolder(), filename, false);
  return CopyOut(out, path ? CPackPaths::DiskToEngine(*path) : std::string());
}

// A mask starts a new search and null continues the running one. Files and folders share that one
// search per thread, so starting either ends the other.
char* CEngineFiles::Search(const char* mask, bool folders) {
  CPackFolderSearch& search_ = Mine().search;
  if (mask != nullptr) {
    // Ended before anything can fail, so a bad mask leaves no old search to continue.
    search_.End();
    std::string text = mask;
    size_t slash = LastSeparator(text);
    std::string pattern = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string folder = slash == std::string::npos ? std::string(".") : text.substr(0, slash + 1);
    // Turns a lone leading backslash into '/' as well.
    if (slash == 0) folder.assign(1, '/');
    auto disk = CPackPaths::ResolveOnDisk(DiskFolder(), folder, true);
    if (!disk || !search_.Start(*disk, pattern, folders)) return nullptr;
  }
  const char* name = search_.Next();
  // Null marks the end of the search; a name too long for the buffer comes back as an empty string
  // instead.
  return name != nullptr ? CopyOut(Mine().found, name) : nullptr;
}

char* CEngineFiles::FindFiles(const char* mask) { return Search(mask, false); }
char* CEngineFiles::FindFolders(const char* mask) { return Search(mask, true); }
void CEngineFiles::EndSearch() { Mine().search.End(); }
