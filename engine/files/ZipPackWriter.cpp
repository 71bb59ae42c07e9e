/*
 * Writes a zip pack in the order Create, one Add per entry, Close. Without a password minizip does
 * the packing; with one, the entry is deflated and encrypted here and handed over raw. ok_
 * remembers a failed entry, so Close still reports it after later ones succeed.
 */
#include "ZipPackWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <random>

#include "ZipTraditionalCipher.h"

namespace {

std::string RawDeflate(std::string_view data) {
  z_stream z = {};
  if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // Room for the worst case, so one deflate call with Z_FINISH can complete the stream.
  std::string out(compressBound(uLong(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

CZipPackWriter::~CZipPackWriter() { Close(); }

bool CZipPackWriter::Create(const std::string& diskPath) {
  Close();
  ok_ = true;
  zip_ = zipOpen64(diskPath.c_str(), APPEND_STATUS_CREATE);
  return zip_ != nullptr;
}

bool CZipPackWriter::Add(const std::string& entryName, std::string_view data, std::string_view password,
                         bool stored) {
  if (zip_ == nullptr) return false;
  zipFile zip = static_cast<zipFile>(zip_);
  const int method = stored ? 0 : Z_DEFLATED;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
  bool done;
  if (password.empty()) {
    done = zipOpenNewFileInZip64(zip, entryName.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, method,
                                 stored ? 0 : 9, 0) == ZIP_OK &&
           zipWriteInFileInZip(zip, data.data(), unsigned(data.size())) == ZIP_OK &&
           zipCloseFileInZip(zip) == ZIP_OK;
  } else {
    // written raw with the encryption flag: 12 header bytes, the last one the CRC's top byte
    std::string raw(CZipTraditionalCipher::kHeaderSize, '\0');
    std::random_device random;
    // Eleven random bytes make the key stream differ between entries that share a password. The
    // last byte is left for the check value.
    for (size_t i = 0; i + 1 < raw.size(); ++i) raw[i] = char(random() & 0xFF);
    raw.back() = char(crc >> 24);
    raw += stored ? std::string(data) : RawDeflate(data);
    CZipTraditionalCipher(password).Encrypt(reinterpret_cast<BYTE*>(raw.data()), raw.size());
    // Raw mode is on and the final 1 sets the encryption flag. The password argument stays null
    // because the bytes are already encrypted. minizip sees only those bytes, so the plain size
    // and CRC are supplied on closing.
    done = zipOpenNewFileInZip4(zip, entryName.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, method, 9, 1,
                                -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 20, 1) == ZIP_OK &&
           zipWriteInFileInZip(zip, raw.data(), unsigned(raw.size())) == ZIP_OK &&
           zipCloseFileInZipRaw(zip, uLong(data.size()), crc) == ZIP_OK;
  }
  ok_ = ok_ && done;
  return done;
}

bool CZipPackWriter::Close() {
  if (zip_ == nullptr) return ok_;
  ok_ = zipClose(static_cast<zipFile>(zip_), nullptr) == ZIP_OK && ok_;
  zip_ = nullptr;
  return ok_;
}
