/*
 * Gives a Qt widget a window's message interface. SubclassWindow registers the object for the
 * widget and installs an event filter; right clicks then go to OnWndMsg, while resizes, sent and
 * posted messages go through WindowProc, which tries OnWndMsg before DefWindowProc. Key presses
 * take another path: one application-wide filter offers them to PreTranslateMessage before the
 * widget gets them. Qt may delete the widget along with its parent, so methods fetch it through
 * GetWidget and cope with null. Detach undoes SubclassWindow or Attach, and the destructor and
 * DestroyWindow both rely on it.
 */
#include "CWnd.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

#include <atomic>
#include <map>

#include "UiControls.h"
#include "UiText.h"
#include "UiWidgets.h"

// Turns the widget's mouse input and size changes into window messages.
class CWndEventFilter : public QObject {
 public:
  explicit CWndEventFilter(CWnd* owner) : owner_(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && watched == owner_->InputWidget()) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        QPoint at = mouse->position().toPoint();
        LRESULT result = 0;
        // OnWndMsg is called directly because its TRUE or FALSE is needed here: TRUE becomes the
        // filter's result and stops the press, FALSE lets the widget handle it as usual.
        // WindowProc would return only the message's result.
        return owner_->OnWndMsg(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x(), at.y()), &result);
      }
    }
    // Qt has already changed the size when this event arrives, so size() is the new one. The event
    // still goes on to the widget.
    if (event->type() == QEvent::Resize && watched == owner_->GetWidget()) {
      QSize size = static_cast<QWidget*>(watched)->size();
      owner_->WindowProc(WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  CWnd* owner_;
};

namespace {

WPARAM VirtualKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Space: return VK_SPACE;
    // Digits and capital letters have the same codes in both sets, for example 0x41 for A. A
    // result of 0 means the key is not offered to PreTranslateMessage.
    default: return (key >= Qt::Key_0 && key <= Qt::Key_Z) ? static_cast<WPARAM>(key) : 0;
  }
}

// Modifiers of the key press being offered, for GetKeyState.
const Qt::KeyboardModifiers* g_offeredModifiers = nullptr;

// Offers every key press to the windows from the focused one up to its top
// level (PreTranslateMessage) before the widget gets it.
class KeyTranslator : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    // The window hands the press to its focus widget, and an unaccepted press
    // travels on to each parent: offer it at the first widget only.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // last_ is only compared, never dereferenced, since the event may be gone by then. receiver_
    // moves up at each step, so a press climbing from an edit to its group box and then to the
    // dialog is recognised each time.
    const bool travelling = event == last_ && receiver_ && widget == receiver_->parentWidget();
    last_ = event;
    receiver_ = widget;
    WPARAM key = VirtualKey(static_cast<QKeyEvent*>(event)->key());
    if (travelling || key == 0) return false;
    MSG msg{nullptr, WM_KEYDOWN, key, 0, 0, {}};
    const Qt::KeyboardModifiers modifiers = static_cast<QKeyEvent*>(event)->modifiers();
    // A handler may open a modal loop in which another key is offered; saving the outer pointer
    // lets its modifiers return afterwards.
    const Qt::KeyboardModifiers* outer = g_offeredModifiers;
    g_offeredModifiers = &modifiers;
    bool taken = false;
    // The climb ends at the first top-level widget, so the owner of a dialog is not asked about
    // the dialog's keys.
    for (QWidget* up = widget; up && !taken; up = up->isWindow() ? nullptr : up->parentWidget())
      if (CWnd* wnd = ui::AttachedWnd(up); wnd && wnd->PreTranslateMessage(&msg)) taken = true;
    g_offeredModifiers = outer;
    if (taken) event->accept();
    return taken;
  }

 private:
  QEvent* last_ = nullptr;
  QPointer<QWidget> receiver_;
};

void InstallKeyTranslator() {
  // The translator belongs to qApp and is deleted with it. The QPointer then turns null, so an
  // application made later gets a translator of its own, while repeated calls under one
  // application add no second filter.
  static QPointer<KeyTranslator> translator;
  if (translator || !qApp) return;
  translator = new KeyTranslator;
  translator->setParent(qApp);
  qApp->installEventFilter(translator);
}

// The type is read in groups of bits: the lowest four choose the buttons, 0xF00 the default
// button, and SetUpMessageBox takes 0xF0 for the icon. MB_YESNO | MB_DEFBUTTON2 thus shows Yes and
// No with No preselected.
int ShowBox(QWidget* parent, const WCHAR* text, const WCHAR* caption, UINT type) {
  QMessageBox box(parent);
  ui::SetUpMessageBox(box, text, caption, type);
  bool second = (type & 0xF00) == MB_DEFBUTTON2;
  switch (type & 0x0F) {
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(second ? QMessageBox::Cancel : QMessageBox::Ok);
      break;
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
      break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    // Cancel ends up here, as does any result other than Ok, Yes and No: IDCANCEL with
    // MB_OKCANCEL, IDNO with MB_YESNO, which has no cancel answer, and IDOK with MB_OK.
    default: return (type & 0x0F) == MB_OK ? IDOK : ((type & 0x0F) == MB_YESNO ? IDNO : IDCANCEL);
  }
}

QString TextOf(const QWidget* widget) {
  if (auto* w = qobject_cast<const QLineEdit*>(widget)) return w->text();
  if (auto* w = qobject_cast<const QPlainTextEdit*>(widget)) return w->toPlainText();
  if (auto* w = qobject_cast<const QTextEdit*>(widget)) return w->toPlainText();
  if (auto* w = qobject_cast<const QAbstractButton*>(widget)) return w->text();
  if (auto* w = qobject_cast<const QGroupBox*>(widget)) return w->title();
  if (auto* w = qobject_cast<const QLabel*>(widget)) return w->text();
  if (auto* w = qobject_cast<const QComboBox*>(widget)) return w->currentText();
  if (auto* w = dynamic_cast<const ui::IpAddressWidget*>(widget)) return w->Text();
  return widget->windowTitle();
}

void SetTextOf(QWidget* widget, const QString& text) {
  if (auto* w = qobject_cast<QLineEdit*>(widget)) {
    if (auto* limits = dynamic_cast<ui::EditValidator*>(const_cast<QValidator*>(w->validator())))
      limits->Expect(text.size());
    return w->setText(text);
  }
  if (auto* w = qobject_cast<QPlainTextEdit*>(widget)) return w->setPlainText(text);
  if (auto* w = qobject_cast<QTextEdit*>(widget)) return w->setPlainText(text);
  if (auto* w = qobject_cast<QAbstractButton*>(widget)) return w->setText(text);
  if (auto* w = qobject_cast<QGroupBox*>(widget)) return w->setTitle(text);
  if (auto* w = qobject_cast<QLabel*>(widget)) return w->setText(text);
  if (auto* w = qobject_cast<QComboBox*>(widget)) {
    if (w->isEditable()) w->setEditText(text);
    return;
  }
  widget->setWindowTitle(text);
}

// RECT's right and bottom lie one past the last pixel, whereas QRect::right() is the last pixel
// itself. A left of 10 and a width of 100 give 110 here, not 109.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

void ui::SetUpMessageBox(QMessageBox& box, const WCHAR* text, const WCHAR* caption, UINT type) {
  box.setText(ui::ToQString(text));
  box.setWindowTitle(caption ? ui::ToQString(caption) : QApplication::applicationName());
  switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
}

struct CWnd::Impl {
  QPointer<QWidget> widget;
  QPointer<QWidget> input;
  std::unique_ptr<CWndEventFilter> context;  // event filter and target of posted messages
  // Says whether there is a window. IsWindow may be called on other threads, where reading the
  // QPointer would race with the widget's deletion.
  std::atomic<bool> alive{false};
  bool attachedOnly = false;
  QMetaObject::Connection destroyedLink;
  mutable std::map<int, std::unique_ptr<CWnd>> items;  // GetDlgItem's objects for controls nobody took
};

CWnd::CWnd() : impl_(std::make_unique<Impl>()) {}

CWnd::~CWnd() {
  // These objects are only attached to child controls, so they let go of them here, before
  // DestroyWindow deletes the children.
  impl_->items.clear();
  if (impl_->attachedOnly)
    Detach();
  else
    DestroyWindow();
  // Comes last because Detach still needs the filter. Deleting it also drops posted messages still
  // queued, whose calls hold this object's pointer.
  impl_->context.reset();
}

BOOL CWnd::SubclassWindow(QWidget* widget) {
  if (!widget || IsWindow()) return FALSE;
  if (!impl_->context) impl_->context = std::make_unique<CWndEventFilter>(this);
  InstallKeyTranslator();
  impl_->attachedOnly = false;
  impl_->widget = widget;
  ui::SetAttachedWnd(widget, this);
  impl_->input = InputWidget();
  if (impl_->input) impl_->input->installEventFilter(impl_->context.get());
  // A scrolling control gets the filter twice, on the viewport for the mouse and on the control
  // for its size; other widgets need it once.
  if (impl_->input != widget) widget->installEventFilter(impl_->context.get());
  impl_->destroyedLink = QObject::connect(widget, &QObject::destroyed, impl_->context.get(),
                                          [this] { impl_->alive.store(false); });
  impl_->alive.store(true);
  PreSubclassWindow();
  return TRUE;
}

// Installs no filter and does not register the object for the widget, so several objects may look
// at one widget while AttachedWnd keeps naming the one that took it over.
BOOL CWnd::Attach(QWidget* widget) {
  if (!widget || IsWindow()) return FALSE;
  if (!impl_->context) impl_->context = std::make_unique<CWndEventFilter>(this);
  impl_->attachedOnly = true;
  impl_->widget = widget;
  impl_->destroyedLink = QObject::connect(widget, &QObject::destroyed, impl_->context.get(),
                                          [this] { impl_->alive.store(false); });
  impl_->alive.store(true);
  return TRUE;
}

HWND CWnd::GetSafeHwnd() const { return reinterpret_cast<HWND>(GetWidget()); }

BOOL CWnd::AttachHandle(HWND handle) {
  // The message layer's handles are small numbers; a widget is never there.
  if (reinterpret_cast<std::uintptr_t>(handle) < 0x10000) return FALSE;
  return Attach(reinterpret_cast<QWidget*>(handle));
}

QWidget* CWnd::Detach() {
  QWidget* widget = impl_->widget.data();
  impl_->alive.store(false);
  QObject::disconnect(impl_->destroyedLink);
  if (widget) {
    if (impl_->input) impl_->input->removeEventFilter(impl_->context.get());
    widget->removeEventFilter(impl_->context.get());
    // An object that was only attached is not the registered one; clearing without this test would
    // cut off the object that took the widget over.
    if (ui::AttachedWnd(widget) == this) ui::SetAttachedWnd(widget, nullptr);
  }
  impl_->widget = nullptr;
  impl_->input = nullptr;
  impl_->attachedOnly = false;
  return widget;
}

QWidget* CWnd::GetWidget() const { return impl_->widget.data(); }

BOOL CWnd::IsWindow() const { return impl_->alive.load() ? TRUE : FALSE; }

// Detach comes first, so the delete sends no events to this object. Deleting the widget deletes
// its child widgets too; their objects then learn of it through their own destroyed links.
BOOL CWnd::DestroyWindow() {
  QWidget* widget = Detach();
  if (!widget) return FALSE;
  delete widget;
  return TRUE;
}

// The context object is the call's target, so the call runs on its thread and is dropped if this
// object is destroyed first. Anything wParam or lParam points at must stay valid until the call
// runs.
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

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::SetWindowText(std::u16string_view text) {
  if (QWidget* widget = GetWidget()) SetTextOf(widget, ui::ToQString(text));
}

std::u16string CWnd::GetWindowText() const {
  QWidget* widget = GetWidget();
  return widget ? ui::ToU16(TextOf(widget)) : std::u16string();
}

int CWnd::GetDlgCtrlID() const { return ui::ControlId(GetWidget()); }

BOOL CWnd::EnableWindow(BOOL enable) {
  QWidget* widget = GetWidget();
  if (!widget) return FALSE;
  BOOL wasDisabled = widget->isEnabled() ? FALSE : TRUE;
  widget->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  QWidget* widget = GetWidget();
  return widget && widget->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int command) {
  QWidget* widget = GetWidget();
  if (!widget) return FALSE;
  BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
  if (command == SW_MINIMIZE)
    widget->showMinimized();
  else if (command == SW_RESTORE)
    widget->showNormal();
  else
    widget->setVisible(command != SW_HIDE);
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  QWidget* widget = GetWidget();
  return widget && widget->isVisible() ? TRUE : FALSE;
}

void CWnd::SetFocus() {
  QWidget* widget = GetWidget();
  if (!widget) return;
  widget->setFocus(Qt::OtherFocusReason);
  // The event filter turns no focus events into messages, so this call sends WM_SETFOCUS itself.
  WindowProc(WM_SETFOCUS, 0, 0);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
  if (QWidget* widget = GetWidget()) widget->setGeometry(x, y, width, height);
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
  MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
  QWidget* widget = GetWidget();
  if (!widget) return FALSE;
  if (!(flags & SWP_NOMOVE)) widget->move(x, y);
  if (!(flags & SWP_NOSIZE)) widget->resize(cx, cy);
  if (flags & SWP_SHOWWINDOW) widget->show();
  return TRUE;
}

void CWnd::GetClientRect(RECT* rect) const {
  QWidget* widget = GetWidget();
  if (rect) *rect = widget ? RECT{0, 0, widget->width(), widget->height()} : RECT{0, 0, 0, 0};
}

void CWnd::GetWindowRect(RECT* rect) const {
  QWidget* widget = GetWidget();
  if (!rect) return;
  *rect = widget ? ToRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())) : RECT{0, 0, 0, 0};
}

void CWnd::ScreenToClient(RECT* rect) const {
  QWidget* widget = GetWidget();
  if (!rect || !widget) return;
  // Only the top left corner is mapped; right and bottom shift by the same offset, so the size
  // stays. In a window at 300,200 the rectangle 310,220,360,240 gets dx -300 and dy -200 and
  // becomes 10,20,60,40.
  QPoint origin = widget->mapFromGlobal(QPoint(rect->left, rect->top));
  LONG dx = origin.x() - rect->left, dy = origin.y() - rect->top;
  *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
}

void CWnd::ScreenToClient(POINT* point) const {
  QWidget* widget = GetWidget();
  if (!point || !widget) return;
  QPoint local = widget->mapFromGlobal(QPoint(point->x, point->y));
  *point = POINT{local.x(), local.y()};
}

void CWnd::ClientToScreen(POINT* point) const {
  QWidget* input = InputWidget();
  if (!point || !input) return;
  QPoint global = input->mapToGlobal(QPoint(point->x, point->y));
  point->x = global.x();
  point->y = global.y();
}

void CWnd::Invalidate(BOOL) {
  QWidget* widget = GetWidget();
  if (!widget) return;
  widget->update();
  // A scroll area draws its contents in the viewport, which its own update() does not repaint.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->update();
}

CWnd* CWnd::GetParent() const {
  QWidget* widget = GetWidget();
  for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
    if (CWnd* wnd = ui::AttachedWnd(up)) return wnd;
  return nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
  QWidget* widget = GetWidget();
  if (!widget) return nullptr;
  QWidget* found = nullptr;
  for (QObject* child : widget->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control && ui::ControlId(control) == id) {
      found = control;
      break;
    }
  }
  if (!found) return nullptr;
  if (CWnd* owner = ui::AttachedWnd(found)) return owner;
  auto& kept = impl_->items[id];
  // The control may have been deleted and made anew with the same id; the kept object then has a
  // null or different widget and is replaced. The returned pointer is good until such a
  // replacement or the end of this window's object.
  if (!kept || kept->GetWidget() != found) {
    kept = std::make_unique<CWnd>();
    kept->Attach(found);
  }
  return kept.get();
}

void CWnd::SetDlgItemText(int id, std::u16string_view text) {
  if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::u16string CWnd::GetDlgItemText(int id) const {
  CWnd* item = GetDlgItem(id);
  return item ? item->GetWindowText() : std::u16string();
}

int CWnd::GetDlgItemText(int id, WCHAR* buffer, int max) const {
  if (!buffer || max <= 0) return 0;
  std::u16string text = GetDlgItemText(id);
  // With max 4, hello becomes hel and a terminator, and 3 is returned. A max of 1 writes just the
  // terminator.
  std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(max - 1));
  text.copy(buffer, count);
  buffer[count] = 0;
  return static_cast<int>(count);
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  // The bits 0xFFFFFFFF become -1 when signed and 4294967295 when unsigned.
  QString text = isSigned ? QString::number(static_cast<INT>(value)) : QString::number(value);
  SetDlgItemText(id, ui::ToU16(text));
}

// Spaces around the number are ignored. Empty text, other characters, a sign in unsigned mode or a
// value out of range leave ok false: 3000000000 fails when signed and passes when unsigned. A
// signed -5 returns as 0xFFFFFFFB, for the caller to cast back.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  if (translated) *translated = FALSE;
  QString text = ui::ToQString(GetDlgItemText(id)).trimmed();
  bool ok = false;
  UINT value = 0;
  if (isSigned) {
    int number = text.toInt(&ok, 10);
    value = static_cast<UINT>(number);
  } else if (!text.startsWith(QLatin1Char('-')) && !text.startsWith(QLatin1Char('+'))) {
    value = text.toUInt(&ok, 10);
  }
  if (!ok) return 0;
  if (translated) *translated = TRUE;
  return value;
}

void CWnd::CheckDlgButton(int id, UINT check) {
  if (CWnd* item = GetDlgItem(id)) ui::SetButtonChecked(item->GetWidget(), check == BST_CHECKED);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  CWnd* item = GetDlgItem(id);
  auto* button = item ? qobject_cast<QAbstractButton*>(item->GetWidget()) : nullptr;
  return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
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

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_NOTIFY: return OnNotify(wParam, lParam, result);
    case WM_SIZE:
      // The macros sign-extend each 16-bit half; the mask undoes that, so a width of 40000, read
      // as -25536, arrives as 40000.
      OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam) & 0xFFFF, GET_Y_LPARAM(lParam) & 0xFFFF);
      return TRUE;
    case WM_SETFOCUS:
      OnSetFocus();
      return TRUE;
    default: return FALSE;
  }
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnSetFocus() {}

QWidget* CWnd::InputWidget() const {
  QWidget* widget = impl_->widget.data();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
  return widget;
}

SHORT GetKeyState(int virtualKey) {
  Qt::KeyboardModifier modifier = Qt::NoModifier;
  switch (static_cast<WPARAM>(virtualKey)) {
    case VK_SHIFT: modifier = Qt::ShiftModifier; break;
    case VK_CONTROL: modifier = Qt::ControlModifier; break;
    case VK_MENU: modifier = Qt::AltModifier; break;
    default: return 0;
  }
  // The pointer is set only while KeyTranslator offers a key; at other times Qt is asked.
  const Qt::KeyboardModifiers held = g_offeredModifiers ? *g_offeredModifiers : QGuiApplication::keyboardModifiers();
  // 0x8000 makes the SHORT negative, so callers can test for a value below 0 as well as mask the
  // bit.
  return held.testFlag(modifier) ? static_cast<SHORT>(0x8000) : SHORT{0};
}

int AfxMessageBox(const WCHAR* text, UINT type) {
  return ShowBox(QApplication::activeWindow(), text, nullptr, type);
}
