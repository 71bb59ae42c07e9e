// The target lock of fish game two's eight seats: the fish a seat has locked its cannon
// on, the dotted line from the seat to it with the seat's flag at the fish end, a
// spinning badge with a miniature of the fish, and the seat's cannon kept turned towards
// it. Owned by the game manager; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "FishTwoSeats.h"
#include "PathGeometry.h"

class hgeResourceCache;
class hgeSprite;

// What the lock asks of the game.
class ILockWorld {
 public:
  // The window point of a chair's cannon.
  virtual PlainPoint CannonPosition(int chair) = 0;
  virtual void SetCannonAngle(int chair, float angle) = 0;
  virtual int OwnChair() = 0;
  // The window point seen from the opposite side.
  virtual PlainPoint MirrorPoint(float x, float y) = 0;
  // A live fish's kind and hit size; false when the fish is gone.
  virtual bool LockedFish(std::uint32_t id, int& kind, float& hitWidth, float& hitHeight) = 0;
  // Draws the fish's live animation there (at depth 0.3 for the call).
  virtual void RenderFishAt(std::uint32_t id, float x, float y, float rotation, float hscale, float vscale) = 0;

 protected:
  ~ILockWorld() = default;
};

class CLockManager {
 public:
  static constexpr int kNoFishKind = 44;
  static constexpr float kLineStep = 64;

  CLockManager(ILockWorld& world, float sx, float sy) : world_(world), sx_(sx), sy_(sy) {}

  // False at the first of "lock_bg", "lock_line", "lock_flag_1".."lock_flag_8" missing.
  bool LoadResources(hgeResourceCache& cache);
  // Id 0 also empties the line and forgets the kind.
  void SetLockFish(int chair, std::uint32_t id);
  void SetLockFishKind(int chair, int kind);
  void ClearLock(int chair);
  void ClearAll();
  // The line from the chair's lock origin to the window point (x, y).
  void BuildLockLine(int chair, float x, float y);
  PlainPoint GetLockPoint(int chair) const;
  std::uint32_t GetLockFish(int chair) const { return Valid(chair) ? seats_[chair].id : 0; }
  int GetLockFishKind(int chair) const { return Valid(chair) ? seats_[chair].kind : kNoFishKind; }
  const std::vector<PlainPoint>& Line(int chair) const { return seats_[Valid(chair) ? chair : 0].line; }
  float Spinner() const { return spinner_; }
  // Read by the fish manager's automatic locking.
  bool autoLock = false;

  void Update();
  void Render(float dx, float dy, float hs, float vs, bool flipped);
  // The miniature's scale for a fish of that kind and hit size.
  static float MiniatureScale(int kind, float hitWidth, float hitHeight, float hs, float vs);

 private:
  static bool Valid(int chair) { return chair >= 0 && chair < kFishTwoSeats; }
  struct Seat {
    std::uint32_t id = 0;
    int kind = kNoFishKind;
    std::vector<PlainPoint> line;
    hgeSprite* flag = nullptr;
  };
  ILockWorld& world_;
  float sx_, sy_;
  std::array<Seat, kFishTwoSeats> seats_;
  hgeSprite* badge_ = nullptr;
  hgeSprite* dot_ = nullptr;
  float spinner_ = 0;
};
