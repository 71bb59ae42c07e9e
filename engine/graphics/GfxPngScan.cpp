#include "GfxPngScan.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Inflates the pixel data chunk by chunk, counting what comes out; false once past `most`.
class InflateCount {
 public:
  explicit InflateCount(std::uint64_t most) : most_(most) { ok_ = open_ = inflateInit(&z_) == Z_OK; }
  ~InflateCount() {
    if (open_) inflateEnd(&z_);
  }
  bool Feed(const std::uint8_t* data, std::uint32_t n) {
    if (!ok_ || ended_) return ok_;
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = n;
    while (z_.avail_in > 0 && !ended_) {
      z_.next_out = out_;
      z_.avail_out = sizeof out_;
      int r = inflate(&z_, Z_NO_FLUSH);
      total_ += sizeof out_ - z_.avail_out;
      if (total_ > most_) return ok_ = false;
      // A damaged stream is the library's to refuse: counting stops there.
      if (r != Z_OK && r != Z_BUF_ERROR) ended_ = true;
      else if (r == Z_BUF_ERROR && z_.avail_out != 0) break;
    }
    return true;
  }

 private:
  z_stream z_{};
  std::uint8_t out_[16384];
  std::uint64_t most_;
  std::uint64_t total_ = 0;
  bool open_ = false, ok_ = false, ended_ = false;
};

}  // namespace

bool GfxPngScan::Sound(const std::uint8_t* p, std::size_t size) {
  if (size < 8 + 25) return false;
  std::size_t at = 8;
  // IHDR first: width, height, bit depth, colour type.
  if (Be32(p + at) != 13 || std::memcmp(p + at + 4, "IHDR", 4) != 0) return false;
  const std::uint8_t* h = p + at + 8;
  std::uint64_t w = Be32(h), rows = Be32(h + 4), depth = h[8];
  int channels = 0;
  switch (h[9]) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return false;
  }
  if (w == 0 || rows == 0 || w > (1u << 24) || rows > (1u << 24) || depth == 0 || depth > 16) return false;
  // One filter byte a row; interlaced passes add a few rows and bytes of their own.
  std::uint64_t raw = ((w * channels * depth + 7) / 8 + 1) * rows;
  InflateCount pixels(raw + raw / 8 + 4096);
  while (size - at >= 12) {
    std::uint64_t length = Be32(p + at);
    if (length > size - at - 12) return false;  // a chunk past the end of the data
    const std::uint8_t* type = p + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0 && !pixels.Feed(type + 4, static_cast<std::uint32_t>(length))) return false;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;  // no end chunk
}
