// What a match room shows over the table: the count-down to the match start, the start
// mark, the last ten seconds, and the rank panel at the top right (rank, own points, the
// best points, the time left). Drawn on the main thread; loaded on the loading thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "types.h"

class FontSprite;
class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

// The game's match state as the HUD reads it (millisecond ticks; 0 start: none).
struct MatchHudState {
  DWORD now = 0, start = 0, end = 0;
  WORD rank = 0, players = 0;
  LONGLONG personalPoints = 0;
  std::vector<LONGLONG> points;  // the match list's points in rank order
  std::u16string roomName;
};

class MatchHud {
 public:
  // The six pictures, the two digit strips and the small font (taken; may be null);
  // false when a picture is missing.
  bool LoadResources(hgeResourceCache& cache, FontSprite* font);
  // w, h: the window's size in pixels.
  void Render(const MatchHudState& state, float w, float h, float sx, float sy);

  // "hh:mm:ss" of the seconds.
  static std::u16string Clock(DWORD seconds);
  // The strip column of a character: digits 0-9, the colons 10, "/" 11 when `slash`;
  // -1 leaves the place empty.
  static int DigitColumn(char16_t c, bool slash);

 private:
  void RenderDigits(hgeAnimation* strip, const std::u16string& text, float x, float y, float sx, float sy, bool slash);
  void RenderCountDown(hgeSprite* heading, DWORD seconds, float w, float h, float sx, float sy);
  void RenderRankPanel(const MatchHudState& state, float sx, float sy);

  enum Picture { kBgRank, kBgTimeLeft, kEndLeftTime, kLeftTime, kStart, kStartLeftTime, kPictures };
  hgeSprite* pictures_[kPictures] = {};
  hgeAnimation* rankDigits_ = nullptr;
  hgeAnimation* timeDigits_ = nullptr;
  struct FontRelease {
    void operator()(FontSprite* font) const;
  };
  std::unique_ptr<FontSprite, FontRelease> font_;
};
