// The cannons of the eight seats: angle, type, multiple, score, recoil and flame after a
// shot, the ion card and aura, the score and multiple digits, and the critical-hit plate.
// Setters ignore chairs above 7. Main thread; LoadResources on the loading thread before
// the game runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "MP.h"
#include "SeatTable.h"

class MP_Manager;
class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

class CCannonManager {
 public:
  static constexpr int kSeats = 8;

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
  // Every sprite and animation but "cannon_num"; false at the first missing.
  bool LoadResources();
  void Update(float dt, bool flipped);
  void Render(float hscale, float vscale, bool flipped);
  void RenderCenterEffect(float hscale, float vscale);
  void StartCenterEffect(std::uint16_t chair);

  void SetCannonAngle(std::uint16_t chair, float angle) {
    if (chair < kSeats) seats_[chair].angle = angle;
  }
  void SetCannonMultiple(std::uint16_t chair, int multiple) {
    if (chair < kSeats) seats_[chair].multiple = multiple;
  }
  void SetCannonType(std::uint16_t chair, int type) {
    if (chair < kSeats && type >= 0 && type < 8) seats_[chair].type = type;
  }
  // The type of a shot, with its recoil.
  void SetCannonTypeRecoil(std::uint16_t chair, int type) {
    SetCannonType(chair, type);
    if (chair < kSeats) seats_[chair].recoil = 5;
  }
  void SetSeatActive(std::uint16_t chair, bool active) {
    if (chair < kSeats) seats_[chair].active = active;
  }
  void SetSeatOption(std::uint16_t chair, bool flag) {
    if (chair < kSeats) seats_[chair].option = flag;
  }
  // The ion multiple of the chair's last catch.
  void SetCannonState(std::uint16_t chair, std::uint8_t state);
  void AddSeatScore(std::uint16_t chair, std::int64_t amount) {
    if (chair < kSeats) seats_[chair].score += amount;
  }
  void ClearSeatScore(std::uint16_t chair) {
    if (chair < kSeats) seats_[chair].score = 0;
  }
  void SetOwnChair(std::uint16_t chair) { ownChair_ = chair; }
  // Until this tick only the own seat is drawn; 0: every seat at once.
  void SetOthersShowTime(std::uint32_t tick) { othersShowTime_ = tick; }

  std::int64_t GetSeatScore(std::uint16_t chair) const { return chair < kSeats ? seats_[chair].score : 0; }
  int GetCannonType(std::uint16_t chair) const { return chair < kSeats ? seats_[chair].type : 1; }
  int GetCannonMultiple(std::uint16_t chair) const { return chair < kSeats ? seats_[chair].multiple : 0; }
  float GetCannonAngle(std::uint16_t chair) const { return chair < kSeats ? seats_[chair].angle : 0; }
  int GetRecoil(std::uint16_t chair) const { return chair < kSeats ? seats_[chair].recoil : 0; }
  bool IsSeatActive(std::uint16_t chair) const { return chair < kSeats && seats_[chair].active; }
  std::uint8_t GetCannonState(std::uint16_t chair) const { return chair < kSeats ? seats_[chair].state : 0; }
  // Seat point and cannon pivot scaled to the window ({0, 0} outside 0-7); the muzzle from
  // the cannon's and the bullet's hot spots.
  SeatPoint GetSeatPoint(std::uint16_t chair) const;
  SeatPoint GetCannonPosition(std::uint16_t chair, SeatPoint* muzzle = nullptr) const;
  SeatPoint GetMuzzlePoint(std::uint16_t chair) const;
  // The chair's aura emitter; -1 when there is none.
  HM_EMITTER GetAuraEmitter(std::uint16_t chair) const { return chair < kSeats ? auras_[chair] : -1; }

  // The seat a chair is drawn at.
  static int DrawnSeat(int chair, bool flipped);
  // The flame picture of a cannon type, ordinary and ion alike.
  static int FlameOfType(int type) { return type % 4; }
  // The step from one digit to the next along a drawn seat (design units of one step).
  static SeatPoint DigitStep(int drawn);
  // The aura's emitting direction at a drawn seat; false: the effect's own.
  static bool AuraDirection(int drawn, float& degrees);
  // The flame's alpha in the recoil steps 4..1.
  static std::uint32_t FlameAlpha(int recoil) { return static_cast<std::uint32_t>((recoil + 2) * 255 / 5) % 256; }
  static float RecoilPull(int recoil) { return 18.0f * static_cast<float>(recoil) / 5; }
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
    int multiple = 1000;
    int type = 2;
    int recoil = 0;
    std::uint8_t state = 0;
    std::int64_t score = 0;
    bool active = false;
    bool option = false;
  };
  static std::array<Seat, kSeats> InitialSeats();
  void DrawDigits(hgeAnimation* digits, const int* values, int n, const DigitRow& row, float rotation, float hscale,
                  float vscale);
  hgeSprite* CannonSprite(std::uint16_t chair) const;
  void PrepareAuras();

  std::array<Seat, kSeats> seats_ = InitialSeats();
  std::array<HM_EMITTER, kSeats> auras_{-1, -1, -1, -1, -1, -1, -1, -1};
  MP_Manager* particles_ = nullptr;
  std::uint16_t ownChair_ = 0xFFFF;
  std::uint32_t othersShowTime_ = 0;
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
  hgeSprite* scoreBoxes_[kSeats] = {};
  hgeSprite* ionCards_[2] = {};
  hgeAnimation* multipleDigits_ = nullptr;
  hgeAnimation* scoreDigits_ = nullptr;
  hgeAnimation* ionMultiple_ = nullptr;
  hgeAnimation* centre_ = nullptr;
};
