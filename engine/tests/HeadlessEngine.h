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

// A test that drives the engine's loop on the fake platform: started windowed and
// silent at a screen size, each run of the loop framed by what the test hands over,
// the platform's message queue at hand.
class DrivenEngineTest : public ::testing::Test {
 protected:
  void StartEngine(int width, int height) {
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    auto platform = std::make_unique<FakePlatform>();
    fake_ = platform.get();
    hge_->SetPlatform(std::move(platform));
    hge_->State_SetFlag(HGE_USESOUND, false);
    hge_->State_SetFlag(HGE_WINDOWED, true);
    hge_->State_SetValue(HGE_SCREENWIDTH, width);
    hge_->State_SetValue(HGE_SCREENHEIGHT, height);
    hge_->State_SetCallback(HGE_FRAMEFUNC, FrameThunk);
    ASSERT_TRUE(hge_->System_Initiate());
  }
  void StopEngine() {
    hge_->System_Close();
    hge_->System_Release();
    FrameFunction() = nullptr;
  }
  // With `holdButton` the left button's held state follows the messages, as the
  // desktop's queue leaves it.
  void Queue(std::initializer_list<EngineMessage> messages, bool holdButton = false) {
    for (const EngineMessage& m : messages) {
      fake_->messages.push_back(m);
      if (!holdButton) continue;
      if (m.message == hgemsg::LButtonDown) fake_->heldKey = HGEK_LBUTTON;
      if (m.message == hgemsg::LButtonUp) fake_->heldKey = 0;
    }
  }
  // The engine's loop with `frame` as its frame function (true ends the loop).
  bool RunFrames(std::function<bool()> frame) {
    FrameFunction() = std::move(frame);
    return hge_->System_Start();
  }

  HGE_Impl* hge_ = nullptr;
  FakePlatform* fake_ = nullptr;

 private:
  static std::function<bool()>& FrameFunction() {
    static std::function<bool()> frame;
    return frame;
  }
  static bool FrameThunk() { return FrameFunction()(); }
};
