// What the application shell drives: the game manager made for the window's size, its
// data loaded on the loading thread, each step fed with the engine's keys and mouse.
// Main thread, but LoadResources (the loading thread).
#pragma once

#include <memory>

#include "GameManager.h"
#include "IShellGame.h"
#include "TableView.h"

class ShellGame final : public IShellGame {
 public:
  void Attach(const ShellContext& context) override;
  bool Initialize(const std::u16string& commandLine) override;
  bool LoadResources(std::atomic<int>& progress, const std::atomic<bool>& stop) override;
  float GetElapsedTime(bool restart) override { return game_->Clock().FrameTime(restart); }
  float GetTimeAccumulator() override { return game_->Clock().Accumulator(); }
  void SetTimeAccumulator(float seconds) override { game_->Clock().SetAccumulator(seconds); }
  // Keys count only while the window has the keyboard focus.
  void SetFocus(bool focused) override { focused_ = focused; }
  bool OnFrame(float step) override;
  void Render(float sx, float sy) override { view_.Render(*game_, sx, sy); }
  void CloseLink() override;
  void Destroy() override {
    game_.reset();
    view_ = TableView{};
  }

  GameManager* Game() { return game_.get(); }
  // The engine's keys and mouse of this step.
  FrameInput ReadInput() const;

 private:
  ShellContext context_;
  std::unique_ptr<GameManager> game_;
  TableView view_;
  bool focused_ = true;
};
