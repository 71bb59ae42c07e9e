/*
 * Shows won scores on plates at the seats: ShowBingo or AddBingo fills a seat, Update animates,
 * swings and fades it, and Render draws the plate and then the digits. A score of 0 marks an idle
 * seat, which Update and Render skip. Scores are held by chair, while the drawing angle comes from
 * the seat that DrawnSeat gives for a turned view. LoadResources supplies the animations; a
 * missing one stays null and doesn't count as a failure.
 */
#include "CBingoView.h"

#include <cmath>
#include <string>

#include "FishDraw.h"
#include "PathGeometry.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"

namespace {
float SideAngle(SeatSide side) {
  switch (side) {
    case SeatSide::Top: return kPi;
    case SeatSide::Right: return -kPi / 2;
    case SeatSide::Left: return kPi / 2;
    default: return 0;
  }
}
// Towards the middle of the table.
SeatPoint Inward(SeatSide side) {
  switch (side) {
    case SeatSide::Top: return {0, 1};
    case SeatSide::Right: return {-1, 0};
    case SeatSide::Left: return {1, 0};
    default: return {0, -1};
  }
}

std::unique_ptr<hgeAnimation> Copy(hgeResourceCache* cache, const char* name, bool play) {
  hgeAnimation* a = cache ? cache->GetAnimation(name) : nullptr;
  if (a == nullptr) return nullptr;
  // Each seat gets its own copy, since frame and colour are set per seat and would otherwise
  // change on all plates at once.
  auto copy = std::make_unique<hgeAnimation>(*a);
  copy->SetDepth(0.3f);
  if (play) copy->Play();
  return copy;
}
}  // namespace

std::vector<SeatSide> SixSeatBingoSides() {
  // Chairs half the table apart lie on opposite sides, as the turned view swaps them: chair 1
  // (top) with 4 (bottom), chair 2 (right) with 5 (left).
  return {SeatSide::Top, SeatSide::Top, SeatSide::Right, SeatSide::Bottom, SeatSide::Bottom, SeatSide::Left};
}

CBingoView::CBingoView(std::vector<SeatSide> sides, std::function<SeatPoint(std::uint16_t)> seatPoint,
                       std::function<void(int)> playEffect)
    : seatPoint_(std::move(seatPoint)), playEffect_(std::move(playEffect)), sides_(std::move(sides)) {
  // seats_ has kMaxChairs entries while Chairs() counts sides_, so this cut keeps a chair that
  // passes the range checks inside the array.
  if (sides_.size() > kMaxChairs) sides_.resize(kMaxChairs);
}

CBingoView::~CBingoView() = default;

bool CBingoView::LoadResources(hgeResourceCache* cache) {
  for (BingoSeat& seat : seats_) {
    seat.digits = Copy(cache, "bingo_num", false);
    seat.plate = Copy(cache, "bingo", true);
    seat.plateOne = Copy(cache, "bingo1", true);
  }
  return true;
}

void CBingoView::Colour(BingoSeat& seat, std::uint32_t colour, bool plateOne) {
  seat.alpha = static_cast<int>(colour >> 24);
  if (seat.digits) seat.digits->SetColor(colour);
  if (seat.plate) seat.plate->SetColor(colour);
  if (plateOne && seat.plateOne) seat.plateOne->SetColor(colour);
}

void CBingoView::ShowBingo(std::uint16_t chair, int kind, std::int64_t score) {
  if (chair >= Chairs() || score <= 0) return;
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
  if (chair >= Chairs() || score <= 0) return;
  BingoSeat& seat = seats_[chair];
  // The same kind adds up while its score still shows: 500 and then 200 give 700. Kind 0, another
  // kind or an idle seat goes through ShowBingo, which replaces what was there.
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
    // A fixed step per call, whatever dt is. The eighth step from 0 reaches 0.8, past pi/4, and
    // turns the swing back.
    seat.swing += static_cast<float>(seat.direction) * 0.1f;
    if (seat.swing >= 0.7853982f)
      seat.direction = -1;
    else if (seat.swing <= -0.7853982f)
      seat.direction = 1;
    if (seat.elapsed >= 5) {
      // Ten less per call: 255 falls to 15 in 24 calls, and the 25th would give 5, which ends the
      // display and makes the seat idle.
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

SeatPoint CBingoView::GetPlatePoint(std::uint16_t chair, float vscale) const {
  if (chair >= Chairs()) return {0, 0};
  SeatPoint p = seatPoint_ ? seatPoint_(chair) : SeatPoint{0, 0};
  float hx = 0, hy = 0;
  if (const auto& plate = seats_[chair].plate) plate->GetAnchor(&hx, &hy);
  // Distance from the seat towards the middle: an anchor height of 60 with vscale 0.5 gives (60 +
  // 20) x 0.5 = 40.
  const float d = (hy + 20) * vscale;
  const SeatPoint in = Inward(sides_[chair]);
  return {p.x + in.x * d, p.y + in.y * d};
}

void CBingoView::Render(float, float, float hscale, float vscale, bool flipped) {
  for (int i = 0; i < Chairs(); ++i) {
    BingoSeat& seat = seats_[static_cast<std::size_t>(i)];
    if (seat.score == 0) continue;
    const int d = DrawnSeat(i, flipped);
    SeatPoint p = GetPlatePoint(static_cast<std::uint16_t>(i), vscale);
    if (flipped && mirror_) mirror_(p.x, p.y);
    hgeAnimation* plate = seat.kind >= 24 && seat.kind <= 29 ? seat.plateOne.get() : seat.plate.get();
    RenderIfPlaying(plate, p.x, p.y, SideAngle(sides_[static_cast<std::size_t>(d)]), 0.5874f * hscale, 0.5874f * hscale);
    DrawNumber(i, seat.score, p.x, p.y, hscale, vscale, flipped);
  }
}

void CBingoView::DrawNumber(int chair, std::int64_t value, float x, float y, float hscale, float vscale, bool flipped) {
  BingoSeat& seat = seats_[static_cast<std::size_t>(chair)];
  if (value == 0 || seat.digits == nullptr) return;
  // The whole 64-bit score, without its sign.
  const std::string text = std::to_string(value < 0 ? -static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value));
  const SeatSide side = sides_[static_cast<std::size_t>(DrawnSeat(chair, flipped))];
  const float a = seat.swing + SideAngle(side);
  const int n = static_cast<int>(text.size());
  const float h = DigitScale(n, hscale);
  const float w = seat.digits->GetWidth() * h;
  const SeatPoint in = Inward(side);
  const float cx = x - in.x * 10, cy = y - in.y * 10;
  for (int k = 0; k < n; ++k) {
    // Digits run from the last to the first along the swung angle, centred on cx, cy. Three digits
    // of width 20 get the offsets 20, 0 and -20.
    const float off = static_cast<float>(n - 1) * w / 2 - static_cast<float>(k) * w;
    seat.digits->SetFrame(text[static_cast<std::size_t>(n - 1 - k)] - '0');
    RenderIfPlaying(seat.digits.get(), cx + off * std::cos(a), cy + off * std::sin(a), a, h, vscale);
  }
}

void CBingoView::Clear() {
  // Zero is enough: ShowBingo sets the other values anew, and AddBingo doesn't add to a seat at 0.
  for (BingoSeat& seat : seats_) seat.score = 0;
}
