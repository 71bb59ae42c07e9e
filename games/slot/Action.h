// Timed animations: each action moves one property of a shared transform state
// over its duration; sequences chain them so the state flows from one to the
// next. The owner resets an action, updates it once a frame and reads the state
// back. Threads: the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace slot {

struct Transform {
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  uint32_t colour = 0xFFFFFFFF;
};

class Action {
 public:
  explicit Action(float duration) : duration_(duration) {}
  virtual ~Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  virtual bool IsDone() const { return elapsed_ >= duration_ || stopped_; }
  virtual void Reset();
  virtual void Stop() { stopped_ = true; }
  virtual void Update(float dt);
  virtual void Step(float /*t*/) {}

  float GetSpeed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  float GetDuration() const { return duration_; }
  void SetDuration(float duration) { duration_ = duration; }
  float GetElapsed() const { return elapsed_; }
  void SetElapsed(float elapsed) { elapsed_ = elapsed; }
  int32_t GetTag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  Transform state;

 protected:
  float Progress() const;
  int32_t tag_ = 0;
  float speed_ = 1.0f;
  float duration_;
  float elapsed_ = 0.0f;
  bool stopped_ = false;
};

using ActionPtr = std::unique_ptr<Action>;

class ActionDelay final : public Action {
 public:
  using Action::Action;
};

class ActionFadeIn final : public Action {
 public:
  using Action::Action;
  void Step(float t) override;
};

class ActionFadeOut final : public Action {
 public:
  using Action::Action;
  void Step(float t) override;
};

class ActionFlash final : public Action {
 public:
  ActionFlash(float duration, float interval) : Action(duration), interval_(interval) {}
  void Reset() override;
  void Update(float dt) override;
  bool IsVisible() const { return visible_; }

 private:
  float interval_;
  float timer_ = 0.0f;
  bool visible_ = true;
};

class ActionMoveTo final : public Action {
 public:
  ActionMoveTo(float duration, float startX, float startY, float endX, float endY);
  void Reset() override;
  void Step(float t) override;

 private:
  float Heading() const;
  float startX_, startY_, endX_, endY_, dx_, dy_;
};

// Calls its callback with its tag when reset; takes no time.
class ActionFunc final : public Action {
 public:
  ActionFunc(std::function<void(int32_t)> callback, int32_t tag = 0);
  void Reset() override;
  void Update(float dt) override;

 private:
  std::function<void(int32_t)> callback_;
};

// Runs its actions one after the other (left-nested pairs).
class ActionSequence final : public Action {
 public:
  explicit ActionSequence(std::vector<ActionPtr> actions);
  void Reset() override;
  void Stop() override;
  void Step(float t) override;

  class Sequence;

 private:
  ActionPtr chain_;
};

class ActionSequence::Sequence final : public Action {
 public:
  Sequence(ActionPtr first, ActionPtr second);
  void Reset() override;
  void Stop() override;
  void Step(float t) override;

 private:
  void Split();
  ActionPtr actions_[2];
  float split_ = 0.0f;
  int phase_ = -1;
};

// Builds a sequence from its steps: MakeSequence(a, b, c).
template <typename... A>
std::unique_ptr<ActionSequence> MakeSequence(A&&... actions) {
  std::vector<ActionPtr> list;
  (list.push_back(std::forward<A>(actions)), ...);
  return std::make_unique<ActionSequence>(std::move(list));
}

}  // namespace slot
