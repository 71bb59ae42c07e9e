/*
 * Keeps a stack of scenes of which only the top one is updated and drawn. Pushes and pops queue up
 * until Update applies them, pops first, calls OnEnter on the new top and returns true once no
 * scene is left. GetInstance creates the one manager on first use, and it lasts until
 * DestroyInstance.
 */
#include "Scene.h"

#include "SlotProtocol.h"

namespace slot {

namespace {
SceneManager* g_manager = nullptr;
}

SceneManager& SceneManager::GetInstance() {
  if (g_manager == nullptr) g_manager = new SceneManager();
  return *g_manager;
}

void SceneManager::DestroyInstance() {
  delete g_manager;
  g_manager = nullptr;
}

SceneManager::~SceneManager() {
  // The kernel goes last, so a scene's destructor can still reach it through GetClientKernel.
  if (kernel_) kernel_->CloseLink();
  stack_.clear();
  pending_.clear();
  kernel_.reset();
}

void SceneManager::InitKernel(const WCHAR* commandLine) {
  kernel_ = std::make_unique<ClientKernel>(this);
  kernel_->InitClientKernel(commandLine);
  kernel_->SetGameAttribute(kKindID, 1, kClientVersion, u"PelkⅡ");
  if (!kernel_->IsStandalone()) kernel_->SendClientStart();
}

void SceneManager::PushScene(Scene* scene) {
  pending_.emplace_back(scene);
  changed_ = true;
}

void SceneManager::PopScene() {
  // A push still waiting is cancelled before a pop counts against the live stack.
  if (!pending_.empty()) {
    pending_.pop_back();
  } else {
    ++pendingPops_;
  }
  changed_ = true;
}

bool SceneManager::Update(float dt) {
  if (changed_) {
    // Pops beyond the depth of the stack are dropped, not kept for later scenes.
    for (; pendingPops_ > 0 && !stack_.empty(); --pendingPops_) stack_.pop_back();
    pendingPops_ = 0;
    while (!pending_.empty()) {
      stack_.push_back(std::move(pending_.back()));
      pending_.pop_back();
    }
    if (stack_.empty()) return true;
    stack_.back()->OnEnter();
    changed_ = false;
  }
  if (!stack_.empty()) stack_.back()->Update(dt);
  return false;
}

void SceneManager::Render() {
  if (!stack_.empty()) stack_.back()->Render();
}

}  // namespace slot
