/*
 * Builds a Qt widget for each dialog item and turns its signals into WM_COMMAND and WM_NOTIFY
 * messages. The control's id and its CWnd are kept as properties on the widget, so a control works
 * with or without an object of its own. Signal handlers go through NotifyCommand or NotifyRecord
 * to Notify, which offers the message to the control's object and then climbs the parents. Initial
 * texts are given to the constructors before the signals are connected, so creation itself reports
 * no change.
 */
#include "UiControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "UiText.h"
#include "UiWidgets.h"

namespace ui {
namespace {
constexpr const char* kWndProperty = "halvikWnd";
constexpr const char* kIdProperty = "halvikId";

// Labels and edits share this because their alignment sits in the same two low bits: 1 centres, 2
// goes right, anything else left.
Qt::Alignment TextAlignment(DWORD style) {
  switch (style & 0x3) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

QWidget* MakeButton(const DlgItem& item, QWidget* parent) {
  QString text = ToQString(item.text);
  // The button types are numbers within the mask and not separate bits, so they are compared
  // whole.
  DWORD type = item.style & BS_TYPEMASK;
  // A group box is no QAbstractButton and sends no clicks, so it leaves before the wiring below.
  if (type == BS_GROUPBOX) return new QGroupBox(text, parent);
  QAbstractButton* button = nullptr;
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
    button = new QCheckBox(text, parent);
  } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    button = new QRadioButton(text, parent);
  } else {
    auto* push = new QPushButton(text, parent);
    // In a QDialog push buttons are auto-default, and one with the focus would take over Enter
    // from the button marked as default.
    push->setAutoDefault(false);
    push->setDefault(type == BS_DEFPUSHBUTTON);
    button = push;
  }
  // clicked comes from the user's action and not from setChecked, so SetButtonChecked sends no
  // BN_CLICKED.
  QObject::connect(button, &QAbstractButton::clicked, button, [button] { NotifyCommand(button, BN_CLICKED); });
  return button;
}

QWidget* MakeEdit(const DlgItem& item, QWidget* parent) {
  if (item.style & ES_MULTILINE) {
    auto* edit = new QPlainTextEdit(ToQString(item.text), parent);
    edit->setReadOnly(item.style & ES_READONLY);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { NotifyCommand(edit, EN_CHANGE); });
    return edit;
  }
  auto* edit = new QLineEdit(ToQString(item.text), parent);
  edit->setAlignment(TextAlignment(item.style) | Qt::AlignVCenter);
  edit->setReadOnly(item.style & ES_READONLY);
  if (item.style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
  // Created after the text is in place, because the validator takes its starting length from the
  // edit. The edit owns it.
  edit->setValidator(new EditValidator(edit, (item.style & ES_NUMBER) != 0));
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { NotifyCommand(edit, EN_CHANGE); });
  return edit;
}

QWidget* MakeListView(const DlgItem& item, QWidget* parent) {
  auto* list = new ListViewWidget(parent);
  list->setSelectionMode((item.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [list](int column) {
    NMLISTVIEW record{};
    record.iItem = -1;
    record.iSubItem = column;
    NotifyRecord(list, record.hdr, LVN_COLUMNCLICK);
  });
  // One notification for each change of the selection, describing the current row only: selecting
  // five rows in one step sends one record, not five. Without a current row, iItem is -1 and
  // lParam 0.
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [list] {
    NMLISTVIEW record{};
    QTreeWidgetItem* current = list->currentItem();
    record.iItem = current ? list->indexOfTopLevelItem(current) : -1;
    record.uChanged = LVIF_STATE;
    record.uNewState = current && current->isSelected() ? LVIS_SELECTED : 0;
    record.lParam = current ? static_cast<LPARAM>(current->data(0, Qt::UserRole).toLongLong()) : 0;
    NotifyRecord(list, record.hdr, LVN_ITEMCHANGED);
  });
  return list;
}
}  // namespace

CWnd* AttachedWnd(const QWidget* widget) {
  if (!widget) return nullptr;
  // The pointer is stored as an integer and does not own the object. A widget never attached has
  // no such property and gives null.
  QVariant value = widget->property(kWndProperty);
  return value.isValid() ? reinterpret_cast<CWnd*>(value.value<quintptr>()) : nullptr;
}

void SetAttachedWnd(QWidget* widget, CWnd* wnd) {
  if (widget) widget->setProperty(kWndProperty, wnd ? QVariant::fromValue(reinterpret_cast<quintptr>(wnd)) : QVariant());
}

int ControlId(const QWidget* widget) {
  QVariant value = widget ? widget->property(kIdProperty) : QVariant();
  return value.isValid() ? value.toInt() : 0;
}

LRESULT Notify(QWidget* control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CWnd* self = AttachedWnd(control)) {
    // A true return means the control's object has dealt with the message, and the parents do not
    // see it.
    LRESULT result = 0;
    if (CWndAccess::ChildNotify(self, message, wParam, lParam, &result)) return result;
  }
  // Parents without an object are passed over; the first with one gets the message, and its answer
  // is final. With none the result is 0.
  for (QWidget* up = control->parentWidget(); up; up = up->parentWidget())
    if (CWnd* owner = AttachedWnd(up)) return owner->SendMessage(message, wParam, lParam);
  return 0;
}

LRESULT NotifyCommand(QWidget* control, UINT code) {
  // The id goes into the low word and the code into the high word: id 1001 (0x3E9) with EN_CHANGE
  // (0x0300) gives 0x030003E9. The lParam is 0, so handlers tell controls apart by id.
  return Notify(control, WM_COMMAND, MAKEWPARAM(ControlId(control), static_cast<int>(code)), 0);
}

// The lParam is the address of the header, from which a handler casts to the full record, so the
// header has to be the record's first member. Callers keep the record on their stack; the pointer
// is good only during the call.
LRESULT NotifyRecord(QWidget* control, NMHDR& head, UINT code) {
  head.hwndFrom = nullptr;
  head.idFrom = static_cast<UINT_PTR>(ControlId(control));
  head.code = code;
  return Notify(control, WM_NOTIFY, static_cast<WPARAM>(head.idFrom), reinterpret_cast<LPARAM>(&head));
}

void SetButtonChecked(QWidget* widget, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (!button) return;
  // Qt does not let the checked button of an exclusive group be unchecked, so the exclusivity is
  // lifted for the change and then put back.
  bool exclusive = button->autoExclusive();
  if (!checked && exclusive) button->setAutoExclusive(false);
  button->setChecked(checked);
  if (!checked && exclusive) button->setAutoExclusive(true);
}

QWidget* CreateControl(const DlgItem& item, QWidget* parent) {
  QWidget* widget = nullptr;
  switch (item.kind) {
    case DlgControl::Static: {
      auto* label = new QLabel(ToQString(item.text), parent);
      label->setAlignment(TextAlignment(item.style) | Qt::AlignVCenter);
      widget = label;
      break;
    }
    case DlgControl::Button: widget = MakeButton(item, parent); break;
    case DlgControl::Edit: widget = MakeEdit(item, parent); break;
    case DlgControl::ComboBox: {
      auto* combo = new QComboBox(parent);
      // CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST is 3, so testing the one bit would make both
      // editable.
      combo->setEditable((item.style & 0x3) == CBS_DROPDOWN);
      // Only noted as a property; the combo box does not sort by itself.
      combo->setProperty("halvikSorted", (item.style & CBS_SORT) != 0);
      // activated reports the user's choice only. The list box below uses currentRowChanged, which
      // also fires when the program moves the row.
      QObject::connect(combo, &QComboBox::activated, combo, [combo] { NotifyCommand(combo, CBN_SELCHANGE); });
      widget = combo;
      break;
    }
    case DlgControl::ListBox: {
      auto* list = new QListWidget(parent);
      list->setProperty("halvikSorted", (item.style & LBS_SORT) != 0);
      QObject::connect(list, &QListWidget::currentRowChanged, list, [list] { NotifyCommand(list, LBN_SELCHANGE); });
      QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list] { NotifyCommand(list, LBN_DBLCLK); });
      widget = list;
      break;
    }
    case DlgControl::ListView: widget = MakeListView(item, parent); break;
    case DlgControl::TabControl: {
      auto* tabs = new TabControlWidget(parent);
      QObject::connect(tabs->bar, &QTabBar::currentChanged, tabs, [tabs] {
        // While quiet is set, tab changes go unreported; Qt also emits currentChanged when the
        // first tab is added to an empty bar.
        if (tabs->quiet) return;
        NMHDR head{};
        NotifyRecord(tabs, head, TCN_SELCHANGE);
      });
      widget = tabs;
      break;
    }
    case DlgControl::IPAddress: widget = new IpAddressWidget(parent); break;
    case DlgControl::Progress: {
      auto* bar = new QProgressBar(parent);
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      widget = bar;
      break;
    }
    case DlgControl::RichEdit: widget = new QTextEdit(ToQString(item.text), parent); break;
  }
  widget->setProperty(kIdProperty, static_cast<int>(item.id));
  widget->setGeometry(item.x, item.y, item.cx, item.cy);
  widget->setEnabled((item.style & WS_DISABLED) == 0);
  // A child of a hidden parent appears only with that parent, but a control without a parent
  // becomes a window of its own at once.
  widget->setVisible((item.style & WS_HIDDEN) == 0);
  return widget;
}

QWidget* CreateChild(DlgControl kind, std::u16string_view text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Right and bottom are exclusive, so left 10 and right 110 make a width of 100.
  DlgItem item{kind, id, std::u16string(text), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, style};
  return CreateControl(item, parent ? parent->GetWidget() : nullptr);
}

}  // namespace ui
