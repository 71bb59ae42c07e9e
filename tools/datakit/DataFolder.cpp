/*
 * Writes files below a disk root and remembers their relative names, so that a caller can later
 * pack or scramble them. A relative name may use either slash: EngineName and DiskPath each turn
 * it into the form their side needs. Pack and Scramble read the files back from disk, so these
 * must be written first. Failures go through Fail, which keeps the message for Error and returns
 * false.
 */
#include "DataFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "PackScramble.h"
#include "ZipPackWriter.h"

namespace fs = std::filesystem;

namespace {
std::string Slashed(std::string_view rel, char slash) {
  std::string out(rel);
  for (char& c : out)
    if (c == '\\' || c == '/') c = slash;
  return out;
}

// An empty file counts as read and leaves out empty.
bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}
}  // namespace

DataFolder::DataFolder(std::string root, std::string prefix) : root_(std::move(root)), prefix_(std::move(prefix)) {}

std::string DataFolder::EngineName(std::string_view rel) const { return prefix_ + Slashed(rel, '\\'); }

std::string DataFolder::QuotedName(std::string_view rel) const {
  std::string out(1, '"');
  out += EngineName(rel);
  out += '"';
  return out;
}

std::string DataFolder::DiskPath(std::string_view rel) const { return (fs::path(root_) / Slashed(rel, '/')).string(); }

bool DataFolder::Fail(const std::string& what) {
  error_ = what;
  return false;
}

bool DataFolder::Write(std::string_view rel, std::string_view bytes) {
  const fs::path path = DiskPath(rel);
  std::error_code ec;
  // The error is not looked at here: without the folder the stream does not open, and the flush
  // test below reports it.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Flushing here brings out a full disk while it can still be reported. The name is listed only
  // after that, and once more for each repeated write.
  if (!out.flush()) return Fail("cannot write " + path.string());
  files_.emplace_back(rel);
  return true;
}

bool DataFolder::CopyFrom(const std::string& diskSource, std::string_view rel) {
  std::string bytes;
  if (!ReadAll(diskSource, bytes)) return Fail("cannot read " + diskSource);
  return Write(rel, bytes);
}

bool DataFolder::Pack(std::string_view rel, const std::vector<std::string>& files, const std::string& password) {
  const fs::path path = DiskPath(rel);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  CZipPackWriter zip;
  if (!zip.Create(path.string())) return Fail("cannot create " + path.string());
  for (const std::string& f : files) {
    std::string bytes;
    if (!ReadAll(DiskPath(f), bytes)) return Fail("cannot read " + DiskPath(f));
    if (!zip.Add(EngineName(f), bytes, password)) return Fail("cannot add " + f + " to " + path.string());
  }
  if (!zip.Close()) return Fail("cannot finish " + path.string());
  // Sources are removed only once the pack is closed, so a failure before this leaves them all on
  // disk. Their names stay in Files until Forget.
  for (const std::string& f : files) {
    fs::remove(DiskPath(f), ec);
    // folders left empty go too, up to the root
    for (fs::path dir = fs::path(DiskPath(f)).parent_path(); dir != fs::path(root_) && fs::is_empty(dir, ec) && !ec;
         dir = dir.parent_path())
      fs::remove(dir, ec);
  }
  return true;
}

bool DataFolder::Scramble(const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    std::string bytes;
    if (!ReadAll(DiskPath(f), bytes)) return Fail("cannot read " + DiskPath(f));
    // The scrambler takes a 32-bit length, which a larger size would not fit.
    if (bytes.size() > 0xFFFFFFFFu) return Fail(f + " is too large to scramble");
    ScrambleFileData(reinterpret_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    std::ofstream out(DiskPath(f), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) return Fail("cannot write " + DiskPath(f));
  }
  return true;
}
