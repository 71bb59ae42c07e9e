#include "CDlgHelp.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "CPainterCanvas.h"
#include "FrameImageImpl.h"
#include "FrameMessages.h"

// Fills the dialog: shows the memory picture and hands the mouse to the dialog.
class CDlgHelp::Surface : public QWidget {
 public:
  Surface(CDlgHelp* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (const QImage* image = QImageOf(owner_->PaintNow())) QPainter(this).drawImage(0, 0, *image);
  }
  void mouseMoveEvent(QMouseEvent* e) override { Send(WM_MOUSEMOVE, e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) Send(WM_LBUTTONUP, e);
  }

 private:
  void Send(UINT message, QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    owner_->SendMessage(message, 0, MAKELPARAM(p.x(), p.y()));
  }
  CDlgHelp* owner_;
};

namespace {

DlgTemplate HelpTemplate() { return DlgTemplate{u"", 580, 384, 0, {}}; }

}  // namespace

CDlgHelp::CDlgHelp(CWnd* parent) : CDialog(HelpTemplate(), parent), m_pParent(parent) {}

CDlgHelp::~CDlgHelp() {
  m_ImageHelp.DestroyImage();
  m_ImageClose.DestroyImage();
}

BOOL CDlgHelp::OnInitDialog() {
  CDialog::OnInitDialog();
  m_ImageHelp.LoadImage(nullptr, u"IDB_IMAGE_HELP");
  m_ImageClose.LoadImage(nullptr, u"IDB_IMAGE_HELP_CLOSE");
  QWidget* widget = GetWidget();
  widget->setWindowFlags(widget->windowFlags() | Qt::FramelessWindowHint);
  RECT parent{};
  if (m_pParent && m_pParent->IsWindow()) m_pParent->GetWindowRect(&parent);
  const int width = m_ImageHelp.IsNull() ? 580 : m_ImageHelp.GetWidth();
  const int height = m_ImageHelp.IsNull() ? 384 : m_ImageHelp.GetHeight();
  MoveWindow(parent.left + 255, parent.top + 140, width, height);
  const int closeWidth = m_ImageClose.GetWidth() / 4;
  m_rcClose = RECT{width - closeWidth - 5, 5, width - 5, 5 + m_ImageClose.GetHeight()};
  auto* surface = new Surface(this, widget);
  surface->setGeometry(0, 0, width, height);
  surface->show();
  return TRUE;
}

bool CDlgHelp::InClose(POINT p) const {
  return p.x >= m_rcClose.left && p.x < m_rcClose.right && p.y >= m_rcClose.top && p.y < m_rcClose.bottom;
}

BOOL CDlgHelp::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (message == WM_MOUSEMOVE) {
    const bool hover = InClose(point);
    if (hover != m_bHover) {
      m_bHover = hover;
      Invalidate(FALSE);
      if (QWidget* widget = GetWidget())
        for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
    }
    *result = 0;
    return TRUE;
  }
  if (message == WM_LBUTTONUP) {
    if (InClose(point)) EndDialog(IDOK);
    *result = 0;
    return TRUE;
  }
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}

const FrameImage& CDlgHelp::PaintNow() {
  RECT client{};
  GetClientRect(&client);
  const int cx = client.right - client.left, cy = client.bottom - client.top;
  if (cx <= 0 || cy <= 0) return m_Buffer;
  if (m_Buffer.GetWidth() != cx || m_Buffer.GetHeight() != cy) m_Buffer.Create(cx, cy, RGB(0, 0, 0), "help");
  CPainterCanvas canvas(m_Buffer);
  CDC dc(&canvas);
  dc.FillSolidRect(0, 0, cx, cy, RGB(0, 0, 0));
  if (!m_ImageHelp.IsNull()) m_ImageHelp.DrawImage(&dc, 0, 0);
  const int frame = m_ImageClose.GetWidth() / 4;
  if (!m_ImageClose.IsNull())
    m_ImageClose.DrawImage(&dc, m_rcClose.left, m_rcClose.top, frame, m_ImageClose.GetHeight(), m_bHover ? frame : 0, 0);
  return m_Buffer;
}
