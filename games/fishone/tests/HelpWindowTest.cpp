// The help window over generated data, driven through the engine's input queue.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "EngineMessages.h"
#include "FishOneData.h"
#include "HelpWindow.h"
#include "HeadlessEngine.h"
#include "hgeResourceCache.h"
#include "module.h"

namespace {

namespace fs = std::filesystem;
std::function<bool()> g_frame;
bool FrameThunk() { return g_frame(); }

class HelpWindowTest : public ::testing::Test {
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
    std::string pattern = win32::ProgramFolder() + "/helpXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    const std::string prefix = root_.filename().string() + "\\";
    DataFolder folder(root_.string(), prefix);
    ASSERT_TRUE(GenerateFishOne(folder, FishOneVariant::Complete)) << folder.Error();
    cache_ = std::make_unique<hgeResourceCache>((prefix + "Ferrow\\content.txt").c_str());
    help_ = std::make_unique<HelpWindow>(hge_);
    ASSERT_TRUE(help_->LoadResources(*cache_));
  }
  void TearDown() override {
    help_.reset();
    cache_.reset();
    hge_->System_Close();
    hge_->System_Release();
    fs::remove_all(root_);
    g_frame = nullptr;
  }
  // One frame at design scale: the messages arrive, then the window updates and draws.
  void Frame(std::initializer_list<EngineMessage> messages = {}) {
    for (const EngineMessage& m : messages) {
      fake_->messages.push_back(m);
      // The button's held state is the desktop's, as the queue leaves it.
      if (m.message == hgemsg::LButtonDown) fake_->heldKey = HGEK_LBUTTON;
      if (m.message == hgemsg::LButtonUp) fake_->heldKey = 0;
    }
    g_frame = [&] {
      help_->UpdateFrames();
      help_->Render(1, 1);
      return true;
    };
    EXPECT_TRUE(hge_->System_Start());
  }
  // At (dx, dy) from the window's origin; the 768 x 64 background puts it at (416.5, 421).
  static LPARAM At(int dx, int dy) { return hgemsg::MakeLParam(417 + dx, 421 + dy); }
  static EngineMessage Move(int dx, int dy) { return {hgemsg::MouseMove, 0, At(dx, dy)}; }
  static EngineMessage Down(int dx, int dy) { return {hgemsg::LButtonDown, 0, At(dx, dy)}; }
  static EngineMessage Up(int dx, int dy) { return {hgemsg::LButtonUp, 0, At(dx, dy)}; }

  HGE_Impl* hge_ = nullptr;
  FakePlatform* fake_ = nullptr;
  fs::path root_;
  std::unique_ptr<hgeResourceCache> cache_;
  std::unique_ptr<HelpWindow> help_;
};

TEST_F(HelpWindowTest, OpensOnOperationAndSwitchesTabs) {
  EXPECT_TRUE(help_->IsShown());
  Frame({Move(10, 10)});
  EXPECT_EQ(help_->Page(), 1) << "the operation page shows first";
  Frame({Move(60, 60)});  // over the fish tab
  EXPECT_EQ(help_->TabState(0), 1);
  Frame({Down(60, 60)});
  EXPECT_EQ(help_->TabState(0), 2);
  EXPECT_EQ(help_->TabState(1), 0);
  EXPECT_EQ(help_->Page(), 0);
  Frame({Up(60, 60)});
  Frame({Move(400, 5)});  // off the tabs: hover goes, the selection stays
  EXPECT_EQ(help_->TabState(0), 2);
  EXPECT_TRUE(help_->IsShown());
}

TEST_F(HelpWindowTest, CloseButtonAndPageClickHide) {
  Frame({Move(1190, 20)});
  EXPECT_EQ(help_->CloseState(), 1);
  Frame({Down(1190, 20)});
  EXPECT_EQ(help_->CloseState(), 2);
  EXPECT_TRUE(help_->IsShown());
  Frame({Up(1190, 20)});
  EXPECT_FALSE(help_->IsShown());

  help_->SetShown(true);
  Frame({Move(600, 400)});
  Frame({Down(600, 400)});
  EXPECT_FALSE(help_->IsShown()) << "a click on the page closes it";
}

}  // namespace
