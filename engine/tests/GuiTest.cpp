// Buttons, progress bars and the container, fed frame by frame through the engine's
// window procedure on the display-less machine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FakePlatform.h"
#include "HGE_Impl.h"
#include "HeadlessEngine.h"
#include "guiButton.h"
#include "guiProgressBar.h"
#include "hgeGUIContainer.h"

namespace {

// A control that says what happened to it.
class Probe : public hgeGUIObject {
 public:
  Probe(int ident, bool isStatic = false, bool settled = true) : settled_(settled) {
    id = ident;
    bStatic = isStatic;
    rect.Set(0, 0, 10, 10);
  }
  void Render() override {}
  bool IsSettled() override { return settled_; }
  void OnFocus(bool gained) override { focused = gained; }
  bool OnKey(int key, int chr) override {
    lastKey = key;
    lastChar = chr;
    return key == 'K';
  }
  bool focused = false;
  int lastKey = 0, lastChar = 0;

 private:
  bool settled_;
};

class GuiTest : public FakePlatformEngineTest {
 protected:
  GuiTest() : FakePlatformEngineTest(640, 463) {}
  void SetUp() override {
    FakePlatformEngineTest::SetUp();
    auto face = Dxt1Image(400, 50);  // four 100 x 50 faces side by side
    faceTex_ = hge_->Texture_LoadImage(face.data(), static_cast<DWORD>(face.size()), false);
    ASSERT_NE(faceTex_, 0u);
  }
  void TearDown() override {
    gui_.reset();
    FakePlatformEngineTest::TearDown();
  }

  // One frame: the messages arrive, then the container updates and draws.
  int Frame(std::initializer_list<EngineMessage> messages = {}) {
    Queue(messages);
    int result = 0;
    RunFrame([&] {
      result = gui_->Update(0.02f);
      gui_->Render();
      return true;
    });
    return result;
  }
  static EngineMessage Move(int x, int y) { return {hgemsg::MouseMove, 0, hgemsg::MakeLParam(x, y)}; }
  static EngineMessage Key(int vk) { return {hgemsg::KeyDown, static_cast<WPARAM>(vk), 1}; }

  HTEXTURE faceTex_ = 0;
  std::unique_ptr<hgeGUIContainer> gui_ = std::make_unique<hgeGUIContainer>();
};

TEST_F(GuiTest, ButtonHitsInWindowPixelsAndDrawsAtItsLogicalPlace) {
  hgeAnimation face(faceTex_, 4, 10, 0, 0, 100, 50);
  auto* b = new gui::Button(5, &face, 640, 463);
  gui_->AddControl(b);
  EXPECT_FLOAT_EQ(b->rect.x1, 320.0f);
  EXPECT_NEAR(b->rect.y1, 231.25f, 0.001f);
  EXPECT_FLOAT_EQ(b->rect.x2, 370.0f);
  EXPECT_NEAR(b->rect.y2, 256.22f, 0.005f);
  EXPECT_EQ(gui_->GetControl(5), b);
  EXPECT_EQ(gui_->GetControl(6), nullptr);

  // Edges: the top-left one is inside, the bottom-right one outside.
  EXPECT_EQ(Frame({Move(370, 240)}), 0);
  EXPECT_FALSE(b->IsHovered());
  EXPECT_EQ(Frame({Move(320, 240)}), 0);
  EXPECT_TRUE(b->IsHovered());
  EXPECT_EQ(face.GetFrame(), 1);

  // Fires on the press; the release gives 0.
  EXPECT_EQ(Frame({{hgemsg::LButtonDown, 0, hgemsg::MakeLParam(330, 240)}}), 5);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(face.GetFrame(), 2);
  EXPECT_EQ(Frame({{hgemsg::LButtonUp, 0, hgemsg::MakeLParam(330, 240)}}), 0);
  EXPECT_EQ(face.GetFrame(), 1);

  // Off and back after a press: the press is cancelled.
  fake_->heldKey = HGEK_LBUTTON;
  EXPECT_EQ(Frame({{hgemsg::LButtonDown, 0, hgemsg::MakeLParam(330, 240)}}), 5);
  Frame({Move(10, 10)});
  fake_->heldKey = 0;
  Frame({{hgemsg::LButtonUp, 0, hgemsg::MakeLParam(10, 10)}});
  Frame();
  EXPECT_EQ(face.GetFrame(), 0);
  Frame({Move(330, 240)});
  EXPECT_EQ(face.GetFrame(), 1);

  // Disabled: frame 3 and no firing; hidden: not hit.
  b->bEnabled = false;
  EXPECT_EQ(Frame({{hgemsg::LButtonDown, 0, hgemsg::MakeLParam(330, 240)}}), 0);
  EXPECT_EQ(face.GetFrame(), 3);
  b->bEnabled = true;
  b->bVisible = false;
  EXPECT_EQ(Frame({{hgemsg::LButtonDown, 0, hgemsg::MakeLParam(330, 240)}}), 0);
}

// A button held down keeps the mouse: it is fed even when the cursor left it.
TEST_F(GuiTest, AHeldButtonKeepsTheMouse) {
  hgeAnimation face(faceTex_, 4, 10, 0, 0, 100, 50);
  auto* b = new gui::Button(7, &face, 0, 0);
  gui_->AddControl(b);
  Frame({Move(10, 10)});
  fake_->heldKey = HGEK_LBUTTON;
  EXPECT_EQ(Frame({{hgemsg::LButtonDown, 0, hgemsg::MakeLParam(10, 10)}}), 7);
  Frame({Move(300, 300)});
  EXPECT_TRUE(b->IsHovered());  // no hover change while held
  EXPECT_EQ(face.GetFrame(), 2);
  fake_->heldKey = 0;
  Frame({{hgemsg::LButtonUp, 0, hgemsg::MakeLParam(300, 300)}});
  EXPECT_FALSE(b->IsPressed());
  Frame();
  EXPECT_FALSE(b->IsHovered());
}

// A press whose release never came (the mouse is not held any more) ends when the mouse
// leaves: coming back shows the hover face, not a pressed one.
TEST_F(GuiTest, APressEndsWhenTheMouseLeaves) {
  hgeAnimation face(faceTex_, 4, 10, 0, 0, 100, 50);
  auto* b = new gui::Button(8, &face, 0, 0);
  gui_->AddControl(b);
  Frame({Move(10, 10)});
  EXPECT_EQ(Frame({{hgemsg::LButtonDown, 0, hgemsg::MakeLParam(10, 10)}}), 8);
  EXPECT_TRUE(b->IsPressed());
  Frame({Move(300, 300)});  // the frame of the press still holds the mouse
  Frame();
  EXPECT_FALSE(b->IsHovered());
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ(face.GetFrame(), 0);
  Frame({Move(10, 10)});
  EXPECT_EQ(face.GetFrame(), 1);
}

TEST_F(GuiTest, ArrowKeysMoveTheFocusOverFocusableControls) {
  struct Case {
    int navmode, focus, key, expected;
  };
  // Controls 1, 2 (static), 3, 4 (disabled), 5.
  const Case cases[] = {
      {HGEGUI_LEFTRIGHT, 5, 39, 5},                  // right at the end stays
      {HGEGUI_LEFTRIGHT | HGEGUI_CYCLED, 5, 39, 1},  // or wraps
      {HGEGUI_LEFTRIGHT, 1, 37, 1},
      {HGEGUI_LEFTRIGHT | HGEGUI_CYCLED, 1, 37, 5},
      {HGEGUI_LEFTRIGHT, 1, 39, 3},                  // skips the static one
      {HGEGUI_LEFTRIGHT, 3, 39, 5},                  // and the disabled one
      {HGEGUI_LEFTRIGHT, 0, 39, 1},                  // no focus: from the start
      {HGEGUI_LEFTRIGHT, 0, 37, 5},                  // or from the end
      {HGEGUI_LEFTRIGHT, 3, 40, 3},                  // up/down not enabled
      {HGEGUI_UPDOWN, 3, 40, 5},
      {HGEGUI_UPDOWN, 3, 38, 1},
      {HGEGUI_UPDOWN, 3, 39, 3},
  };
  for (const Case& c : cases) {
    gui_ = std::make_unique<hgeGUIContainer>();
    Probe* p[6] = {};
    for (int i = 1; i <= 5; ++i) {
      p[i] = new Probe(i, i == 2);
      p[i]->rect.Set(1000, 1000, 1001, 1001);  // away from the mouse
      gui_->AddControl(p[i]);
    }
    p[4]->bEnabled = false;
    gui_->navmode = c.navmode;
    if (c.focus) gui_->FocusControl(c.focus);
    Frame({Key(c.key)});
    for (int i = 1; i <= 5; ++i)
      EXPECT_EQ(p[i]->focused, i == c.expected) << "navmode " << c.navmode << " from " << c.focus << " key " << c.key
                                                << " control " << i;
  }
}

TEST_F(GuiTest, FocusSkipsWhatCannotHoldItAndNeverSpinsWithoutAny) {
  auto* a = new Probe(1, true);
  auto* b = new Probe(2, true);
  gui_->AddControl(a);
  gui_->AddControl(b);
  gui_->navmode = HGEGUI_LEFTRIGHT | HGEGUI_CYCLED;
  gui_->FocusControl(1);
  EXPECT_FALSE(a->focused);
  Frame({Key(39)});
  Frame({Key(37)});
  EXPECT_FALSE(a->focused);
  EXPECT_FALSE(b->focused);
}

TEST_F(GuiTest, KeysGoToTheFocusedControl) {
  auto* p = new Probe(9);
  p->rect.Set(1000, 1000, 1001, 1001);
  gui_->AddControl(p);
  EXPECT_EQ(Frame({Key('K')}), 0);  // no focus yet
  gui_->FocusControl(9);
  EXPECT_EQ(Frame({Key('K')}), 9);
  EXPECT_EQ(p->lastKey, 'K');
  EXPECT_EQ(p->lastChar, 'k');
  EXPECT_EQ(Frame({Key('J')}), 0);
  // Focusing an unknown id drops the focus.
  gui_->FocusControl(99);
  EXPECT_FALSE(p->focused);
}

TEST_F(GuiTest, TransitionsWaitForEveryControlToSettle) {
  auto* p = new Probe(1, false, false);
  gui_->AddControl(p);
  gui_->nEnterLeave = 1;
  EXPECT_EQ(Frame(), 0);
  gui_ = std::make_unique<hgeGUIContainer>();
  gui_->AddControl(new Probe(1));
  gui_->nEnterLeave = 1;
  EXPECT_EQ(Frame(), -1);
  gui_->nEnterLeave = 2;
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(gui_->nEnterLeave, 0);
}

TEST_F(GuiTest, ProgressBarShowsItsShareOfTheBarTexture) {
  HTEXTURE barTex = hge_->Texture_Make(200, 20);
  hgeSprite back(0, 0, 0, 220, 30);
  hgeSprite bar(barTex, 0, 0, 200, 20);
  auto* p = new gui::ProgressBar(3, &back, &bar, 15, 25);
  gui_->AddControl(p);
  EXPECT_TRUE(p->bStatic);
  EXPECT_FLOAT_EQ(p->rect.x2, 235.0f);
  EXPECT_FLOAT_EQ(p->rect.y2, 55.0f);
  const std::pair<float, float> cases[] = {{0.25f, 50.0f}, {0.0f, 0.0f}, {1.0f, 200.0f}, {1.5f, 200.0f}, {-1.0f, 0.0f}};
  for (auto [value, width] : cases) {
    p->SetProgress(value);
    gui_->Render();
    EXPECT_FLOAT_EQ(bar.GetWidth(), width) << value;
    EXPECT_FLOAT_EQ(bar.GetHeight(), 20.0f);
  }
  hge_->Texture_Release(barTex);
}

}  // namespace
