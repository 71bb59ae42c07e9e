/*
 * Turns elapsed time into progress that ends at 1 and lets each kind of action derive its
 * transform from it. Update adds the time and calls Step; a sequence nests its actions in pairs,
 * and each pair rescales the progress for the child whose turn it is. The state is copied from
 * child to parent after a step, so reading the outermost action is enough. Reset has to come
 * before a replay, since it clears the elapsed time and the stop mark.
 */
#include "Action.h"

#include <algorithm>
#include <cmath>

namespace slot {

void Action::Reset() {
  stopped_ = false;
  elapsed_ = 0.0f;
}

float Action::Progress() const {
  // An action without length counts as complete, which also avoids dividing by zero.
  if (duration_ <= 0.0f) return 1.0f;
  return std::min(elapsed_ / duration_, 1.0f);
}

void Action::Update(float dt) {
  elapsed_ += speed_ * dt;
  Step(Progress());
}

namespace {
uint32_t WithAlpha(uint32_t colour, float alpha) {
  uint32_t a = static_cast<uint32_t>(alpha * 255.0f) & 0xFF;
  return (colour & 0x00FFFFFF) | (a << 24);
}
}  // namespace

void ActionFadeIn::Step(float t) { state.colour = WithAlpha(state.colour, t); }

void ActionFadeOut::Step(float t) { state.colour = WithAlpha(state.colour, 1.0f - t); }

void ActionFlash::Reset() {
  Action::Reset();
  timer_ = 0.0f;
  visible_ = true;
}

void ActionFlash::Update(float dt) {
  elapsed_ += speed_ * dt;
  timer_ += dt;
  // The timer runs on plain dt, not scaled by speed. One update toggles at most once and carries
  // the rest over: with an interval of 0.1, a dt of 0.25 leaves 0.15 for the next.
  if (interval_ <= timer_) {
    visible_ = !visible_;
    timer_ -= interval_;
  }
  Step(Progress());
}

ActionMoveTo::ActionMoveTo(float duration, float startX, float startY, float endX, float endY)
    : Action(duration), startX_(startX), startY_(startY), endX_(endX), endY_(endY), dx_(endX - startX),
      dy_(endY - startY) {
  state.x = startX_;
  state.y = startY_;
  if (std::hypot(dx_, dy_) > 0.0f) state.angle = Heading();
}

// acos covers only 0 to pi, so the sign of dy picks the half. Callers check first that the length
// is not zero.
float ActionMoveTo::Heading() const {
  float length = std::hypot(dx_, dy_);
  float heading = std::acos(dx_ / length);
  return dy_ < 0.0f ? -heading : heading;
}

void ActionMoveTo::Reset() {
  state.x = startX_;
  state.y = startY_;
  dx_ = endX_ - startX_;
  dy_ = endY_ - startY_;
  if (std::hypot(dx_, dy_) > 0.0f) state.angle = Heading() - 1.5707964f;
  Action::Reset();
}

void ActionMoveTo::Step(float t) {
  state.x = startX_ + dx_ * t;
  state.y = startY_ + dy_ * t;
}

ActionFunc::ActionFunc(std::function<void(int32_t)> callback, int32_t tag)
    : Action(0.0f), callback_(std::move(callback)) {
  tag_ = tag;
}

// A pair resets a child when its turn comes, so inside a sequence the callback fires at that
// moment.
void ActionFunc::Reset() {
  Action::Reset();
  if (callback_) callback_(tag_);
}

void ActionFunc::Update(float /*dt*/) { Step(1.0f); }

ActionSequence::ActionSequence(std::vector<ActionPtr> actions) : Action(0.0f) {
  for (ActionPtr& a : actions) {
    if (!a) continue;
    // Three actions a, b, c become ((a, b), c); null entries are skipped.
    chain_ = chain_ ? std::make_unique<Sequence>(std::move(chain_), std::move(a)) : std::move(a);
  }
  if (chain_) {
    duration_ = chain_->GetDuration();
    state = chain_->state;
  }
}

void ActionSequence::Reset() {
  Action::Reset();
  if (chain_) chain_->Reset();
}

void ActionSequence::Stop() {
  if (chain_) chain_->Stop();
  stopped_ = true;
}

void ActionSequence::Step(float t) {
  if (!chain_) return;
  chain_->Step(t);
  state = chain_->state;
}

ActionSequence::Sequence::Sequence(ActionPtr first, ActionPtr second) : Action(0.0f) {
  actions_[0] = std::move(first);
  actions_[1] = std::move(second);
  Split();
  state = actions_[0]->state;
}

void ActionSequence::Sequence::Split() {
  duration_ = actions_[0]->GetDuration() + actions_[1]->GetDuration();
  // Durations of 1 and 3 split at 0.25, so progress 0.5 is a third of the way through the second
  // action.
  split_ = duration_ > 0.0f ? actions_[0]->GetDuration() / duration_ : 0.0f;
  phase_ = -1;
}

void ActionSequence::Sequence::Reset() {
  Split();
  Action::Reset();
}

void ActionSequence::Sequence::Stop() {
  actions_[0]->Stop();
  actions_[1]->Stop();
  stopped_ = true;
}

void ActionSequence::Sequence::Step(float t) {
  int phase;
  float local;
  if (t >= split_) {
    phase = 1;
    local = split_ == 1.0f ? 1.0f : (t - split_) / (1.0f - split_);
  } else {
    phase = 0;
    local = split_ == 0.0f ? 1.0f : t / split_;
  }
  if (phase_ == -1 && phase == 1) {
    // The first action was skipped over: it still runs to its end once.
    actions_[0]->Reset();
    actions_[0]->Step(1.0f);
    actions_[0]->Stop();
    state = actions_[0]->state;
    actions_[1]->state = state;
  } else if (phase != phase_ && phase_ != -1) {
    // A frame rarely lands exactly on the split, so the child being left is driven to its end
    // first.
    actions_[phase_]->Step(1.0f);
    actions_[phase_]->Stop();
    state = actions_[phase_]->state;
    actions_[phase]->state = state;
  }
  // Reset follows the handover of the state: a move then sets its own start position but keeps the
  // colour a fade left.
  if (phase != phase_) actions_[phase]->Reset();
  actions_[phase]->Step(local);
  state = actions_[phase]->state;
  phase_ = phase;
}

}  // namespace slot
