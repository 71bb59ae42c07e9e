#include "CWnd.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <atomic>

#include "UiText.h"

// Turns the widget's mouse input into window messages.
class CWndEventFilter : public QObject {
 public:
  explicit CWndEventFilter(CWnd* owner) : owner_(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        QPoint at = mouse->position().toPoint();
        LRESULT result = 0;
        return owner_->OnWndMsg(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x(), at.y()), &result);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  CWnd* owner_;
};

struct CWnd::Impl {
  QPointer<QWidget> widget;
  QPointer<QWidget> input;
  std::unique_ptr<CWndEventFilter> context;  // event filter and target of posted messages
  std::atomic<bool> alive{false};
  QMetaObject::Connection destroyedLink;
};

namespace {
int ShowBox(QWidget* parent, const WCHAR* text, const WCHAR* caption, UINT type) {
  QMessageBox box(parent);
  box.setText(ui::ToQString(text));
  box.setWindowTitle(caption ? ui::ToQString(caption) : QApplication::applicationName());
  switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (type & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return (type & 0x0F) == MB_OK ? IDOK : IDCANCEL;
  }
}
}  // namespace

CWnd::CWnd() : impl_(std::make_unique<Impl>()) {}

CWnd::~CWnd() {
  DestroyWindow();
  impl_->context.reset();
}

BOOL CWnd::SubclassWindow(QWidget* widget) {
  if (!widget || IsWindow()) return FALSE;
  if (!impl_->context) impl_->context = std::make_unique<CWndEventFilter>(this);
  impl_->widget = widget;
  impl_->input = InputWidget();
  if (impl_->input) impl_->input->installEventFilter(impl_->context.get());
  impl_->destroyedLink = QObject::connect(widget, &QObject::destroyed, impl_->context.get(),
                                          [this] { impl_->alive.store(false); });
  impl_->alive.store(true);
  PreSubclassWindow();
  return TRUE;
}

QWidget* CWnd::GetWidget() const { return impl_->widget.data(); }

BOOL CWnd::IsWindow() const { return impl_->alive.load() ? TRUE : FALSE; }

BOOL CWnd::DestroyWindow() {
  QWidget* widget = impl_->widget.data();
  impl_->alive.store(false);
  if (!widget) return FALSE;
  QObject::disconnect(impl_->destroyedLink);
  if (impl_->input) impl_->input->removeEventFilter(impl_->context.get());
  impl_->widget = nullptr;
  impl_->input = nullptr;
  delete widget;
  return TRUE;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow()) return FALSE;
  QMetaObject::invokeMethod(
      impl_->context.get(),
      [this, message, wParam, lParam] {
        if (IsWindow()) WindowProc(message, wParam, lParam);
      },
      Qt::QueuedConnection);
  return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowProc(message, wParam, lParam);
}

void CWnd::ClientToScreen(POINT* point) const {
  QWidget* input = InputWidget();
  if (!point || !input) return;
  QPoint global = input->mapToGlobal(QPoint(point->x, point->y));
  point->x = global.x();
  point->y = global.y();
}

int CWnd::MessageBox(const WCHAR* text, const WCHAR* caption, UINT type) {
  return ShowBox(GetWidget() ? GetWidget()->window() : nullptr, text, caption, type);
}

void CWnd::PreSubclassWindow() {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

QWidget* CWnd::InputWidget() const {
  QWidget* widget = impl_->widget.data();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
  return widget;
}

int AfxMessageBox(const WCHAR* text, UINT type) {
  return ShowBox(QApplication::activeWindow(), text, nullptr, type);
}
