/*
 * Answers Win32 queries for screen size and work area from Qt's primary screen, or from values
 * given to SetScreenMetrics. Both queries follow one override flag, so they switch together.
 */
#include "SystemMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
bool g_override = false;
SIZE g_screen{};
RECT g_work{};
}  // namespace

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      SIZE size = g_screen;
      if (!g_override) {
        QScreen* screen = QGuiApplication::primaryScreen();
        QSize s = screen ? screen->geometry().size() : QSize(0, 0);
        size = {s.width(), s.height()};
      }
      return index == SM_CXSCREEN ? size.cx : size.cy;
    }
    case SM_CYSIZE:
      return 18;
    case SM_CYDLGFRAME:
      return 3;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, void* value, UINT) {
  if (action != SPI_GETWORKAREA || value == nullptr) return FALSE;
  auto* rect = static_cast<RECT*>(value);
  if (g_override) {
    *rect = g_work;
    return TRUE;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  // RECT's right edge is exclusive while QRect::right() is left + width - 1, hence the sums below:
  // left 0 and width 1920 give 1920. Without a screen the result is an empty rectangle.
  QRect r = screen ? screen->availableGeometry() : QRect();
  *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}

namespace ui {
void SetScreenMetrics(SIZE screen, RECT workArea) {
  g_override = screen.cx != 0 && screen.cy != 0;
  g_screen = screen;
  g_work = workArea;
}
}  // namespace ui
