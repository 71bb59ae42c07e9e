/*
 * Reads files whole and replaces them through a temporary file, with UpdateFileLocked joining both
 * into one locked step: open and lock, confirm the path still names the locked file, read, edit,
 * ReplaceFile, close. The lock belongs to the inode and each replacement brings a new inode, so a
 * writer that waited has to check what it locked before it reads.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace win32 {
namespace {

bool ReadFd(int fd, std::string& data) {
  data.clear();
  char chunk[16384];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof(chunk));
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.append(chunk, static_cast<std::size_t>(n));
  }
}

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// A missing file or folder is told apart from a read error; after Failed, data may hold the part
// read so far.
FileRead ReadWholeFile(const std::string& path, std::string& data) {
  data.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  bool ok = ReadFd(fd, data);
  close(fd);
  return ok ? FileRead::Ok : FileRead::Failed;
}

bool ReplaceFile(const std::string& path, const std::string& data, unsigned mode) {
  struct stat old {};
  // UpdateFileLocked has already created a new file by this point, so the mode kept here is the
  // one open gave it, reduced by the umask.
  if (stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  // The temporary file shares the folder because rename cannot cross file systems.
  std::string pattern = path + ".tmpXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The data is flushed before the rename, so the new name cannot reach the disk ahead of its
  // content.
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(name.data(), path.c_str()) == 0;
  if (!ok) {
    unlink(name.data());
    return false;
  }
  int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

// edit must not update the same path again: the inner call opens its own descriptor and would wait
// forever for the lock held here.
bool UpdateFileLocked(const std::string& given, const std::function<bool(std::string&, bool)>& edit, unsigned mode) {
  // A link is followed, so the file it names is replaced and the link stays.
  std::string path = given;
  char resolved[PATH_MAX];
  struct stat link {};
  if (lstat(given.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && realpath(given.c_str(), resolved) != nullptr)
    path = resolved;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // This has to be asked before open, because O_CREAT makes the file exist.
    bool existed = access(path.c_str(), F_OK) == 0;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX) != 0) {
      close(fd);
      return false;
    }
    // Another writer may have replaced the file while we waited: lock the new one instead.
    struct stat held {}, current {};
    if (fstat(fd, &held) != 0 || stat(path.c_str(), &current) != 0 || held.st_ino != current.st_ino ||
        held.st_dev != current.st_dev) {
      close(fd);
      continue;
    }
    std::string content;
    if (!ReadFd(fd, content)) {
      close(fd);
      return false;
    }
    // Another writer may have created and filled the file between access and the lock; content
    // then proves it existed.
    existed = existed || !content.empty();
    bool result = edit(content, existed);
    if (result) {
      result = ReplaceFile(path, content, mode);
    } else if (!existed && held.st_size == 0) {
      unlink(path.c_str());
    }
    // Closing releases the lock, so it comes after the rename; a waiting writer then sees a
    // different inode and tries again.
    close(fd);
    return result;
  }
  return false;
}

}  // namespace win32
