/*
 * Provides top-level windows by turning the Qt events of a FrameWidget into window messages for
 * its CFrameWnd. Messages that the window does not handle itself end in DefWindowProc, which hides
 * the window on WM_CLOSE, sets the title and starts moves. One global pointer marks the main
 * window, whose default WM_CLOSE handling also quits the message loop.
 */
#include "CFrameWnd.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "UiText.h"

namespace {
// Not owned; the destructor clears it if it points to the dying window.
CFrameWnd* g_mainWnd = nullptr;

// Packs x into the low and y into the high 16 bits. Screen coordinates can be negative, such as -5
// stored as 0xFFFB, so receivers must read each half as signed.
LPARAM PointParam(const QPoint& p) { return MAKELPARAM(p.x(), p.y()); }

WPARAM KeyFlags(const QMouseEvent* e) {
  WPARAM flags = 0;
  // buttons() holds what is still down after the event, so WM_LBUTTONUP arrives without
  // MK_LBUTTON.
  if (e->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  return flags;
}
}  // namespace

// The top-level widget: its events become the window's messages.
class FrameWidget : public QWidget {
 public:
  explicit FrameWidget(CFrameWnd* owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Qt must not close the widget by itself; what happens is up to the WM_CLOSE handler.
    e->ignore();
    owner_->SendMessage(WM_CLOSE);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    QPoint screen = e->globalPosition().toPoint();
    // The hit test takes screen coordinates, the button messages take widget ones. On HTCAPTION
    // the press starts a move and no WM_LBUTTONDOWN is sent.
    if (owner_->SendMessage(WM_NCHITTEST, 0, PointParam(screen)) == HTCAPTION) {
      StartMove();
      return;
    }
    owner_->SendMessage(WM_LBUTTONDOWN, KeyFlags(e), PointParam(e->position().toPoint()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      owner_->SendMessage(WM_LBUTTONUP, KeyFlags(e), PointParam(e->position().toPoint()));
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      owner_->SendMessage(WM_LBUTTONDBLCLK, KeyFlags(e), PointParam(e->position().toPoint()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    owner_->SendMessage(WM_MOUSEMOVE, KeyFlags(e), PointParam(e->position().toPoint()));
  }

 public:
  void StartMove() {
    // There is no window handle until Qt has created the native window.
    if (QWindow* window = windowHandle()) window->startSystemMove();
  }

 private:
  CFrameWnd* owner_;
};

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  if (g_mainWnd == this) g_mainWnd = nullptr;
}

BOOL CFrameWnd::Create(const WCHAR*, const WCHAR* title, DWORD style, const RECT& rect, CWnd* parent) {
  if (IsWindow()) return FALSE;
  auto* widget = new FrameWidget(this);
  // Qt::Window keeps the frame top level in spite of its parent. This call replaces the window
  // flags, so it has to come before the frameless flag is set.
  if (parent && parent->GetWidget()) widget->setParent(parent->GetWidget(), Qt::Window);
  m_dwStyle = style;
  if (!(style & WS_CAPTION)) widget->setWindowFlag(Qt::FramelessWindowHint, true);
  // Without tracking, Qt reports moves only while a button is held.
  widget->setMouseTracking(true);
  if (title) widget->setWindowTitle(ui::ToQString(title));
  if (rect.right > rect.left && rect.bottom > rect.top)
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  SubclassWindow(widget);
  // The widget is attached and the style stored by now, so a WM_CREATE handler can use both; the
  // window is still hidden.
  if (SendMessage(WM_CREATE) == static_cast<LRESULT>(-1)) {
    DestroyWindow();
    return FALSE;
  }
  if (style & WS_VISIBLE) widget->show();
  return TRUE;
}

void CFrameWnd::SetMainWnd(CFrameWnd* wnd) { g_mainWnd = wnd; }
CFrameWnd* CFrameWnd::GetMainWnd() { return g_mainWnd; }

BOOL CFrameWnd::ModifyStyle(DWORD remove, DWORD add) {
  // Removal comes first, so a bit given in both masks ends up set.
  m_dwStyle = (m_dwStyle & ~remove) | add;
  if (QWidget* w = GetWidget()) {
    bool visible = w->isVisible();
    w->setWindowFlag(Qt::FramelessWindowHint, !(m_dwStyle & WS_CAPTION));
    if (visible) w->show();  // changing the flags hides a window
  }
  return TRUE;
}

BOOL CFrameWnd::ModifyStyleEx(DWORD remove, DWORD add) {
  m_dwExStyle = (m_dwExStyle & ~remove) | add;
  return TRUE;
}

BOOL CFrameWnd::IsIconic() const {
  QWidget* w = GetWidget();
  return w && (w->windowState() & Qt::WindowMinimized) ? TRUE : FALSE;
}

void CFrameWnd::BringToFront() {
  if (QWidget* w = GetWidget()) {
    w->raise();
    w->activateWindow();
  }
}

LRESULT CFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_NCLBUTTONDOWN:
      // The cast is unchecked and relies on the attached widget being the FrameWidget that Create
      // made.
      if (wParam == static_cast<WPARAM>(HTCAPTION))
        if (auto* w = static_cast<FrameWidget*>(GetWidget())) w->StartMove();
      return 0;
    case WM_SETTEXT:
      // lParam is a pointer to the text, which must stay valid until the message has been handled.
      if (QWidget* w = GetWidget()) w->setWindowTitle(ui::ToQString(reinterpret_cast<const WCHAR*>(lParam)));
      return TRUE;
    case WM_CLOSE:
      // The widget is hidden, not destroyed, so the window can be shown again.
      if (QWidget* w = GetWidget()) w->hide();
      if (g_mainWnd == this) PostQuitMessage(0);
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
