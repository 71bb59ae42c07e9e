/*
 * Decodes a JPEG in one pass from the header to finished texels, with every library error leaving
 * by a long jump. Decode sets up the error and progress hooks, Run does the work inside the setjmp
 * frame, and Decode then frees the library's state whichever way Run ended. The picture is built
 * in a local image and moved to the caller only on success.
 */
#include "GfxJpegReader.h"

#include <bit>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// Bytes 30 20 10 FF in memory give the word 0xFF102030.
static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as one A8R8G8B8 word");

namespace {

// pub must stay the first member: the library knows only its address, and OnError casts that back
// to the whole struct.
struct Failure {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr, int) {}  // warnings about damaged data stay quiet

// The library calls this as it works, so a file with too many scans is stopped midway through
// OnError.
void OnProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > GfxJpegReader::kMaxScans) OnError(info);
}

// No object with a destructor lives in this frame: the library's errors jump back into it.
bool Run(jpeg_decompress_struct& info, Failure& failure, jpeg_progress_mgr& progress, const std::uint8_t* p,
         size_t size, GfxImage& out) {
  if (setjmp(failure.jump)) return false;
  jpeg_create_decompress(&info);
  // Set after the create call, which clears the struct apart from err and client_data.
  info.progress = &progress;
  info.mem->max_memory_to_use = static_cast<long>(GfxImage::kMaxDecodedBytes);
  jpeg_mem_src(&info, p, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (!GfxImage::WithinLimits(info.image_width, info.image_height)) return false;
  // The library turns YCCK into CMYK but neither into BGRA, so the last step for both is done by
  // hand below.
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const size_t w = info.output_width, h = info.output_height;
  if (!GfxImage::WithinLimits(static_cast<long long>(w), static_cast<long long>(h))) return false;
  out.argb.assign(w * h, 0);
  // Taken from the library's image pool, so the destroy call frees it even after a jump.
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             static_cast<JDIMENSION>(w * 4), 1);
  while (info.output_scanline < h) {
    size_t y = info.output_scanline;
    if (!cmyk) {
      JSAMPROW target = reinterpret_cast<JSAMPROW>(out.argb.data() + y * w);
      if (jpeg_read_scanlines(&info, &target, 1) != 1) return false;
      continue;
    }
    if (jpeg_read_scanlines(&info, row, 1) != 1) return false;
    for (size_t x = 0; x < w; ++x) {
      // Stored inverted, as Adobe writes it: ink is 255 - value.
      const JSAMPLE* s = row[0] + x * 4;
      unsigned k = s[3];
      // Inverted values multiply directly: a channel of 128 with k 128 gives 128 * 128 / 255 = 64.
      out.argb[y * w + x] = 0xFF000000u | ((s[0] * k / 255) << 16) | ((s[1] * k / 255) << 8) | (s[2] * k / 255);
    }
  }
  jpeg_finish_decompress(&info);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.format = GfxFormat::A8R8G8B8;
  return true;
}

}  // namespace

bool GfxJpegReader::Decode(const std::uint8_t* p, size_t size, GfxImage& out) {
  jpeg_decompress_struct info{};
  Failure failure{};
  info.err = jpeg_std_error(&failure.pub);
  failure.pub.error_exit = OnError;
  failure.pub.emit_message = OnMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;
  GfxImage image;
  bool ok = Run(info, failure, progress, p, size, image);
  jpeg_destroy_decompress(&info);
  if (ok) out = std::move(image);
  return ok;
}
