#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

#include "CFrameWnd.h"
#include "UiTestEnvironment.h"

namespace {

// Records the keys offered to it and whether Ctrl came with each; takes none.
class KeyWatchingFrame : public CFrameWnd {
 public:
  std::vector<std::pair<WPARAM, bool>> offered;
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) offered.emplace_back(msg->wParam, (GetKeyState(static_cast<int>(VK_CONTROL)) & 0x8000) != 0);
    return FALSE;
  }
};

TEST(CWndKeys, EveryPressIsOfferedOnceWithItsModifiersWhateverWidgetItStartsAt) {
  uitest::App();
  KeyWatchingFrame frame;
  ASSERT_TRUE(frame.Create(nullptr, u"keys", WS_VISIBLE, RECT{0, 0, 200, 100}));
  // Two plain widgets deep: an unaccepted press travels up through both.
  auto* middle = new QWidget(frame.GetWidget());
  auto* inner = new QWidget(middle);
  inner->setFocusPolicy(Qt::StrongFocus);
  inner->setFocus();
  QTest::keyClick(inner, Qt::Key_A);
  QTest::keyClick(inner, Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(inner, Qt::Key_A);
  QTest::keyClick(middle, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  // As the system delivers it: to the window, which hands it to its focus widget.
  QTest::keyClick(frame.GetWidget()->windowHandle(), Qt::Key_D);
  EXPECT_EQ(frame.offered, (std::vector<std::pair<WPARAM, bool>>{
                               {'A', false}, {'B', true}, {'A', false}, {'C', true}, {'D', false}}));
  // Away from a key message the state is the keyboard's.
  EXPECT_EQ(GetKeyState(static_cast<int>(VK_CONTROL)), 0);
  EXPECT_EQ(GetKeyState('A'), 0);
}

}  // namespace
