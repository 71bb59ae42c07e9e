/*
 * Draws small game pictures on a Canvas from rectangles, ellipses, lines, polygons and text. Each
 * piece takes a box and derives its measures from it, with lower bounds on many strokes and
 * margins so that small pictures keep them. Edges and highlights mostly come from one base colour
 * through Darker and Lighter, which both rest on Mix. No state is kept between calls: the result
 * depends on the arguments and on the order of drawing, since later shapes cover earlier ones. The
 * strip functions create a canvas and fill it cell by cell.
 */
#include "Art.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Blends red, green and blue from a at t = 0 to b at t = 1 and keeps the alpha of a. Each channel
// is rounded and shifted back to its place, so t has to stay within 0 to 1 or a channel would
// spill into its neighbour. A channel of 100 mixed with 0 at 0.25 gives 75.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
  auto ch = [&](int s) {
    const double v = ((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t;
    return static_cast<std::uint32_t>(std::lround(v)) << s;
  };
  return (a & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kShadow = 0xFF101010u;

}  // namespace

std::vector<std::string> Glyphs(const std::string& utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length of the character: 0xC3 starts two bytes, 0xE2 three, 0xF0
    // four. This expects well-formed UTF-8 that starts on a lead byte. If the last character is
    // cut short, substr takes what is left and the loop ends.
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

std::uint32_t Hue(int k, int n, std::uint32_t alpha) {
  // h runs from 0 to below 6: its whole part picks the row of the table and its fraction f blends
  // within that row. For k = 1 of 4, h is 1.5 and row 1 gives {0.5, 1, 0}, so the channels become
  // 140, 240 and 40. The max keeps n = 0 from dividing by zero.
  const double h = 6.0 * (k % std::max(n, 1)) / std::max(n, 1);
  const double f = h - std::floor(h);
  const double rgb[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
  const double* v = rgb[static_cast<int>(h) % 6];
  auto ch = [](double x) { return static_cast<std::uint32_t>(std::lround(40 + 200 * x)); };
  return alpha | (ch(v[0]) << 16) | (ch(v[1]) << 8) | ch(v[2]);
}

std::uint32_t Darker(std::uint32_t argb, double by) { return Mix(argb, 0xFF000000u, by); }
std::uint32_t Lighter(std::uint32_t argb, double by) { return Mix(argb, 0xFFFFFFFFu, by); }

Canvas DigitStrip(int cellW, int cellH, const std::string& glyphs, std::uint32_t ink) {
  const std::vector<std::string> cells = Glyphs(glyphs);
  // The width counts characters, not bytes, so a character of several bytes still takes one cell.
  Canvas c(cellW * static_cast<int>(cells.size()), cellH);
  // Small digits go without an outline: it would fill their holes.
  const std::uint32_t outline = cellH >= 24 ? kShadow : 0;
  for (std::size_t k = 0; k < cells.size(); ++k)
    c.Text(Box{double(k) * cellW, 0, double(cellW), double(cellH)}.Inset(std::max(1.0, cellH / 16.0)), cells[k], ink,
           outline);
  return c;
}

void Panel(Canvas& c, const Box& b, std::uint32_t ground) {
  c.Rect(b, ground);
  // A fill of 0 is clear, so this adds just the border and leaves the ground as it is.
  c.Rect(b.Inset(1), 0, Lighter(ground, 0.25), 2);
}

void Label(Canvas& c, const Box& b, std::uint32_t ground, const std::string& text, std::uint32_t ink) {
  const double r = std::min(b.w, b.h) / 6;
  c.Rect(b.Inset(1), ground, Lighter(ground, 0.4), 2, r);
  c.Text(b.Inset(std::max(2.0, std::min(b.w, b.h) / 10)), text, ink, kShadow);
}

void Button(Canvas& c, const Box& b, ButtonState state, const std::string& caption, std::uint32_t colour) {
  std::uint32_t face = colour, edge = Darker(colour, 0.6), ink = kInk;
  double shift = 0;
  // The state sets the colours and the caption's shift; the drawing below is shared. Normal keeps
  // the values set above.
  switch (state) {
    case ButtonState::Normal:
      break;
    case ButtonState::Hover:
      face = Lighter(colour, 0.35);
      edge = 0xFFFFE040u;
      break;
    case ButtonState::Pressed:
      face = Darker(colour, 0.35);
      edge = 0xFF000000u;
      shift = std::max(1.0, b.h / 20);
      break;
    case ButtonState::Disabled:
      face = 0xFF707070u;
      edge = 0xFF505050u;
      ink = 0xFFB0B0B0u;
      break;
  }
  const double r = std::min(b.w, b.h) / 5;
  // A twelfth of the height, held between 1 and 3: a height of 24 gives 2, and 60 would give 5 but
  // is cut to 3.
  const double edgeWidth = std::clamp(b.h / 12, 1.0, 3.0);
  c.Rect(b.Inset(edgeWidth / 2), face, edge, edgeWidth, r);
  // The light strip near the top makes the button look raised, so pressed and disabled frames go
  // without it. The mask brings its alpha down to 0x80, so the face shows through.
  if (state != ButtonState::Pressed && state != ButtonState::Disabled)
    c.Rect({b.x + r, b.y + edgeWidth + 1, b.w - 2 * r, std::max(1.0, b.h / 8)}, Lighter(face, 0.4) & 0x80FFFFFFu);
  Box text = b.Inset(std::max(edgeWidth + 1, std::min(b.w, b.h) / 8));
  text.x += shift;
  text.y += shift;
  c.Text(text, caption, ink, state == ButtonState::Disabled ? 0 : kShadow);
}

Canvas ButtonStrip(int frameW, int h, const std::vector<ButtonState>& order, const std::string& caption,
                   std::uint32_t colour, std::uint32_t ground) {
  Canvas c(frameW * static_cast<int>(order.size()), h, ground);
  for (std::size_t k = 0; k < order.size(); ++k)
    Button(c, {double(k) * frameW, 0, double(frameW), double(h)}, order[k], caption, colour);
  return c;
}

void Chip(Canvas& c, const Box& b, const std::string& value, std::uint32_t colour, ButtonState state) {
  // One pixel less than half the shorter side, which leaves room for the edge: a box of 42 gives a
  // radius of 20.
  const double r = std::min(b.w, b.h) / 2 - 1;
  std::uint32_t face = colour, rim = 0xFFFFFFFFu;
  if (state == ButtonState::Hover) rim = 0xFFFFE040u, face = Lighter(colour, 0.3);
  if (state == ButtonState::Pressed) face = Darker(colour, 0.35), rim = 0xFFC0C0C0u;
  if (state == ButtonState::Disabled) face = 0xFF707070u, rim = 0xFF909090u;
  const double cx = b.CentreX(), cy = b.CentreY();
  c.Ellipse(cx, cy, r, r, face, Darker(face, 0.6), 2);
  // Stripes round the rim, as on a real chip.
  for (int k = 0; k < 8; ++k) {
    const double a = k * M_PI / 4;
    c.Line(cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72, cx + std::cos(a) * r * 0.92,
           cy + std::sin(a) * r * 0.92, std::max(2.0, r / 6), rim);
  }
  // Drawn after the stripes and smaller than their inner end at 0.72 r, so a band of the face
  // stays visible between them and this disc.
  c.Ellipse(cx, cy, r * 0.66, r * 0.66, Darker(face, 0.2), rim, std::max(1.0, r / 20));
  const double side = r * 1.2;
  c.Text({cx - side / 2 - 1, cy - side / 3, side + 2, side * 2 / 3}, value,
         state == ButtonState::Disabled ? 0xFFC0C0C0u : kInk, kShadow);
}

void Fish(Canvas& c, const Box& b, int kind, int frame, bool dying) {
  // Bigger kinds fill more of the box.
  const double scale = 0.35 + 0.6 * std::min(1.0, (kind % 60) / 30.0);
  const double w = b.w * scale, h = b.h * scale * (0.5 + 0.1 * (kind % 2));
  // Measured from cx, the body reaches 0.38 w to the left and the resting tail 0.54 w to the
  // right. Moving cx left by 0.08 w centres the two together in the box.
  const double cx = b.CentreX() - w * 0.08, cy = b.CentreY();
  // 7 and 23 share no factor, so 23 kinds in a row get 23 different hues and neighbours lie far
  // apart on the wheel.
  std::uint32_t body = Hue(kind * 7, 23);
  if (dying) body = Lighter(body, 0.55);
  // A cycle of four frames: middle, down, middle, up, each swing a fifth of the height.
  const double wag = (frame % 4 == 1 ? 1 : frame % 4 == 3 ? -1 : 0) * h * 0.2;
  // The tail starts inside the body's 0.38 w radius, and the body is drawn after it, so the joint
  // is hidden.
  const double tailX = cx + w * 0.32;
  const double tipY = dying ? h * 0.25 : 0;
  c.Polygon({{tailX, cy}, {tailX + w * 0.22, cy - h * 0.45 + wag + tipY}, {tailX + w * 0.22, cy + h * 0.45 + wag + tipY}},
            Darker(body, 0.2), Darker(body, 0.6), 1);
  c.Ellipse(cx, cy + tipY / 2, w * 0.38, h * 0.48, body, Darker(body, 0.6), std::max(1.0, w / 40));
  // Stripes by kind: zero to three.
  for (int s = 0; s < kind % 4; ++s) {
    const double x = cx - w * 0.05 + s * w * 0.12;
    c.Line(x, cy - h * 0.36, x, cy + h * 0.36, std::max(1.0, w / 30), Darker(body, 0.45));
  }
  c.Ellipse(cx - w * 0.25, cy - h * 0.1, std::max(1.5, h * 0.09), std::max(1.5, h * 0.09), 0xFFFFFFFFu, 0xFF000000u,
            1);
  c.Text({cx - w * 0.2, cy - h * 0.3, w * 0.4, h * 0.6}, std::to_string(kind), kInk, kShadow);
  // The stroke's midpoint is the centre of the eye, so it crosses the eye out.
  if (dying) c.Line(cx - w * 0.32, cy - h * 0.2, cx - w * 0.18, cy, std::max(1.0, w / 30), 0xFF000000u);
}

void Cannon(Canvas& c, const Box& b, std::uint32_t colour, int level) {
  const double cx = b.CentreX(), cy = b.CentreY();
  const int barrels = level >= 3 ? 2 : 1;
  const double width = b.w * (0.14 + 0.03 * level);
  for (int k = 0; k < barrels; ++k) {
    // Two barrels stand 1.1 widths apart from centre to centre, which leaves a gap of a tenth of a
    // width between them.
    const double x = barrels == 1 ? cx : cx + (k == 0 ? -1 : 1) * width * 0.55;
    c.Rect({x - width / 2, b.y + b.h * 0.04, width, cy - b.y - b.h * 0.04}, colour, Darker(colour, 0.6), 1.5,
           width / 4);
    c.Rect({x - width * 0.65, b.y + b.h * 0.04, width * 1.3, b.h * 0.08}, Lighter(colour, 0.3), Darker(colour, 0.6),
           1);
  }
  // Comes after the barrels to cover their lower ends, which stop at the centre.
  c.Ellipse(cx, cy, b.w * 0.22, b.h * 0.22, Darker(colour, 0.2), Darker(colour, 0.7), 2);
  c.Text({cx - b.w * 0.14, cy - b.h * 0.14, b.w * 0.28, b.h * 0.28}, std::to_string(level), kInk, kShadow);
}

void CannonBase(Canvas& c, const Box& b, std::uint32_t colour) {
  const double cx = b.CentreX(), cy = b.CentreY();
  c.Ellipse(cx, cy + b.h * 0.1, b.w * 0.48, b.h * 0.3, colour, Lighter(colour, 0.4), 2);
  c.Ellipse(cx, cy, b.w * 0.3, b.h * 0.3, Darker(colour, 0.3), Lighter(colour, 0.3), 2);
}

void Net(Canvas& c, const Box& b, std::uint32_t colour, int frame, int frames) {
  // The net opens from frame to frame: with 4 frames the share is 0.65, 0.75, 0.85 and 0.95. The
  // product with 0.4 comes first, so the division is not done in integers.
  const double share = 0.55 + 0.4 * (frame + 1) / std::max(frames, 1);
  const double r = std::min(b.w, b.h) / 2 * share;
  const double cx = b.CentreX(), cy = b.CentreY();
  const std::uint32_t mesh = (colour & 0x00FFFFFFu) | 0x90000000u;
  c.Ellipse(cx, cy, r, r, colour & 0x18FFFFFFu, colour, 2);
  for (int k = -2; k <= 2; ++k) {
    const double d = k * r / 3;
    // Half the chord at distance d from the centre, so each thread ends on the circle; at d = 2r/3
    // it is about 0.75 r.
    const double half = std::sqrt(std::max(0.0, r * r - d * d));
    c.Line(cx + d, cy - half, cx + d, cy + half, 1, mesh);
    c.Line(cx - half, cy + d, cx + half, cy + d, 1, mesh);
  }
}

void Bullet(Canvas& c, const Box& b, std::uint32_t colour) {
  const double cx = b.CentreX(), w = b.w * 0.3;
  c.Polygon({{cx, b.y + b.h * 0.1},
             {cx + w / 2, b.y + b.h * 0.35},
             {cx + w / 2, b.y + b.h * 0.85},
             {cx - w / 2, b.y + b.h * 0.85},
             {cx - w / 2, b.y + b.h * 0.35}},
            colour, Lighter(colour, 0.6), 1.5);
}

void Coin(Canvas& c, const Box& b, int frame, int frames) {
  // Covers half a turn: 1 at frame 0, 0 halfway, and at frame = frames it would be 1 again, so the
  // sequence loops smoothly. With 8 frames, frame 2 gives about 0.71.
  const double turn = std::fabs(std::cos(M_PI * frame / std::max(frames, 1)));
  const double r = std::min(b.w, b.h) * 0.42;
  const double rx = std::max(2.0, r * (0.25 + 0.75 * turn));
  c.Ellipse(b.CentreX(), b.CentreY(), rx, r, 0xFFF0C020u, 0xFF906000u, 2);
  c.Ellipse(b.CentreX(), b.CentreY(), rx * 0.7, r * 0.7, 0, 0xFFFFE890u, 1.5);
  // The sign is left out while the coin is too narrow for it; with 8 frames that is 3, 4 and 5.
  if (turn > 0.5) c.Text({b.CentreX() - rx * 0.6, b.CentreY() - r * 0.5, rx * 1.2, r}, "$", 0xFF805000u, 0);
}

void Symbol(Canvas& c, const Box& b, int k, std::uint32_t colour) {
  const std::uint32_t edge = Darker(colour, 0.6);
  const double cx = b.CentreX(), cy = b.CentreY(), r = std::min(b.w, b.h) * 0.45;
  // Spreads the corners evenly on a circle; a turn of -M_PI / 2 puts the first at the top, as y
  // grows downwards. An inner share above 0 doubles the points and pulls the odd ones in, so 5
  // corners become a star of 10 points.
  auto ring = [&](int corners, double turn, double inner) {
    std::vector<std::pair<double, double>> points;
    const int n = inner > 0 ? corners * 2 : corners;
    for (int i = 0; i < n; ++i) {
      const double a = turn + 2 * M_PI * i / n;
      const double rr = inner > 0 && i % 2 ? r * inner : r;
      points.emplace_back(cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    c.Polygon(points, colour, edge, 3);
  };
  switch (k % 9) {
    case 0: c.Ellipse(cx, cy, r, r, colour, edge, 3); break;
    case 1: ring(3, -M_PI / 2, 0); break;
    case 2: c.Rect({cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 1.6}, colour, edge, 3); break;
    case 3: ring(4, -M_PI / 2, 0); break;
    case 4: ring(5, -M_PI / 2, 0); break;
    case 5: ring(6, 0, 0); break;
    case 6: ring(5, -M_PI / 2, 0.45); break;
    case 7:
      c.Rect({cx - r * 0.3, cy - r, r * 0.6, 2 * r}, colour, edge, 3);
      c.Rect({cx - r, cy - r * 0.3, 2 * r, r * 0.6}, colour, edge, 3);
      break;
    default:
      c.Polygon({{cx - r, cy + r * 0.6}, {cx - r, cy - r * 0.5}, {cx - r * 0.5, cy}, {cx, cy - r * 0.8},
                 {cx + r * 0.5, cy}, {cx + r, cy - r * 0.5}, {cx + r, cy + r * 0.6}},
                colour, edge, 3);
      break;
  }
}

void Die(Canvas& c, const Box& b, int pips) {
  const Box face = b.Inset(std::min(b.w, b.h) * 0.06);
  c.Rect(face, 0xFFF8F8F0u, 0xFF404040u, 2, face.w / 6);
  // Row n holds the pips of face n as column and row on a 3 x 3 grid; row 0 is empty so that n can
  // be the index. The clamp below keeps n within the table, turning 0 into 1 and 9 into 6.
  static const int kPips[7][7][2] = {{},
                                     {{1, 1}},
                                     {{0, 0}, {2, 2}},
                                     {{0, 0}, {1, 1}, {2, 2}},
                                     {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
                                     {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
                                     {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}};
  const int n = std::clamp(pips, 1, 6);
  for (int k = 0; k < n; ++k) {
    // Grid steps 0, 1 and 2 land at 0.22, 0.5 and 0.78 of the face, which is symmetric about its
    // middle.
    const double x = face.x + face.w * (0.22 + 0.28 * kPips[n][k][0]);
    const double y = face.y + face.h * (0.22 + 0.28 * kPips[n][k][1]);
    c.Ellipse(x, y, face.w * 0.09, face.h * 0.09, n == 1 || n == 4 ? 0xFFD02020u : 0xFF202020u);
  }
}

void Stone(Canvas& c, const Box& b, bool black, bool marked) {
  const double r = std::min(b.w, b.h) / 2 - 1;
  c.Ellipse(b.CentreX(), b.CentreY(), r, r, black ? 0xFF161616u : 0xFFF0F0F0u, black ? 0xFF000000u : 0xFF909090u, 1);
  c.Ellipse(b.CentreX() - r * 0.35, b.CentreY() - r * 0.35, r * 0.22, r * 0.22, black ? 0xFF505050u : 0xFFFFFFFFu);
  // Drawn last, so the mark shows on black and white stones alike.
  if (marked) c.Ellipse(b.CentreX(), b.CentreY(), r * 0.25, r * 0.25, 0xFFE02020u);
}

}  // namespace art
