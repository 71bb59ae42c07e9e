/*
 * Builds asset files in memory and returns their bytes as strings. Pictures are computed pixel by
 * pixel and encoded by stb, tones go through libsndfile into a MemoryFile, and the tracker module
 * and text formats are laid out directly. Each function works on buffers of its own.
 */
#include "Placeholders.h"

#include <sndfile.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace placeholder {

namespace {

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// libsndfile writing into a string.
struct MemoryFile {
  std::string bytes;
  // Where the next read or write starts; the callbacks below share it and move it on.
  sf_count_t pos = 0;
};
sf_count_t VLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }
sf_count_t VSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : sf_count_t(f->bytes.size());
  f->pos = base + offset;
  return f->pos;
}
sf_count_t VRead(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t left = sf_count_t(f->bytes.size()) - f->pos;
  // Reads stop at the end: with 100 bytes and pos 90, a request for 20 gives 10. A position past
  // the end gives 0.
  if (count > left) count = left > 0 ? left : 0;
  std::memcpy(ptr, f->bytes.data() + f->pos, size_t(count));
  f->pos += count;
  return count;
}
sf_count_t VWrite(const void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  // Grows only when the write passes the end, so libsndfile can seek back and fill in a header
  // without losing what follows.
  if (sf_count_t(f->bytes.size()) < f->pos + count) f->bytes.resize(size_t(f->pos + count));
  std::memcpy(f->bytes.data() + f->pos, ptr, size_t(count));
  f->pos += count;
  return count;
}
sf_count_t VTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

void PutBig16(std::string& s, size_t at, unsigned v) {
  s[at] = char((v >> 8) & 0xFF);
  s[at + 1] = char(v & 0xFF);
}

}  // namespace

std::string Png(int w, int h, std::uint32_t argb1, std::uint32_t argb2, int cells) {
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool first = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      // Integer division gives the square's column and row, and an even sum takes the first
      // colour. With w = h = 64 and cells = 4, pixel (20, 5) is in column 1, row 0, so it gets the
      // second.
      if (!first && cells > 0) first = ((x * cells / w) + (y * cells / h)) % 2 == 0;
      std::uint32_t c = first ? argb1 : argb2;
      unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = (c >> 16) & 0xFF;
      p[1] = (c >> 8) & 0xFF;
      p[2] = c & 0xFF;
      p[3] = (c >> 24) & 0xFF;
    }
  }
  std::string out;
  stbi_write_png_to_func(AppendBytes, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

std::string ShapeStrip(int side, int cells) {
  const int w = side * cells;
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * side * 4, 0);
  for (int c = 0; c < cells; ++c) {
    // Hue around the wheel, full saturation.
    const float h = 6.0f * float(c) / float(cells);
    const float f = h - std::floor(h);
    const float rgb[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
    const float* k = rgb[int(h) % 6];
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        // Body: an oval over the left three quarters; tail: a wedge at the right.
        const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
        // Measures from the oval's centre in units of its radii, so body is 1 on the rim. The oval
        // reaches u = 0.78 and the tail begins at 0.72, so the two join.
        const float bx = (u - 0.42f) / 0.36f, by = (v - 0.5f) / 0.28f;
        const float body = bx * bx + by * by;
        const bool tail = u > 0.72f && u < 0.96f && std::fabs(v - 0.5f) < (u - 0.72f) * 1.2f;
        // Skipped pixels keep the zeros of the buffer and stay clear.
        if (body > 1.0f && !tail) continue;
        const float shade = body > 0.75f && !tail ? 0.45f : 1.0f;  // a darker rim
        unsigned char* p = &rgba[(static_cast<size_t>(y) * w + c * side + x) * 4];
        p[0] = static_cast<unsigned char>(255 * k[0] * shade);
        p[1] = static_cast<unsigned char>(255 * k[1] * shade);
        p[2] = static_cast<unsigned char>(255 * k[2] * shade);
        p[3] = 255;
      }
    }
  }
  std::string out;
  stbi_write_png_to_func(AppendBytes, &out, w, side, 4, rgba.data(), w * 4);
  return out;
}

std::string Tone(SoundFormat format, float seconds, float hz, float volume) {
  const int rate = 22050;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format == SoundFormat::Wav ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  MemoryFile file;
  SF_VIRTUAL_IO io{VLength, VSeek, VRead, VWrite, VTell};
  SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  if (sf == nullptr) return {};
  // Half a second gives 11025 frames; at 441 Hz one wave takes 50 of them.
  const int frames = static_cast<int>(seconds * rate);
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[size_t(i)] = volume * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
  sf_writef_float(sf, samples.data(), frames);
  // Closing writes out what the encoder still holds and completes the header, so the bytes may be
  // taken only after it.
  sf_close(sf);
  return file.bytes;
}

std::string TrackerModule(const std::string& title) {
  // Title, 31 sample headers of 30 bytes, length and restart bytes, the 128-byte order table and
  // the tag. The zero fill below makes each order entry point to pattern 0.
  const size_t kHeader = 20 + 31 * 30 + 2 + 128 + 4;  // 1084
  const size_t kPattern = 64 * 4 * 4;
  const size_t kSample = 64;
  std::string mod(kHeader + kPattern + kSample, '\0');
  // Longer titles are cut at 20 bytes; shorter ones keep zeros behind them.
  std::memcpy(mod.data(), title.data(), std::min<size_t>(title.size(), 20));
  // sample 1: a square wave looping over its whole length
  const size_t s1 = 20;
  std::memcpy(&mod[s1], "square", 6);
  // Lengths and loops count 16-bit words, high byte first, so 64 bytes are stored as 32.
  PutBig16(mod, s1 + 22, kSample / 2);
  mod[s1 + 25] = 64;
  PutBig16(mod, s1 + 26, 0);
  PutBig16(mod, s1 + 28, kSample / 2);
  // A loop of one word is the format's way of saying that a sample does not loop.
  for (size_t i = 1; i < 31; ++i) PutBig16(mod, 20 + i * 30 + 28, 1);
  mod[950] = 1;      // song length
  mod[951] = 127;
  std::memcpy(&mod[1080], "M.K.", 4);
  // row 0, channel 0: sample 1, period 428
  mod[kHeader + 0] = 0x01;
  // Period 428 is 0x1AC: its top digit sits in the byte before, the rest here. The next byte holds
  // the sample number's low digit in its upper half.
  mod[kHeader + 1] = char(0xAC);
  mod[kHeader + 2] = 0x10;
  // Samples are signed bytes, so the wave spends half its length at 64 and half at -64.
  for (size_t i = 0; i < kSample; ++i) mod[kHeader + kPattern + i] = char(i < kSample / 2 ? 0x40 : 0xC0);
  return mod;
}

std::string EmitterFile(const hgeEmitterInfo& info) {
  BYTE rec[kEmitterRecordSize];
  WriteEmitterInfo(info, rec);
  return std::string(reinterpret_cast<const char*>(rec), sizeof rec);
}

hgeEmitterInfo Spray(int emission, float lifetime, float speed, std::uint32_t rgbStart, std::uint32_t rgbEnd) {
  auto ch = [](std::uint32_t rgb, int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; };
  hgeEmitterInfo i{};
  i.nEmission = emission;
  i.fLifetime = lifetime;
  i.fParticleLifeMin = 0.5f;
  i.fParticleLifeMax = 1.0f;
  // A full circle in radians, so particles leave in every direction.
  i.fSpread = 6.2831853f;
  i.fSpeedMin = speed * 0.5f;
  i.fSpeedMax = speed;
  i.fSizeStart = 1.0f;
  i.fSizeEnd = 0.25f;
  i.fSpinStart = 0.0f;
  i.fSpinEnd = 2.0f;
  i.colColorStart = {ch(rgbStart, 16), ch(rgbStart, 8), ch(rgbStart, 0), 1.0f};
  // The end alpha of 0 makes each particle fade out, whatever its colour.
  i.colColorEnd = {ch(rgbEnd, 16), ch(rgbEnd, 8), ch(rgbEnd, 0), 0.0f};
  return i;
}

std::string BitmapFont(const std::string& picture, int first, int last, int columns, int cellW, int cellH) {
  std::string out = "[HGEFONT]\r\nBitmap=" + picture + "\r\n";
  char line[64];
  for (int c = first; c <= last; ++c) {
    const int k = c - first;
    // With first 0x30, 10 columns and cells of 16 x 24, code 0x41 has k = 17, so column 7 of row
    // 1, and the line reads Char=41,112,24,16,24,0,1. columns must be above 0.
    std::snprintf(line, sizeof line, "Char=%02X,%d,%d,%d,%d,0,1\r\n", c, (k % columns) * cellW, (k / columns) * cellH,
                  cellW, cellH);
    out += line;
  }
  return out;
}

std::string StringTable(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out = "[HGESTRINGTABLE]\r\n";
  for (const auto& [name, text] : entries) out += name + "=\"" + text + "\"\r\n";
  return out;
}

}  // namespace placeholder
