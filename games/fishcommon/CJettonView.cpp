/*
 * Shows each chair's wins as stacks of chips that grow, queue up, slide forward and fade out.
 * AddJetton appends a stack to the chair's queue, Update grows and slides the stacks, and
 * PushFrontOut moves the front one into the chair's single leaving slot, where it fades for 1000
 * clock ticks. Positions are stored unmirrored in window pixels, and only drawing turns them for
 * the flipped view. A score above zero marks a leaving slot as occupied, which works because
 * AddJetton takes positive scores only.
 */
#include "CJettonView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "FishDraw.h"
#include "PathGeometry.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {
// What a seat's side decides: the axis stacks grow along and its sign, the slide towards
// the first place, the label's direction into the table, the digits' advance and the
// sparkle's side.
struct SideRule {
  int axis;  // 0: x, 1: y
  int sign;
  float angle;
  // Opposite to the growth direction, with exactly one component non-zero; the arrival test in
  // Update relies on that.
  int slide[2];
  float toward[2];
  float step[2];
  float sparkle;
};
// Side() indexes this table with the numeric value of SeatSide, so the rows must keep the order of
// that enum.
constexpr SideRule kSides[4] = {
    {0, 1, kPi, {-1, 0}, {0, 1}, {1, 0}, -1.0f},           // top
    {1, 1, -kPi / 2, {0, -1}, {-1, 0}, {0, 1}, 1.0f},      // right
    {0, -1, 0, {1, 0}, {0, -1}, {-1, 0}, -1.0f},           // bottom
    {1, -1, kPi / 2, {0, 1}, {1, 0}, {0, -1}, 1.0f},       // left
};

// The lower bound keeps at least one chip visible for scores under 10 000.
int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 1, CJettonView::kMaxChips)); }

// The chair is not checked here; callers pass one below chairs_.
const SideRule& Side(const JettonLayout& layout, int chair) {
  return kSides[static_cast<int>(layout.seats[static_cast<std::size_t>(chair)].side)];
}
}  // namespace

JettonLayout SixSeatJettonLayout() {
  return {{{653, 45, SeatSide::Top},
           {1187, 45, SeatSide::Top},
           {1596, 570, SeatSide::Right},
           {947, 856, SeatSide::Bottom},
           {413, 856, SeatSide::Bottom},
           {5, 330, SeatSide::Left}},
          true};
}

// The seat count is read from layout_, not from the parameter, which has been moved from by then;
// layout_ must therefore stay declared before chairs_.
CJettonView::CJettonView(JettonLayout layout, std::function<std::uint32_t()> clock)
    : layout_(std::move(layout)),
      chairs_(static_cast<int>(std::min<std::size_t>(layout_.seats.size(), kMaxChairs))),
      clock_(std::move(clock)) {}

bool CJettonView::LoadResources(hgeResourceCache* cache) {
  if (cache == nullptr) return true;
  jetton_ = cache->GetSprite("jetton");
  digits_ = cache->GetAnimation("jetton_num");
  falling_ = cache->GetAnimation("jetton_1");
  labels_[0] = cache->GetSprite("jetton_bgc1");
  labels_[1] = cache->GetSprite("jetton_bgc2");
  if (falling_) falling_->Play();
  return true;
}

void CJettonView::GetSlotPoint(std::uint16_t chair, int slot, float& x, float& y) const {
  x = y = 0;
  if (chair >= chairs_) return;
  float hot = 0, hy = 0;
  if (jetton_) jetton_->GetAnchor(&hot, &hy);
  const JettonSeat& seat = layout_.seats[chair];
  const SideRule& r = Side(layout_, chair);
  // One slot is twice the chip sprite's anchor x. Without the sprite every slot falls on the seat
  // point.
  const float along = static_cast<float>(r.sign) * 2 * hot * static_cast<float>(slot);
  if (r.axis == 0) {
    x = (seat.x + along) * hscale_;
    y = seat.y * vscale_;
  } else if (layout_.sideSeatsCrossScaled) {
    x = seat.x * vscale_;
    y = (seat.y + along) * hscale_;
  } else {
    x = seat.x * hscale_;
    y = (seat.y + along) * vscale_;
  }
}

// Chooses a new stack's height relative to the chair's highest queued score. If that is 200 000
// with a target of 20 chips, a score of 50 000 gets 50 000 * 20 / 200 000 = 5. The division needs
// positive scores, which AddJetton ensures.
int CJettonView::GetChipHeight(std::uint16_t chair, std::int64_t score) {
  auto& queue = queues_[chair];
  if (queue.empty()) return Clamp(score / 10000);
  const JettonStack* reference = &queue.front();
  for (const JettonStack& s : queue)
    if (s.score > reference->score) reference = &s;
  if (score <= reference->score) {
    // 128-bit product: scores are 64-bit.
    return Clamp(static_cast<std::int64_t>(static_cast<__int128>(score) * reference->target / reference->score));
  }
  const int height = Clamp(score / 10000);
  for (JettonStack& s : queue)
    s.height = Clamp(static_cast<std::int64_t>(static_cast<__int128>(s.score) * height / score));
  return height;
}

void CJettonView::AddJetton(std::uint16_t chair, std::int64_t score) {
  if (chair >= chairs_ || score <= 0) return;
  auto& queue = queues_[chair];
  JettonStack s;
  // Slot and height are worked out before the push, while the queue size is still the new stack's
  // index and the stack cannot be its own reference.
  GetSlotPoint(chair, static_cast<int>(queue.size()), s.x, s.y);
  s.target = GetChipHeight(chair, score);
  s.score = score;
  // Only a stack that is in front at once starts its waiting time here; later ones get it from
  // PushFrontOut. Colours alternate so that neighbours differ.
  if (queue.empty())
    s.frontSince = clock_();
  else
    s.colour = (queue.back().colour + 1) % 2;
  queue.push_back(s);
  // At most three stacks stay queued; a fourth sends the oldest away early.
  if (queue.size() >= 4) PushFrontOut(chair, clock_());
}

// Needs a non-empty queue. A stack still fading in this chair's slot is replaced. In the leaving
// copy frontSince becomes the start of the fade.
void CJettonView::PushFrontOut(int chair, std::uint32_t now) {
  auto& queue = queues_[static_cast<std::size_t>(chair)];
  leaving_[static_cast<std::size_t>(chair)] = queue.front();
  leaving_[static_cast<std::size_t>(chair)].frontSince = now;
  queue.pop_front();
  if (!queue.empty()) queue.front().frontSince = now;
  for (JettonStack& s : queue) s.sliding = true;
}

// Empties the queue only; a stack already leaving finishes its fade, whereas Clear drops that too.
void CJettonView::ClearSeat(std::uint16_t chair) {
  if (chair < chairs_) queues_[chair].clear();
}

void CJettonView::Clear() {
  for (auto& q : queues_) q.clear();
  leaving_.fill({});
}

void CJettonView::Update(float dt) {
  if (falling_) falling_->Update(dt);
  const std::uint32_t now = clock_();
  for (int chair = 0; chair < chairs_; ++chair) {
    auto& queue = queues_[static_cast<std::size_t>(chair)];
    // Done before the loop below, because removing an element inside it would upset the iteration
    // and the slot numbers.
    if (!queue.empty() && queue.front().frontSince + 4000 < now) PushFrontOut(chair, now);
    int k = 0;
    for (JettonStack& s : queue) {
      // One chip per call, whatever dt is.
      s.height = s.height < s.target ? s.height + 1 : s.target;
      if (s.sliding) {
        float tx, ty;
        GetSlotPoint(static_cast<std::uint16_t>(chair), k, tx, ty);
        const float step = 2.5f * hscale_;
        const int mx = Side(layout_, chair).slide[0], my = Side(layout_, chair).slide[1];
        s.x += static_cast<float>(mx) * step;
        s.y += static_cast<float>(my) * step;
        // The stack may step past its slot, so arrival is tested in the direction of travel and
        // the position then set exactly.
        const bool reached = (mx < 0 && s.x <= tx) || (mx > 0 && s.x >= tx) || (my < 0 && s.y <= ty) ||
                             (my > 0 && s.y >= ty);
        if (reached) {
          s.x = tx;
          s.y = ty;
          s.sliding = false;
        }
      }
      ++k;
    }
  }
  for (JettonStack& s : leaving_)
    if (s.score > 0 && now - s.frontSince > 1000) s = {};
}

// drawn is the seat whose side sets the angle and label direction, while s keeps the position of
// its own chair until the mirror moves it.
void CJettonView::DrawStack(const JettonStack& s, int drawn, float hscale, float vscale, bool flipped, bool grown) {
  if (jetton_ == nullptr) return;
  float px = s.x, py = s.y;
  if (flipped && mirror_) mirror_(px, py);
  const SideRule& side = Side(layout_, drawn);
  const float angle = side.angle;
  const float u = jetton_->GetHeight() / kMaxChips;
  const float h = static_cast<float>(s.height);
  jetton_->SetSourceRect(0, (61 - h) * u, jetton_->GetWidth(), h * u);
  // The hot spot sits at the bottom centre of the visible part, so the foot of the stack stays in
  // place as it grows.
  jetton_->SetHotSpot(jetton_->GetWidth() / 2, h * u);
  jetton_->RenderTransformed(px, py, angle, hscale, vscale);
  if (!grown || digits_ == nullptr) return;
  // The label: centred towards the middle of the table, digits from the least significant.
  float dhx, dhy;
  digits_->GetAnchor(&dhx, &dhy);
  const float l = (h * u + dhy) * vscale;
  const float cx = px + side.toward[0] * l, cy = py + side.toward[1] * l;
  const std::string text = std::to_string(s.score < 0 ? -s.score : s.score);
  const float n = static_cast<float>(text.size());
  // Digits advance by 10 less than their width, so they sit closer together than their pictures.
  const float w = digits_->GetWidth() - 10;
  if (hgeSprite* bg = labels_[s.colour == 1 ? 1 : 0]; bg && labels_[0] && labels_[0]->GetWidth() > 0)
    bg->RenderTransformed(cx, cy, angle, n * w / labels_[0]->GetWidth(), vscale);
  // Starts half a row from the centre, against the step. At a bottom seat the step is leftward, so
  // 250 puts the 0 right of the centre, the 5 on it and the 2 to the left.
  float x = cx - side.step[0] * (n - 1) * w * hscale / 2, y = cy - side.step[1] * (n - 1) * w * hscale / 2;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    digits_->SetFrame(*it - '0');
    RenderIfPlaying(digits_, x, y, angle, hscale, vscale);
    x += side.step[0] * w * hscale;
    y += side.step[1] * w * hscale;
  }
}

void CJettonView::Render(float, float, float hscale, float vscale, bool flipped) {
  const std::uint32_t now = clock_();
  bool faded = false;
  for (int i = 0; i < chairs_; ++i) {
    const int drawn = Drawn(i, flipped);
    const JettonStack& s = leaving_[static_cast<std::size_t>(i)];
    if (s.score <= 0) continue;
    const std::uint32_t age = now - s.frontSince;
    // Fades linearly: at age 500 the alpha is 255 - 127 = 128. The floor at 0 covers a draw that
    // comes before Update has emptied the slot.
    const DWORD alpha = static_cast<DWORD>(std::max(0, 255 - static_cast<int>(age * 255 / 1000)));
    for (hgeSprite* r : {jetton_, static_cast<hgeSprite*>(digits_), labels_[0], labels_[1]})
      if (r) r->SetColor((alpha << 24) | 0xFFFFFF);
    DrawStack(s, drawn, hscale, vscale, flipped, s.height >= s.target);
    faded = true;
  }
  // The sprites are shared with the queued stacks drawn next, which would otherwise inherit the
  // last fade.
  if (faded)
    for (hgeSprite* r : {jetton_, static_cast<hgeSprite*>(digits_), labels_[0], labels_[1]})
      if (r) r->SetColor(0xFFFFFFFF);
  for (int i = 0; i < chairs_; ++i) {
    const int drawn = Drawn(i, flipped);
    for (const JettonStack& s : queues_[static_cast<std::size_t>(i)]) {
      const bool grown = s.height >= s.target;
      DrawStack(s, drawn, hscale, vscale, flipped, grown);
      if (!grown && falling_ && jetton_) {
        const float angle = Side(layout_, drawn).angle;
        const float u = jetton_->GetHeight() / kMaxChips;
        // The falling chips are drawn 16 units beyond the stack's current top. The side's sign
        // makes the offset point into the table: at angle 0 it is (0, -off), upwards from a bottom
        // seat.
        const float off = (static_cast<float>(s.height) * u + 16) * vscale;
        const float sign = Side(layout_, drawn).sparkle;
        float px = s.x, py = s.y;
        if (flipped && mirror_) mirror_(px, py);
        RenderIfPlaying(falling_, px + sign * std::sin(angle) * off, py + sign * std::cos(angle) * off, angle, hscale,
                        vscale);
      }
    }
  }
}
