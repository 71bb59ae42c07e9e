// The Qt widgets behind the controls that Qt has no direct counterpart for:
// the report list, the address field and the tab control. Layer's own
// sources only (Qt inside). User-interface thread only.
#pragma once

#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <QValidator>
#include <QWidget>

#include <array>

#include "uitypes.h"

namespace ui {

// Report list whose rows are drawn with the colours its owner gives through
// NM_CUSTOMDRAW; double clicks report the row hit, or -1.
class ListViewWidget : public QTreeWidget {
 public:
  explicit ListViewWidget(QWidget* parent);
  COLORREF background = RGB(255, 255, 255);
  DWORD extendedStyle = 0;
  // The colours the row is drawn with now.
  void RowColors(int row, COLORREF* text, COLORREF* back) const;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// What the user may type into a one-line edit: digits only (ES_NUMBER) and at most
// `limit` characters (0: any). The program may set longer texts, as the platform's edit
// allows; they are not cut.
class EditValidator : public QValidator {
 public:
  EditValidator(QLineEdit* edit, bool digitsOnly);
  State validate(QString& input, int& position) const override;
  // The program is about to set a text of that length.
  void Expect(qsizetype length) { length_ = length; }
  int limit = 0;

 private:
  bool digitsOnly_;
  qsizetype length_ = 0;  // of the text as it stands
};

// Four fields of 0 to 255 separated by dots. Typing moves on as in the system's address
// control: "." goes to the next field (in a blank field it is ignored), and a field that
// has its three digits hands on to the next, so 10.1.2.3 typed in one go fills all four.
class IpAddressWidget : public QWidget {
 public:
  explicit IpAddressWidget(QWidget* parent);
  // Fields that are not blank.
  int Filled() const;
  DWORD Address() const;
  void SetAddress(DWORD address);
  void Clear();
  QString Text() const;
  std::array<QLineEdit*, 4> fields;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Focus to the field after index, its text selected; false after the last.
  bool Advance(std::size_t index);
};

// A row of tabs over a framed display area in which the owner places pages.
class TabControlWidget : public QWidget {
 public:
  explicit TabControlWidget(QWidget* parent);
  QTabBar* bar;
  bool quiet = false;  // selection changes made by the program notify nothing
  // The display area in the control's own coordinates.
  QRect DisplayArea() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
