/*
 * Makes test sounds in memory. Encode hands libsndfile five callbacks over one growing byte
 * vector, so any format it can write comes out as a plain byte array, while Module lays out a
 * tracker file field by field. WriteFile puts such bytes on disk for tests that need a path.
 */
#include "TestSounds.h"

#include <cstdio>
#include <cstring>

namespace testsounds {
namespace {

// The whole encoded file plus one cursor, shared by all five callbacks through the user pointer.
struct Sink {
  std::vector<BYTE> data;
  sf_count_t pos = 0;
};
sf_count_t Len(void* u) { return static_cast<sf_count_t>(static_cast<Sink*>(u)->data.size()); }
sf_count_t Seek(sf_count_t off, int whence, void* u) {
  auto* s = static_cast<Sink*>(u);
  s->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? s->pos + off : Len(u) + off;
  return s->pos;
}
sf_count_t Read(void* p, sf_count_t n, void* u) {
  auto* s = static_cast<Sink*>(u);
  sf_count_t left = Len(u) - s->pos;
  if (n > left) n = left;
  if (n <= 0) return 0;
  std::memcpy(p, s->data.data() + s->pos, static_cast<size_t>(n));
  s->pos += n;
  return n;
}
sf_count_t Write(const void* p, sf_count_t n, void* u) {
  auto* s = static_cast<Sink*>(u);
  // Grows only when the write passes the end, so going back to patch a header keeps the bytes
  // behind it.
  if (s->data.size() < static_cast<size_t>(s->pos + n)) s->data.resize(static_cast<size_t>(s->pos + n));
  std::memcpy(s->data.data() + s->pos, p, static_cast<size_t>(n));
  s->pos += n;
  return n;
}
sf_count_t Tell(void* u) { return static_cast<Sink*>(u)->pos; }

}  // namespace

std::vector<BYTE> Encode(int format, int rate, int chans, int frames, float (*value)(int, int)) {
  SF_VIRTUAL_IO io = {Len, Seek, Read, Write, Tell};
  Sink sink;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = chans;
  info.format = format;
  SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
  if (!sf) return {};
  std::vector<float> pcm(static_cast<size_t>(frames) * chans);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < chans; ++c) pcm[static_cast<size_t>(i) * chans + c] = value(i, c);
  sf_writef_float(sf, pcm.data(), frames);
  // Closing completes the header and flushes through Write, so the bytes may only be taken
  // afterwards.
  sf_close(sf);
  return sink.data;
}

std::vector<BYTE> Module() {
  std::vector<BYTE> m(20, 0);
  auto put16be = [&](int v) { m.push_back(static_cast<BYTE>(v >> 8)); m.push_back(static_cast<BYTE>(v)); };
  for (int s = 0; s < 31; ++s) {
    for (int i = 0; i < 22; ++i) m.push_back(0);
    // 32 words are 64 bytes, the size of the waveform appended last.
    put16be(s == 0 ? 32 : 0);  // length in words
    m.push_back(0);            // finetune
    m.push_back(s == 0 ? 64 : 0);
    put16be(0);                // repeat start
    put16be(s == 0 ? 32 : 1);  // repeat length
  }
  m.push_back(3);    // orders
  m.push_back(127);
  BYTE orders[128] = {0, 1, 0};
  m.insert(m.end(), orders, orders + 128);
  for (char c : std::string("M.K.")) m.push_back(static_cast<BYTE>(c));
  for (int p = 0; p < 2; ++p) {
    std::vector<BYTE> pattern(1024, 0);
    int period = 428;
    // 428 is 0x1AC: 0x01 goes here and 0xAC into the next byte.
    pattern[0] = static_cast<BYTE>(period >> 8);  // sample 1 (high nibble 0)
    pattern[1] = static_cast<BYTE>(period);
    pattern[2] = 0x10;
    m.insert(m.end(), pattern.begin(), pattern.end());
  }
  for (int i = 0; i < 64; ++i) m.push_back(static_cast<BYTE>(i < 32 ? 100 : -100));
  return m;
}

bool WriteFile(const std::string& path, const std::vector<BYTE>& data) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first so that the file is closed even after a short write.
  return fclose(f) == 0 && ok;
}

}  // namespace testsounds
