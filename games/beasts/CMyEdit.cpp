/*
 * Builds a read-only text box whose Qt scroll bars are hidden but still hold the scroll position,
 * and pairs it with a separately painted bar. The box offers that bar its position and limit and
 * takes scroll codes from it. In return it has the bar update its thumb whenever the hidden bar's
 * value or range changes.
 */
#include "CMyEdit.h"

#include <QScrollBar>
#include <QTextEdit>

#include "FontFaces.h"
#include "SystemMetrics.h"
#include "UiText.h"

namespace {
// Gives null when there is no widget or it is not a QTextEdit, hence the checks in the setters and
// scroll methods.
QTextEdit* TextEdit(const CWnd* wnd) { return qobject_cast<QTextEdit*>(wnd->GetWidget()); }
}  // namespace

CMyEdit::CMyEdit() : m_crText(RGB(0, 0, 0)), m_crBack(RGB(255, 255, 255)), m_Font{u"宋体", 8, 400, false, false} {}

CMyEdit::~CMyEdit() = default;

BOOL CMyEdit::Create(const RECT& rect, CWnd* parent) {
  if (!CRichEditCtrl::Create(parent ? parent->GetWidget() : nullptr)) return FALSE;
  QTextEdit* edit = TextEdit(this);
  edit->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->show();
  SetReadOnly(TRUE);
  // With edit as the context object, Qt drops the connection when the widget is destroyed.
  QObject::connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, edit, [this] { m_VScroll.UpdateThumb(); });
  QObject::connect(edit->verticalScrollBar(), &QScrollBar::rangeChanged, edit, [this] { m_VScroll.UpdateThumb(); });
  RECT bar{rect.right, rect.top, rect.right + 16, rect.bottom};
  return m_VScroll.Create(bar, parent, this);
}

void CMyEdit::SetTextColour(COLORREF colour) {
  m_crText = colour;
  if (QTextEdit* edit = TextEdit(this)) {
    edit->setTextColor(ui::ToQColor(colour));
    Invalidate(TRUE);
  }
}

void CMyEdit::SetFontFrom(const FrameFont& font) {
  m_Font = font;
  if (QTextEdit* edit = TextEdit(this)) {
    edit->setFont(ToQFont(font));
    Invalidate(TRUE);
  }
}

void CMyEdit::PlaceScrollBar(int viewWidth, int viewHeight) {
  RECT client{};
  GetClientRect(&client);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The view size is capped by the work area: a box 200 wide in a view 1024 wide on a 1920 desktop
  // gives x = 200 + 1024 - 226 = 998.
  int x = (client.right - client.left) + std::min<int>(work.right - work.left, viewWidth) - 226;
  int y = client.top + std::min<int>(work.bottom - work.top, viewHeight) - 120;
  m_VScroll.MoveWindow(x, y, 16, client.bottom - client.top, TRUE);
  if (auto* model = m_VScroll.GetModel()) model->SetClientHeight(client.bottom - client.top);
}

int CMyEdit::GetScrollPos() {
  QTextEdit* edit = TextEdit(this);
  return edit ? edit->verticalScrollBar()->value() : 0;
}

int CMyEdit::GetScrollLimit() {
  QTextEdit* edit = TextEdit(this);
  return edit ? edit->verticalScrollBar()->maximum() : 0;
}

void CMyEdit::SendVScroll(WORD code) {
  QTextEdit* edit = TextEdit(this);
  if (!edit) return;
  QScrollBar* bar = edit->verticalScrollBar();
  switch (code) {
    case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    default: break;
  }
  // At either end of the range the value does not change and Qt sends no valueChanged, so the
  // thumb is updated here in any case.
  m_VScroll.UpdateThumb();
}
