// The pieces placeholder pictures are made of, drawn on a Canvas: digits, labels,
// panels, buttons, chips, fish, cannons, nets, bullets, coins, dice and stones. The
// generators compose their pictures from these. Colours are 0xAARRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

enum class ButtonState { Normal, Hover, Pressed, Disabled };
// The usual strip: normal, hover, pressed, disabled.
inline const std::vector<ButtonState> kUpOverDownOff = {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed,
                                                       ButtonState::Disabled};

// UTF-8 text split into its characters.
std::vector<std::string> Glyphs(const std::string& utf8);
// Colour k of n around the colour wheel, full and bright.
std::uint32_t Hue(int k, int n, std::uint32_t alpha = 0xFF000000u);
std::uint32_t Darker(std::uint32_t argb, double by = 0.5);
std::uint32_t Lighter(std::uint32_t argb, double by = 0.5);

// Cells of cellW x cellH side by side, character k of glyphs (UTF-8) in cell k, on a
// clear ground.
Canvas DigitStrip(int cellW, int cellH, const std::string& glyphs, std::uint32_t ink);
// A quiet ground: a flat colour with a thin lighter border.
void Panel(Canvas& c, const Box& b, std::uint32_t ground);
// A rounded block of colour with its text.
void Label(Canvas& c, const Box& b, std::uint32_t ground, const std::string& text,
           std::uint32_t ink = 0xFFFFFFFFu);
// One frame of a button with its caption; the four states differ in light, edge and ink.
void Button(Canvas& c, const Box& b, ButtonState state, const std::string& caption, std::uint32_t colour);
// Frames of frameW x h side by side in the given order, on ground (0: clear).
Canvas ButtonStrip(int frameW, int h, const std::vector<ButtonState>& order, const std::string& caption,
                   std::uint32_t colour, std::uint32_t ground = 0);
// A round chip with its value.
void Chip(Canvas& c, const Box& b, const std::string& value, std::uint32_t colour, ButtonState state = ButtonState::Normal);
// A fish seen from the side, facing right: kind sets its colour, size and stripes and is
// written on it; frame moves the tail; dying turns it pale and tilted.
void Fish(Canvas& c, const Box& b, int kind, int frame, bool dying = false);
// A cannon seen from above, its barrel pointing up from the box's centre; level 1 to 4
// widens the barrel and adds barrels.
void Cannon(Canvas& c, const Box& b, std::uint32_t colour, int level);
// A cannon's base: a wide half-round mount.
void CannonBase(Canvas& c, const Box& b, std::uint32_t colour);
// A fishing net opened to a share of its box (frame of frames).
void Net(Canvas& c, const Box& b, std::uint32_t colour, int frame, int frames);
// A shell pointing up.
void Bullet(Canvas& c, const Box& b, std::uint32_t colour);
// A gold coin turned by frame of frames.
void Coin(Canvas& c, const Box& b, int frame, int frames);
// Symbol k of 9 (circle, triangle, square, diamond, pentagon, hexagon, star, cross,
// crown), each a shape of its own, centred in the box and covering its centre.
void Symbol(Canvas& c, const Box& b, int k, std::uint32_t colour);
// A die showing pips 1 to 6.
void Die(Canvas& c, const Box& b, int pips);
// A go stone, with a red mark when marked.
void Stone(Canvas& c, const Box& b, bool black, bool marked);

}  // namespace art
