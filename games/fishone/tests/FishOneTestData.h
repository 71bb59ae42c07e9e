// What the tests over generated data share: the data of the game in a new folder below
// the program's, removed with the fixture; and an engine on a fake platform at the
// design size whose frames a test runs with queued input. One test thread.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "EngineMessages.h"
#include "FishOneData.h"
#include "HeadlessEngine.h"
#include "module.h"

class GeneratedFishOneData {
 protected:
  ~GeneratedFishOneData() {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }
  // The complete data in a folder named after `stem`; failures are the test's.
  void GenerateData(const std::string& stem) {
    std::string pattern = win32::ProgramFolder() + "/" + stem + "XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    prefix_ = root_.filename().string() + "\\";
    DataFolder folder(root_.string(), prefix_);
    ASSERT_TRUE(GenerateFishOne(folder, FishOneVariant::Complete)) << folder.Error();
  }
  // The resource script's engine name.
  std::string ContentScript() const { return prefix_ + "Ferrow\\content.txt"; }

  std::filesystem::path root_;
  std::string prefix_;  // what the engine's names start with
};

class FakeEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    auto platform = std::make_unique<FakePlatform>();
    fake_ = platform.get();
    hge_->SetPlatform(std::move(platform));
    hge_->State_SetFlag(HGE_USESOUND, false);
    hge_->State_SetFlag(HGE_WINDOWED, true);
    hge_->State_SetValue(HGE_SCREENWIDTH, 1601);
    hge_->State_SetValue(HGE_SCREENHEIGHT, 900);
    hge_->State_SetCallback(HGE_FRAMEFUNC, FrameThunk);
    ASSERT_TRUE(hge_->System_Initiate());
  }
  void TearDown() override {
    hge_->System_Close();
    hge_->System_Release();
    Frame() = nullptr;
  }
  // One run of the engine: the messages arrive, then `frame` runs as its frame function.
  void RunFrame(std::initializer_list<EngineMessage> messages, std::function<bool()> frame) {
    for (const EngineMessage& m : messages) {
      fake_->messages.push_back(m);
      // The button's held state is the desktop's, as the queue leaves it.
      if (m.message == hgemsg::LButtonDown) fake_->heldKey = HGEK_LBUTTON;
      if (m.message == hgemsg::LButtonUp) fake_->heldKey = 0;
    }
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
};
