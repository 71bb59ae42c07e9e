/*
 * Loads the game's resources on a worker thread while the main thread draws a progress bar. Start
 * hands Run to the worker, and each load reports through Step, which moves the bar or stops the
 * run. Update waits until state_ leaves kLoading, then joins the worker and puts a GameScene in
 * this scene's place, after a failure too.
 */
#include "LoadingScene.h"

#include "GameScene.h"
#include "ResourceHolder.h"
#include "SoundManager.h"
#include "hgeSprite.h"

namespace slot {

LoadingScene::LoadingScene()
    : hge_(hgeCreate(HGE_VERSION)), cache_(std::make_unique<hgeResourceCache>("Pelk2\\scripts\\loading.res")) {}

LoadingScene::~LoadingScene() {
  if (worker_) {
    // kFailed doubles as the stop signal: the next Step sees it and Run returns, so Join waits for
    // the load in progress, not for the whole list.
    state_ = kFailed;
    worker_->Join();
    worker_.reset();
  }
  cache_.reset();
  if (hge_) hge_->System_Release();
}

void LoadingScene::Start() {
  background_ = cache_->GetSprite("background");
  barBack_ = cache_->GetSprite("progress_bar_bg");
  bar_ = cache_->GetSprite("progress_bar");
  progress_ = 0.0f;
  state_ = kLoading;
  if (worker_) worker_->Join();
  worker_ = std::make_unique<DelegateThread>(this);
  // Without a running worker nobody else would move state_ on, and Update would wait forever.
  if (!worker_->Start()) state_ = kFailed;
}

bool LoadingScene::Step(bool ok, float progress) {
  if (!ok || state_ == kFailed) {
    state_ = kFailed;
    return false;
  }
  progress_ = progress;
  return true;
}

void LoadingScene::Run() {
  if (state_ == kFailed) return;
  ResourceHolder& holder = ResourceHolder::GetInstance();
  if (!Step(holder.LoadScripts(), 0.1f)) return;
  // Bar position once each group is in: group 3 uses after[2], so the bar goes to 0.6.
  const float after[4] = {0.2f, 0.3f, 0.6f, 0.8f};
  for (int group = 1; group <= 4; ++group)
    if (!Step(holder.CreateGroup(group), after[group - 1])) return;
  if (!Step(SoundManager::GetInstance().LoadSounds(holder.GetResourceCache()), 0.95f)) return;
  if (!Step(holder.LoadAnimationList(), 1.0f)) return;
  state_ = kFinished;
}

void LoadingScene::Update(float) {
  if (state_ == kLoading) return;
  if (state_ == kFailed && hge_) hge_->System_WriteLog("Pelk2: loading failed; the game starts without some resources");
  // The worker has written its last; the holder is complete or as far as it got.
  if (worker_) {
    worker_->Join();
    worker_.reset();
  }
  SceneManager& manager = SceneManager::GetInstance();
  // After the pop only locals are used, no members, so this holds even if the pop destroys the
  // scene.
  manager.PopScene();
  auto* game = new GameScene();
  manager.PushScene(game);
  game->SetClientKernel(manager.GetClientKernel());
}

void LoadingScene::Render() {
  hge_->Gfx_BeginScene(0);
  hge_->Gfx_Clear(0xFF000000);
  if (background_) background_->Render(0, 0);
  if (barBack_) barBack_->Render(190, 788);
  float progress = progress_.load();
  if (bar_ && progress > 0.0f) bar_->RenderTransformed(190, 788, 0.0f, progress, 1.0f);
  hge_->Gfx_FinishScene();
}

}  // namespace slot
