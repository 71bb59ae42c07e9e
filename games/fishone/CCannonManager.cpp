/*
 * Holds the six seats' cannon state and draws their cannons, scores, multiples and cards, along
 * with a particle aura per seat and an effect in the middle of the screen. LoadResources must come
 * first, as it fetches the shared pictures and copies the auras. Update counts down recoil, turns
 * the cards and moves the auras; Render then only reads that state. In the flipped view a chair
 * keeps its own state but takes its place and angle from the opposite chair's table entries.
 */
#include "CCannonManager.h"

#include <cmath>
#include <cstdio>

#include "FishDraw.h"
#include "MP_Manager.h"
#include "PathGeometry.h"
#include "SeatLayout.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {
// Steps of the digit rows along each drawn seat.
constexpr float kStep[6][2] = {{1, 0}, {1, 0}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}};
constexpr float kAuraDepth = 0.3f;
// The aura's emitting direction for a seat; false: the effect's own.
bool AuraDirection(std::uint16_t chair, float& degrees) {
  switch (chair) {
    case 0:
    case 1:
      degrees = 180;
      return true;
    case 2:
      degrees = 90;
      return true;
    case 5:
      degrees = -90;
      return true;
    default:
      return false;
  }
}
}  // namespace

// Gives the chair across the table. Chair 3 reaches its partner 0 through the default, and so does
// a number out of range.
std::uint16_t CCannonManager::MirrorChair(std::uint16_t chair) {
  switch (chair) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 5;
    case 4: return 1;
    case 5: return 2;
    default: return 0;
  }
}

// May run again: it first deletes the earlier copies and sets every handle to -1, which the other
// methods take as no aura.
void CCannonManager::PrepareAuras() {
  for (HM_EMITTER& aura : auras_) {
    if (particles_ && aura > 0) particles_->DeleteEmitter(aura);
    aura = -1;
  }
  MP_Emitter* source = particles_ ? particles_->GetEmitterByName("Fire5") : nullptr;
  if (source == nullptr) return;  // no aura: not a failure
  // The source is parked outside the screen and stopped, since only its copies are meant to be
  // seen at the seats.
  source->Move(MP_POSITION{-1000, -1000, kAuraDepth});
  source->SetScale(sx_);
  source->SetState(MAGIC_STATE_STOP);
  for (std::uint16_t chair = 0; chair < 6; ++chair) {
    const HM_EMITTER copy = particles_->DuplicateEmitter(source->GetEmitter());
    MP_Emitter* aura = copy > 0 ? particles_->GetEmitter(copy) : nullptr;
    if (aura == nullptr) break;  // this chair and the rest go without
    auras_[chair] = copy;
    const SeatPoint p = GetSeatPoint(chair);
    aura->Move(MP_POSITION{p.x, p.y, kAuraDepth});
    float degrees;
    if (AuraDirection(chair, degrees)) aura->SetDirection(degrees);
  }
}

void CCannonManager::UpdateAuras(bool flipped) {
  if (particles_ == nullptr) return;
  for (std::uint16_t chair = 0; chair < 6; ++chair) {
    MP_Emitter* aura = auras_[chair] > 0 ? particles_->GetEmitter(auras_[chair]) : nullptr;
    if (aura == nullptr) continue;
    const bool running = aura->GetState() == MAGIC_STATE_UPDATE;
    // Only an active seat with a type above 3 has a running aura. The state is set only when it
    // has to change, so a running effect is left alone.
    const bool wanted = seats_[chair].active && seats_[chair].type > 3;
    if (wanted && !running) aura->SetState(MAGIC_STATE_UPDATE);
    if (!wanted && running) aura->SetState(MAGIC_STATE_STOP);
  }
}

// Writes the digits lowest first: 305 gives 5, 0, 3 and returns 3. Zero still gives one digit
// because the loop tests at its end, and a negative value gives none. The largest 64-bit value has
// 19 digits, so 20 places suffice.
int CCannonManager::ScoreDigits(std::int64_t value, int out[20]) {
  if (value < 0) return 0;
  int n = 0;
  do {
    out[n++] = static_cast<int>(value % 10);
    value /= 10;
  } while (value > 0 && n < 20);
  return n;
}

bool CCannonManager::LoadResources() {
  // Without a picture cache the manager still works for positions and auras, so this counts as
  // success.
  if (cache_ == nullptr) {
    PrepareAuras();
    return true;
  }
  auto sprite = [this](const char* pattern, int n) {
    char name[48];
    std::snprintf(name, sizeof(name), pattern, n);
    return cache_->GetSprite(name);
  };
  // Unlike the pictures below, this one may be absent; Render then leaves out the multiple.
  multipleDigits_ = cache_->GetAnimation("cannon_num");
  for (int i = 0; i < 3; ++i)
    if (!(bases_[i] = sprite("cannon_base%d", i + 1)) || !(plates_[i] = sprite("cannon_plate%d", i + 1))) return false;
  // The row order must match the family numbers in CannonSprite. Types 0 to 3 use a row's first
  // name and 4 to 7 its second, so type 5 in the first row loads cannonIon2.
  const char* families[4][2] = {{"cannonNormal%d", "cannonIon%d"},
                                {"cannonMine%d", "cannonIonMine%d"},
                                {"cannonMr%d", "cannonIonMr%d"},
                                {"cannonMrOther%d", "cannonIonMrOther%d"}};
  for (int f = 0; f < 4; ++f)
    for (int t = 0; t < 8; ++t)
      if (!(families_[f][t] = sprite(families[f][t / 4], t % 4 + 1))) return false;
  for (int i = 0; i < 4; ++i)
    if (!(flames_[i] = sprite("cannonFlame%d", i + 1))) return false;
  for (int i = 0; i < 6; ++i)
    if (!(scoreBoxes_[i] = sprite("score_box%d", i))) return false;
  if (!(scoreDigits_ = cache_->GetAnimation("credit_num"))) return false;
  if (!(ionCards_[0] = cache_->GetSprite("card_ion")) || !(ionCards_[1] = cache_->GetSprite("card_ion1"))) return false;
  if (!(ionMultiple_ = cache_->GetAnimation("ion_multi"))) return false;
  if (!(centre_ = cache_->GetAnimation("ani_baoji"))) return false;
  centre_->SetDepth(0.2f);
  PrepareAuras();
  return true;
}

void CCannonManager::SetCannonState(std::uint16_t chair, std::uint8_t state) {
  if (chair >= 6) return;
  seats_[chair].state = state;
  // State 2 selects frame 0 and state 3 frame 1; Render also picks the card picture by whether
  // this frame is 0.
  if (state >= 2 && ionMultiple_) ionMultiple_->SetFrame(state - 2);
}

bool CCannonManager::IsSeatShown(std::uint16_t chair) const {
  if (chair >= 6 || !seats_[chair].active) return false;
  // The own seat shows at once, the others from the deadline on. A deadline of 0 means no wait,
  // and with a deadline but no clock the others stay hidden.
  return chair == ownChair_ || deadline_ == 0 || (clock_ && clock_() >= deadline_);
}

SeatPoint CCannonManager::GetSeatPoint(std::uint16_t chair) const {
  if (chair >= 6) return {0, 0};
  return {seat::kSeatPoints[chair].x * sx_, seat::kSeatPoints[chair].y * sy_};
}

hgeSprite* CCannonManager::CannonSprite(std::uint16_t chair) const {
  const Seat& s = seats_[chair];
  const bool own = chair == ownChair_;
  // Rows of families_: 0 another player's plain cannon, 1 the own plain one, 2 the own with the
  // option, 3 another's with it. The mask keeps the type within the eight columns.
  const int family = own ? (s.option ? 2 : 1) : (s.option ? 3 : 0);
  return families_[family][s.type & 7];
}

// Returns the cannon's turning point and, if asked, the muzzle along its angle. An invalid chair
// returns the origin and leaves the muzzle unwritten.
SeatPoint CCannonManager::GetCannonPosition(std::uint16_t chair, SeatPoint* muzzle) const {
  if (chair >= 6) return {0, 0};
  SeatPoint pivot{seat::kCannonPivot[chair].x * sx_, seat::kCannonPivot[chair].y * sy_};
  if (muzzle) {
    const Seat& s = seats_[chair];
    const bool own = chair == ownChair_;
    float distance = 60;  // without sprites
    if (hgeSprite* cannon = families_[own ? 1 : 0][s.type & 7]) {
      float hx, hy;
      cannon->GetAnchor(&hx, &hy);
      // The distance is the cannon's anchor height plus that of the bullet: 50 and 20 put the
      // muzzle 70 from the pivot before scaling.
      distance = hy;
      char name[32];
      // Type 5 looks up bullet_ion2; type 2 looks up bullet3 for the own seat and bullet7 for the
      // others.
      if (s.type > 3)
        std::snprintf(name, sizeof(name), "bullet_ion%d", s.type - 3);
      else
        std::snprintf(name, sizeof(name), "bullet%d", own ? s.type + 1 : s.type + 5);
      if (hgeAnimation* bullet = cache_ ? cache_->GetAnimation(name) : nullptr) {
        bullet->GetAnchor(&hx, &hy);
        distance += hy;
      }
    }
    *muzzle = {pivot.x + std::cos(s.angle) * distance * sy_, pivot.y + std::sin(s.angle) * distance * sy_};
  }
  return pivot;
}

void CCannonManager::StartCenterEffect(std::uint16_t) {
  centreStart_ = clock_ ? clock_() : 0;
  centreShown_ = true;
  swing_ = 0;
  swingDirection_ = 1;
  if (centre_) {
    centre_->SetFrame(0);
    centre_->Play();
    // Restores full alpha and keeps the colour, because the previous run faded this shared
    // animation.
    centre_->SetColor((centre_->GetColor() & 0xFFFFFF) | 0xFF000000);
  }
}

void CCannonManager::Update(float dt, bool flipped) {
  // Ten degrees per call, so the ion cards circle once in 36 updates.
  spinner_ += 0.17453294f;
  if (spinner_ > 2 * kPi) spinner_ -= 2 * kPi;
  if (centre_) centre_->Update(dt);
  // Recoil counts update calls, not time, so its length depends on how often Update runs.
  for (Seat& s : seats_)
    if (s.recoil > 0) --s.recoil;
  UpdateAuras(flipped);
  const std::uint32_t now = clock_ ? clock_() : 0;
  if (centreShown_ && now - centreStart_ < 3000) {
    swing_ += static_cast<float>(swingDirection_) * 0.1f;
    if (swing_ >= 0.7853982f)
      swingDirection_ = -1;
    else if (swing_ <= -0.7853982f)
      swingDirection_ = 1;
    if (now - centreStart_ > 2000 && centre_) {
      std::uint32_t c = centre_->GetColor();
      std::uint32_t a = c >> 24;
      // The fade begins after 2000 of the 3000 clock units and takes 10 per call. It stops at 10
      // or below, so the subtraction cannot wrap: 255 ends at 5.
      if (a > 10) centre_->SetColor(((a - 10) << 24) | (c & 0xFFFFFF));
    }
  }
  // The auras follow their seats; the direction comes from the mirrored chair in either view.
  for (std::uint16_t chair = 0; chair < 6 && particles_; ++chair) {
    if (auras_[chair] <= 0) continue;
    MP_Emitter* aura = particles_->GetEmitter(auras_[chair]);
    if (aura == nullptr) {
      // The particle system no longer knows this handle, so it is dropped and not looked up again.
      auras_[chair] = -1;
      continue;
    }
    SeatPoint p = GetSeatPoint(chair);
    // Mirrors the point through the centre of the scaled 1601 x 900 area: at full size (100, 50)
    // becomes (1501, 850).
    if (flipped) p = {1601 * sx_ - p.x, 900 * sy_ - p.y};
    aura->Move(MP_POSITION{p.x, p.y, kAuraDepth});
    float degrees;
    if (AuraDirection(MirrorChair(chair), degrees)) aura->SetDirection(degrees);
  }
}

// Values come lowest digit first, so the row starts at the last digit and walks along kStep. For
// drawn seat 3 and a step of 20, three digits stand at x, x - 20 and x - 40.
void CCannonManager::DrawDigits(hgeAnimation* digits, const int* values, int n, float x, float y, float rotation,
                                float step, int drawn, float hscale, float vscale) {
  for (int k = 0; k < n; ++k) {
    digits->SetFrame(values[k]);
    RenderIfPlaying(digits, x, y, rotation, hscale, vscale);
    x += kStep[drawn][0] * step;
    y += kStep[drawn][1] * step;
  }
}

void CCannonManager::Render(float, float, float hscale, float vscale, bool flipped) {
  for (std::uint16_t i = 0; i < 6; ++i) {
    if (!IsSeatShown(i)) continue;
    const Seat& s = seats_[i];
    // Tables and score boxes are indexed by this drawn seat; state, ownership and the cannon
    // picture stay with the real chair i.
    const int d = flipped ? MirrorChair(i) : i;
    const float seatAngle = seat::kSeatAngles[d];
    const float a = flipped ? s.angle + kPi : s.angle;
    auto at = [&](const seat::Table& t) { return SeatPoint{t[d].x * hscale, t[d].y * vscale}; };
    if (s.type > 3 && ionCards_[0]) {
      SeatPoint c = at(seat::kIonCard);
      // The card circles its table point at a radius of 10 pixels, which is not scaled with the
      // window.
      c.x += std::cos(spinner_) * 10;
      c.y += std::sin(spinner_) * 10;
      hgeSprite* card = ionMultiple_ && ionMultiple_->GetFrame() != 0 ? ionCards_[1] : ionCards_[0];
      card->RenderTransformed(c.x, c.y, seatAngle, 0.8f * hscale, 0.8f * vscale);
      RenderIfPlaying(ionMultiple_, c.x, c.y, seatAngle, 0.8f * hscale, 0.8f * vscale);
    }
    if (scoreBoxes_[d]) {
      SeatPoint b = at(seat::kScoreBox);
      scoreBoxes_[d]->RenderTransformed(b.x, b.y, seatAngle, hscale, vscale);
    }
    if (scoreDigits_) {
      int values[20];
      const int n = ScoreDigits(s.score, values);
      const float hs = ScoreDigitScale(n, hscale);
      SeatPoint p = at(seat::kScoreDigits);
      // Digits stand 10 units closer than their width, and the step uses the same scale as the
      // digit, so a row shrunk for a long score keeps its proportions.
      DrawDigits(scoreDigits_, values, n, p.x, p.y, seatAngle, (scoreDigits_->GetWidth() - 10) * hs, d, hs, vscale);
    }
    // 0 without the option, 1 for another player with it, 2 for the own seat with it.
    const int look = s.option ? (i == ownChair_ ? 2 : 1) : 0;
    SeatPoint seatPoint = at(seat::kSeatPoints);
    if (bases_[look]) bases_[look]->RenderTransformed(seatPoint.x, seatPoint.y, seatAngle, hscale, vscale);
    const float pull = RecoilPull(s.recoil);
    // The pull is subtracted along the aim, so the cannon and its flame slide straight back from
    // the muzzle side.
    const float ox = std::cos(a) * pull, oy = std::sin(a) * pull;
    SeatPoint pivot = at(seat::kCannonPivot);
    if (hgeSprite* cannon = CannonSprite(i)) {
      const float h = cannon->GetHeight();
      // The flame shows only for the last four recoil counts, 4 down to 1. It sits three fifths of
      // the cannon's height ahead of the pivot, and types 4 apart share a picture.
      if (s.recoil > 0 && s.recoil < 5 && flames_[s.type % 4]) {
        flames_[s.type % 4]->SetColor((FlameAlpha(s.recoil) << 24) | 0xFFFFFF);
        flames_[s.type % 4]->RenderTransformed(pivot.x + std::cos(a) * 3 * h / 5 - ox,
                                               pivot.y + std::sin(a) * 3 * h / 5 - oy, a + kPi / 2, hscale, vscale);
      }
      cannon->RenderTransformed(pivot.x - ox, pivot.y - oy, a + kPi / 2, hscale, vscale);
    }
    if (plates_[look]) plates_[look]->RenderTransformed(seatPoint.x, seatPoint.y, seatAngle, hscale, vscale);
    if (multipleDigits_) {
      int values[20];
      // The multiple is widened to 64 bits before its sign is dropped, so even the smallest 32-bit
      // value can be negated.
      const int n = ScoreDigits(s.multiple < 0 ? -static_cast<std::int64_t>(s.multiple) : s.multiple, values);
      const float step = (multipleDigits_->GetWidth() - 12) * hscale;
      SeatPoint c = at(seat::kMultipleNumber);
      // Starts half a row back from the centre: three digits at step 20 start 20 away and end 20
      // on the other side.
      const float start = static_cast<float>(n - 1) * step / 2;
      DrawDigits(multipleDigits_, values, n, c.x - kStep[d][0] * start, c.y - kStep[d][1] * start, seatAngle, step, d,
                 hscale, vscale);
    }
  }
}

void CCannonManager::RenderCenterEffect(float hscale, float vscale) {
  const std::uint32_t now = clock_ ? clock_() : 0;
  if (!centreShown_ || now - centreStart_ >= 3000) return;
  // The centre is cut to whole pixels: a width of 1601 gives 800, not 800.5.
  RenderIfPlaying(centre_, static_cast<float>(static_cast<int>(1601 * sx_) / 2),
                  static_cast<float>(static_cast<int>(900 * sy_) / 2), swing_, hscale, vscale);
}
