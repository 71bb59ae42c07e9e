/*
 * Decodes sound through libsndfile's virtual I/O, so one set of callbacks serves both a block of
 * memory and a stretch of an open file. A factory fills the Span, then Open hands its address to
 * libsndfile, which calls back into it while opening, reading and seeking. The callbacks count
 * bytes from the start of the span; Read and Seek count audio frames.
 */
#include "CSndfileSource.h"

#include <cstdio>
#include <cstring>

namespace {

sf_count_t SpanLength(void* user) { return static_cast<CSndfileSource::Span*>(user)->size; }

sf_count_t SpanSeek(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<CSndfileSource::Span*>(user);
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? s->pos + offset : s->size + offset;
  // Standing exactly at the end is valid. A refused seek leaves pos as it was.
  if (to < 0 || to > s->size) return -1;
  s->pos = to;
  return s->pos;
}

sf_count_t SpanRead(void* ptr, sf_count_t count, void* user) {
  auto* s = static_cast<CSndfileSource::Span*>(user);
  sf_count_t n = count < s->size - s->pos ? count : s->size - s->pos;
  if (n <= 0) return 0;
  if (s->data) {
    std::memcpy(ptr, s->data + s->pos, static_cast<size_t>(n));
  } else {
    // pos alone says where the span stands, so the file is placed anew before each read: with
    // start 1000 and pos 44 it reads from byte 1044.
    if (fseeko(s->file, s->start + s->pos, SEEK_SET) != 0) return 0;
    n = static_cast<sf_count_t>(fread(ptr, 1, static_cast<size_t>(n), s->file));
  }
  s->pos += n;
  return n;
}

sf_count_t SpanWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t SpanTell(void* user) { return static_cast<CSndfileSource::Span*>(user)->pos; }

}  // namespace

CSndfileSource::~CSndfileSource() {
  // Must come before fclose, since libsndfile reaches the file through span_ until it is closed.
  if (sf_) sf_close(sf_);
  if (span_.file) fclose(span_.file);
}

bool CSndfileSource::Open() {
  static SF_VIRTUAL_IO io = {SpanLength, SpanSeek, SpanRead, SpanWrite, SpanTell};
  // libsndfile keeps the address of span_, so the object must not move afterwards; the factories
  // create it on the heap.
  sf_ = sf_open_virtual(&io, SFM_READ, &info_, &span_);
  if (!sf_) return false;
  // On false sf_ may still be open; the factory then drops the object and the destructor closes
  // it.
  return info_.channels >= 1 && info_.channels <= 2 && info_.samplerate > 0;
}

std::unique_ptr<CSndfileSource> CSndfileSource::FromMemory(const void* data, uint64_t size) {
  if (!data || size == 0) return nullptr;
  std::unique_ptr<CSndfileSource> s(new CSndfileSource);
  s->span_.data = static_cast<const BYTE*>(data);
  s->span_.size = static_cast<sf_count_t>(size);
  if (!s->Open()) return nullptr;
  return s;
}

std::unique_ptr<CSndfileSource> CSndfileSource::FromFile(const std::string& path, uint64_t offset, uint64_t length) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::unique_ptr<CSndfileSource> s(new CSndfileSource);
  // Handed over before the first early return, so the destructor closes the file on each failure
  // below.
  s->span_.file = f;
  fseeko(f, 0, SEEK_END);
  sf_count_t whole = ftello(f);
  if (static_cast<sf_count_t>(offset) > whole) return nullptr;
  s->span_.start = static_cast<sf_count_t>(offset);
  s->span_.size = whole - s->span_.start;
  // A length of 0 means the rest of the file, and a longer one is cut: 1000 bytes, offset 200 and
  // length 900 leave 800.
  if (length && static_cast<sf_count_t>(length) < s->span_.size) s->span_.size = static_cast<sf_count_t>(length);
  if (!s->Open()) return nullptr;
  return s;
}

size_t CSndfileSource::Read(float* out, size_t frames) {
  sf_count_t n = sf_readf_float(sf_, out, static_cast<sf_count_t>(frames));
  return n > 0 ? static_cast<size_t>(n) : 0;
}

bool CSndfileSource::Seek(uint64_t frame) {
  return sf_seek(sf_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
}
