/*
 * Supplies the controls that stock Qt widgets do not cover: a report list with row colours chosen
 * by its owner, a validator for edits, a four-field IPv4 address and a tab bar with a frame. The
 * list sends its records through NotifyRecord and reads the colours back before it paints a row.
 * The address control moves the focus from field to field as the user types. The tab control
 * paints only bar and frame; DisplayArea tells where the content goes.
 */
#include "UiWidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

#include "UiControls.h"
#include "UiText.h"

namespace ui {

ListViewWidget::ListViewWidget(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setIndentation(0);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  // A header click therefore only sends LVN_COLUMNCLICK; reordering the rows is left to whoever
  // handles it.
  setSortingEnabled(false);
  setColumnCount(0);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
}

// The record starts with the default colours, so a handler that changes nothing leaves them in
// force. The handler's return value is not looked at.
void ListViewWidget::RowColors(int row, COLORREF* text, COLORREF* back) const {
  QTreeWidgetItem* item = topLevelItem(row);
  bool selected = item && item->isSelected();
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  draw.nmcd.dwItemSpec = static_cast<UINT_PTR>(row);
  draw.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (currentIndex().row() == row ? CDIS_FOCUS : 0);
  draw.nmcd.lItemlParam = item ? static_cast<LPARAM>(item->data(0, Qt::UserRole).toLongLong()) : 0;
  draw.clrText = selected ? ToColorRef(palette().color(QPalette::HighlightedText)) : ToColorRef(palette().color(QPalette::Text));
  draw.clrTextBk = selected ? ToColorRef(palette().color(QPalette::Highlight)) : background;
  // Sent in the middle of painting, once for each row drawn, so a handler has to be quick and must
  // not change the list. The cast is needed because drawRow is const.
  NotifyRecord(const_cast<ListViewWidget*>(this), draw.nmcd.hdr, NM_CUSTOMDRAW);
  *text = draw.clrText;
  *back = draw.clrTextBk;
}

// The base class is not called, so icons, check marks and item delegates have no effect here: a
// row is its background, its texts and the focus frame.
void ListViewWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  COLORREF text = 0, back = 0;
  RowColors(index.row(), &text, &back);
  QRect row = option.rect;
  painter->save();
  painter->fillRect(row, ToQColor(back));
  painter->setPen(ToQColor(text));
  painter->setFont(option.font);
  QTreeWidgetItem* item = topLevelItem(index.row());
  for (int column = 0; item && column < columnCount(); ++column) {
    int left = header()->sectionViewportPosition(column);
    int width = header()->sectionSize(column);
    if (width <= 0 || header()->isSectionHidden(column)) continue;
    QRect cell(left, row.top(), width, row.height());
    if (!cell.intersects(option.rect)) continue;
    // The padding is on the left only, so a column 100 wide shortens its text to fit 95.
    QRect textRect = cell.adjusted(5, 0, 0, 0);
    // The alignment is taken from the column's header, not from the item.
    Qt::Alignment align = Qt::Alignment(headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask;
    QString elided = option.fontMetrics.elidedText(item->text(column), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), elided);
  }
  if (hasFocus() && currentIndex().row() == index.row()) {
    QPen pen(ToQColor(text));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; the -1 keeps
    // it inside the row.
    painter->drawRect(row.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

void ListViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt's own handling runs first. A double click below the last row is still reported, with iItem
  // -1.
  QTreeWidget::mouseDoubleClickEvent(event);
  QPoint at = event->position().toPoint();
  QModelIndex hit = indexAt(at);
  NMLISTVIEW record{};
  record.iItem = hit.isValid() ? hit.row() : -1;
  record.iSubItem = hit.isValid() ? hit.column() : 0;
  record.ptAction = {at.x(), at.y()};
  NotifyRecord(this, record.hdr, NM_DBLCLK);
}

EditValidator::EditValidator(QLineEdit* edit, bool digitsOnly)
    : QValidator(edit), digitsOnly_(digitsOnly), length_(edit->text().size()) {
  // textChanged comes after a change is accepted, so during validate length_ still holds the
  // length before the edit.
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { length_ = text.size(); });
}

// With limit 10 and 14 characters already in the edit, cutting to 13 passes and growing to 15 is
// refused. A limit of 0 means none.
QValidator::State EditValidator::validate(QString& input, int&) const {
  if (digitsOnly_)
    for (QChar c : input)
      if (!c.isDigit()) return Invalid;
  // Typing may not grow a text past the limit; shortening one is always allowed.
  if (limit > 0 && input.size() > limit && input.size() > length_) return Invalid;
  return Acceptable;
}

IpAddressWidget::IpAddressWidget(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Accepts an empty field or 0 to 255 without leading zeros: "7" and "255" fit, "07" and "256" do
  // not.
  static const QRegularExpression kByte(QStringLiteral("^(|25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$"));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) layout->addWidget(new QLabel(QStringLiteral("."), this));
    fields[i] = new QLineEdit(this);
    fields[i]->setMaxLength(3);
    fields[i]->setAlignment(Qt::AlignCenter);
    fields[i]->setValidator(new QRegularExpressionValidator(kByte, fields[i]));
    fields[i]->installEventFilter(this);
    // typed, not set by the program: a full field hands on
    connect(fields[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      // The cursor must be at the end as well: typing 1 before "23" fills the field but leaves the
      // focus there for further editing.
      if (text.size() == 3 && fields[i]->cursorPosition() == 3) Advance(i);
    });
    layout->addWidget(fields[i], 1);
  }
  setFocusProxy(fields[0]);
}

bool IpAddressWidget::Advance(std::size_t index) {
  if (index + 1 >= fields.size()) return false;
  fields[index + 1]->setFocus(Qt::TabFocusReason);
  fields[index + 1]->selectAll();
  return true;
}

bool IpAddressWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (watched != fields[i] || key->text() != QStringLiteral(".")) continue;
      // A dot in an empty field does nothing, so typing two dots in a row does not skip a field.
      if (!fields[i]->text().isEmpty()) Advance(i);
      return true;  // a dot is never a field's text
    }
  }
  return QWidget::eventFilter(watched, event);
}

int IpAddressWidget::Filled() const {
  int filled = 0;
  for (QLineEdit* field : fields)
    if (!field->text().isEmpty()) ++filled;
  return filled;
}

DWORD IpAddressWidget::Address() const {
  DWORD address = 0;
  for (QLineEdit* field : fields) address = (address << 8) | (field->text().toUInt() & 0xFF);
  return address;
}

// Field 0 takes the byte shifted by 24, field 3 the lowest. setText does not emit textEdited, so
// the focus stays where it is.
void IpAddressWidget::SetAddress(DWORD address) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    fields[i]->setText(QString::number((address >> (8 * (3 - i))) & 0xFF));
}

void IpAddressWidget::Clear() {
  for (QLineEdit* field : fields) field->clear();
}

QString IpAddressWidget::Text() const {
  if (Filled() == 0) return QString();
  DWORD a = Address();
  return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

TabControlWidget::TabControlWidget(QWidget* parent) : QWidget(parent), bar(new QTabBar(this)) {
  bar->setExpanding(false);
  bar->setDrawBase(false);
}

QRect TabControlWidget::DisplayArea() const {
  int top = bar->sizeHint().height();
  // Both corners belong to the rectangle: at width 200 it spans 2 to 197, leaving two pixels on
  // each side.
  return QRect(QPoint(2, top + 2), QPoint(width() - 3, height() - 3));
}

void TabControlWidget::resizeEvent(QResizeEvent* event) {
  // No layout manages the bar, so it is placed here. Its height must match the one used in
  // DisplayArea and paintEvent, or frame and content would drift apart.
  bar->setGeometry(0, 0, width(), bar->sizeHint().height());
  QWidget::resizeEvent(event);
}

void TabControlWidget::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = QRect(0, bar->sizeHint().height(), width(), height() - bar->sizeHint().height());
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

}  // namespace ui
