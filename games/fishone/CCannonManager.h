// The cannons of the six seats: angle, type, multiple, score, recoil and flame after a
// shot, the ion card and aura, the score and multiple digits, and the critical-hit
// plate. Chairs above 5 are ignored by every operation. Main thread; LoadResources on
// the loading thread before the game runs.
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
  virtual ~CCannonManager() = default;
  void Attach(hgeResourceCache* cache, std::function<std::uint32_t()> clock) {
    cache_ = cache;
    clock_ = std::move(clock);
  }
  // The particle kit the ion cannons' aura comes from ("Fire5"); without one, no aura.
  void SetParticles(MP_Manager* particles) { particles_ = particles; }
  // Takes every sprite and animation, and one copy of the aura per seat.
  virtual bool LoadResources();
  virtual void Update(float dt, bool flipped);
  virtual void Render(float dx, float dy, float hscale, float vscale, bool flipped);
  virtual void RenderCenterEffect(float hscale, float vscale);
  void StartCenterEffect(std::uint16_t chair);

  void SetCannonAngle(std::uint16_t chair, float angle) {
    if (chair < 6) seats_[chair].angle = angle;
  }
  void SetCannonMultiple(std::uint16_t chair, int multiple) {
    if (chair < 6) seats_[chair].multiple = multiple;
  }
  void SetCannonType(std::uint16_t chair, int type) {
    if (chair < 6 && type >= 0 && type < 8) seats_[chair].type = type;
  }
  // The type of a shot, with its recoil.
  virtual void SetCannonTypeRecoil(std::uint16_t chair, int type) {
    SetCannonType(chair, type);
    if (chair < 6) seats_[chair].recoil = 5;
  }
  int GetCannonType(std::uint16_t chair) const { return chair < 6 ? seats_[chair].type : 1; }
  int GetCannonMultiple(std::uint16_t chair) const { return chair < 6 ? seats_[chair].multiple : 0; }
  float GetCannonAngle(std::uint16_t chair) const { return chair < 6 ? seats_[chair].angle : 0; }
  int GetRecoil(std::uint16_t chair) const { return chair < 6 ? seats_[chair].recoil : 0; }
  // The ion multiple of the chair's last catch.
  virtual void SetCannonState(std::uint16_t chair, std::uint8_t state);
  std::uint8_t GetCannonState(std::uint16_t chair) const { return chair < 6 ? seats_[chair].state : 0; }
  virtual void RestartSeatEffects(std::uint16_t) {}
  // Seat point and cannon pivot scaled to the window; the muzzle from the hot spots.
  SeatPoint GetSeatPoint(std::uint16_t chair) const;
  SeatPoint GetCannonPosition(std::uint16_t chair, SeatPoint* muzzle = nullptr) const;
  void AddSeatScore(std::uint16_t chair, std::int64_t amount) {
    if (chair < 6) seats_[chair].score += amount;
  }
  void ClearSeatScore(std::uint16_t chair) {
    if (chair < 6) seats_[chair].score = 0;
  }
  std::int64_t GetSeatScore(std::uint16_t chair) const { return chair < 6 ? seats_[chair].score : 0; }
  void SetSeatActive(std::uint16_t chair, bool active) {
    if (chair < 6) seats_[chair].active = active;
  }
  bool IsSeatActive(std::uint16_t chair) const { return chair < 6 && seats_[chair].active; }
  void SetSeatOption(std::uint16_t chair, bool flag) {
    if (chair < 6) seats_[chair].option = flag;
  }
  bool GetSeatOption(std::uint16_t chair) const { return chair < 6 && seats_[chair].option; }
  bool GetOwnSeatOption() const { return GetSeatOption(ownChair_); }
  void SetOwnChair(std::uint16_t chair) { ownChair_ = chair; }
  // Before this tick only the own seat is drawn; 0 draws all at once.
  void SetDeadline(std::uint32_t tick) { deadline_ = tick; }
  std::uint32_t GetDeadline() const { return deadline_; }
  bool IsSeatShown(std::uint16_t chair) const;
  // The chair's aura emitter; -1 when there is none.
  HM_EMITTER GetAuraEmitter(std::uint16_t chair) const { return chair < 6 ? auras_[chair] : -1; }
  // The chair drawn in this chair's place in the flipped view (3 and above 5: 0).
  static std::uint16_t MirrorChair(std::uint16_t chair);
  void SetScale(float sx, float sy) {
    sx_ = sx;
    sy_ = sy;
  }

  // The flame's alpha in the recoil steps 4..1 (it wraps at 5: 50, 255, 204, 153).
  static std::uint32_t FlameAlpha(int recoil) { return static_cast<std::uint32_t>((recoil + 2) * 255 / 5) % 256; }
  // How far the cannon is pulled back, design units.
  static float RecoilPull(int recoil) { return 18.0f * static_cast<float>(recoil) / 5; }
  // The score digits' horizontal scale for n digits.
  static float ScoreDigitScale(int digits, float hscale) {
    return digits >= 8 ? 7.0f / static_cast<float>(digits) * hscale : hscale;
  }
  // Digits of a seat score, least significant first; none for a negative value.
  static int ScoreDigits(std::int64_t value, int out[20]);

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
  void DrawDigits(hgeAnimation* digits, const int* values, int n, float x, float y, float rotation, float step,
                  int drawn, float hscale, float vscale);
  hgeSprite* CannonSprite(std::uint16_t chair) const;
  void PrepareAuras();
  // Running for an active ion seat, stopped otherwise; each at its seat point.
  void UpdateAuras(bool flipped);

  MP_Manager* particles_ = nullptr;
  std::array<HM_EMITTER, 6> auras_{-1, -1, -1, -1, -1, -1};

  std::array<Seat, 6> seats_{};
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
  hgeSprite* scoreBoxes_[6] = {};
  hgeSprite* ionCards_[2] = {};
  hgeAnimation* multipleDigits_ = nullptr;
  hgeAnimation* scoreDigits_ = nullptr;
  hgeAnimation* ionMultiple_ = nullptr;
  hgeAnimation* centre_ = nullptr;
};
