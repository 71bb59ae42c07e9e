// The bingo plates: a catch of a large fish shows the won score on a plate in front of
// the seat; the number swings, and after five seconds the display fades. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CJettonView.h"
#include "SeatTable.h"

class hgeAnimation;
class hgeResourceCache;

struct BingoSeat {
  std::unique_ptr<hgeAnimation> digits, plate, plateOne;
  float elapsed = 0;
  std::int64_t score = 0;
  float swing = 0;
  int direction = 1;
  int kind = 0;
  int alpha = 255;  // the plate's alpha, which the fade steps down
};

// The sides of the seats in chair order; the turned view draws chair i at seat i + n/2.
std::vector<SeatSide> SixSeatBingoSides();

class CBingoView {
 public:
  static constexpr int kMaxChairs = 8;

  CBingoView(std::function<SeatPoint(std::uint16_t)> seatPoint, std::function<void(int)> playEffect)
      : CBingoView(SixSeatBingoSides(), std::move(seatPoint), std::move(playEffect)) {}
  CBingoView(std::vector<SeatSide> sides, std::function<SeatPoint(std::uint16_t)> seatPoint,
             std::function<void(int)> playEffect);
  ~CBingoView();
  bool LoadResources(hgeResourceCache* cache);
  void SetMirror(std::function<void(float&, float&)> mirror) { mirror_ = std::move(mirror); }

  void ShowBingo(std::uint16_t chair, int kind, std::int64_t score);
  void AddBingo(std::uint16_t chair, int kind, std::int64_t score);
  void Update(float dt);
  void Render(float dx, float dy, float hscale, float vscale, bool flipped);
  SeatPoint GetPlatePoint(std::uint16_t chair, float vscale) const;
  void Clear();

  const BingoSeat& Seat(int chair) const { return seats_[static_cast<std::size_t>(chair)]; }
  int Chairs() const { return static_cast<int>(sides_.size()); }
  // The seat chair is drawn at.
  int DrawnSeat(int chair, bool flipped) const { return flipped ? (chair + Chairs() / 2) % Chairs() : chair; }
  // The digit row's horizontal scale for a number of n digits.
  static float DigitScale(int digits, float hscale) { return digits >= 7 ? 6.0f / static_cast<float>(digits) * hscale : hscale; }

 private:
  void Colour(BingoSeat& seat, std::uint32_t colour, bool plateOne);
  void DrawNumber(int chair, std::int64_t value, float x, float y, float hscale, float vscale, bool flipped);

  std::function<SeatPoint(std::uint16_t)> seatPoint_;
  std::function<void(int)> playEffect_;
  std::function<void(float&, float&)> mirror_;
  std::vector<SeatSide> sides_;
  std::array<BingoSeat, kMaxChairs> seats_;
};
