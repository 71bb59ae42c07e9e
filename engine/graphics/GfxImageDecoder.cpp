/*
 * Tells a picture's format from its first bytes and turns it into A8R8G8B8 texels. DDS is decoded
 * here, from compressed blocks or by channel masks; JPEG goes to its own reader; PNG, TGA and BMP
 * pass a scan and are then decoded by stb_image. In the DDS and stb_image paths, the size is held
 * against GfxImage::WithinLimits before texels are allocated, and out is written only when no
 * check is left to fail.
 */
#include "GfxImageDecoder.h"

#include "GfxJpegReader.h"
#include "GfxPixelDataScan.h"
#include "GfxPngScan.h"

#include <stb/stb_image.h>

#include <cstring>
#include <limits>
#include <utility>

namespace {

std::uint32_t Rd32(const std::uint8_t* p) {
  // The top byte is cast first: shifted as an int, a value of 128 or more would overflow.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Rd16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

void Rgb565(std::uint16_t c, unsigned& r, unsigned& g, unsigned& b) {
  r = ((c >> 11) & 31) * 255 / 31;
  g = ((c >> 5) & 63) * 255 / 63;
  b = (c & 31) * 255 / 31;
}

// Colour part of a DXT block: 4x4 texels into out (row-major 16).
void DxtColours(const std::uint8_t* blk, bool dxt1, std::uint32_t out[16]) {
  std::uint16_t c0 = Rd16(blk), c1 = Rd16(blk + 2);
  unsigned r[4], g[4], b[4], a[4] = {255, 255, 255, 255};
  Rgb565(c0, r[0], g[0], b[0]);
  Rgb565(c1, r[1], g[1], b[1]);
  // DXT1 picks its mode by the order of the two colours: c0 > c1 gives four opaque colours,
  // otherwise the third is the average and the fourth transparent black. DXT3 and DXT5 use four
  // colours in either order. From white and black the two blends are 170 and 85.
  if (!dxt1 || c0 > c1) {
    r[2] = (2 * r[0] + r[1]) / 3; g[2] = (2 * g[0] + g[1]) / 3; b[2] = (2 * b[0] + b[1]) / 3;
    r[3] = (r[0] + 2 * r[1]) / 3; g[3] = (g[0] + 2 * g[1]) / 3; b[3] = (b[0] + 2 * b[1]) / 3;
  } else {
    r[2] = (r[0] + r[1]) / 2; g[2] = (g[0] + g[1]) / 2; b[2] = (b[0] + b[1]) / 2;
    r[3] = g[3] = b[3] = 0;
    a[3] = 0;
  }
  std::uint32_t bits = Rd32(blk + 4);
  for (int i = 0; i < 16; ++i) {
    unsigned k = (bits >> (2 * i)) & 3;
    out[i] = Argb(a[k], r[k], g[k], b[k]);
  }
}

void SetAlpha(std::uint32_t& px, unsigned a) { px = (px & 0x00FFFFFFu) | (a << 24); }

}  // namespace

bool GfxImageDecoder::DecodeDds(const std::uint8_t* p, size_t size, GfxImage& out) {
  // The 4-byte signature and the 124-byte header put the texels at offset 128.
  if (size < 128 || std::memcmp(p, "DDS ", 4) != 0 || Rd32(p + 4) != 124) return false;
  std::uint32_t h = Rd32(p + 12), w = Rd32(p + 16);
  std::uint32_t pfFlags = Rd32(p + 80), fourcc = Rd32(p + 84), bits = Rd32(p + 88);
  std::uint32_t rm = Rd32(p + 92), gm = Rd32(p + 96), bm = Rd32(p + 100), am = Rd32(p + 104);
  if (!GfxImage::WithinLimits(w, h)) return false;
  const std::uint8_t* d = p + 128;
  size_t avail = size - 128;
  // The texels must all be there before anything is allocated for them.
  if (pfFlags & 4) {  // four-character code
    int kind;
    if (fourcc == Rd32(reinterpret_cast<const std::uint8_t*>("DXT1"))) kind = 1;
    else if (fourcc == Rd32(reinterpret_cast<const std::uint8_t*>("DXT3"))) kind = 3;
    else if (fourcc == Rd32(reinterpret_cast<const std::uint8_t*>("DXT5"))) kind = 5;
    else return false;
    // Partly used blocks at the right and bottom edges are stored whole: a width of 5 needs 2
    // blocks.
    size_t bw = (w + 3) / 4, bh = (h + 3) / 4, bs = kind == 1 ? 8 : 16;
    if (avail < bw * bh * bs) return false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.argb.assign(static_cast<size_t>(w) * h, 0);
    out.format = kind == 1 ? GfxFormat::DXT1 : kind == 3 ? GfxFormat::DXT3 : GfxFormat::DXT5;
    for (size_t by = 0; by < bh; ++by)
      for (size_t bx = 0; bx < bw; ++bx) {
        const std::uint8_t* blk = d + (by * bw + bx) * bs;
        std::uint32_t px[16];
        DxtColours(kind == 1 ? blk : blk + 8, kind == 1, px);
        if (kind == 3) {
          // Two texels share a byte, the even one in the low half; times 17 spreads 0 to 15 over 0
          // to 255.
          for (int i = 0; i < 16; ++i) SetAlpha(px[i], ((blk[i / 2] >> (4 * (i & 1))) & 15) * 17);
        } else if (kind == 5) {
          unsigned a[8] = {blk[0], blk[1]};
          // The order of the two end values picks the table: 255 and 0 give six steps between
          // them, 218 down to 36; otherwise there are four steps plus fixed 0 and 255.
          if (a[0] > a[1]) {
            for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
          } else {
            for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
            a[6] = 0;
            a[7] = 255;
          }
          // Six bytes hold sixteen 3-bit table indices, lowest bits first.
          std::uint64_t ab = 0;
          for (int i = 0; i < 6; ++i) ab |= static_cast<std::uint64_t>(blk[2 + i]) << (8 * i);
          for (int i = 0; i < 16; ++i) SetAlpha(px[i], a[(ab >> (3 * i)) & 7]);
        }
        for (int i = 0; i < 16; ++i) {
          size_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
          // Drops the texels of an edge block that lie outside the picture.
          if (x < w && y < h) out.argb[y * w + x] = px[i];
        }
      }
    return true;
  }
  if (!(pfFlags & 0x40)) return false;  // not RGB
  size_t bpp = bits / 8;
  if (bpp != 2 && bpp != 4) return false;
  if (avail < static_cast<size_t>(w) * h * bpp) return false;
  bool alpha = (pfFlags & 1) && am != 0;
  if (bpp == 4) out.format = alpha ? GfxFormat::A8R8G8B8 : GfxFormat::X8R8G8B8;
  else if (rm == 0xF800) out.format = GfxFormat::R5G6B5;
  else if (rm == 0x7C00) out.format = GfxFormat::A1R5G5B5;
  else if (rm == 0x0F00) out.format = GfxFormat::A4R4G4B4;
  else return false;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.argb.assign(static_cast<size_t>(w) * h, 0);
  // Scales a channel to 8 bits by its mask: 0xF800 gives shift 11 and max 31, so a full 31 becomes
  // 255. An empty mask has no lowest bit for the loop to find and yields 0 at once.
  auto take = [](std::uint32_t v, std::uint32_t mask) -> unsigned {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    std::uint32_t max = mask >> shift;
    return static_cast<unsigned>(((v & mask) >> shift) * 255 / max);
  };
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    std::uint32_t v = bpp == 4 ? Rd32(d + i * 4) : Rd16(d + i * 2);
    out.argb[i] = Argb(alpha ? take(v, am) : 255, take(v, rm), take(v, gm), take(v, bm));
  }
  return true;
}

GfxImageKind GfxImageDecoder::Sniff(const std::uint8_t* p, size_t size) {
  auto starts = [&](const char* sig, size_t n) { return size >= n && std::memcmp(p, sig, n) == 0; };
  if (starts("DDS ", 4)) return GfxImageKind::Dds;
  if (starts("\x89PNG\r\n\x1a\n", 8)) return GfxImageKind::Png;
  if (starts("\xFF\xD8", 2)) return GfxImageKind::Jpeg;
  if (starts("\xFF\xFF", 2)) return GfxImageKind::Unknown;  // a JPEG behind fill bytes, for the image library
  if (starts("BM", 2)) return GfxImageKind::Bmp;
  // GIF, Photoshop, Softimage, PNM and Radiance pictures, which the image library would take.
  for (auto [sig, n] : {std::pair{"GIF8", 4}, {"8BPS", 4}, {"\x53\x80\xF6\x34", 4}, {"P5", 2}, {"P6", 2},
                        {"#?", 2}})
    if (starts(sig, static_cast<size_t>(n))) return GfxImageKind::Unknown;
  // TGA has no signature at its start, so it is what remains once the others are ruled out, given
  // room for its 18-byte header.
  return size >= 18 ? GfxImageKind::Tga : GfxImageKind::Unknown;
}

bool GfxImageDecoder::Decode(const void* data, size_t size, GfxImage& out) {
  if (!data || size == 0) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  switch (Sniff(p, size)) {
    case GfxImageKind::Dds: return DecodeDds(p, size, out);
    case GfxImageKind::Jpeg: return GfxJpegReader::Decode(p, size, out);
    case GfxImageKind::Png:
      if (!GfxPngScan::Sound(p, size)) return false;
      break;
    case GfxImageKind::Tga:
      if (!GfxPixelDataScan::Tga(p, size)) return false;
      break;
    case GfxImageKind::Bmp:
      if (!GfxPixelDataScan::Bmp(p, size)) return false;
      break;
    case GfxImageKind::Unknown: return false;
  }
  // stb_image takes the length as an int, so a larger one would be changed by the casts below.
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  int w = 0, h = 0, n = 0;
  // Reads only the picture's description, so an oversized one is refused before the library
  // allocates its texels.
  if (!stbi_info_from_memory(p, static_cast<int>(size), &w, &h, &n) || !GfxImage::WithinLimits(w, h)) return false;
  // The library turns 16-bit channels into four of them before it narrows them to 8
  // bits, so such a picture needs twice the texels' bytes at once.
  if (stbi_is_16_bit_from_memory(p, static_cast<int>(size)) &&
      static_cast<unsigned long long>(w) * h * 8 > GfxImage::kMaxDecodedBytes)
    return false;
  int dw = 0, dh = 0;
  stbi_uc* px = stbi_load_from_memory(p, static_cast<int>(size), &dw, &dh, &n, 4);
  if (!px) return false;
  // The copy below reads w * h * 4 bytes, so the decoded size must match the one checked above.
  if (dw != w || dh != h) {
    stbi_image_free(px);
    return false;
  }
  out.width = w;
  out.height = h;
  out.format = GfxFormat::A8R8G8B8;
  out.argb.resize(static_cast<size_t>(w) * h);
  // The library delivers bytes in the order red, green, blue, alpha.
  for (size_t i = 0; i < out.argb.size(); ++i)
    out.argb[i] = Argb(px[i * 4 + 3], px[i * 4], px[i * 4 + 1], px[i * 4 + 2]);
  stbi_image_free(px);
  return true;
}
