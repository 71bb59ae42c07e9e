/*
 * Draws a fish and its death from named pictures. Make picks the class for the kind, whose
 * constructor fetches what it needs through the LookSource; a picture that is not found is left
 * out of the drawing. Update then advances the animations, and Render sets the hit tint and draws.
 * StartDying switches the animated looks to their death pictures, and DeathPlaying tells whether
 * those still run. Animations are copied per fish, while the sprites of FramesLook stay the
 * cache's own, shared between fish.
 */
#include "FishTwoLook.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {

std::string Numbered(const char* pattern, int n) {
  char name[48];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

void Draw(hgeAnimation* a, float x, float y, float r, float hs, float vs) {
  if (a) a->RenderTransformed(x, y, r, hs, vs);
}

}  // namespace

// A null cache leaves both functions empty, which the looks treat as every picture missing. The
// functions hold the bare pointer, so the cache must outlive their use.
LookSource LookSource::Of(hgeResourceCache* cache) {
  LookSource s;
  if (cache == nullptr) return s;
  s.animation = [cache](const char* name) { return cache->GetAnimation(name); };
  s.sprite = [cache](const char* name) { return cache->GetSprite(name); };
  return s;
}

std::unique_ptr<FishLook> FishLook::Make(int kind, int multiple, std::uint32_t dish, float hitHeight,
                                         const LookSource& source) {
  if (!ValidFishKind(kind)) return nullptr;
  switch (FishClassOfKind(kind)) {
    case FishClass::Zephrin: return std::make_unique<ZephrinLook>(kind, multiple, source);
    case FishClass::King: return std::make_unique<KingLook>(kind, multiple, dish, source);
    case FishClass::San:
    case FishClass::Si: return std::make_unique<DishLook>(kind, multiple, source);
    case FishClass::CS: return std::make_unique<FramesLook>(kind, multiple, hitHeight, source);
    default: {
      auto look = std::unique_ptr<FishLook>(new FishLook(kind, multiple, source));
      look->CopyBase(FishPictureOfKind(kind));
      const FishDepths d = FishDepthsOfKind(kind, false);
      look->SetDepths(d.live, d.death);
      return look;
    }
  }
}

FishLook::FishLook(int kind, int multiple, const LookSource& source)
    : kind_(kind), multiple_(multiple), source_(source) {}

FishLook::~FishLook() = default;

// Each fish needs its own frame, colour and depth; setting them on the cached animation would
// change it for every other user.
std::unique_ptr<hgeAnimation> FishLook::Copy(const char* name) const {
  hgeAnimation* shared = source_.animation ? source_.animation(name) : nullptr;
  return shared ? std::make_unique<hgeAnimation>(*shared) : nullptr;
}

void FishLook::CopyBase(int picture) {
  if (picture <= 0) return;
  live_ = Copy(Numbered("fish%d", picture).c_str());
  death_ = Copy(Numbered("fish%d_die", picture).c_str());
  if (live_) live_->Play();
}

void FishLook::SetDepths(float live, float death) {
  if (live_) live_->SetDepth(live);
  if (death_) death_->SetDepth(death);
}

float FishLook::GetDepth() const { return live_ ? live_->GetDepth() : 0.55f; }

void FishLook::Update(float dt) {
  flash_.Advance(dt);
  hgeAnimation* a = dying_ ? death_.get() : live_.get();
  if (a) a->Update(dt);
}

void FishLook::UpdateHitFlash() {
  std::uint32_t colour = 0;
  if (live_ && flash_.Tint(colour)) live_->SetColor(colour);
}

void FishLook::Render(float x, float y, float rotation, float hscale, float vscale) {
  if (!dying_) UpdateHitFlash();
  DrawBody(x, y, rotation, hscale, vscale);
}

// The kind's extra scale applies to the live picture alone: kind 40 swims at 1.2 and dies at 1.0.
void FishLook::DrawBody(float x, float y, float rotation, float hscale, float vscale) {
  if (dying_)
    Draw(death_.get(), x, y, rotation, hscale, vscale);
  else
    Draw(live_.get(), x, y, rotation, hscale * FishDrawScaleOfKind(kind_), vscale * FishDrawScaleOfKind(kind_));
}

void FishLook::StartDying() {
  dying_ = true;
  if (death_) {
    death_->SetFrame(0);
    death_->Play();
  }
}

// False at once for a look without a death animation, FramesLook among them.
bool FishLook::DeathPlaying() const { return death_ && death_->IsPlaying(); }

void FishLook::RenderMultiple(hgeAnimation* digits, float x, float y, float rotation, float hscale,
                              float vscale) const {
  if (digits == nullptr) return;
  int n = 1;
  for (int m = multiple_ / 10; m > 0; m /= 10) ++n;
  const float e = digits->GetWidth() * hscale, c = std::cos(rotation), s = std::sin(rotation);
  // The row is centred on the point and drawn from its right end, lowest digit first: 120 with
  // digits 20 wide puts 0 at +20, 2 at 0 and 1 at -20. A zero or negative multiple draws a single
  // 0.
  float r = static_cast<float>(n - 1) * e / 2;
  int rest = multiple_ > 0 ? multiple_ : 0;
  for (int i = 0; i < n; ++i, r -= e, rest /= 10) {
    digits->SetFrame(rest % 10);
    digits->RenderTransformed(x + r * c, y + r * s, rotation, hscale, vscale);
  }
}

ZephrinLook::ZephrinLook(int kind, int multiple, const LookSource& source) : FishLook(kind, multiple, source) {
  CopyBase(FishPictureOfKind(kind));
  const FishDepths d = FishDepthsOfKind(kind, false);
  SetDepths(d.live, d.death);
  digits_ = Copy("score_num");
}

ZephrinLook::~ZephrinLook() = default;

void ZephrinLook::Render(float x, float y, float rotation, float hscale, float vscale) {
  FishLook::Render(x, y, rotation, hscale, vscale);
  if (dying_ || !live_) return;
  // A row along the body on the side turned by -pi/2 from the heading.
  const float t = live_->GetHeight() * vscale / 2;
  // At rotation 0 a picture 80 high at scale 1 puts the row 40 above the fish's point.
  RenderMultiple(digits_.get(), x + t * std::sin(rotation), y - t * std::cos(rotation), rotation, hscale, vscale);
}

KingLook::KingLook(int kind, int multiple, std::uint32_t dishStyle, const LookSource& source)
    : FishLook(kind, multiple, source), dish_names_(KingDishOfStyle(dishStyle)) {
  // Kind 33 borrows the pictures of kind 3, fish4 and fish4_die.
  CopyBase(kind - 30 + 1);
  dish_ = Copy(dish_names_.live);
  halo_ = Copy(dish_names_.dying);
  SetDepths(0.548f, 0.548f);
  if (dish_) dish_->SetDepth(0.548f);
  if (halo_) halo_->SetDepth(0.548f);
}

KingLook::~KingLook() = default;

void KingLook::Update(float dt) {
  FishLook::Update(dt);
  // Half a turn a second, dying or not.
  angle_ += dt * kPi;
}

void KingLook::UpdateHitFlash() {
  std::uint32_t colour = 0;
  // The hit tint goes to the dish, leaving the fish its own colours.
  if (dish_ && flash_.Tint(colour)) dish_->SetColor(colour);
}

void KingLook::Render(float x, float y, float rotation, float hscale, float vscale) {
  if (!dying_) UpdateHitFlash();
  // Dish first, so that the fish at the same depth is drawn over it; the base Render has no place
  // for this step.
  Draw(Under(), x, y, angle_, hscale, vscale);
  DrawBody(x, y, rotation, hscale, vscale);
}

DishLook::DishLook(int kind, int multiple, const LookSource& source) : FishLook(kind, multiple, source) {
  static constexpr int kMembers[6] = {4, 5, 7, 6, 8, 10};
  // The dish takes the base class's slots, so the base update, tint and restart serve it; the
  // member fish has to be updated and restarted separately.
  live_ = Copy("dish");
  death_ = Copy("dish_die");
  // The kind must be 24 to 29 to index the table: kind 26 reads entry 2 and shows fish7.
  const int member = kMembers[kind - 24];
  member_ = Copy(Numbered("fish%d", member).c_str());
  member_death_ = Copy(Numbered("fish%d_die", member).c_str());
  SetDepths(0.548f, 0.548f);
  if (member_) member_->SetDepth(0.548f);
  if (member_death_) member_death_->SetDepth(0.548f);
  if (live_) live_->Play();
  if (member_) member_->Play();
}

DishLook::~DishLook() = default;

void DishLook::Update(float dt) {
  FishLook::Update(dt);
  hgeAnimation* m = dying_ ? member_death_.get() : member_.get();
  if (m) m->Update(dt);
  angle_ += dt * kPi;
}

void DishLook::StartDying() {
  FishLook::StartDying();
  if (member_death_) {
    member_death_->SetFrame(0);
    member_death_->Play();
  }
}

void DishLook::Render(float x, float y, float rotation, float hscale, float vscale) {
  if (!dying_) UpdateHitFlash();  // the dishes
  hgeAnimation* dish = dying_ ? death_.get() : live_.get();
  hgeAnimation* member = dying_ ? member_death_.get() : member_.get();
  const float c = std::cos(rotation), s = std::sin(rotation);
  const float r = dish ? dish->GetWidth() / 2 : 60.0f;
  std::vector<std::pair<float, float>> spots;
  if (Class() == FishClass::San) {
    for (int k = 0; k < 3; ++k) spots.emplace_back(x + (120.0f - 120.0f * k) * hscale * c, y + (120.0f - 120.0f * k) * hscale * s);
  } else {
    // Four in a rhombus of touching dishes: for a width of 120, r is 60 and t about 104, so at
    // scale 1 neighbours lie sqrt(104 * 104 + 60 * 60), about 120, apart.
    const float t = r * std::tan(kPi / 3);
    spots = {{x + t * c * hscale, y + t * s * vscale},
             {x - t * c * hscale, y - t * s * vscale},
             {x + r * s * hscale, y - r * c * vscale},
             {x - r * s * hscale, y + r * c * vscale}};
  }
  for (const auto& [px, py] : spots) {
    // One factor for both axes keeps the turning dish from being stretched.
    Draw(dish, px, py, -angle_, hscale, hscale);
    Draw(member, px, py, rotation, hscale, vscale);
  }
}

FramesLook::FramesLook(int kind, int multiple, float hitHeight, const LookSource& source)
    : FishLook(kind, multiple, source), clock_(0), hitHeight_(hitHeight) {
  const FishFrameSet set = FishFramesOfKind(kind);
  for (int i = 1; i <= set.count && source.sprite; ++i)
    if (hgeSprite* frame = source.sprite(Numbered(set.pattern, i).c_str())) {
      frame->SetDepth(0.547f);
      frames_.push_back(frame);
    }
  // The length is known only now; missing frames were left out, so the clock counts those found.
  clock_ = FishFrameClock(static_cast<std::uint32_t>(frames_.size()));
  digits_ = Copy("score_num");
  if (digits_) digits_->SetDepth(0.547f);
}

FramesLook::~FramesLook() = default;

float FramesLook::GetDepth() const { return frames_.empty() ? 0.55f : frames_.front()->GetDepth(); }

void FramesLook::Update(float dt) {
  flash_.Advance(dt);
  clock_.Update(dt);
}

void FramesLook::UpdateHitFlash() {
  const bool on = flash_.Tick();
  // White is written back as well as red, since other fish share the sprite and would show a red
  // left on it.
  if (clock_.Frame() < frames_.size()) frames_[clock_.Frame()]->SetColor(on ? HitFlash::kRed : HitFlash::kWhite);
}

// No death picture: the frames run on and Render goes on drawing them.
void FramesLook::StartDying() { dying_ = true; }

void FramesLook::Render(float x, float y, float, float hscale, float vscale) {
  if (clock_.Frame() >= frames_.size()) return;
  UpdateHitFlash();
  frames_[clock_.Frame()]->RenderTransformed(x, y, 0, 0.7f * hscale, 0.7f * vscale);
  // Half the hit height up: 200 at vscale 1 puts the digits 100 above the point, unturned like the
  // fish itself.
  if (kind_ == 41) RenderMultiple(digits_.get(), x, y - hitHeight_ * vscale / 2, 0, hscale, vscale);
}
