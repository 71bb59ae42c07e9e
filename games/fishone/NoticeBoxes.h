// Server texts scrolling right to left in three lanes: lane 0 along the top edge for
// system messages, lanes 1 and 2 on a dark band in the upper quarter for big catches.
// Each lane shows its oldest notice; the next starts once it has left the screen.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "FontSprite.h"
#include "HGE.h"

class hgeResourceCache;
class hgeSprite;

class NoticeBoxes {
 public:
  static constexpr std::size_t kMaxText = 1023;
  // Takes the font (may be null: notices queue and scroll but draw nothing).
  NoticeBoxes(HGE* hge, FontSprite* font);
  ~NoticeBoxes();
  NoticeBoxes(const NoticeBoxes&) = delete;
  NoticeBoxes& operator=(const NoticeBoxes&) = delete;

  // The band "message_bg"; false when it is not declared.
  bool LoadResources(hgeResourceCache& cache);
  void AddNotice(const WCHAR* text);
  bool Update(float sx);
  bool Render(float sx, float sy);

  struct Notice {
    std::uint32_t tick = 0;
    std::u16string text;
  };
  const std::deque<Notice>& Lane(int i) const { return lanes_[i]; }
  int Position(int i) const { return position_[i]; }

 private:
  HGE* hge_;
  FontSprite* font_;
  hgeSprite* band_ = nullptr;
  std::array<int, 3> position_{};
  std::array<std::deque<Notice>, 3> lanes_;
};
