// A screen of the game and the stack of screens: pushes and pops requested
// during a frame take effect at the start of the next. The scene manager owns
// the client kernel and is its sink until the game scene takes over. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClientKernel.h"

namespace slot {

class Scene {
 public:
  virtual ~Scene() = default;
  virtual void Update(float dt) = 0;
  virtual void Render() = 0;
  virtual void OnEnter() {}
};

class SceneManager final : public IClientKernelSink {
 public:
  static SceneManager& GetInstance();
  static void DestroyInstance();

  void InitKernel(const WCHAR* commandLine);
  void PushScene(Scene* scene);
  void PopScene();
  // True when the stack is empty after the changes.
  bool Update(float dt);
  void Render();
  ClientKernel* GetClientKernel() { return kernel_.get(); }
  Scene* Top() { return stack_.empty() ? nullptr : stack_.back().get(); }
  // A sink asked to close the game window.
  bool CloseRequested() const { return closeRequested_; }
  void RequestClose() { closeRequested_ = true; }

  void ReservedOperation() override {}
  void CloseGameWindow() override { RequestClose(); }
  bool OnEventGameMessage(WORD, WORD, void*, WORD) override { return true; }
  bool OnEventSceneMessage(BYTE, bool, void*, WORD) override { return true; }
  void OnEventUserEnter(IGameUserItem*, bool) override {}
  void OnEventUserLeave(IGameUserItem*, bool) override {}
  void OnEventUserScore(IGameUserItem*, bool) override {}
  void OnEventUserStatus(IGameUserItem*, bool) override {}
  void OnSystemMessage(const WCHAR*, WORD, WORD) override {}

  SceneManager() = default;
  ~SceneManager() override;

 private:
  std::vector<std::unique_ptr<Scene>> stack_;
  std::vector<std::unique_ptr<Scene>> pending_;
  int pendingPops_ = 0;
  bool changed_ = false;
  bool closeRequested_ = false;
  std::unique_ptr<ClientKernel> kernel_;
};

}  // namespace slot
