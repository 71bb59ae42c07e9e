/*
 * Draws into one cairo ARGB32 image and reads it back as straight-alpha bytes for the PNG and BMP
 * encoders. Rect, Ellipse and Polygon build a path and leave it to Paint to fill, outline and
 * clear; Line and Text colour their own paths. The cairo context is shared by all of them and
 * keeps its path and line settings between calls, which is why each shape begins with a new path.
 * On the way out, Rgba and Pixel flush the surface and pass each pixel through Plain, and both
 * encoders start from Rgba.
 */
#include "Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <png.h>
#include <stb/stb_image_write.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <csetjmp>

namespace {

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// cairo's premultiplied native pixel at p as plain 0xAARRGGBB.
std::uint32_t Plain(const unsigned char* p) {
  // Copying the bytes avoids an unaligned or aliased read and keeps the machine's byte order,
  // which is how cairo defines the format.
  std::uint32_t v;
  std::copy_n(p, 4, reinterpret_cast<unsigned char*>(&v));
  const unsigned a = v >> 24;
  // Divides the alpha back out, rounding to nearest: a stored 64 at alpha 128 gives (16320 + 64) /
  // 128 = 128. Alpha 0 has no colour to recover and would divide by zero, so it gives 0.
  auto un = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
  return (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) | un(v & 0xFF);
}

// Frees the font machinery's shared state at exit, so the leak checker sees none of it.
void ReleaseFontsAtExit() {
  // The static's initialiser runs once, so however often Text calls this, one exit handler is
  // registered.
  static const bool registered = [] {
    std::atexit([] {
      // From the top layer down: pango's font map holds cairo fonts, and those hold fontconfig
      // patterns, so FcFini comes last.
      pango_cairo_font_map_set_default(nullptr);
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

Canvas::Canvas(int w, int h, std::uint32_t ground)
    : w_(w), h_(h), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {
  // A new cairo image is already fully clear, so a ground of 0 needs no drawing.
  if (ground != 0) Rect(Whole(), ground);
}

// The pointers are null after a move, and then there is nothing to release.
Canvas::~Canvas() {
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

// Takes over both cairo objects and nulls the source's pointers, so each is released once. The
// source keeps its size but has no surface to draw on or read.
Canvas::Canvas(Canvas&& other) noexcept : w_(other.w_), h_(other.h_), surface_(other.surface_), cr_(other.cr_) {
  other.surface_ = nullptr;
  other.cr_ = nullptr;
}

void Canvas::Colour(std::uint32_t c) {
  // cairo wants straight components from 0 to 1 and premultiplies them itself: 0x80FF0000 becomes
  // red 1.0 at alpha 128 / 255, about 0.5.
  cairo_set_source_rgba(cr_, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        ((c >> 24) & 0xFF) / 255.0);
}

// The fill comes first because the edge is centred on the path: an edgeWidth of 2 covers one pixel
// of the fill and one pixel outside it. Both steps preserve the path so that the second still has
// it.
void Canvas::Paint(std::uint32_t fill, std::uint32_t edge, double edgeWidth) {
  if (fill != 0) {
    Colour(fill);
    cairo_fill_preserve(cr_);
  }
  if (edge != 0) {
    Colour(edge);
    cairo_set_line_width(cr_, edgeWidth);
    cairo_stroke_preserve(cr_);
  }
  cairo_new_path(cr_);
}

void Canvas::Rect(const Box& b, std::uint32_t fill, std::uint32_t edge, double edgeWidth, double radius) {
  cairo_new_path(cr_);
  if (radius <= 0) {
    cairo_rectangle(cr_, b.x, b.y, b.w, b.h);
  } else {
    // The radius is held to half the shorter side so that the corner arcs cannot overlap: a 10 x
    // 40 box with radius 8 gets 5.
    const double r = std::min({radius, b.w / 2, b.h / 2});
    // The arcs run clockwise from the upper right corner; cairo joins each to the end of the one
    // before with a straight line, which makes the sides.
    cairo_arc(cr_, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, b.x + b.w - r, b.y + b.h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, b.x + r, b.y + b.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
  }
  Paint(fill, edge, edgeWidth);
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, std::uint32_t fill, std::uint32_t edge,
                     double edgeWidth) {
  // A zero scale cannot be inverted, and cairo would put the whole context into a lasting error
  // state.
  if (rx <= 0 || ry <= 0) return;
  cairo_new_path(cr_);
  // The scale holds only while the unit circle is added. Restoring does not drop the path, and
  // Paint then strokes it unscaled, so the edge is equally wide all round.
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_scale(cr_, rx, ry);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr_);
  Paint(fill, edge, edgeWidth);
}

void Canvas::Line(double x1, double y1, double x2, double y2, double width, std::uint32_t colour) {
  cairo_new_path(cr_);
  cairo_move_to(cr_, x1, y1);
  cairo_line_to(cr_, x2, y2);
  Colour(colour);
  cairo_set_line_width(cr_, width);
  // Round caps reach half the width past each end: a line from x = 10 to 20 of width 4 covers 8 to
  // 22.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr_);
}

void Canvas::Polygon(const std::vector<std::pair<double, double>>& points, std::uint32_t fill, std::uint32_t edge,
                     double edgeWidth) {
  if (points.size() < 3) return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, points[0].first, points[0].second);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].first, points[i].second);
  cairo_close_path(cr_);
  Paint(fill, edge, edgeWidth);
}

void Canvas::Text(const Box& b, const std::string& text, std::uint32_t ink, std::uint32_t outline, double maxPixels) {
  if (text.empty() || b.w < 2 || b.h < 2) return;
  ReleaseFontsAtExit();
  PangoLayout* layout = pango_cairo_create_layout(cr_);
  pango_layout_set_text(layout, text.c_str(), -1);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  // One twelfth of the box height, held between 1 and 3 pixels: a box 24 high gets an outline of
  // 2.
  const double outlineWidth = outline != 0 ? std::clamp(b.h / 12, 1.0, 3.0) : 0;
  double size = std::max(4.0, b.h * 0.9);
  if (maxPixels > 0) size = std::min(size, maxPixels);
  PangoRectangle ink_rect, logical;
  // Measures the inked area and shrinks the size by the tighter of the two ratios until it fits.
  // In a box of 100 x 40 the outline is 3 and the first size 36; ink 188 wide gives 94 / 188 =
  // 0.5, so the next try is 18. Sizes of 4 or less are taken as they are, even if the text sticks
  // out.
  for (int round = 0; round < 6; ++round) {
    PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei Bold");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_get_pixel_extents(layout, &ink_rect, &logical);
    // Text of blanks only has no ink, and the 1 keeps the division valid.
    const double fitW = (b.w - 2 * outlineWidth) / std::max(1, ink_rect.width);
    const double fitH = (b.h - 2 * outlineWidth) / std::max(1, ink_rect.height);
    const double fit = std::min(fitW, fitH);
    if (fit >= 1.0 || size <= 4.0) break;
    size = std::max(4.0, std::floor(size * fit));
  }
  // Centre the inked part of the text in the box.
  const double x = b.x + (b.w - ink_rect.width) / 2 - ink_rect.x;
  // ink_rect is measured from the layout's origin, so its own offset is taken off. It belongs to
  // the font last set on the layout, the one drawn below.
  const double y = b.y + (b.h - ink_rect.height) / 2 - ink_rect.y;
  cairo_new_path(cr_);
  cairo_move_to(cr_, x, y);
  pango_cairo_layout_path(cr_, layout);
  if (outline != 0) {
    Colour(outline);
    // Half of the stroke lies inside the letters and is covered by the ink filled afterwards, so
    // twice the width leaves outlineWidth showing.
    cairo_set_line_width(cr_, 2 * outlineWidth);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr_);
  }
  Colour(ink);
  cairo_fill(cr_);
  g_object_unref(layout);
}

std::vector<unsigned char> Canvas::Rgba() const {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::vector<unsigned char> out(static_cast<size_t>(w_) * h_ * 4);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // Rows are found by the stride, since cairo may pad them beyond w_ * 4 bytes.
      const std::uint32_t p = Plain(data + y * stride + x * 4);
      unsigned char* o = &out[(static_cast<size_t>(y) * w_ + x) * 4];
      o[0] = static_cast<unsigned char>(p >> 16);
      o[1] = static_cast<unsigned char>(p >> 8);
      o[2] = static_cast<unsigned char>(p);
      o[3] = static_cast<unsigned char>(p >> 24);
    }
  return out;
}

std::string Canvas::Png() const {
  // Quick to write rather than small: the data is made at every build.
  // Everything with a destructor exists before libpng may jump back on an error.
  std::string out;
  const std::vector<unsigned char> rgba = Rgba();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // info is also null when png is, so the test guards png_jmpbuf as well. A libpng error in the
  // calls below comes back here with a nonzero value, and the caller gets an empty string.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int y = 0; y < h_; ++y) png_write_row(png, rgba.data() + static_cast<size_t>(y) * w_ * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string Canvas::Bmp(std::uint32_t keyRgb) const {
  std::vector<unsigned char> rgba = Rgba();
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<size_t>(w_) * h_ * 3);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // There is no blending: alpha 127 becomes the key, while alpha 128 keeps its full colour. A
    // solid pixel drawn in the key's own colour cannot be told from a clear one.
    const bool clear = rgba[i + 3] < 128;
    rgb.push_back(clear ? (keyRgb >> 16) & 0xFF : rgba[i]);
    rgb.push_back(clear ? (keyRgb >> 8) & 0xFF : rgba[i + 1]);
    rgb.push_back(clear ? keyRgb & 0xFF : rgba[i + 2]);
  }
  std::string out;
  stbi_write_bmp_to_func(AppendBytes, &out, w_, h_, 3, rgb.data());
  return out;
}

std::uint32_t Canvas::Pixel(int x, int y) const {
  // Outside the picture reads the same as a clear pixel.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  return Plain(data + y * cairo_image_surface_get_stride(surface_) + x * 4);
}
