// The cannons of a fish table's seats: angle, type, multiple, score, recoil and flame
// after a shot, the ion card and aura, the score and multiple digits, and the
// critical-hit plate. The seat table is the game's (six seats in fish game one, eight in
// fish game two); every operation ignores chairs outside it. Main thread; LoadResources
// on the loading thread before the game runs.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "MP.h"
#include "SeatTable.h"

class MP_Manager;
class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

// One seat of the table, design units of the 1601 x 900 screen.
struct CannonSeatRow {
  float angle;    // the seat's facing
  SeatSide side;  // digit rows run along it; the aura points away from it
  SeatPoint seat, pivot, scoreBox, scoreDigits, multipleDigits, ionCard;
};

// What one game's cannons are made of.
struct CannonTable {
  std::vector<CannonSeatRow> seats;
  int startMultiple = 1;
  // The cannons start looking along their seat's facing; otherwise along angle 0.
  bool startAtSeatAngle = false;
};

class CCannonManager {
 public:
  explicit CCannonManager(CannonTable table);

  int Seats() const { return static_cast<int>(table_.seats.size()); }
  void Attach(hgeResourceCache* cache, std::function<std::uint32_t()> clock) {
    cache_ = cache;
    clock_ = std::move(clock);
  }
  // The particle kit the ion cannons' aura comes from ("Fire5"); without one, no aura.
  void SetParticles(MP_Manager* particles) { particles_ = particles; }
  void SetScale(float sx, float sy) {
    sx_ = sx;
    sy_ = sy;
  }
  // Takes every sprite and animation ("cannon_num" may be missing), and one copy of the
  // aura per seat; false at the first missing.
  bool LoadResources();
  void Update(float dt, bool flipped);
  void Render(float hscale, float vscale, bool flipped);
  void RenderCenterEffect(float hscale, float vscale);
  void StartCenterEffect(std::uint16_t chair);
  // A seat's effects start again with its next shot: nothing is kept for them here.
  void RestartSeatEffects(std::uint16_t) {}

  void SetCannonAngle(std::uint16_t chair, float angle) {
    if (Valid(chair)) seats_[chair].angle = angle;
  }
  void SetCannonMultiple(std::uint16_t chair, int multiple) {
    if (Valid(chair)) seats_[chair].multiple = multiple;
  }
  void SetCannonType(std::uint16_t chair, int type) {
    if (Valid(chair) && type >= 0 && type < 8) seats_[chair].type = type;
  }
  // The type of a shot, with its recoil.
  void SetCannonTypeRecoil(std::uint16_t chair, int type) {
    SetCannonType(chair, type);
    if (Valid(chair)) seats_[chair].recoil = 5;
  }
  void SetSeatActive(std::uint16_t chair, bool active) {
    if (Valid(chair)) seats_[chair].active = active;
  }
  void SetSeatOption(std::uint16_t chair, bool flag) {
    if (Valid(chair)) seats_[chair].option = flag;
  }
  // The ion multiple of the chair's last catch.
  void SetCannonState(std::uint16_t chair, std::uint8_t state);
  void AddSeatScore(std::uint16_t chair, std::int64_t amount) {
    if (Valid(chair)) seats_[chair].score += amount;
  }
  void ClearSeatScore(std::uint16_t chair) {
    if (Valid(chair)) seats_[chair].score = 0;
  }
  void SetOwnChair(std::uint16_t chair) { ownChair_ = chair; }
  // Before this tick only the own seat is drawn; 0 draws all at once.
  void SetDeadline(std::uint32_t tick) { deadline_ = tick; }
  std::uint32_t GetDeadline() const { return deadline_; }
  bool IsSeatShown(std::uint16_t chair) const;

  std::int64_t GetSeatScore(std::uint16_t chair) const { return Valid(chair) ? seats_[chair].score : 0; }
  int GetCannonType(std::uint16_t chair) const { return Valid(chair) ? seats_[chair].type : 1; }
  int GetCannonMultiple(std::uint16_t chair) const { return Valid(chair) ? seats_[chair].multiple : 0; }
  float GetCannonAngle(std::uint16_t chair) const { return Valid(chair) ? seats_[chair].angle : 0; }
  int GetRecoil(std::uint16_t chair) const { return Valid(chair) ? seats_[chair].recoil : 0; }
  bool IsSeatActive(std::uint16_t chair) const { return Valid(chair) && seats_[chair].active; }
  bool GetSeatOption(std::uint16_t chair) const { return Valid(chair) && seats_[chair].option; }
  bool GetOwnSeatOption() const { return GetSeatOption(ownChair_); }
  std::uint8_t GetCannonState(std::uint16_t chair) const { return Valid(chair) ? seats_[chair].state : 0; }
  // Seat point and cannon pivot scaled to the window ({0, 0} outside the table); the
  // muzzle from the cannon's and the bullet's hot spots.
  SeatPoint GetSeatPoint(std::uint16_t chair) const;
  SeatPoint GetCannonPosition(std::uint16_t chair, SeatPoint* muzzle = nullptr) const;
  SeatPoint GetMuzzlePoint(std::uint16_t chair) const;
  // The chair's aura emitter; -1 when there is none.
  HM_EMITTER GetAuraEmitter(std::uint16_t chair) const { return Valid(chair) ? auras_[chair] : -1; }

  // The seat a chair is drawn at: in the view turned by half a turn the one across the
  // table; 0 for chairs outside.
  int DrawnSeat(int chair, bool flipped) const;
  // The aura's emitting direction at a drawn seat; false: the effect's own.
  bool AuraDirection(int drawn, float& degrees) const;
  // The step from one digit to the next along a drawn seat (design units of one step).
  SeatPoint DigitStep(int drawn) const;

  // The flame picture of a cannon type, ordinary and ion alike.
  static int FlameOfType(int type) { return type % 4; }
  // The flame's alpha in the recoil steps 4..1 (it wraps at 5: 50, 255, 204, 153).
  static std::uint32_t FlameAlpha(int recoil) { return static_cast<std::uint32_t>((recoil + 2) * 255 / 5) % 256; }
  // How far the cannon is pulled back, design units.
  static float RecoilPull(int recoil) { return 18.0f * static_cast<float>(recoil) / 5; }
  // The score digits' horizontal scale for n digits.
  static float ScoreDigitScale(int digits, float hscale) {
    return digits >= 8 ? 7.0f / static_cast<float>(digits) * hscale : hscale;
  }
  // Digits least significant first; none for a negative value.
  static int Digits(std::int64_t value, int out[20]);

  // Where the digits of a chair start and how they step, in window pixels; the score's
  // step shrinks from 8 digits on.
  struct DigitRow {
    SeatPoint start, step;
  };
  DigitRow ScoreDigitRow(std::uint16_t chair, bool flipped, float digitWidth, float hscale, float vscale) const;
  DigitRow MultipleDigitRow(std::uint16_t chair, bool flipped, float digitWidth, float hscale, float vscale) const;

 private:
  struct Seat {
    float angle = 0;
    int multiple = 1;
    int type = 2;
    int recoil = 0;
    std::uint8_t state = 0;
    std::int64_t score = 0;
    bool active = false;
    bool option = false;
  };
  bool Valid(std::uint16_t chair) const { return chair < seats_.size(); }
  void DrawDigits(hgeAnimation* digits, const int* values, int n, const DigitRow& row, float rotation, float hscale,
                  float vscale);
  hgeSprite* CannonSprite(std::uint16_t chair) const;
  void PrepareAuras();
  // Running for an active ion seat, stopped otherwise; each follows its seat, turned
  // after the mirrored chair in either view.
  void UpdateAuras(bool flipped);

  CannonTable table_;
  std::vector<Seat> seats_;
  std::vector<HM_EMITTER> auras_;
  MP_Manager* particles_ = nullptr;
  std::uint16_t ownChair_ = 0xFFFF;
  std::uint32_t deadline_ = 0;
  float sx_ = 1, sy_ = 1;
  float spinner_ = 0;
  float swing_ = 0;
  int swingDirection_ = 1;
  std::uint32_t centreStart_ = 0;
  bool centreShown_ = false;
  hgeResourceCache* cache_ = nullptr;
  std::function<std::uint32_t()> clock_;
  hgeSprite* bases_[3] = {};
  hgeSprite* plates_[3] = {};
  hgeSprite* families_[4][8] = {};  // normal, mine, member, member of another chair
  hgeSprite* flames_[4] = {};
  std::vector<hgeSprite*> scoreBoxes_;
  hgeSprite* ionCards_[2] = {};
  hgeAnimation* multipleDigits_ = nullptr;
  hgeAnimation* scoreDigits_ = nullptr;
  hgeAnimation* ionMultiple_ = nullptr;
  hgeAnimation* centre_ = nullptr;
};
