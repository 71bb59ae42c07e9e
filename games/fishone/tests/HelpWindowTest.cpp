// The help window over generated data, driven through the engine's input queue.
#include <gtest/gtest.h>

#include "FishOneTestData.h"
#include "HelpWindow.h"
#include "hgeResourceCache.h"

namespace {

class HelpWindowTest : public FakePlatformEngineTest, protected GeneratedFishOneData {
 protected:
  void SetUp() override {
    FakePlatformEngineTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(GenerateData("help"));
    cache_ = std::make_unique<hgeResourceCache>(ContentScript().c_str());
    help_ = std::make_unique<HelpWindow>(hge_);
    ASSERT_TRUE(help_->LoadResources(*cache_));
  }
  void TearDown() override {
    help_.reset();
    cache_.reset();
    FakePlatformEngineTest::TearDown();
  }
  // One frame at design scale: the messages arrive, then the window updates and draws.
  void Frame(std::initializer_list<EngineMessage> messages = {}) {
    Queue(messages, true);
    RunFrame([&] {
      help_->UpdateFrames();
      help_->Render(1, 1);
      return true;
    });
  }
  // At (dx, dy) from the window's origin; the 768 x 64 background puts it at (416.5, 421).
  static LPARAM At(int dx, int dy) { return hgemsg::MakeLParam(417 + dx, 421 + dy); }
  static EngineMessage Move(int dx, int dy) { return {hgemsg::MouseMove, 0, At(dx, dy)}; }
  static EngineMessage Down(int dx, int dy) { return {hgemsg::LButtonDown, 0, At(dx, dy)}; }
  static EngineMessage Up(int dx, int dy) { return {hgemsg::LButtonUp, 0, At(dx, dy)}; }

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
