// Cursors and icons made from pictures: what a window shows, the hot spot, and
// windows falling back when a handle is destroyed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <vector>

#include "CWnd.h"
#include "Cursors.h"

namespace {

// A square picture of one colour, with alpha in the top byte of each pixel.
std::vector<DWORD> Square(int size, DWORD argb) { return std::vector<DWORD>(static_cast<std::size_t>(size) * size, argb); }

TEST(Cursors, AWindowShowsItsCursorUntilItIsDestroyed) {
  CWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(new QWidget));
  const std::vector<DWORD> red = Square(16, 0xFFFF0000u);
  // The hot spot 40, -3 lies outside the 16 by 16 picture: x is pulled back to 15 and y to 0.
  HCURSOR own = CreateCursorFromPixels(red.data(), 16, 16, 40, -3);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(CreateCursorFromPixels(red.data(), 0, 16, 0, 0), nullptr);

  // The setter returns the cursor it replaces, which is null the first time.
  EXPECT_EQ(SetWindowCursor(&wnd, own), nullptr);
  EXPECT_EQ(GetWindowCursor(&wnd), own);
  // The hot spot stays inside the picture.
  EXPECT_EQ(wnd.GetWidget()->cursor().hotSpot(), QPoint(15, 0));
  EXPECT_EQ(wnd.GetWidget()->cursor().pixmap().toImage().pixelColor(3, 3), QColor(255, 0, 0));

  EXPECT_EQ(SetWindowCursor(&wnd, LoadSystemCursor(IDC_HAND)), own);
  EXPECT_EQ(wnd.GetWidget()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(LoadSystemCursor(12345), nullptr);
  SetWindowCursor(&wnd, own);
  // The window is still showing this cursor, so destroying it must also reset the window to the
  // arrow. A second destroy of the same handle reports FALSE.
  EXPECT_TRUE(DestroyCursor(own));
  EXPECT_FALSE(DestroyCursor(own));
  // Shared system cursors cannot be destroyed by a caller.
  EXPECT_FALSE(DestroyCursor(LoadSystemCursor(IDC_ARROW)));
  EXPECT_EQ(GetWindowCursor(&wnd), nullptr);
  EXPECT_EQ(wnd.GetWidget()->cursor().shape(), Qt::ArrowCursor);
  // A handle that is gone shows the arrow.
  SetWindowCursor(&wnd, own);
  EXPECT_EQ(GetWindowCursor(&wnd), nullptr);
}

TEST(Cursors, TheProgramAndItsWindowsShowTheIcon) {
  CWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(new QWidget));
  const std::vector<DWORD> blue = Square(32, 0xFF0000FFu);
  HICON icon = CreateIconFromPixels(blue.data(), 32, 32);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(SetProgramIcon(icon), nullptr);
  EXPECT_EQ(GetProgramIcon(), icon);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  EXPECT_EQ(SetWindowIcon(&wnd, icon), nullptr);
  EXPECT_EQ(GetWindowIcon(&wnd), icon);
  EXPECT_FALSE(wnd.GetWidget()->windowIcon().isNull());
  // The icon is in use by both the program and the window; one DestroyIcon has to clear it from
  // both.
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(GetProgramIcon(), nullptr);
  EXPECT_EQ(GetWindowIcon(&wnd), nullptr);
  EXPECT_TRUE(QApplication::windowIcon().isNull());
}

}  // namespace
