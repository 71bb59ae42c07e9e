/*
 * A vertical scroll bar made of a rule model and a thin widget. The widget passes its height and
 * mouse positions to CVerticleScrollModel, which asks the owner for position and limit, sends it
 * line and page commands, and uses the host for timers and repaints. After each command the model
 * reads the owner's position again, so the thumb shows what the owner really did. Create must come
 * before the bar can paint or react, since it makes the model and then the widget.
 */
#include "CSkinVerticleScrollbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "CDC.h"
#include "CPainterCanvas.h"
#include "FrameImageImpl.h"

void CVerticleScrollModel::UpdateThumb() {
  int position = m_pOwner->GetScrollPos();
  int limit = m_pOwner->GetScrollLimit();
  if (limit == 0) {
    // Nothing to scroll: the thumb rests at the top.
    m_dbThumbInterval = 0;
    m_nThumbTop = 15;
  } else {
    // The 48 pixels are the two arrows and the thumb, 16 each; the rest is the thumb's travel.
    // With height 148 and limit 50 a unit is 2 pixels, so position 25 puts the thumb top at 65.
    m_dbThumbInterval = static_cast<double>(m_nHeight - 48) / limit;
    m_nThumbTop = static_cast<int>(m_dbThumbInterval * position) + 15;
  }
  LimitThumb();
  m_pHost->Repaint();
}

void CVerticleScrollModel::LimitThumb() {
  // At height 148 the lower arrow starts at 132, so a top above 116 becomes 115. The upper limit
  // is applied last and wins when the bar is too short for both.
  if (m_nHeight - 16 < m_nThumbTop + 16) m_nThumbTop = m_nHeight - 33;
  if (m_nThumbTop < 16) m_nThumbTop = 15;
}

int CVerticleScrollModel::GetThumbDrawTop() const {
  // The thumb is drawn one pixel below its stored top: the range 15 to 115 at height 148 appears
  // as 16 to 116, just between the arrows.
  return m_nHeight - 16 < m_nThumbTop + 17 ? m_nHeight - 32 : m_nThumbTop + 1;
}

void CVerticleScrollModel::ButtonDown(int y) {
  // The thumb is tested first because its top of 15 overlaps the last pixel row of the up arrow; a
  // press there starts a drag.
  if (y >= m_nThumbTop && y < m_nThumbTop + 16) {
    m_bDragging = true;
  } else if (y >= m_nHeight - 16 && y < m_nHeight) {
    m_bMouseDownArrowDown = true;
    m_pHost->SetTimer(kArrowDelayTimer, 250);
  } else if (y >= 0 && y < 16) {
    m_bMouseDownArrowUp = true;
    m_pHost->SetTimer(kArrowDelayTimer, 250);
  }
}

void CVerticleScrollModel::MouseMove(int y) {
  if (!m_bDragging) return;
  // Centres the 16-pixel thumb on the pointer. The owner is not told of the move.
  m_nThumbTop = y - 8;
  int limit = m_pOwner->GetScrollLimit();
  m_dbThumbInterval = limit ? static_cast<double>(m_nHeight - 48) / limit : 0;
  LimitThumb();
  m_pHost->Repaint();
}

void CVerticleScrollModel::ButtonUp(int y) {
  // The thumb returns to the owner's position first, so the tests below use its resting place and
  // not where it was dragged.
  UpdateThumb();
  m_pHost->KillTimer(kArrowRepeatTimer);
  m_pHost->KillTimer(kArrowDelayTimer);
  bool inUp = y >= 0 && y < 16;
  bool inDown = y >= m_nHeight - 16 && y < m_nHeight;
  bool inThumb = y >= m_nThumbTop && y < m_nThumbTop + 16;
  // An arrow gives its line only when the press began on that same arrow.
  if (inUp && m_bMouseDownArrowUp) {
    m_pOwner->SendVScroll(SB_LINEUP);
    UpdateThumb();
  } else if (inDown && m_bMouseDownArrowDown) {
    m_pOwner->SendVScroll(SB_LINEDOWN);
    UpdateThumb();
  } else if (!inThumb) {
    // The resting thumb decides the direction: a release below its top pages down, one above it
    // pages up.
    m_pOwner->SendVScroll(m_nThumbTop < y ? SB_PAGEDOWN : SB_PAGEUP);
    UpdateThumb();
  }
  m_bMouseDownArrowUp = m_bMouseDownArrowDown = m_bDragging = false;
}

void CVerticleScrollModel::OnTimer(UINT_PTR id) {
  if (id == kArrowDelayTimer) {
    if (m_bMouseDownArrowDown || m_bMouseDownArrowUp) {
      // The first timer runs once: it stops itself and starts the 50 ms repeat, which goes on
      // until ButtonUp kills it.
      m_pHost->KillTimer(kArrowDelayTimer);
      m_pHost->SetTimer(kArrowRepeatTimer, 50);
    }
  } else if (id == kArrowRepeatTimer) {
    if (m_bMouseDownArrowDown) {
      m_pOwner->SendVScroll(SB_LINEDOWN);
      UpdateThumb();
    } else if (m_bMouseDownArrowUp) {
      m_pOwner->SendVScroll(SB_LINEUP);
      UpdateThumb();
    }
  }
}

// The bar's widget: paints and hands the mouse to the model.
class CSkinVerticleScrollbar::Widget : public QWidget {
 public:
  Widget(CSkinVerticleScrollbar* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    FrameImage buffer;
    if (!buffer.Create(width(), height(), RGB(54, 47, 36), "bar")) return;
    {
      CPainterCanvas canvas(buffer);
      CDC dc(&canvas);
      owner_->Paint(&dc, height());
    }
    if (const QImage* image = QImageOf(buffer)) QPainter(this).drawImage(0, 0, *image);
  }
  void resizeEvent(QResizeEvent*) override { owner_->m_pModel->SetClientHeight(height()); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) owner_->m_pModel->ButtonDown(e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override { owner_->m_pModel->MouseMove(e->position().toPoint().y()); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) owner_->m_pModel->ButtonUp(e->position().toPoint().y());
  }

 private:
  CSkinVerticleScrollbar* owner_;
};

CSkinVerticleScrollbar::CSkinVerticleScrollbar() { m_Skin.LoadFromResource(nullptr, 113); }

CSkinVerticleScrollbar::~CSkinVerticleScrollbar() {
  // The timers go before the window and the model, so no timeout can call a model that is gone.
  m_Timers.clear();
  DestroyWindow();
}

BOOL CSkinVerticleScrollbar::Create(const RECT& rect, CWnd* parent, IVerticleScrollOwner* owner) {
  if (IsWindow() || owner == nullptr) return FALSE;
  // The model must exist before the widget, whose resize, paint and mouse handlers use it.
  m_pModel = std::make_unique<CVerticleScrollModel>(owner, this);
  auto* widget = new Widget(this, parent ? parent->GetWidget() : nullptr);
  widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  // The height is set directly, so the model has it without waiting for a resize event.
  m_pModel->SetClientHeight(widget->height());
  widget->show();
  return SubclassWindow(widget);
}

void CSkinVerticleScrollbar::UpdateThumb() {
  if (m_pModel) m_pModel->UpdateThumb();
}

void CSkinVerticleScrollbar::Paint(CDC* dc, int height) const {
  dc->FillSolidRect(0, 0, 16, height, RGB(54, 47, 36));
  // Repeats a one-pixel-high strip of the skin down the bar; the arrows and then the thumb are
  // copied over it.
  for (int y = 0; y < height; ++y) m_Skin.BitBlt(dc, 0, y, 16, 1, 95, 0);
  m_Skin.BitBlt(dc, 0, 0, 16, 16, 0, 0);
  m_Skin.BitBlt(dc, 0, height - 16, 16, 16, 19, 0);
  if (m_pModel) m_Skin.BitBlt(dc, 0, m_pModel->GetThumbDrawTop(), 16, 16, 38, 0);
}

void CSkinVerticleScrollbar::SetTimer(UINT_PTR id, UINT milliseconds) {
  auto& timer = m_Timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { m_pModel->OnTimer(id); });
  }
  timer->start(static_cast<int>(milliseconds));
}

void CSkinVerticleScrollbar::KillTimer(UINT_PTR id) {
  if (auto found = m_Timers.find(id); found != m_Timers.end()) found->second->stop();
}

void CSkinVerticleScrollbar::Repaint() {
  // update() only schedules a paint, so several calls in a row may end in one; without a widget
  // nothing happens.
  if (QWidget* widget = GetWidget()) widget->update();
}
