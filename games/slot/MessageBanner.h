// The lobby's system messages, one after another in a strip that slides in at
// the top, stays four seconds and slides out. Main thread.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "Action.h"

class hgeResourceCache;
class hgeSprite;
class hgeTrueTypeFont;

namespace slot {

class MessageBanner {
 public:
  static MessageBanner& GetInstance();
  static void DestroyInstance();

  // The strip's picture and the text font (the system's Chinese font, 20 pixels, white).
  void SetResources(hgeResourceCache* cache);
  void Push(const std::u16string& text);
  void Update(float dt);
  void Render();

  bool IsShowing() const { return !queue_.empty() && slide_ != nullptr; }
  // What the strip shows now and where.
  std::u16string Text() const;
  float Y() const { return slide_ ? slide_->state.y : -40.0f; }
  std::size_t Waiting() const { return queue_.size(); }

  MessageBanner();
  ~MessageBanner();

 private:
  void StartSlide();
  hgeSprite* background_ = nullptr;
  std::unique_ptr<hgeTrueTypeFont> font_;  // made with the resources, on the engine's thread
  std::deque<std::u16string> queue_;
  std::unique_ptr<ActionSequence> slide_;
};

}  // namespace slot
