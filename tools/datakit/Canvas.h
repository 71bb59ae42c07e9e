// A picture to draw placeholder art on: shapes through cairo, text through pango in
// the system's Chinese font, written out as PNG (with alpha) or as a 24-bit BMP whose
// see-through pixels become a colour key. Colours are 0xAARRGGBB. One thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// A rectangle to draw into.
struct Box {
  double x, y, w, h;
  Box Inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  double CentreX() const { return x + w / 2; }
  double CentreY() const { return y + h / 2; }
};

class Canvas {
 public:
  // A w x h picture cleared to ground.
  Canvas(int w, int h, std::uint32_t ground = 0);
  ~Canvas();
  Canvas(Canvas&& other) noexcept;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Canvas& operator=(Canvas&&) = delete;

  int Width() const { return w_; }
  int Height() const { return h_; }
  Box Whole() const { return {0, 0, double(w_), double(h_)}; }

  // fill and edge of 0 draw nothing; radius rounds the corners.
  void Rect(const Box& b, std::uint32_t fill, std::uint32_t edge = 0, double edgeWidth = 2, double radius = 0);
  void Ellipse(double cx, double cy, double rx, double ry, std::uint32_t fill, std::uint32_t edge = 0,
               double edgeWidth = 2);
  void Line(double x1, double y1, double x2, double y2, double width, std::uint32_t colour);
  void Polygon(const std::vector<std::pair<double, double>>& points, std::uint32_t fill, std::uint32_t edge = 0,
               double edgeWidth = 2);
  // Text (UTF-8) in the largest bold size up to maxPixels that fits the box, centred,
  // outlined in outline (0: none).
  void Text(const Box& b, const std::string& text, std::uint32_t ink, std::uint32_t outline = 0xFF000000u,
            double maxPixels = 0);

  std::string Png() const;
  // 24-bit BMP; pixels less than half covered become keyRgb.
  std::string Bmp(std::uint32_t keyRgb) const;
  // The pixel as 0xAARRGGBB, not premultiplied.
  std::uint32_t Pixel(int x, int y) const;

 private:
  void Colour(std::uint32_t argb);
  // Fills and outlines the current path, then clears it.
  void Paint(std::uint32_t fill, std::uint32_t edge, double edgeWidth);
  std::vector<unsigned char> Rgba() const;

  int w_, h_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};
