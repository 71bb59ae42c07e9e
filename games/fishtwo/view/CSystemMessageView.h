// The server's system messages scrolling right to left along the top edge, one after the
// other; texts holding "被大侠" are never shown. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "FontSprite.h"
#include "HGE.h"

class hgeResourceCache;
class hgeSprite;

class CSystemMessageView {
 public:
  static constexpr std::size_t kMaxText = 1024;

  // Takes the font (null: messages queue and scroll but draw nothing); the clock gives
  // the time a message is added.
  CSystemMessageView(HGE* hge, FontSprite* font, std::function<std::uint32_t()> clock = {});
  ~CSystemMessageView();
  CSystemMessageView(const CSystemMessageView&) = delete;
  CSystemMessageView& operator=(const CSystemMessageView&) = delete;

  // The 30-pixel font of the system's Chinese faces.
  static FontSprite* CreateDefaultFont();

  // Takes "message_bg"; true.
  bool LoadResources(hgeResourceCache& cache);
  void AddMessage(const std::u16string& text);
  // One frame step: the front message moves 5 x the horizontal scale.
  void Update(float sx);
  void Render(float hs, float vs);

  struct Message {
    std::uint32_t tick = 0;
    std::u16string text;
  };
  const std::deque<Message>& Queue() const { return queue_; }
  int Offset() const { return offset_; }

 private:
  HGE* hge_;
  FontSprite* font_;
  std::function<std::uint32_t()> clock_;
  hgeSprite* background_ = nullptr;
  std::deque<Message> queue_;
  int offset_ = 0;
};
