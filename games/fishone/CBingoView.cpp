/*
 * Shows a bingo plate with a swinging score at each winning seat and fades it out after five
 * seconds. LoadResources gives every seat its own animation copies, ShowBingo or AddBingo sets the
 * score, Update ages and fades it, and Render draws what is left. The score doubles as the switch:
 * a seat at zero is skipped by both Update and Render. Angles are in radians, and the swing and
 * fade move per Update call, not by elapsed time.
 */
#include "CBingoView.h"

#include <cmath>
#include <string>

#include "FishDraw.h"
#include "PathGeometry.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"

namespace {
constexpr float kSeatAngle[6] = {kPi, kPi, -kPi / 2, 0, 0, kPi / 2};
// Unit steps from a seat towards the table, indexed by the real chair; kSeatAngle is indexed by
// the drawn seat.
constexpr float kInward[6][2] = {{0, 1}, {0, 1}, {-1, 0}, {0, -1}, {0, -1}, {1, 0}};

// Each seat needs its own copy because colour, frame and playing state differ between seats.
// Returns null without a cache or when the name is unknown.
std::unique_ptr<hgeAnimation> Copy(hgeResourceCache* cache, const char* name, bool play) {
  hgeAnimation* a = cache ? cache->GetAnimation(name) : nullptr;
  if (a == nullptr) return nullptr;
  auto copy = std::make_unique<hgeAnimation>(*a);
  copy->SetDepth(0.3f);
  if (play) copy->Play();
  return copy;
}
}  // namespace

CBingoView::CBingoView(std::function<SeatPoint(std::uint16_t)> seatPoint, std::function<void(int)> playEffect)
    : seatPoint_(std::move(seatPoint)), playEffect_(std::move(playEffect)) {}

CBingoView::~CBingoView() = default;

bool CBingoView::LoadResources(hgeResourceCache* cache) {
  for (BingoSeat& seat : seats_) {
    seat.digits = Copy(cache, "bingo_num", false);
    seat.plate = Copy(cache, "bingo", true);
    seat.plateOne = Copy(cache, "bingo1", true);
  }
  // A missing picture is no failure: its pointer stays null and the users of the copies check for
  // that.
  return true;
}

void CBingoView::Colour(BingoSeat& seat, std::uint32_t colour, bool plateOne) {
  // The top byte of the colour is the alpha; it is kept apart so the fade can count down even when
  // no plate was loaded.
  seat.alpha = static_cast<int>(colour >> 24);
  if (seat.digits) seat.digits->SetColor(colour);
  if (seat.plate) seat.plate->SetColor(colour);
  if (plateOne && seat.plateOne) seat.plateOne->SetColor(colour);
}

void CBingoView::ShowBingo(std::uint16_t chair, int kind, std::int64_t score) {
  if (chair >= kChairs || score <= 0) return;
  BingoSeat& seat = seats_[chair];
  seat.kind = kind;
  seat.score = score;
  Colour(seat, 0xFFFFFFFF, true);
  seat.elapsed = 0;
  seat.swing = 0;
  seat.direction = 1;
  if (playEffect_) playEffect_(5);
}

void CBingoView::AddBingo(std::uint16_t chair, int kind, std::int64_t score) {
  if (chair >= kChairs || score <= 0) return;
  BingoSeat& seat = seats_[chair];
  // A repeat of the kind already on show adds up, 500 + 200 = 700, and keeps its elapsed time and
  // swing without a new sound. Kind 0 never adds up and starts afresh.
  if (kind != 0 && kind == seat.kind && seat.score != 0) {
    seat.score += score;
    Colour(seat, 0xFFFFFFFF, false);
    return;
  }
  ShowBingo(chair, kind, score);
}

void CBingoView::Update(float dt) {
  for (BingoSeat& seat : seats_) {
    if (seat.score == 0) continue;
    if (seat.plate) seat.plate->Update(dt);
    if (seat.plateOne) seat.plateOne->Update(dt);
    seat.elapsed += dt;
    // The swing turns back once it passes a quarter of pi: from 0 it climbs to about 0.8 in eight
    // calls, then falls.
    seat.swing += static_cast<float>(seat.direction) * 0.1f;
    if (seat.swing >= 0.7853982f)
      seat.direction = -1;
    else if (seat.swing <= -0.7853982f)
      seat.direction = 1;
    if (seat.elapsed >= 5) {
      // Alpha drops by 10 per call: from 255 the 25th call would leave 5, which is below 6, so the
      // seat is hidden by clearing its score.
      int a = seat.alpha - 10;
      if (a < 6) {
        Colour(seat, 0x00FFFFFF, true);
        seat.score = 0;
      } else {
        std::uint32_t rgb = seat.plate ? (seat.plate->GetColor() & 0xFFFFFF) : 0xFFFFFF;
        Colour(seat, (static_cast<std::uint32_t>(a) << 24) | rgb, true);
      }
    }
  }
}

// The plate centre lies inward from the seat by its anchor height plus 20: an anchor of 100 at
// scale 1 gives 120 pixels. The point is for the unflipped view; Render mirrors it.
SeatPoint CBingoView::GetPlatePoint(std::uint16_t chair, float vscale) const {
  if (chair >= kChairs) return {0, 0};
  SeatPoint p = seatPoint_ ? seatPoint_(chair) : SeatPoint{0, 0};
  float hx = 0, hy = 0;
  if (const auto& plate = seats_[chair].plate) plate->GetAnchor(&hx, &hy);
  const float d = (hy + 20) * vscale;
  return {p.x + kInward[chair][0] * d, p.y + kInward[chair][1] * d};
}

void CBingoView::Render(float, float, float hscale, float vscale, bool flipped) {
  for (int i = 0; i < kChairs; ++i) {
    BingoSeat& seat = seats_[static_cast<std::size_t>(i)];
    if (seat.score == 0) continue;
    // In the flipped view a chair is drawn with the angle of the one opposite, so 0 uses 3 and 5
    // uses 2, while its score and animations stay its own.
    const int d = flipped ? (i + 3) % kChairs : i;
    SeatPoint p = GetPlatePoint(static_cast<std::uint16_t>(i), vscale);
    if (flipped && mirror_) mirror_(p.x, p.y);
    hgeAnimation* plate = seat.kind >= 24 && seat.kind <= 29 ? seat.plateOne.get() : seat.plate.get();
    RenderIfPlaying(plate, p.x, p.y, kSeatAngle[d], 0.5874f * hscale, 0.5874f * hscale);
    DrawNumber(i, seat.score, p.x, p.y, hscale, vscale, flipped);
  }
}

void CBingoView::DrawNumber(int chair, std::int64_t value, float x, float y, float hscale, float vscale, bool flipped) {
  BingoSeat& seat = seats_[static_cast<std::size_t>(chair)];
  if (value == 0 || seat.digits == nullptr) return;
  // The whole 64-bit score, without its sign.
  const std::string text = std::to_string(value < 0 ? -static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value));
  const int d = flipped ? (chair + 3) % kChairs : chair;
  const float a = seat.swing + kSeatAngle[d];
  const int n = static_cast<int>(text.size());
  const float h = DigitScale(n, hscale);
  const float w = seat.digits->GetWidth() * h;
  const float outward[6][2] = {{0, -1}, {0, -1}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}};
  const float cx = x + outward[d][0] * 10, cy = y + outward[d][1] * 10;
  for (int k = 0; k < n; ++k) {
    // Digits are placed from the last one back, centred on the point: three digits of width 20 get
    // offsets 20, 0 and -20 along the swinging angle.
    const float off = static_cast<float>(n - 1) * w / 2 - static_cast<float>(k) * w;
    seat.digits->SetFrame(text[static_cast<std::size_t>(n - 1 - k)] - '0');
    RenderIfPlaying(seat.digits.get(), cx + off * std::cos(a), cy + off * std::sin(a), a, h, vscale);
  }
}

void CBingoView::Clear() {
  // Clearing the score is enough to hide a seat, and it also sends the next AddBingo through
  // ShowBingo, which resets the rest.
  for (BingoSeat& seat : seats_) seat.score = 0;
}
