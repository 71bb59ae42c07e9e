// The chip stacks beside each seat: every catch becomes a stack that grows chip by chip
// and carries the won score; at most three in a row, the oldest leaving after four
// seconds. The seat table is the game's (six seats in fish game one, eight in fish game
// two). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "SeatTable.h"

class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

struct JettonStack {
  bool sliding = false;
  float x = 0, y = 0;
  std::uint32_t frontSince = 0;
  int height = 0;
  int target = 0;
  int colour = 0;
  std::int64_t score = 0;
};

struct JettonSeat {
  float x, y;  // the first stack's place, design units
  SeatSide side;
};

struct JettonLayout {
  std::vector<JettonSeat> seats;
  // Fish game one scales a side seat's x by the vertical and its y by the horizontal factor.
  bool sideSeatsCrossScaled = false;
};

// Fish game one's six seats.
JettonLayout SixSeatJettonLayout();

class CJettonView {
 public:
  static constexpr int kMaxChairs = 8;
  static constexpr int kMaxChips = 62;

  explicit CJettonView(std::function<std::uint32_t()> clock) : CJettonView(SixSeatJettonLayout(), std::move(clock)) {}
  CJettonView(JettonLayout layout, std::function<std::uint32_t()> clock);
  int Chairs() const { return chairs_; }
  bool LoadResources(hgeResourceCache* cache);
  void SetScale(float hscale, float vscale) {
    hscale_ = hscale;
    vscale_ = vscale;
  }
  void SetMirror(std::function<void(float&, float&)> mirror) { mirror_ = std::move(mirror); }

  void AddJetton(std::uint16_t chair, std::int64_t score);
  void ClearSeat(std::uint16_t chair);
  void Clear();
  void Update(float dt);
  void Render(float dx, float dy, float hscale, float vscale, bool flipped);

  void GetSlotPoint(std::uint16_t chair, int slot, float& x, float& y) const;
  // The height a new stack of this score gets; rescales the queue when it is the highest.
  int GetChipHeight(std::uint16_t chair, std::int64_t score);

  const std::deque<JettonStack>& Queue(int chair) const { return queues_[chair]; }
  const JettonStack& Leaving(int chair) const { return leaving_[chair]; }

 private:
  void PushFrontOut(int chair, std::uint32_t now);
  void DrawStack(const JettonStack& s, int drawn, float hscale, float vscale, bool flipped, bool grown);

  // The seat a chair is drawn at in the turned view.
  int Drawn(int chair, bool flipped) const { return flipped ? (chair + chairs_ / 2) % chairs_ : chair; }

  JettonLayout layout_;
  int chairs_;
  std::function<std::uint32_t()> clock_;
  std::function<void(float&, float&)> mirror_;
  hgeSprite* jetton_ = nullptr;
  hgeAnimation* digits_ = nullptr;
  hgeAnimation* falling_ = nullptr;
  hgeSprite* labels_[2] = {};
  float hscale_ = 1, vscale_ = 1;
  std::array<std::deque<JettonStack>, kMaxChairs> queues_;
  std::array<JettonStack, kMaxChairs> leaving_{};
};
