// A started engine without a display or sound, for tests of what draws through it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include "HeadlessStart.h"

class HeadlessEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    ASSERT_NE(hge_, nullptr);
    ASSERT_TRUE(StartHeadless(hge_));
  }
  void TearDown() override {
    hge_->System_Close();
    hge_->System_Release();
  }
  HGE_Impl* hge_ = nullptr;
};

// An engine on a fake platform at a chosen client size whose frames a test runs: input
// queued on the platform, then one run of the engine with the test's frame function.
class FakePlatformEngineTest : public ::testing::Test {
 protected:
  explicit FakePlatformEngineTest(int width = 1601, int height = 900) : width_(width), height_(height) {}
  void SetUp() override {
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    auto platform = std::make_unique<FakePlatform>();
    fake_ = platform.get();
    hge_->SetPlatform(std::move(platform));
    hge_->State_SetFlag(HGE_USESOUND, false);
    hge_->State_SetFlag(HGE_WINDOWED, true);
    hge_->State_SetValue(HGE_SCREENWIDTH, width_);
    hge_->State_SetValue(HGE_SCREENHEIGHT, height_);
    hge_->State_SetCallback(HGE_FRAMEFUNC, FrameThunk);
    ASSERT_TRUE(hge_->System_Initiate());
  }
  void TearDown() override {
    hge_->System_Close();
    hge_->System_Release();
    Frame() = nullptr;
  }
  // The messages on the platform's queue; with `desktopButton` the left button's held
  // state follows them, as the desktop leaves it.
  void Queue(std::initializer_list<EngineMessage> messages, bool desktopButton = false) {
    for (const EngineMessage& m : messages) {
      fake_->messages.push_back(m);
      if (desktopButton && m.message == hgemsg::LButtonDown) fake_->heldKey = HGEK_LBUTTON;
      if (desktopButton && m.message == hgemsg::LButtonUp) fake_->heldKey = 0;
    }
  }
  // One run of the engine with `frame` as its frame function.
  void RunFrame(std::function<bool()> frame) {
    Frame() = std::move(frame);
    EXPECT_TRUE(hge_->System_Start());
  }

  HGE_Impl* hge_ = nullptr;
  FakePlatform* fake_ = nullptr;

 private:
  static std::function<bool()>& Frame() {
    static std::function<bool()> frame;
    return frame;
  }
  static bool FrameThunk() { return Frame()(); }
  int width_, height_;
};
