/*
 * Runs template-built dialogs on QDialog and turns keys and closing into WM_COMMAND messages.
 * Build creates the widget and its controls, SubclassWindow attaches it, and OnInitDialog runs
 * before anything is shown. Commands arrive in OnCommand, which leads to OnOK or OnCancel and from
 * there to EndDialog. The shared State carries the result and the ended flag, which tells an end
 * by EndDialog from one that Qt brings about.
 */
#include "CDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

#include "CDataExchange.h"
#include "UiControls.h"
#include "UiText.h"

// The dialog's window: Enter, Escape and closing become commands.
class DialogWidget : public QDialog {
 public:
  DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
  void Forget() { owner_ = nullptr; }

  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Not owned. Forget clears it before the CDialog goes away or drops the widget, and from then on
  // events get plain QDialog handling.
  CDialog* owner_;
};

struct CDialog::State {
  DlgTemplate dialogTemplate;
  CWnd* parent = nullptr;
  UINT defId = IDOK;
  bool modal = false;
  bool ended = false;
  INT_PTR result = IDCANCEL;
};

void DialogWidget::done(int result) {
  // Ended by Qt itself (reject or accept from outside the dialog's commands).
  if (owner_ && !owner_->state_->ended) {
    owner_->state_->ended = true;
    // Qt's Rejected becomes IDCANCEL; other codes pass through, so Accepted (1) arrives as IDOK.
    owner_->state_->result = result == QDialog::Rejected ? IDCANCEL : result;
  }
  QDialog::done(result);
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  if (!owner_) return QDialog::keyPressEvent(event);
  switch (event->key()) {
    case Qt::Key_Escape:
      owner_->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // In a child dialog the outer window's focus may be on a button outside this dialog;
      // isAncestorOf keeps Enter from clicking that one. A disabled focused button swallows the
      // key.
      if (auto* button = qobject_cast<QPushButton*>(window()->focusWidget()); button && isAncestorOf(button)) {
        if (button->isEnabled()) button->click();
        return;
      }
      UINT id = owner_->state_->defId;
      // Enter does nothing while the default control is disabled. An id without a control is still
      // sent as a command.
      if (CWnd* item = owner_->GetDlgItem(static_cast<int>(id)); item && !item->IsWindowEnabled()) return;
      owner_->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), BN_CLICKED), 0);
      return;
    }
    default: QDialog::keyPressEvent(event);
  }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  if (owner_ && !owner_->state_->ended && isWindow()) {
    // The window stays open unless the command's handler ends the dialog, so an OnCancel override
    // can refuse to close.
    event->ignore();
    owner_->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return;
  }
  QDialog::closeEvent(event);
}

CDialog::CDialog(DlgTemplate dialogTemplate, CWnd* parent) : state_(std::make_unique<State>()) {
  state_->dialogTemplate = std::move(dialogTemplate);
  state_->parent = parent;
  // With several default buttons in the template the last one wins; with none, defId stays IDOK.
  for (const DlgItem& item : state_->dialogTemplate.items)
    if (item.kind == DlgControl::Button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) state_->defId = item.id;
}

CDialog::~CDialog() {
  if (auto* widget = dynamic_cast<DialogWidget*>(GetWidget())) widget->Forget();
}

QWidget* CDialog::Build(QWidget* parent, bool child) {
  auto* widget = new DialogWidget(this, parent);
  // QDialog makes itself a top-level window even with a parent; plain widget flags embed it in the
  // parent instead.
  if (child) widget->setWindowFlags(Qt::Widget);
  const DlgTemplate& t = state_->dialogTemplate;
  widget->setWindowTitle(ui::ToQString(t.caption));
  widget->resize(t.cx, t.cy);
  for (const DlgItem& item : t.items) ui::CreateControl(item, widget);
  return widget;
}

INT_PTR CDialog::DoModal() {
  if (IsWindow()) return -1;
  QWidget* owner = state_->parent && state_->parent->GetWidget() ? state_->parent->GetWidget()->window()
                                                                  : QApplication::activeWindow();
  auto* widget = static_cast<DialogWidget*>(Build(owner, false));
  SubclassWindow(widget);
  state_->modal = true;
  // Reset before OnInitDialog, because that may already call EndDialog. The loop is then skipped
  // and its result returned. If the window goes away without EndDialog, the answer stays IDCANCEL.
  state_->ended = false;
  state_->result = IDCANCEL;
  OnInitDialog();
  if (!state_->ended && IsWindow()) {
    widget->setModal(true);
    widget->exec();
  }
  state_->modal = false;
  // The widget may have been destroyed during the loop, so it is looked up again. Forgetting the
  // owner first keeps the teardown from sending another IDCANCEL.
  if (auto* still = dynamic_cast<DialogWidget*>(GetWidget())) still->Forget();
  DestroyWindow();
  return state_->result;
}

BOOL CDialog::Create(CWnd* parent) {
  if (IsWindow()) return FALSE;
  bool child = (state_->dialogTemplate.style & WS_CHILD) != 0;
  if (parent) state_->parent = parent;
  QWidget* parentWidget = state_->parent ? state_->parent->GetWidget() : nullptr;
  if (child && !parentWidget) return FALSE;
  QWidget* widget = Build(parentWidget, child);
  SubclassWindow(widget);
  state_->modal = false;
  state_->ended = false;
  OnInitDialog();
  // OnInitDialog may have destroyed the window, so the widget pointer is used only after IsWindow
  // confirms it.
  if (IsWindow() && (state_->dialogTemplate.style & WS_VISIBLE)) widget->show();
  return IsWindow();
}

void CDialog::EndDialog(INT_PTR result) {
  state_->ended = true;
  state_->result = result;
  auto* widget = dynamic_cast<DialogWidget*>(GetWidget());
  if (!widget) return;
  // The qualified call skips DialogWidget::done, since the result is already stored, and makes
  // exec return. Qt receives the result cut to int; DoModal returns the full INT_PTR from State.
  if (state_->modal)
    widget->QDialog::done(static_cast<int>(result));
  else
    widget->hide();
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  if (!IsWindow()) return FALSE;
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.Failed() ? FALSE : TRUE;
}

void CDialog::SetDefID(UINT id) {
  state_->defId = id;
  QWidget* widget = GetWidget();
  if (!widget) return;
  // Marks the matching button as default and unmarks the others. Buttons inside nested child
  // dialogs are left alone. Enter itself follows defId, not this mark.
  for (QPushButton* button : widget->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
    button->setDefault(static_cast<UINT>(ui::ControlId(button)) == id);
}

DWORD CDialog::GetDefID() const { return state_->defId; }

DlgTemplate& CDialog::Template() { return state_->dialogTemplate; }

BOOL CDialog::IsModal() const { return state_->modal ? TRUE : FALSE; }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When a value fails its check the dialog stays open.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(static_cast<DWORD>(wParam)) != BN_CLICKED) return FALSE;
  switch (LOWORD(static_cast<DWORD>(wParam))) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
  }
}
