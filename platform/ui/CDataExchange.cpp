/*
 * Copies values between a dialog's controls and variables, in the direction that SaveAndValidate
 * gives. A step that cannot finish marks the shared CDataExchange as failed, and UpdateData
 * reports that once the exchange is over.
 */
#include "CDataExchange.h"

#include <QString>

#include "CWnd.h"
#include "UiControls.h"
#include "UiText.h"

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.IsWindow()) return;
  CWnd* item = dx->Dialog()->GetDlgItem(id);
  if (!item) {
    dx->Fail();
    return;
  }
  QWidget* widget = item->GetWidget();
  if (ui::AttachedWnd(widget)) {  // another object has it
    dx->Fail();
    return;
  }
  // The item must let go of the widget first, so that control can attach to it.
  item->Detach();
  if (!control.SubclassWindow(widget)) dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, std::u16string& value) {
  if (dx->SaveAndValidate())
    value = dx->Dialog()->GetDlgItemText(id);
  else
    dx->Dialog()->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  LONGLONG wide = value;
  DDX_Text(dx, id, wide);
  // The range is checked on the wide value: 3000000000 parses as LONGLONG but exceeds INT32_MAX,
  // so the exchange fails and value keeps its old content.
  if (dx->SaveAndValidate() && !dx->Failed()) {
    if (wide < INT32_MIN || wide > INT32_MAX)
      dx->Fail();
    else
      value = static_cast<int>(wide);
  }
}

void DDX_Text(CDataExchange* dx, int id, LONGLONG& value) {
  if (!dx->SaveAndValidate()) {
    dx->Dialog()->SetDlgItemText(id, ui::ToU16(QString::number(value)));
    return;
  }
  bool ok = false;
  LONGLONG read = ui::ToQString(dx->Dialog()->GetDlgItemText(id)).trimmed().toLongLong(&ok, 10);
  if (ok)
    value = read;
  else
    dx->Fail();
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (dx->SaveAndValidate())
    value = static_cast<int>(dx->Dialog()->IsDlgButtonChecked(id));
  else
    dx->Dialog()->CheckDlgButton(id, static_cast<UINT>(value));
}
