// The lottery wheel at a seat's screen edge: a dish of four prize parts, a flashing
// arrow, a mask and, for the own seat, a draw button. The server names the winning
// part; the wheel spins four seconds on a slowing curve, stops on it, shows the prize
// and, for the own seat, credits it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "HGE.h"
#include "hgeButton.h"
#include "hgeWnd.h"

class hgeResourceCache;
class hgeSprite;

// What the window asks of the game.
class LotteryHost {
 public:
  virtual ~LotteryHost() = default;
  virtual void SendLotteryRequest() = 0;
  virtual void ShowBingo(std::uint16_t seat, int kind, std::int64_t prize) = 0;
  virtual void AddLotteryScore(std::uint8_t part, std::int64_t prize) = 0;
  virtual bool IsViewFlipped() const { return false; }
};

class LotteryWnd : public hgeWnd {
 public:
  LotteryWnd(HGE* hge, hgeResourceCache& cache, LotteryHost& host);
  ~LotteryWnd() override;

  void Open(WORD seat, float seconds, bool own);
  void StartDraw(BYTE part, std::int64_t prize);
  bool Render(float sx, float sy, bool flipped);

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  bool Update(float seconds, bool active) override;

  // The wheel's angle in degrees, the integer spin angle and the state, for the drawing
  // and for tests.
  float Angle() const { return angle_; }
  int SpinAngle() const { return spinAngle_; }
  bool Spinning() const { return spinning_; }
  bool Flashing() const { return flashing_; }
  float TimeLeft() const { return timeLeft_; }
  BYTE Alpha() const { return alpha_; }
  hgeButton* Button() { return button_.get(); }

 private:
  HGE* hge_;
  LotteryHost& host_;
  WORD seat_ = 0;
  std::int64_t prize_ = 0;
  std::unique_ptr<hgeButton> button_;
  hgeSprite* mask_ = nullptr;
  hgeSprite* arrow_ = nullptr;
  hgeSprite* dish_ = nullptr;
  std::array<hgeSprite*, 4> parts_{};
  float centreX_ = 0, centreY_ = 0;
  float timeLeft_ = 0, spinTime_ = 0;
  float angle_ = 0;
  int spinAngle_ = 0;
  BYTE target_ = 255, shown_ = 0;
  bool spinning_ = false, flashing_ = false, flashUp_ = true;
  BYTE alpha_ = 0;
  bool own_ = false;
  float baseAngle_ = 0;
  std::array<BYTE, 4> order_{0, 1, 2, 3};
};
