// The loading screen: a progress bar over a background while a worker fills the
// resource holder (scripts, groups 1 to 4, the sounds, the animation list).
// When the worker ends, successful or not, the game scene replaces it. The
// worker is joined before the scene goes. Main thread, but for Run (the worker).
#pragma once

#include <atomic>
#include <memory>

#include "HGE.h"
#include "Scene.h"
#include "Thread.h"
#include "hgeResourceCache.h"

namespace slot {

class LoadingScene final : public Scene, public DelegateThread::Delegate {
 public:
  enum State { kLoading = 0, kFinished = 1, kFailed = 2 };
  LoadingScene();
  ~LoadingScene() override;

  void Start();
  void Run() override;
  void Update(float dt) override;
  void Render() override;

  int GetState() const { return state_.load(); }
  float GetProgress() const { return progress_.load(); }

 private:
  bool Step(bool ok, float progress);
  std::unique_ptr<DelegateThread> worker_;
  std::atomic<int> state_{kLoading};
  std::atomic<float> progress_{0.0f};
  HGE* hge_;
  std::unique_ptr<hgeResourceCache> cache_;
  hgeSprite* background_ = nullptr;
  hgeSprite* barBack_ = nullptr;
  hgeSprite* bar_ = nullptr;
};

}  // namespace slot
