// Pictures from game data: sizes from the header checked before decoding, formats the
// engine does not read refused unread, damaged JPEG tables refused. The program runs with
// an allocation ceiling, so a picture that would allocate past it fails the test.
#include "GfxImageDecoder.h"
#include "GfxTextureStore.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, size_t at, std::uint32_t v, int n) {
  if (b.size() < at + n) b.resize(at + n, 0);
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes DdsHead(std::uint32_t w, std::uint32_t h) {
  Bytes d = Text("DDS ");
  Put(d, 4, 124, 4);
  Put(d, 12, h, 4);
  Put(d, 16, w, 4);
  Put(d, 76, 32, 4);
  Put(d, 80, 4, 4);
  Put(d, 84, 0x31545844, 4);  // "DXT1"
  d.resize(128, 0);
  return d;
}
Bytes GifHead(std::uint32_t w, std::uint32_t h) {
  Bytes d = Text("GIF89a");
  Put(d, 6, w, 2);
  Put(d, 8, h, 2);
  Put(d, 10, 0, 3);
  return d;
}
Bytes TgaHead(std::uint32_t w, std::uint32_t h, int type, size_t total) {
  Bytes d(18, 0);
  d[2] = static_cast<std::uint8_t>(type);
  Put(d, 12, w, 2);
  Put(d, 14, h, 2);
  d[16] = 24;
  d.resize(total, 0);
  return d;
}
Bytes BmpHead(std::uint32_t w, std::uint32_t h, size_t total) {
  Bytes d = Text("BM");
  Put(d, 2, static_cast<std::uint32_t>(total), 4);
  Put(d, 10, 54, 4);
  Put(d, 14, 40, 4);
  Put(d, 18, w, 4);
  Put(d, 22, h, 4);
  Put(d, 26, 1, 2);
  Put(d, 28, 24, 2);
  d.resize(total, 0);
  return d;
}

Bytes Jpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), {r, g, b});
  Bytes out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<Bytes*>(ctx);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, w, h, 3, rgb.data(), 90);
  return out;
}

// A whole picture behind a table for an unused slot that lists 300 codes (at most 256
// fit): a decoder that trusts the counts writes past its tables and shows the picture.
Bytes JpegWithOverfullTable() {
  Bytes pic = Jpeg(8, 8, 200, 30, 30);
  Bytes table = {0xFF, 0xC4, 0, 0, 0x03};
  for (int i = 0; i < 14; ++i) table.push_back(0);
  table.push_back(45);
  table.push_back(255);
  table.resize(table.size() + 300, 0x11);
  table[2] = static_cast<std::uint8_t>((table.size() - 2) >> 8);
  table[3] = static_cast<std::uint8_t>(table.size() - 2);
  pic.insert(pic.begin() + 2, table.begin(), table.end());
  return pic;
}

void Chunk(Bytes& png, const char* type, const Bytes& data, std::uint32_t length) {
  for (int i = 3; i >= 0; --i) png.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
  for (int i = 3; i >= 0; --i) png.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}
// An RGBA PNG of w x h whose one pixel chunk holds `idat` and says it holds `length` bytes.
Bytes Png(std::uint32_t w, std::uint32_t h, const Bytes& idat, std::uint32_t length) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes head = {0, 0, 0, 0, 0, 0, 0, 0, 8, 6, 0, 0, 0};
  for (int i = 0; i < 4; ++i) head[i] = static_cast<std::uint8_t>(w >> (8 * (3 - i)));
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<std::uint8_t>(h >> (8 * (3 - i)));
  Chunk(png, "IHDR", head, 13);
  Chunk(png, "IDAT", idat, length);
  Chunk(png, "IEND", {}, 0);
  return png;
}
// Zeros, compressed: `n` bytes of them in a stream a small fraction of that.
Bytes Deflated(size_t n) {
  z_stream z{};
  deflateInit(&z, 9);
  Bytes zeros(1 << 20, 0), out, chunk(1 << 16);
  for (size_t fed = 0; fed < n; fed += zeros.size()) {
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(zeros.size());
    bool last = fed + zeros.size() >= n;
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

Bytes Cut(Bytes b, size_t n) {
  b.resize(n);
  return b;
}

Bytes Behind(Bytes front, const Bytes& b) {
  front.insert(front.end(), b.begin(), b.end());
  return front;
}

struct Refused {
  const char* what;
  Bytes data;
};

TEST(GfxImageDecoder, RefusesHostilePicturesBeforeDecoding) {
  const Refused cases[] = {
      {"DDS header of 16384 x 16384 with no texels", DdsHead(16384, 16384)},
      {"DDS past the side limit", DdsHead(16385, 4)},
      {"GIF of 23000 x 23000", GifHead(23000, 23000)},
      {"TGA of 17000 x 17000", TgaHead(17000, 17000, 2, 20)},
      {"run-length TGA of 14406 x 24889", TgaHead(14406, 24889, 10, 80)},
      {"TGA of 16384 x 8192 (512 MiB decoded)", TgaHead(16384, 8192, 2, 24)},
      // Within the size rule, but the data holds none of the pixels: the decode work is
      // bounded by the data as memory is by the size.
      {"18-byte TGA header of 8192 x 8192", TgaHead(8192, 8192, 2, 18)},
      {"TGA of 1024 x 1024, one pixel short", TgaHead(1024, 1024, 2, 18 + 1024 * 1024 * 3 - 1)},
      {"run-length TGA of 8192 x 8192 in 80 bytes", TgaHead(8192, 8192, 10, 80)},
      {"grey TGA of 4096 x 4096 in 1000 bytes", [] { Bytes t = TgaHead(4096, 4096, 3, 1000); t[16] = 8;
                                                     return t; }()},
      {"TGA whose image name runs past the data", [] { Bytes t = TgaHead(1, 1, 2, 21); t[0] = 200;
                                                       return t; }()},
      {"BMP header of 2173 x 14592 in 57 bytes", BmpHead(2173, 14592, 57)},
      {"BMP of 1024 x 1024, one row short", BmpHead(1024, 1024, 54 + 1024 * 3 * 1023)},
      {"old-header BMP of 4000 x 4000 with no pixels", [] { Bytes b = Text("BM");
                                                            b.resize(30, 0);
                                                            Put(b, 10, 26, 4);
                                                            Put(b, 14, 12, 4);
                                                            Put(b, 18, 4000, 2);
                                                            Put(b, 20, 4000, 2);
                                                            Put(b, 22, 1, 2);
                                                            Put(b, 24, 24, 2);
                                                            return b; }()},
      {"BMP of 16318224 x 16", BmpHead(16318224, 16, 151)},
      {"PNG whose pixel chunk says it holds 1 GiB", Png(2, 2, Bytes(10, 0), 0x40000000)},
      {"PNG of 16 x 16 whose pixels inflate to 400 MiB", [] { Bytes z = Deflated(size_t{400} << 20);
                                                            return Png(16, 16, z, static_cast<std::uint32_t>(z.size())); }()},
      // 205 MiB of texels, but the library widens its 16-bit channels to 391 MiB first.
      {"16-bit PNG of 6912 x 7424", {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                     0x48, 0x44, 0x52, 0x00, 0x00, 0x1b, 0x00, 0x00, 0x00, 0x1d, 0x00, 0x10, 0x02,
                                     0x00, 0x00, 0x01, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                     0x41, 0x54, 0x78, 0x9c, 0x63, 0xb6, 0x12, 0x91, 0xfb, 0xca, 0x42, 0x0f, 0x30,
                                     0x0a, 0x00, 0x00, 0x00, 0x0d, 0xed, 0xa2, 0xc8, 0x47, 0x83, 0x00, 0x00, 0x00,
                                     0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82}},
      {"PPM of height zero", Text("P6\n4 0\n255\n")},
      {"PPM of 2 x 1", Text("P6\n2 1\n255\n\x10\x20\x30\x40\x50\x60")},
      {"JPEG with a damaged table, 9 bytes", {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0xC4, 0x00, 0x14, 0xF8}},
      {"JPEG with an overfull table before a whole picture", JpegWithOverfullTable()},
      {"JPEG cut inside its header", Cut(Jpeg(8, 8, 1, 2, 3), 20)},
      {"JPEG with an overfull table behind fill bytes", Behind({0xFF, 0xFF, 0xFF}, JpegWithOverfullTable())},
  };
  for (const auto& c : cases) {
    GfxImage out;
    EXPECT_FALSE(GfxImageDecoder::Decode(c.data.data(), c.data.size(), out)) << c.what;
    EXPECT_TRUE(out.argb.empty()) << c.what;
  }
}

TEST(GfxImageDecoder, DecodesTheFormatsGameDataUses) {
  GfxImage jpeg;
  Bytes j = Jpeg(9, 5, 200, 30, 30);
  ASSERT_TRUE(GfxImageDecoder::Decode(j.data(), j.size(), jpeg));
  EXPECT_EQ(jpeg.width, 9);
  EXPECT_EQ(jpeg.height, 5);
  EXPECT_EQ(jpeg.format, GfxFormat::A8R8G8B8);
  std::uint32_t px = jpeg.argb[4 * 9 + 8];
  EXPECT_EQ(px >> 24, 255u);
  EXPECT_NEAR(static_cast<int>((px >> 16) & 255), 200, 8);
  EXPECT_NEAR(static_cast<int>((px >> 8) & 255), 30, 8);
  EXPECT_NEAR(static_cast<int>(px & 255), 30, 8);

  Bytes tga = TgaHead(2, 1, 2, 18);
  tga.insert(tga.end(), {0x30, 0x20, 0x10, 0x60, 0x50, 0x40});  // BGR, bottom row first
  GfxImage t;
  ASSERT_TRUE(GfxImageDecoder::Decode(tga.data(), tga.size(), t));
  EXPECT_EQ(t.argb[1], 0xFF405060u);

  // Run-length: one run packet gives both pixels; colour-mapped: indices into the map
  // behind an image name.
  Bytes rle = TgaHead(2, 1, 10, 18);
  rle.insert(rle.end(), {0x81, 0x30, 0x20, 0x10});
  GfxImage r;
  ASSERT_TRUE(GfxImageDecoder::Decode(rle.data(), rle.size(), r));
  EXPECT_EQ(r.argb[0], 0xFF102030u);
  EXPECT_EQ(r.argb[1], 0xFF102030u);
  Bytes mapped = TgaHead(2, 1, 1, 18);
  mapped[0] = 3;                        // image name of 3 bytes
  mapped[1] = 1;                        // has a colour map
  mapped[5] = 2, mapped[7] = 24;        // of two 24-bit entries
  mapped[16] = 8;                       // 8-bit indices
  mapped.insert(mapped.end(), {'a', 'b', 'c', 0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 1, 0});
  GfxImage m8;
  ASSERT_TRUE(GfxImageDecoder::Decode(mapped.data(), mapped.size(), m8));
  EXPECT_EQ(m8.argb[0], 0xFF405060u);
  EXPECT_EQ(m8.argb[1], 0xFF102030u);
  mapped.pop_back();  // one index short
  EXPECT_FALSE(GfxImageDecoder::Decode(mapped.data(), mapped.size(), m8));

  Bytes bmp = BmpHead(1, 1, 58);
  bmp[54] = 0x33, bmp[55] = 0x22, bmp[56] = 0x11;
  GfxImage m;
  ASSERT_TRUE(GfxImageDecoder::Decode(bmp.data(), bmp.size(), m));
  EXPECT_EQ(m.argb[0], 0xFF112233u);
  // Two rows of one pixel each, padded to four bytes.
  Bytes two = BmpHead(1, 2, 62);
  two[54] = 0x33, two[55] = 0x22, two[56] = 0x11, two[58] = 0x66, two[59] = 0x55, two[60] = 0x44;
  GfxImage t2;
  ASSERT_TRUE(GfxImageDecoder::Decode(two.data(), two.size(), t2));
  EXPECT_EQ(t2.argb[1], 0xFF112233u);  // bottom row first in the file
  EXPECT_EQ(t2.argb[0], 0xFF445566u);
  two.pop_back();  // the last row's padding may be missing
  EXPECT_TRUE(GfxImageDecoder::Decode(two.data(), two.size(), t2));
  EXPECT_EQ(t2.argb[0], 0xFF445566u);
  two.pop_back();  // a pixel may not
  EXPECT_FALSE(GfxImageDecoder::Decode(two.data(), two.size(), t2));
}

TEST(GfxTextureStore, AddKeepsTheSideLimitOfMake) {
  GfxTextureStore store;
  EXPECT_EQ(store.Make(16385, 1), 0u);
  for (auto [w, h] : {std::pair{16385, 1}, {1, 16385}}) {
    GfxImage wide;
    wide.width = w;
    wide.height = h;
    wide.argb.assign(static_cast<size_t>(w) * h, 0);
    EXPECT_EQ(store.Add(std::move(wide)), 0u) << w << " x " << h;
  }
  GfxImage edge;
  edge.width = 16384;
  edge.height = 1;
  edge.argb.assign(16384, 0);
  EXPECT_NE(store.Add(std::move(edge)), 0u);
}

}  // namespace
