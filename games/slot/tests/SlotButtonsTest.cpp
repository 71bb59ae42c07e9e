// The panel's buttons on the engine's GUI: the frame each shows and the id a click
// gives, fed through the engine's window procedure on the display-less machine.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "HGE_Impl.h"
#include "HeadlessEngine.h"
#include "SlotButtons.h"

namespace slot {
namespace {

// Drives the buttons with window messages and reads back two things: the id an update returns and
// the frame each button's animation is left on. The window is 640 by 463, about half the 1280 by
// 927 design size, so a mistake in scaling would make the clicks miss.
class SlotButtonsTest : public FakePlatformEngineTest {
 protected:
  SlotButtonsTest() : FakePlatformEngineTest(640, 463) {}
  void SetUp() override {
    FakePlatformEngineTest::SetUp();
    auto faces = Dxt1Image(400, 50);  // normal, hovered, pressed, disabled
    tex_ = hge_->Texture_LoadImage(faces.data(), static_cast<DWORD>(faces.size()), false);
    ASSERT_NE(tex_, 0u);
    // Each button gets an animation of its own on the shared texture, four faces of 100 by 50,
    // because the frame number is kept in the animation and buttons show different faces at once.
    for (const SlotButtons::Place& p : SlotButtons::kPlaces)
      faces_[p.name] = std::make_unique<hgeAnimation>(tex_, 4, 10, 0, 0, 100, 50);
  }
  void TearDown() override {
    // The buttons go first, as they were given plain pointers to the animations owned by faces_;
    // the texture is released last.
    buttons_.reset();
    faces_.clear();
    hge_->Texture_Release(tex_);
    FakePlatformEngineTest::TearDown();
  }
  void Fresh() {
    buttons_ = std::make_unique<SlotButtons>([this](const char* name) { return faces_.at(name).get(); });
  }
  // One frame: the messages arrive, then the buttons take the panel's flags, update and draw.
  int Frame(std::initializer_list<EngineMessage> messages) {
    Queue(messages);
    int fired = 0;
    RunFrame([&] {
      // The flags must be taken over before Update, so that a click in this frame is judged by the
      // current panel and not by the previous one.
      buttons_->Sync(panel_);
      fired = buttons_->Update(0.02f);
      buttons_->Render();
      return true;
    });
    return fired;
  }
  // A design point in window pixels.
  LPARAM At(float x, float y) const {
    // Scales design points to the real window: (1120, 800) becomes (560, 399), with fractions cut
    // off.
    const float sx = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH)) / 1280.0f;
    const float sy = static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT)) / 927.0f;
    return hgemsg::MakeLParam(static_cast<int>(x * sx), static_cast<int>(y * sy));
  }
  int FrameOf(int id) const {
    for (const SlotButtons::Place& p : SlotButtons::kPlaces)
      if (p.id == id) return faces_.at(p.name)->GetFrame();
    return -1;
  }

  HTEXTURE tex_ = 0;
  std::map<std::string, std::unique_ptr<hgeAnimation>> faces_;
  std::unique_ptr<SlotButtons> buttons_;
  ButtonPanel panel_;
};

TEST_F(SlotButtonsTest, FramesAndClicksFollowThePanelFlags) {
  struct Case {
    const char* what;
    std::function<void(ButtonPanel&)> setup;
    float x, y;  // where the mouse goes, in design pixels
    bool press;
    // fired is the id the first press must return, 0 for none. watch is the button whose frame is
    // compared at the end, where -2 means that it must be invisible instead.
    int fired, watch, frame;
  };
  // Builds a setup that hides the first list, then shows and enables the second; buttons in
  // neither list stay as built.
  auto only = [](std::vector<int> hidden, std::vector<int> shown) {
    return [=](ButtonPanel& p) {
      for (int id : hidden) p.Hide(id);
      for (int id : shown) {
        p.Show(id);
        p.Enable(id);
      }
    };
  };
  const Case cases[] = {
      {"no mouse over it: normal", nullptr, 700, 10, false, 0, BTN_CREDIT_IN, 0},
      {"mouse over it: hovered", nullptr, 340, 800, false, 0, BTN_CREDIT_IN, 1},
      {"pressed: fires", nullptr, 340, 800, true, BTN_CREDIT_IN, BTN_CREDIT_IN, 2},
      {"start as built: disabled, no click", nullptr, 1120, 800, true, 0, BTN_START, 3},
      {"start enabled", only({}, {BTN_START}), 1120, 800, true, BTN_START, BTN_START, 2},
      {"start hidden, stop all in its place", only({BTN_START}, {BTN_ALL_STOP}), 1120, 800, true, BTN_ALL_STOP,
       BTN_ALL_STOP, 2},
      {"only collect in that place", only({BTN_START, BTN_ALL_STOP}, {BTN_SCORE}), 1120, 800, true, BTN_SCORE,
       BTN_SCORE, 2},
      {"collect shown but disabled", [](ButtonPanel& p) { p.Hide(BTN_START); p.Show(BTN_SCORE); p.Disable(BTN_SCORE); },
       1120, 800, true, 0, BTN_SCORE, 3},
      {"sound on as built", nullptr, 270, 910, true, BTN_SOUND_ON, BTN_SOUND_ON, 2},
      {"muted: sound off takes the click", only({BTN_SOUND_ON}, {BTN_SOUND_OFF}), 270, 910, true, BTN_SOUND_OFF,
       BTN_SOUND_OFF, 2},
      {"auto-play on: cancel takes the click", only({BTN_AUTO}, {BTN_CANCEL_AUTO}), 640, 800, true, BTN_CANCEL_AUTO,
       BTN_CANCEL_AUTO, 2},
      {"hidden introduction close is not hit", nullptr, 1230, 10, true, 0, BTN_INTRO_CLOSE, -2},
      {"introduction close shown", only({}, {BTN_INTRO_CLOSE}), 1230, 10, true, BTN_INTRO_CLOSE, BTN_INTRO_CLOSE, 2},
  };
  for (const Case& c : cases) {
    // Panel, frames and buttons all start anew, so no case sees what the one before it left
    // behind.
    panel_ = ButtonPanel();
    if (c.setup) c.setup(panel_);
    for (auto& [name, face] : faces_) face->SetFrame(0);
    Fresh();
    // The mouse has to be over the button before the press, so the move gets a frame of its own.
    int fired = Frame({{hgemsg::MouseMove, 0, At(c.x, c.y)}});
    if (c.press) {
      // Only this press counts for fired. The release must bring the face back to hovered, and the
      // second press below puts it on the pressed face again for the final check.
      fired = Frame({{hgemsg::LButtonDown, 0, At(c.x, c.y)}});
      Frame({{hgemsg::LButtonUp, 0, At(c.x, c.y)}});
      // The pressed frame is drawn in the frame of the press; the release leaves it.
      if (c.fired) {
        EXPECT_EQ(FrameOf(c.watch), 1) << c.what;
      }
      Frame({{hgemsg::LButtonDown, 0, At(c.x, c.y)}});
    }
    EXPECT_EQ(fired, c.fired) << c.what;
    if (c.frame == -2) {
      EXPECT_FALSE(buttons_->Get(c.watch)->bVisible) << c.what;
    } else {
      EXPECT_EQ(FrameOf(c.watch), c.frame) << c.what;
    }
  }
}

// A button the game hides while it is held (start becoming stop all) fires once.
TEST_F(SlotButtonsTest, AButtonHiddenByItsOwnClickFiresOnce) {
  panel_.Enable(BTN_START);
  Fresh();
  Frame({{hgemsg::MouseMove, 0, At(1120, 800)}});
  // Tells the fake platform that the button is still down, so the frames up to the release see it
  // held.
  fake_->heldKey = HGEK_LBUTTON;
  EXPECT_EQ(Frame({{hgemsg::LButtonDown, 0, At(1120, 800)}}), BTN_START);
  panel_.Hide(BTN_START);
  panel_.Show(BTN_ALL_STOP);
  // Stop all now lies under the held mouse but has had no press of its own, so neither this frame
  // nor the release may fire it; only the new press at the end does.
  EXPECT_EQ(Frame({}), 0);
  fake_->heldKey = 0;
  EXPECT_EQ(Frame({{hgemsg::LButtonUp, 0, At(1120, 800)}}), 0);
  EXPECT_EQ(Frame({{hgemsg::LButtonDown, 0, At(1120, 800)}}), BTN_ALL_STOP);
}

}  // namespace
}  // namespace slot
