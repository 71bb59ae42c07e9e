/*
 * Runs a modal Qt message box with the buttons the type asks for and translates the button that
 * ended it into a Win32 result.
 */
#include "CInformation.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "UiText.h"

INT CInformation::ShowMessageBox(CWnd* owner, const WCHAR* caption, const WCHAR* text, UINT type, UINT seconds) {
  QWidget* parent = owner && owner->GetWidget() ? owner->GetWidget()->window() : QApplication::activeWindow();
  QMessageBox box(parent);
  ui::SetUpMessageBox(box, text, caption, type);
  QAbstractButton* first = nullptr;
  // The low four bits choose the buttons; the icon is encoded above them.
  switch (type & 0x0F) {
    case MB_OKCANCEL:
      first = box.addButton(QMessageBox::Ok);
      box.addButton(QMessageBox::Cancel);
      break;
    case MB_YESNO:
      first = box.addButton(QMessageBox::Yes);
      box.addButton(QMessageBox::No);
      break;
    default:
      first = box.addButton(QMessageBox::Ok);
      break;
  }
  QTimer timer;
  if (seconds > 0) {
    timer.setSingleShot(true);
    // A real click takes the same way out as the user's. The timer is local, so it cannot fire
    // once the box is closed.
    QObject::connect(&timer, &QTimer::timeout, &box, [first] { first->click(); });
    timer.start(static_cast<int>(seconds * 1000));
  }
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    // Reached when no known button ended the box: MB_YESNO then gives IDNO, MB_OK gives IDOK, and
    // other types IDCANCEL.
    default: return (type & 0x0F) == MB_YESNO ? IDNO : ((type & 0x0F) == MB_OK ? IDOK : IDCANCEL);
  }
}

INT CInformation::ShowMessageBox(const WCHAR* text, UINT type, UINT seconds) {
  return ShowMessageBox(nullptr, nullptr, text, type, seconds);
}
