/*
 * Hands out cursors and icons as opaque handles, each the address of a small heap record around a
 * Qt object. Two sets list the living handles made from pixels, and a handle passed in is looked
 * up before it is dereferenced. What a window shows is kept as a property on its widget, so the
 * destroy calls can find the widgets using a handle, clear them and only then free the record. The
 * sets and the program icon have no lock and belong to the user-interface thread.
 */
#include "Cursors.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <set>

#include "CWnd.h"

namespace {

struct UiCursor {
  QCursor cursor;
};

struct UiIcon {
  QIcon icon;
};

// Which window shows which handle: the handle's address is the widget's property.
constexpr const char* kCursorProperty = "halvikCursor";
constexpr const char* kIconProperty = "halvikIcon";

// The live handles; kept past the end of the program, as handles may be.
std::set<UiCursor*>& Cursors() {
  static auto* cursors = new std::set<UiCursor*>;
  return *cursors;
}
std::set<UiIcon*>& Icons() {
  static auto* icons = new std::set<UiIcon*>;
  return *icons;
}
HICON g_programIcon = nullptr;

// Format_ARGB32 holds 0xAARRGGBB words like the source, so rows are copied unconverted: in a
// picture 16 wide, row 2 starts at argb + 32. The image owns its pixels, so the caller's buffer is
// not needed afterwards.
QImage Picture(const DWORD* argb, int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    std::copy(argb + static_cast<std::size_t>(y) * width, argb + static_cast<std::size_t>(y + 1) * width,
              reinterpret_cast<DWORD*>(image.scanLine(y)));
  return image;
}

QWidget* CursorWidget(const CWnd* wnd) {
  if (wnd == nullptr) return nullptr;
  QWidget* widget = wnd->GetWidget();
  return widget;
}

// Every widget that shows the handle under the property.
template <typename Fn>
void ForEachShowing(const char* property, void* handle, Fn fn) {
  // The handle is compared as a number and not dereferenced. A widget without the property reads
  // as 0, which no live handle equals.
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->property(property).value<quintptr>() == reinterpret_cast<quintptr>(handle)) fn(widget);
}

}  // namespace

HCURSOR LoadSystemCursor(UINT id) {
  // Made on the first call, when the application object exists, and kept out of Cursors(), so
  // DestroyCursor refuses the shared cursors.
  static auto* arrow = new UiCursor{QCursor(Qt::ArrowCursor)};
  static auto* hand = new UiCursor{QCursor(Qt::PointingHandCursor)};
  if (id == IDC_ARROW) return arrow;
  if (id == IDC_HAND) return hand;
  return nullptr;
}

HCURSOR CreateCursorFromPixels(const DWORD* argb, int width, int height, int hotX, int hotY) {
  if (argb == nullptr || width <= 0 || height <= 0) return nullptr;
  // With a width of 32, a hot spot of 40 becomes 31 and -1 becomes 0; Qt would take -1 to mean the
  // centre.
  auto* cursor = new UiCursor{QCursor(QPixmap::fromImage(Picture(argb, width, height)), std::clamp(hotX, 0, width - 1),
                                      std::clamp(hotY, 0, height - 1))};
  Cursors().insert(cursor);
  return cursor;
}

BOOL DestroyCursor(HCURSOR handle) {
  auto* cursor = static_cast<UiCursor*>(handle);
  // The erase is also the check: a null, system or already destroyed handle is not in the set and
  // never reaches the delete.
  if (Cursors().erase(cursor) == 0) return FALSE;
  // Done before the delete, or GetWindowCursor would go on returning the address of a freed
  // record.
  ForEachShowing(kCursorProperty, handle, [](QWidget* widget) {
    widget->setProperty(kCursorProperty, QVariant());
    widget->unsetCursor();
  });
  delete cursor;
  return TRUE;
}

HICON CreateIconFromPixels(const DWORD* argb, int width, int height) {
  if (argb == nullptr || width <= 0 || height <= 0) return nullptr;
  auto* icon = new UiIcon{QIcon(QPixmap::fromImage(Picture(argb, width, height)))};
  Icons().insert(icon);
  return icon;
}

BOOL DestroyIcon(HICON handle) {
  auto* icon = static_cast<UiIcon*>(handle);
  if (Icons().erase(icon) == 0) return FALSE;
  ForEachShowing(kIconProperty, handle, [](QWidget* widget) {
    widget->setProperty(kIconProperty, QVariant());
    widget->setWindowIcon(QIcon());
  });
  // The program's icon is held in a global and not in a widget property, so the loop above does
  // not reach it.
  if (g_programIcon == handle) {
    g_programIcon = nullptr;
    QApplication::setWindowIcon(QIcon());
  }
  delete icon;
  return TRUE;
}

HCURSOR SetWindowCursor(CWnd* wnd, HCURSOR handle) {
  QWidget* widget = CursorWidget(wnd);
  if (widget == nullptr) return nullptr;
  // Read before the property is overwritten below, since the property is the only record of the
  // old handle.
  HCURSOR before = GetWindowCursor(wnd);
  auto* cursor = static_cast<UiCursor*>(handle);
  // A handle is looked at only once it is known to be alive.
  const bool alive = handle != nullptr && (handle == LoadSystemCursor(IDC_ARROW) || handle == LoadSystemCursor(IDC_HAND) ||
                                          Cursors().count(cursor) != 0);
  if (alive) {
    widget->setCursor(cursor->cursor);
    widget->setProperty(kCursorProperty, QVariant::fromValue(reinterpret_cast<quintptr>(handle)));
  } else {
    widget->unsetCursor();
    widget->setProperty(kCursorProperty, QVariant());
  }
  return before;
}

HCURSOR GetWindowCursor(const CWnd* wnd) {
  QWidget* widget = CursorWidget(wnd);
  return widget ? reinterpret_cast<HCURSOR>(widget->property(kCursorProperty).value<quintptr>()) : nullptr;
}

HICON SetWindowIcon(CWnd* wnd, HICON handle) {
  QWidget* widget = CursorWidget(wnd);
  if (widget == nullptr) return nullptr;
  // The icon belongs to the top level, so setting it through a child changes the whole window's
  // icon.
  widget = widget->window();
  HICON before = reinterpret_cast<HICON>(widget->property(kIconProperty).value<quintptr>());
  auto* icon = static_cast<UiIcon*>(handle);
  // A handle not in the set is treated like null: the window's own icon is cleared and the
  // property emptied.
  const bool known = icon && Icons().count(icon);
  widget->setWindowIcon(known ? icon->icon : QIcon());
  widget->setProperty(kIconProperty, known ? QVariant::fromValue(reinterpret_cast<quintptr>(handle)) : QVariant());
  return before;
}

HICON GetWindowIcon(const CWnd* wnd) {
  QWidget* widget = CursorWidget(wnd);
  return widget ? reinterpret_cast<HICON>(widget->window()->property(kIconProperty).value<quintptr>()) : nullptr;
}

HICON SetProgramIcon(HICON handle) {
  HICON before = g_programIcon;
  auto* icon = static_cast<UiIcon*>(handle);
  const bool known = icon && Icons().count(icon);
  g_programIcon = known ? handle : nullptr;
  QApplication::setWindowIcon(known ? icon->icon : QIcon());
  return before;
}

HICON GetProgramIcon() { return g_programIcon; }
