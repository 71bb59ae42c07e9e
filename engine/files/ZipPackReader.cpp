/*
 * Opens a zip pack, finds an entry by its compare key and reads it whole into memory. The order is
 * Open, Locate, ReadCurrent: the archive handle holds the current entry, and ReadCurrent reads
 * whichever one that is. EntryKeys moves the same position, so Locate has to run again after it.
 * Clear entries are inflated and CRC-checked by minizip, while encrypted ones are fetched raw and
 * then decrypted, inflated and checked here.
 */
#include "ZipPackReader.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "PackPaths.h"
#include "ZipTraditionalCipher.h"

namespace {

constexpr uLong kEncryptedFlag = 1;
constexpr uLong kDescriptorFlag = 8;
// deflate never packs more than about 1032 bytes into one
constexpr unsigned long long kMaxDeflateRatio = 1032;

unzFile Archive(void* handle) { return static_cast<unzFile>(handle); }

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

bool InfoOf(unzFile archive, unz_file_info64& info, std::string* name) {
  // minizip writes no terminator when a name fills the space it is given, so one zeroed byte is
  // held back to end the string. Names beyond 260 bytes are cut there.
  char buffer[261] = {};
  if (unzGetCurrentFileInfo64(archive, &info, buffer, sizeof(buffer) - 1, nullptr, 0, nullptr, 0) !=
      UNZ_OK)
    return false;
  if (name != nullptr) *name = buffer;
  return true;
}

// A size the entry's own numbers make possible; a damaged directory is refused
// before anything is allocated for it.
bool PlausibleSize(const unz_file_info64& info, ZPOS64_T packed, std::string* error) {
  if (info.uncompressed_size > std::numeric_limits<DWORD>::max())
    return Fail(error, "pack entry too large");
  if (info.compression_method == 0) {
    if (info.uncompressed_size != packed) return Fail(error, "pack entry damaged: sizes differ");
  } else if (info.compression_method == Z_DEFLATED) {
    // With 10 packed bytes the limit is 11 * 1032 = 11352. The added one leaves slack for very
    // small entries.
    if (info.uncompressed_size > (packed + 1) * kMaxDeflateRatio)
      return Fail(error, "pack entry damaged: impossible size");
  } else {
    return Fail(error, "pack entry uses an unknown compression method");
  }
  return true;
}

}  // namespace

CZipPackReader::~CZipPackReader() { Close(); }

bool CZipPackReader::Open(const std::string& path) {
  Close();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Kept as the upper bound for the compressed size that ReadCurrent accepts.
  m_nFileSize = (unsigned long long)st.st_size;
  m_hArchive = unzOpen64(path.c_str());
  return m_hArchive != nullptr;
}

void CZipPackReader::Close() {
  if (m_hArchive != nullptr) unzClose(Archive(m_hArchive));
  m_hArchive = nullptr;
}

bool CZipPackReader::Locate(std::string_view key) {
  if (m_hArchive == nullptr) return false;
  unzFile archive = Archive(m_hArchive);
  for (int rc = unzGoToFirstFile(archive); rc == UNZ_OK; rc = unzGoToNextFile(archive)) {
    unz_file_info64 info;
    std::string name;
    // An unreadable directory record ends the search, so entries behind it are not found.
    // EntryKeys likewise stops there, but returns the keys gathered so far.
    if (!InfoOf(archive, info, &name)) return false;
    if (CPackPaths::PackEntryKey(name) == key) return true;
  }
  return false;
}

std::vector<std::string> CZipPackReader::EntryKeys() {
  std::vector<std::string> keys;
  if (m_hArchive == nullptr) return keys;
  unzFile archive = Archive(m_hArchive);
  for (int rc = unzGoToFirstFile(archive); rc == UNZ_OK; rc = unzGoToNextFile(archive)) {
    unz_file_info64 info;
    std::string name;
    if (!InfoOf(archive, info, &name)) break;
    keys.push_back(CPackPaths::PackEntryKey(name));
  }
  return keys;
}

bool CZipPackReader::ReadCurrent(std::string_view password, std::vector<BYTE>& out,
                                 std::string* error) {
  out.clear();
  if (m_hArchive == nullptr) return Fail(error, "pack not open");
  unz_file_info64 info;
  if (!InfoOf(Archive(m_hArchive), info, nullptr)) return Fail(error, "pack entry unreadable");
  // This also bounds the raw buffer that ReadEncrypted allocates from the same number.
  if (info.compressed_size > m_nFileSize) return Fail(error, "pack entry damaged: larger than the pack");
  // Has to branch before the size check: the compressed size of an encrypted entry includes the 12
  // header bytes. A stored entry of 100 bytes shows 112 and would be refused here, so
  // ReadEncrypted subtracts the header first.
  if (info.flag & kEncryptedFlag) return ReadEncrypted(password, out, error);
  if (!PlausibleSize(info, info.compressed_size, error)) return false;
  return ReadPlain(DWORD(info.uncompressed_size), out, error);
}

bool CZipPackReader::ReadPlain(DWORD size, std::vector<BYTE>& out, std::string* error) {
  unzFile archive = Archive(m_hArchive);
  if (unzOpenCurrentFile(archive) != UNZ_OK) return Fail(error, "pack entry cannot be opened");
  out.resize(size);
  DWORD done = 0;
  while (done < size) {
    int got = unzReadCurrentFile(archive, out.data() + done, size - done);
    if (got <= 0) break;
    done += DWORD(got);
  }
  BYTE extra;
  // Once the stated size is reached, a further read must give nothing, or the entry holds more
  // than its directory record says.
  bool longer = done == size && unzReadCurrentFile(archive, &extra, 1) > 0;
  // minizip reports a CRC mismatch only on closing, after the whole entry has been read.
  int closed = unzCloseCurrentFile(archive);
  if (done != size || longer) return Fail(error, "pack entry damaged: short or long data");
  if (closed == UNZ_CRCERROR) return Fail(error, "pack entry damaged: CRC mismatch");
  return true;
}

bool CZipPackReader::ReadEncrypted(std::string_view password, std::vector<BYTE>& out,
                                   std::string* error) {
  unzFile archive = Archive(m_hArchive);
  unz_file_info64 info;
  if (!InfoOf(archive, info, nullptr)) return Fail(error, "pack entry unreadable");
  if (password.empty()) return Fail(error, "pack entry is encrypted and the pack has no password");
  if (info.compressed_size < CZipTraditionalCipher::kHeaderSize)
    return Fail(error, "pack entry damaged: too short");
  ZPOS64_T packed = info.compressed_size - CZipTraditionalCipher::kHeaderSize;
  if (!PlausibleSize(info, packed, error)) return false;
  if (packed > std::numeric_limits<DWORD>::max()) return Fail(error, "pack entry too large");

  int method = 0, level = 0;
  // The argument 1 asks for raw mode: reads return the bytes as they lie in the pack, cipher
  // header included, without inflating them.
  if (unzOpenCurrentFile3(archive, &method, &level, 1, nullptr) != UNZ_OK)
    return Fail(error, "pack entry cannot be opened");
  std::vector<BYTE> raw(size_t(info.compressed_size));
  size_t done = 0;
  while (done < raw.size()) {
    // The read returns its count as an int, so a chunk of at most 2^30 bytes keeps that count
    // positive.
    unsigned chunk = unsigned(std::min<size_t>(raw.size() - done, 1u << 30));
    int got = unzReadCurrentFile(archive, raw.data() + done, chunk);
    if (got <= 0) break;
    done += size_t(got);
  }
  unzCloseCurrentFile(archive);  // raw reads carry no CRC check; ours follows
  if (done != raw.size()) return Fail(error, "pack entry damaged: short data");

  CZipTraditionalCipher cipher(password);
  // The byte that proves the password is the top byte of the CRC, or, when the CRC was left to a
  // trailing descriptor, the high byte of the DOS time. A CRC of 0xAABBCCDD gives 0xAA.
  BYTE check = (info.flag & kDescriptorFlag) ? BYTE(info.dosDate >> 8) : BYTE(info.crc >> 24);
  if (!cipher.DecryptHeader(raw.data(), check)) return Fail(error, "wrong pack password");
  BYTE* body = raw.data() + CZipTraditionalCipher::kHeaderSize;
  cipher.Decrypt(body, size_t(packed));

  DWORD size = DWORD(info.uncompressed_size);
  if (info.compression_method == 0) {
    // PlausibleSize has made size equal to packed for stored entries, so this range ends exactly
    // where raw ends.
    out.assign(body, body + size);
  } else {
    out.resize(size);
    z_stream z = {};
    // Negative window bits select raw deflate, since zip entries carry no zlib header or trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Fail(error, "inflate cannot start");
    z.next_in = body;
    z.avail_in = uInt(packed);
    z.next_out = out.data();
    z.avail_out = uInt(size);
    // The whole input and the full output space are present, so a single call must end the stream
    // and yield exactly size bytes.
    int rc = inflate(&z, Z_FINISH);
    uLong produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != size) {
      out.clear();
      return Fail(error, "wrong pack password or damaged entry");
    }
  }
  // For a stored entry this is the first test of the decrypted body. For a deflated one it backs
  // up the stream check.
  if (crc32(0, out.data(), uInt(out.size())) != info.crc) {
    out.clear();
    return Fail(error, "wrong pack password or damaged entry: CRC mismatch");
  }
  return true;
}
