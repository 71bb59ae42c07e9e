// The lobby's system messages, one after another in a strip that slides in at
// the top, stays four seconds and slides out. Main thread.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "Action.h"

class hgeResourceCache;
class hgeSprite;

namespace slot {

class MessageBanner {
 public:
  static MessageBanner& GetInstance();
  static void DestroyInstance();

  void SetResources(hgeResourceCache* cache);
  void Push(const std::u16string& text);
  void Update(float dt);
  void Render();

  bool IsShowing() const { return !queue_.empty() && slide_ != nullptr; }
  // What the strip shows now and where.
  std::u16string Text() const;
  float Y() const { return slide_ ? slide_->state.y : -40.0f; }
  std::size_t Waiting() const { return queue_.size(); }

  MessageBanner() = default;

 private:
  void StartSlide();
  hgeSprite* background_ = nullptr;
  std::deque<std::u16string> queue_;
  std::unique_ptr<ActionSequence> slide_;
};

}  // namespace slot
