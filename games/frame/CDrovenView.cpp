/*
 * Hosts a game's picture in a Qt widget and turns Qt events into window messages. Mouse events are
 * packed by the widget and arrive in OnWndMsg, which unpacks them for the virtual handlers. A
 * paint event runs Paint, where the derived view draws into the back buffer, and the widget then
 * shows that buffer. Users and clocks are not stored here: they are asked of the engine at each
 * call, giving null or 0 while there is no engine.
 */
#include "CDrovenView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "CDrovenEngine.h"
#include "CGlobalUnits.h"
#include "CPainterCanvas.h"
#include "CRecordingCanvas.h"
#include "FrameImageImpl.h"
#include "FrameMessages.h"

// The view's widget: paints the back buffer, sends mouse input and sizes.
class GameViewWidget : public QWidget {
 public:
  GameViewWidget(CDrovenView* view, QWidget* parent) : QWidget(parent), view_(view) {
    // Without tracking, Qt reports moves only while a button is held, so hovering would neither
    // reach OnMouseMove nor update the cursor.
    setMouseTracking(true);
    // The back buffer has the widget's size and covers it, so Qt need not clear the background
    // before a paint, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    view_->Paint();
    if (const QImage* image = QImageOf(view_->m_BackBuffer)) QPainter(this).drawImage(0, 0, *image);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // A message of 0 makes Send drop the event, so a right press is ignored here; the right button
    // counts on release only.
    Send(e->button() == Qt::LeftButton ? WM_LBUTTONDOWN : 0, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    Send(e->button() == Qt::LeftButton ? WM_LBUTTONUP : e->button() == Qt::RightButton ? WM_RBUTTONUP : 0, e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Send(e->button() == Qt::LeftButton ? WM_LBUTTONDBLCLK : 0, e); }
  void mouseMoveEvent(QMouseEvent* e) override {
    Send(WM_SETCURSOR, e);
    Send(WM_MOUSEMOVE, e);
  }

 private:
  void Send(UINT message, QMouseEvent* e) {
    if (message == 0) return;
    // Qt's buttons() is the state after the event, so on a left release MK_LBUTTON is already
    // missing from the flags.
    WPARAM flags = (e->buttons() & Qt::LeftButton ? MK_LBUTTON : 0) | (e->buttons() & Qt::RightButton ? MK_RBUTTON : 0);
    QPoint p = e->position().toPoint();
    // Each coordinate travels in 16 bits and is read back signed in OnWndMsg, so a drag 5 pixels
    // past the left edge arrives as x = -5.
    view_->SendMessage(message, flags, MAKELPARAM(p.x(), p.y()));
  }
  CDrovenView* view_;
};

CDrovenView::CDrovenView() {
  CGlobalUnits::GetInstance()->RegisterGlobalModule(MODULE_GAME_VIEW, static_cast<IDrovenView*>(this));
}

CDrovenView::~CDrovenView() {
  // The timer callbacks hold this pointer, so they must go before the rest of the view.
  m_Timers.clear();
  CGlobalUnits* units = CGlobalUnits::GetInstance();
  // A later view may have taken the same module number; the slot is emptied only if it still holds
  // this one.
  if (units->QueryGlobalModule(MODULE_GAME_VIEW, IID_IUnknownEx, VER_DROVEN) == static_cast<IUnknownEx*>(static_cast<IDrovenView*>(this)))
    units->RegisterGlobalModule(MODULE_GAME_VIEW, nullptr);
  DestroyWindow();
}

void* CDrovenView::QueryInterface(const GUID& guid, DWORD version) {
  // Callers cast the void pointer straight back to the interface. With two base classes the
  // address depends on the base, so each branch must cast to the exact type asked for.
  if (guid == IID_IDrovenView && IsInterfaceVersionCompatible(version, VER_DROVEN)) return static_cast<IDrovenView*>(this);
  if (guid == IID_IUnknownEx && IsInterfaceVersionCompatible(version, VER_DROVEN))
    return static_cast<IUnknownEx*>(static_cast<IDrovenView*>(this));
  return nullptr;
}

bool CDrovenView::CreateGameViewWnd(CWnd* parent, UINT controlID) {
  if (IsWindow()) return false;
  auto* widget = new GameViewWidget(this, parent ? parent->GetWidget() : nullptr);
  m_uControlID = controlID;
  SubclassWindow(widget);
  // The window is attached before OnCreate so that OnCreate can use it, and the state is reset
  // before show so that the first visible paint finds it ready.
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  ResetViewState();
  widget->show();
  return true;
}

void CDrovenView::SetUserClock(WORD, UINT) { InvalidGameView(0, 0, 0, 0); }

LRESULT CDrovenView::SendEngineMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  return engine ? engine->SendMessage(message, wParam, lParam) : 0;
}

void CDrovenView::InvalidGameView(INT x, INT y, INT cx, INT cy) {
  // Counts requests, not paints: it rises even without a window, and Qt may merge several updates
  // into one paint.
  ++m_dwInvalidated;
  QWidget* widget = GetWidget();
  if (!widget) return;
  if (cx == 0 || cy == 0)
    widget->update();
  else
    widget->update(x, y, cx, cy);
}

IClientUserItem* CDrovenView::GetClientUserItem(WORD viewChairID) const {
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  return engine ? engine->GetTableUserItem(viewChairID) : nullptr;
}

UINT CDrovenView::GetUserClock(WORD viewChairID) const {
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  return engine ? engine->GetUserClock(viewChairID) : 0;
}

void CDrovenView::ShowInsureGet(IClientKernel*, POINT) {}
void CDrovenView::ShowInsureSave(IClientKernel*, POINT) {}
void CDrovenView::SetInsureOption(bool, bool) {}
std::u16string CDrovenView::GetLevelDescribe(IClientUserItem*) const { return {}; }

void CDrovenView::DrawTextString(CDC* dc, const std::u16string& text, COLORREF colour, COLORREF frameColour, INT x,
                                 INT y) {
  if (dc == nullptr) return;
  // With a transparent background the nine overlapping copies of the text do not wipe each other
  // out.
  int oldMode = dc->SetBkMode(TRANSPARENT);
  COLORREF oldColour = dc->SetTextColor(frameColour);
  static const int kAround[8][2] = {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};
  // For text at (10, 20) the outline copies lie between (9, 19) and (11, 21); the text colour goes
  // on last, over their middle.
  for (const auto& d : kAround) dc->TextOut(x + d[0], y + d[1], text);
  dc->SetTextColor(colour);
  dc->TextOut(x, y, text);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

void CDrovenView::DrawUserAvatar(CDC*, INT, INT, IClientUserItem*) {}

UINT_PTR CDrovenView::SetTimer(UINT_PTR id, UINT milliseconds) {
  auto& timer = m_Timers[id];
  // A known id keeps its timer and only restarts with the new interval. Connecting again would
  // call OnTimer twice per tick.
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { OnTimer(id); });
  }
  timer->start(static_cast<int>(milliseconds));
  return id;
}

BOOL CDrovenView::KillTimer(UINT_PTR id) {
  auto found = m_Timers.find(id);
  if (found == m_Timers.end()) return FALSE;
  // The timer is stopped but stays in the map, so OnTimer may kill its own timer without
  // destroying the object that is just signalling. Killing a stopped timer again still returns
  // TRUE.
  found->second->stop();
  return TRUE;
}

const FrameImage& CDrovenView::PaintNow() {
  Paint();
  return m_BackBuffer;
}

void CDrovenView::Paint() {
  QWidget* widget = GetWidget();
  int cx = widget ? widget->width() : 0, cy = widget ? widget->height() : 0;
  if (cx <= 0 || cy <= 0) return;
  // The buffer is made anew only when the size changes. Otherwise it still holds the last picture,
  // so PaintGameView must cover the whole area.
  if (m_BackBuffer.GetWidth() != cx || m_BackBuffer.GetHeight() != cy)
    m_BackBuffer.Create(cx, cy, RGB(0, 0, 0), "backbuffer");
  CPainterCanvas painter(m_BackBuffer);
  if (m_pRecording) {
    m_pRecording->SetNext(&painter);
    CDC dc(m_pRecording);
    PaintGameView(&dc, cx, cy);
    // The painter lives only for this call, so the recorder must not keep its address.
    m_pRecording->SetNext(nullptr);
  } else {
    CDC dc(&painter);
    PaintGameView(&dc, cx, cy);
  }
}

BOOL CDrovenView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_SIZE:
      // A size with a zero side is skipped, so LayoutViewControls can count on positive values.
      if (LOWORD(static_cast<DWORD>(lParam)) > 0 && HIWORD(static_cast<DWORD>(lParam)) > 0)
        LayoutViewControls(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
      break;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); break;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); break;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); break;
    case WM_MOUSEMOVE: OnMouseMove(flags, point); break;
    // Here lParam carries the mouse point packed by the widget, not the hit-test code Win32 puts
    // there, so OnSetCursor gets a real position.
    case WM_SETCURSOR:
      if (!OnSetCursor(point)) SetWindowCursor(this, nullptr);
      *result = TRUE;
      return TRUE;
    default: return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
  *result = 0;
  return TRUE;
}

void CDrovenViewGDI::DrawViewImage(CDC* dc, const FrameImage& image, BYTE mode) {
  QWidget* widget = GetWidget();
  if (dc == nullptr || image.IsNull() || widget == nullptr) return;
  int cx = widget->width(), cy = widget->height(), w = image.GetWidth(), h = image.GetHeight();
  switch (mode) {
    case 0:
      // A picture larger than the view gets a negative start: 1000 wide in a view of 800 begins at
      // x = -100 and loses 100 pixels on each side.
      dc->DrawImage(image, (cx - w) / 2, (cy - h) / 2, BlendMode::Copy);
      break;
    case 1:
      dc->StretchImage(image, 0, 0, cx, cy, 0, 0, w, h, BlendMode::Copy);
      break;
    default:
      // A 300 pixel picture in a view of 800 is drawn at x = 0, 300 and 600, the last one cut by
      // the edge.
      for (int y = 0; y < cy; y += h)
        for (int x = 0; x < cx; x += w) dc->DrawImage(image, x, y, BlendMode::Copy);
      break;
  }
}
