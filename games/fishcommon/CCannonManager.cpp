/*
 * Holds the cannon state of each seat and draws cannons, scores, multiples, ion cards and a
 * swinging effect in the middle of the screen. Positions come from the table in design units of a
 * 1601 x 900 screen and are scaled on use. In a turned view the state still comes from the chair,
 * but the place and side come from the opposite seat's row, found by DrawnSeat. LoadResources
 * fetches the sprites and prepares the auras; Update then steps recoil, spin, fade and auras by
 * fixed amounts per call, and the two render methods only draw the result.
 */
#include "CCannonManager.h"

#include <cmath>
#include <cstdio>

#include "FishDraw.h"
#include "MP_Manager.h"
#include "PathGeometry.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {
constexpr float kAuraDepth = 0.3f;
}  // namespace

// The vectors are sized from table_, not from the parameter, which has been moved from by then;
// table_ must therefore be declared before them in the class. An aura of -1 means none.
CCannonManager::CCannonManager(CannonTable table)
    : table_(std::move(table)),
      seats_(table_.seats.size()),
      auras_(table_.seats.size(), -1),
      scoreBoxes_(table_.seats.size(), nullptr) {
  for (std::size_t i = 0; i < seats_.size(); ++i) {
    seats_[i].multiple = table_.startMultiple;
    if (table_.startAtSeatAngle) seats_[i].angle = table_.seats[i].angle;
  }
}

// With six seats, chair 4 is drawn at (4 + 3) % 6 = 1. A turned view maps a chair outside the
// table to 0, while the plain view hands it back unchecked, so callers check the chair first.
int CCannonManager::DrawnSeat(int chair, bool flipped) const {
  if (!flipped) return chair;
  const int n = Seats();
  return chair >= 0 && chair < n ? (chair + n / 2) % n : 0;
}

// Writes degrees only when it returns true. For a bottom seat or one outside the table the caller
// must not read it.
bool CCannonManager::AuraDirection(int drawn, float& degrees) const {
  if (drawn < 0 || drawn >= Seats()) return false;
  switch (table_.seats[static_cast<std::size_t>(drawn)].side) {
    case SeatSide::Top: degrees = 180; return true;
    case SeatSide::Right: degrees = 90; return true;
    case SeatSide::Left: degrees = -90; return true;
    case SeatSide::Bottom: break;
  }
  return false;
}

// The step from one digit to the next higher one, as Digits gives the units first. At the bottom,
// 120 is drawn as 0, then 2 to its left, then 1, and so reads correctly; the other sides turn this
// with the seat.
SeatPoint CCannonManager::DigitStep(int drawn) const {
  if (drawn < 0 || drawn >= Seats()) return {0, 0};
  switch (table_.seats[static_cast<std::size_t>(drawn)].side) {
    case SeatSide::Top: return {1, 0};
    case SeatSide::Right: return {0, 1};
    case SeatSide::Bottom: return {-1, 0};
    case SeatSide::Left: break;
  }
  return {0, -1};
}

// Fills out with the units first and returns the count: 305 gives 5, 0, 3 and 3 digits, and 0
// gives one digit. A negative value gives none, so nothing is drawn for it. Twenty places are
// enough, as a 64-bit value has at most 19 digits.
int CCannonManager::Digits(std::int64_t value, int out[20]) {
  if (value < 0) return 0;
  int n = 0;
  do {
    out[n++] = static_cast<int>(value % 10);
    value /= 10;
  } while (value > 0 && n < 20);
  return n;
}

void CCannonManager::PrepareAuras() {
  for (HM_EMITTER& aura : auras_) {
    // Copies from an earlier call are deleted first, so that calling again doesn't pile up
    // emitters.
    if (particles_ && aura > 0) particles_->DeleteEmitter(aura);
    aura = -1;
  }
  MP_Emitter* source = particles_ ? particles_->GetEmitterByName("Fire5") : nullptr;
  if (source == nullptr) return;  // no aura: not a failure
  // The source is stopped and parked far off the screen; it serves as the pattern, and the copies
  // stand at the seats.
  source->Move(MP_POSITION{-1000, -1000, kAuraDepth});
  source->SetScale(sx_);
  source->SetState(MAGIC_STATE_STOP);
  for (std::uint16_t chair = 0; chair < seats_.size(); ++chair) {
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

// Without a cache it succeeds with the auras alone, and the drawing code tests its pointers. With
// one, the first missing image returns false before the auras are prepared; only the multiple's
// digits may be missing.
bool CCannonManager::LoadResources() {
  if (cache_ == nullptr) {
    PrepareAuras();
    return true;
  }
  auto sprite = [this](const char* pattern, int n) {
    char name[48];
    std::snprintf(name, sizeof(name), pattern, n);
    return cache_->GetSprite(name);
  };
  multipleDigits_ = cache_->GetAnimation("cannon_num");
  for (int i = 0; i < 3; ++i)
    if (!(bases_[i] = sprite("cannon_base%d", i + 1)) || !(plates_[i] = sprite("cannon_plate%d", i + 1))) return false;
  // Rows follow the family numbers of CannonSprite: 0 another seat, 1 the own seat, 2 the own seat
  // with the option, 3 another seat with it. Types 0 to 3 take the first name and 4 to 7 the ion
  // name, so row 1 with type 6 is cannonIonMine3.
  const char* families[4][2] = {{"cannonNormal%d", "cannonIon%d"},
                                {"cannonMine%d", "cannonIonMine%d"},
                                {"cannonMr%d", "cannonIonMr%d"},
                                {"cannonMrOther%d", "cannonIonMrOther%d"}};
  for (int f = 0; f < 4; ++f)
    for (int t = 0; t < 8; ++t)
      if (!(families_[f][t] = sprite(families[f][t / 4], t % 4 + 1))) return false;
  for (int i = 0; i < 4; ++i)
    if (!(flames_[i] = sprite("cannonFlame%d", i + 1))) return false;
  for (std::size_t i = 0; i < scoreBoxes_.size(); ++i)
    if (!(scoreBoxes_[i] = sprite("score_box%d", static_cast<int>(i)))) return false;
  if (!(scoreDigits_ = cache_->GetAnimation("credit_num"))) return false;
  if (!(ionCards_[0] = cache_->GetSprite("card_ion")) || !(ionCards_[1] = cache_->GetSprite("card_ion1"))) return false;
  if (!(ionMultiple_ = cache_->GetAnimation("ion_multi"))) return false;
  if (!(centre_ = cache_->GetAnimation("ani_baoji"))) return false;
  centre_->SetDepth(0.2f);
  PrepareAuras();
  return true;
}

void CCannonManager::SetCannonState(std::uint16_t chair, std::uint8_t state) {
  if (!Valid(chair)) return;
  seats_[chair].state = state;
  // State 2 selects frame 0 and state 4 frame 2. The animation is one for all seats, and Render
  // picks the ion card by whether its frame is 0.
  if (state >= 2 && ionMultiple_) ionMultiple_->SetFrame(state - 2);
}

bool CCannonManager::IsSeatShown(std::uint16_t chair) const {
  if (!Valid(chair) || !seats_[chair].active) return false;
  // The own seat shows at once, the others when the deadline has come. A deadline of 0 means no
  // wait; with one set but no clock the others stay hidden.
  return chair == ownChair_ || deadline_ == 0 || (clock_ && clock_() >= deadline_);
}

SeatPoint CCannonManager::GetSeatPoint(std::uint16_t chair) const {
  if (!Valid(chair)) return {0, 0};
  const SeatPoint p = table_.seats[chair].seat;
  return {p.x * sx_, p.y * sy_};
}

// Doesn't check the chair, so the caller must. The mask keeps the type within the eight columns;
// the result is null while no sprites are loaded.
hgeSprite* CCannonManager::CannonSprite(std::uint16_t chair) const {
  const Seat& s = seats_[chair];
  const bool own = chair == ownChair_;
  const int family = own ? (s.option ? 2 : 1) : (s.option ? 3 : 0);
  return families_[family][s.type & 7];
}

SeatPoint CCannonManager::GetCannonPosition(std::uint16_t chair, SeatPoint* muzzle) const {
  if (!Valid(chair)) return {0, 0};
  const SeatPoint design = table_.seats[chair].pivot;
  const SeatPoint pivot{design.x * sx_, design.y * sy_};
  if (muzzle) {
    const Seat& s = seats_[chair];
    const bool own = chair == ownChair_;
    float distance = 60;  // without sprites
    if (hgeSprite* cannon = families_[own ? 1 : 0][s.type & 7]) {
      float hx, hy;
      cannon->GetAnchor(&hx, &hy);
      // The muzzle lies as far from the pivot as the anchor heights of cannon and bullet together:
      // 80 and 20 put it 100 along the barrel, times sy_. Using sy_ for both axes keeps that
      // length the same at each angle.
      distance = hy;
      char name[32];
      // These names must stay in step with the CBullet constructor: type 2 of another seat is
      // bullet7 in both, and type 5 is bullet_ion2.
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

SeatPoint CCannonManager::GetMuzzlePoint(std::uint16_t chair) const {
  // Set beforehand, because GetCannonPosition leaves the muzzle untouched for a chair outside the
  // table.
  SeatPoint muzzle{0, 0};
  GetCannonPosition(chair, &muzzle);
  return muzzle;
}

void CCannonManager::StartCenterEffect(std::uint16_t) {
  centreStart_ = clock_ ? clock_() : 0;
  centreShown_ = true;
  swing_ = 0;
  swingDirection_ = 1;
  if (centre_) {
    centre_->SetFrame(0);
    centre_->Play();
    // Back to full alpha, since the fade of the last run leaves the animation nearly clear.
    centre_->SetColor((centre_->GetColor() & 0xFFFFFF) | 0xFF000000);
  }
}

void CCannonManager::Update(float dt, bool flipped) {
  // Ten degrees per call, so 36 calls make a turn. Taking off full turns keeps the value small and
  // the float precise.
  spinner_ += 0.17453294f;
  if (spinner_ > 2 * kPi) spinner_ -= 2 * kPi;
  if (centre_) centre_->Update(dt);
  for (Seat& s : seats_)
    if (s.recoil > 0) --s.recoil;
  const std::uint32_t now = clock_ ? clock_() : 0;
  if (centreShown_ && now - centreStart_ < 3000) {
    swing_ += static_cast<float>(swingDirection_) * 0.1f;
    if (swing_ >= 0.7853982f)
      swingDirection_ = -1;
    else if (swing_ <= -0.7853982f)
      swingDirection_ = 1;
    if (now - centreStart_ > 2000 && centre_) {
      const std::uint32_t c = centre_->GetColor();
      const std::uint32_t a = c >> 24;
      // Fades in the last third of the run, 10 per call: 255 ends at 5 after 25 calls. The test
      // stops it there, as a further step would run below zero and spill into a huge alpha.
      if (a > 10) centre_->SetColor(((a - 10) << 24) | (c & 0xFFFFFF));
    }
  }
  UpdateAuras(flipped);
}

void CCannonManager::UpdateAuras(bool flipped) {
  if (particles_ == nullptr) return;
  for (std::uint16_t chair = 0; chair < seats_.size(); ++chair) {
    // Looked up by its handle each time, since the emitter may be gone; the handle is then dropped
    // and the seat goes without.
    MP_Emitter* aura = auras_[chair] > 0 ? particles_->GetEmitter(auras_[chair]) : nullptr;
    if (aura == nullptr) {
      auras_[chair] = -1;
      continue;
    }
    const bool running = aura->GetState() == MAGIC_STATE_UPDATE;
    const bool wanted = seats_[chair].active && seats_[chair].type > 3;
    // The state is set only when it changes, so a running aura isn't started again on each call.
    if (wanted && !running) aura->SetState(MAGIC_STATE_UPDATE);
    if (!wanted && running) aura->SetState(MAGIC_STATE_STOP);
    SeatPoint p = GetSeatPoint(chair);
    // Mirrored through the middle of the screen: at scale 1, x = 400 becomes 1201.
    if (flipped) p = {1601 * sx_ - p.x, 900 * sy_ - p.y};
    aura->Move(MP_POSITION{p.x, p.y, kAuraDepth});
    float degrees;
    if (AuraDirection(DrawnSeat(chair, true), degrees)) aura->SetDirection(degrees);
  }
}

CCannonManager::DigitRow CCannonManager::ScoreDigitRow(std::uint16_t chair, bool flipped, float digitWidth,
                                                       float hscale, float vscale) const {
  if (!Valid(chair)) return {};
  const int d = DrawnSeat(chair, flipped);
  const SeatPoint p = table_.seats[static_cast<std::size_t>(d)].scoreDigits;
  const SeatPoint unit = DigitStep(d);
  int values[20];
  // The row starts at a fixed point with the units and grows from there. Digits overlap by 10: a
  // width of 30 gives steps of 20 before scaling.
  const float step = (digitWidth - 10) * ScoreDigitScale(Digits(seats_[chair].score, values), hscale);
  return {{p.x * hscale, p.y * vscale}, {unit.x * step, unit.y * step}};
}

CCannonManager::DigitRow CCannonManager::MultipleDigitRow(std::uint16_t chair, bool flipped, float digitWidth,
                                                          float hscale, float vscale) const {
  if (!Valid(chair)) return {};
  const int d = DrawnSeat(chair, flipped);
  const SeatPoint c = table_.seats[static_cast<std::size_t>(d)].multipleDigits;
  const SeatPoint unit = DigitStep(d);
  const float step = (digitWidth - 12) * hscale;
  int values[20];
  // Digits returns nothing for a negative number, so the sign is dropped here. Widening comes
  // before the negation, which could otherwise overflow.
  const int n = Digits(seats_[chair].multiple < 0 ? -static_cast<std::int64_t>(seats_[chair].multiple)
                                                 : seats_[chair].multiple,
                       values);
  // Half the row's length, which centres it on the given point. Three digits of width 32 at scale
  // 1 step by 20, so at the bottom the units stand at +20 and the hundreds at -20.
  const float start = static_cast<float>(n - 1) * step / 2;
  return {{c.x * hscale - unit.x * start, c.y * vscale - unit.y * start}, {unit.x * step, unit.y * step}};
}

void CCannonManager::DrawDigits(hgeAnimation* digits, const int* values, int n, const DigitRow& row, float rotation,
                                float hscale, float vscale) {
  float x = row.start.x, y = row.start.y;
  for (int k = 0; k < n; ++k) {
    digits->SetFrame(values[k]);
    RenderIfPlaying(digits, x, y, rotation, hscale, vscale);
    x += row.step.x;
    y += row.step.y;
  }
}

void CCannonManager::Render(float hscale, float vscale, bool flipped) {
  for (std::uint16_t i = 0; i < seats_.size(); ++i) {
    if (!IsSeatShown(i)) continue;
    const Seat& s = seats_[i];
    const int d = DrawnSeat(i, flipped);
    const CannonSeatRow& row = table_.seats[static_cast<std::size_t>(d)];
    const float seatAngle = row.angle;
    // Half a turn more, because the row of the opposite seat is used while the angle still belongs
    // to the chair.
    const float a = flipped ? s.angle + kPi : s.angle;
    auto at = [&](SeatPoint p) { return SeatPoint{p.x * hscale, p.y * vscale}; };
    if (s.type > 3 && ionCards_[0]) {
      SeatPoint c = at(row.ionCard);
      // The card circles its place at a radius of 10.
      c.x += std::cos(spinner_) * 10;
      c.y += std::sin(spinner_) * 10;
      hgeSprite* card = ionMultiple_ && ionMultiple_->GetFrame() != 0 ? ionCards_[1] : ionCards_[0];
      card->RenderTransformed(c.x, c.y, seatAngle, 0.8f * hscale, 0.8f * vscale);
      RenderIfPlaying(ionMultiple_, c.x, c.y, seatAngle, 0.8f * hscale, 0.8f * vscale);
    }
    if (hgeSprite* box = scoreBoxes_[static_cast<std::size_t>(d)]) {
      const SeatPoint b = at(row.scoreBox);
      box->RenderTransformed(b.x, b.y, seatAngle, hscale, vscale);
    }
    if (scoreDigits_) {
      int values[20];
      const int n = Digits(s.score, values);
      const float hs = ScoreDigitScale(n, hscale);
      DrawDigits(scoreDigits_, values, n, ScoreDigitRow(i, flipped, scoreDigits_->GetWidth(), hscale, vscale),
                 seatAngle, hs, vscale);
    }
    // Index of the base and plate: 0 without the option, 1 for another seat with it, 2 for the own
    // seat with it.
    const int look = s.option ? (i == ownChair_ ? 2 : 1) : 0;
    const SeatPoint seatPoint = at(row.seat);
    if (bases_[look]) bases_[look]->RenderTransformed(seatPoint.x, seatPoint.y, seatAngle, hscale, vscale);
    const float pull = RecoilPull(s.recoil);
    // Subtracted below, this moves the cannon back along its barrel; flame and cannon share it, so
    // they recoil together.
    const float ox = std::cos(a) * pull, oy = std::sin(a) * pull;
    const SeatPoint pivot = at(row.pivot);
    if (hgeSprite* cannon = CannonSprite(i)) {
      const float h = cannon->GetHeight();
      hgeSprite* flame = flames_[FlameOfType(s.type)];
      // Shows only for recoil 1 to 4, three fifths of the cannon's height along the barrel: 60
      // from the pivot for a height of 100. The extra quarter turn is for art that points up.
      if (s.recoil > 0 && s.recoil < 5 && flame) {
        flame->SetColor((FlameAlpha(s.recoil) << 24) | 0xFFFFFF);
        flame->RenderTransformed(pivot.x + std::cos(a) * 3 * h / 5 - ox, pivot.y + std::sin(a) * 3 * h / 5 - oy,
                                 a + kPi / 2, hscale, vscale);
      }
      cannon->RenderTransformed(pivot.x - ox, pivot.y - oy, a + kPi / 2, hscale, vscale);
    }
    if (plates_[look]) plates_[look]->RenderTransformed(seatPoint.x, seatPoint.y, seatAngle, hscale, vscale);
    if (multipleDigits_) {
      int values[20];
      const int n = Digits(s.multiple < 0 ? -static_cast<std::int64_t>(s.multiple) : s.multiple, values);
      DrawDigits(multipleDigits_, values, n, MultipleDigitRow(i, flipped, multipleDigits_->GetWidth(), hscale, vscale),
                 seatAngle, hscale, vscale);
    }
  }
}

void CCannonManager::RenderCenterEffect(float hscale, float vscale) {
  const std::uint32_t now = clock_ ? clock_() : 0;
  // The same limit of 3000 as in Update, so that the effect isn't drawn once its swing has
  // stopped.
  if (!centreShown_ || now - centreStart_ >= 3000) return;
  // Cut to whole pixels before halving: at scale 1 the middle is 800, 450.
  RenderIfPlaying(centre_, static_cast<float>(static_cast<int>(1601 * sx_) / 2),
                  static_cast<float>(static_cast<int>(900 * sy_) / 2), swing_, hscale, vscale);
}
