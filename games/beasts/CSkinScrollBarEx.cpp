/*
 * Replaces the two scroll bars of a scrolling widget with bars drawn from a skin bitmap. SkinBar
 * stands between Qt and CSkinScrollBarModel: mouse and timer events go into the model, which comes
 * back through the host methods to read the scroll state, scroll, run timers and redraw.
 * QScrollBar's own value and range remain the single scroll state. PaintSkinScrollBar asks the
 * model for the metrics and part states and copies the matching cells. A property on the scroll
 * area records whether the bars are installed.
 */
#include "CSkinScrollBarEx.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <map>
#include <memory>

#include "CDC.h"
#include "CPainterCanvas.h"
#include "FrameImageImpl.h"
#include "SkinScrollBar.h"

namespace {

constexpr char kProperty[] = "PROP_SkinSB";
constexpr int kCell = 16;

// A bar of the window, drawn from the skin, run by the model.
class SkinBar : public QScrollBar, public ISkinScrollHost {
 public:
  SkinBar(Qt::Orientation orientation, const FrameImage& skin)
      : QScrollBar(orientation), skin_(skin), bar_(orientation == Qt::Vertical ? SB_VERT : SB_HORZ), model_(this) {
    // Qt then sends moves with no button held, which the hover state depends on.
    setMouseTracking(true);
    if (orientation == Qt::Vertical)
      setFixedWidth(kCell);
    else
      setFixedHeight(kCell);
  }

  tagScrollState GetScrollState(int) override {
    tagScrollState s;
    s.nMin = minimum();
    s.nPage = static_cast<UINT>(pageStep());
    // Qt's maximum is the last position, while the window style counts the last visible unit:
    // maximum 90 with page 10 becomes nMax 99.
    s.nMax = maximum() + pageStep() - 1;  // the window's maximum counts the page in
    s.nPos = value();
    s.nTrackPos = sliderPosition();
    return s;
  }
  void SendScroll(int, WORD code, int position) override {
    // Steps go through triggerAction, so the bar's own step sizes and limits apply; setValue also
    // keeps a dragged position within the range.
    switch (code) {
      case SB_LINEUP: triggerAction(SliderSingleStepSub); break;
      case SB_LINEDOWN: triggerAction(SliderSingleStepAdd); break;
      case SB_PAGEUP: triggerAction(SliderPageStepSub); break;
      case SB_PAGEDOWN: triggerAction(SliderPageStepAdd); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: setValue(position); break;
      default: break;
    }
  }
  void SetTimer(UINT_PTR id, UINT ms) override {
    // The first use of an id creates its timer and connects it once; later calls just restart it
    // with the new interval.
    auto& timer = timers_[id];
    if (!timer) {
      timer = std::make_unique<QTimer>();
      QObject::connect(timer.get(), &QTimer::timeout, [this, id] { model_.OnTimer(id); });
    }
    timer->start(static_cast<int>(ms));
  }
  void KillTimer(UINT_PTR id) override {
    // The timer is stopped but kept, so a call made from inside its own timeout does not destroy
    // the object that is firing.
    if (auto found = timers_.find(id); found != timers_.end()) found->second->stop();
  }
  void Redraw(int) override { update(); }

 protected:
  int Along(QMouseEvent* e) const { return bar_ == SB_VERT ? e->position().toPoint().y() : e->position().toPoint().x(); }
  int Length() const { return bar_ == SB_VERT ? height() : width(); }
  // Tells the model the bar's present length. Painting, presses and moves call it first, so their
  // hit tests and metrics match the widget's size after a resize.
  void Place() { model_.SetBarRange(bar_, 0, Length()); }

  void paintEvent(QPaintEvent*) override {
    Place();
    FrameImage buffer;
    if (!buffer.Create(width(), height(), RGB(255, 255, 255), "scrollbar")) return;
    {
      CPainterCanvas canvas(buffer);
      CDC dc(&canvas);
      PaintSkinScrollBar(&dc, skin_, model_, bar_, kCell, Length());
    }
    if (const QImage* image = QImageOf(buffer)) QPainter(this).drawImage(0, 0, *image);
  }
  void mousePressEvent(QMouseEvent* e) override {
    Place();
    if (e->button() == Qt::LeftButton) model_.ButtonDown(bar_, Along(e));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    Place();
    // A move with the left button held during a press goes to the model as a drag; any other move
    // only updates the hovered part.
    if (model_.IsPressing() && (e->buttons() & Qt::LeftButton))
      model_.MouseMove(Along(e));
    else
      model_.MouseHover(bar_, Along(e));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) model_.ButtonUp(Along(e));
  }
  // Qt by default handles a double click as another press; the empty body keeps that second press
  // from the model.
  void mouseDoubleClickEvent(QMouseEvent*) override {}
  void leaveEvent(QEvent*) override { model_.MouseLeave(); }

 private:
  FrameImage skin_;
  int bar_;
  CSkinScrollBarModel model_;
  std::map<UINT_PTR, std::unique_ptr<QTimer>> timers_;
};

QAbstractScrollArea* AreaOf(CWnd* wnd) {
  return wnd ? qobject_cast<QAbstractScrollArea*>(wnd->GetWidget()) : nullptr;
}

// The thumb built from the body cell (its middle rows tiled, its ends kept)
// and, when long enough, the grip in the middle.
void PaintThumb(CDC* dc, const FrameImage& skin, int band, int state, bool vertical, int start, int length) {
  // The state picks the column and the band picks the row: state 1 takes the body at x 144 and the
  // grip at x 192, and the horizontal band starts at y 16.
  int body = (8 + state) * kCell, grip = (11 + state) * kCell, top = band * kCell;
  auto piece = [&](int along, int size, int cellX, int cellOffset) {
    if (vertical)
      dc->DrawImage(skin, 0, start + along, kCell, size, cellX, top + cellOffset, BlendMode::Copy);
    else
      dc->DrawImage(skin, start + along, 0, size, kCell, cellX + cellOffset, top, BlendMode::Copy);
  };
  // Tiles the middle 8 pixels of the body between two 4-pixel ends, cutting the last tile to fit.
  // A thumb of 30 gets tiles at 4, 12 and 20 of 8, 8 and 6 pixels, which stop at 26 where the end
  // piece starts.
  for (int at = 4; at < length - 4; at += 8) piece(at, std::min(8, length - 4 - at), body, 4);
  piece(0, 4, body, 0);
  piece(length - 4, 4, body, 12);
  // The 16-pixel grip needs more than 24 pixels so that it stays clear of both ends; in a thumb of
  // 30 it starts at 7.
  if (length > 24) piece((length - kCell) / 2, kCell, grip, 0);
}

}  // namespace

void PaintSkinScrollBar(CDC* dc, const FrameImage& skin, const CSkinScrollBarModel& model, int bar, int thickness,
                        int length) {
  bool vertical = bar == SB_VERT;
  int band = vertical ? 0 : 1;
  tagScrollMetrics m = model.Metrics(bar);
  auto track = [&](int start, int size) {
    // A thumb resting against an arrow leaves no track on that side, and nothing is stretched.
    if (size <= 0) return;
    if (vertical)
      dc->StretchImage(skin, 0, start, thickness, size, 14 * kCell, band * kCell, kCell, kCell, BlendMode::HalfTone);
    else
      dc->StretchImage(skin, start, 0, size, thickness, 14 * kCell, band * kCell, kCell, kCell, BlendMode::HalfTone);
  };
  auto arrow = [&](int start, int cell) {
    if (vertical)
      dc->DrawImage(skin, 0, start, kCell, kCell, cell * kCell, band * kCell, BlendMode::Copy);
    else
      dc->DrawImage(skin, start, 0, kCell, kCell, cell * kCell, band * kCell, BlendMode::Copy);
  };
  int thumbState = model.PartState(bar, SBP_THUMB);
  // A thumb that does not fit, or a disabled bar: all track.
  if (!m.HasThumb() || m.ThumbLength() > m.TrackLength() || thumbState == SBS_DISABLED) {
    track(m.trackStart, m.TrackLength());
  } else {
    // The track is drawn on either side of the thumb, not beneath it.
    track(m.trackStart, m.thumbStart - m.trackStart);
    track(m.thumbEnd, m.trackEnd - m.thumbEnd);
    // The skin has three body and three grip cells, so states above 2 use the third; a larger
    // column would run into the neighbouring cells.
    PaintThumb(dc, skin, band, std::min(thumbState, 2), vertical, m.thumbStart, m.ThumbLength());
  }
  // The part state is added to the arrow's first cell: state 2 picks cell 2 for the first arrow
  // and cell 6 for the second.
  arrow(0, 0 + model.PartState(bar, SBP_ARROW1));
  arrow(length - kCell, 4 + model.PartState(bar, SBP_ARROW2));
}

bool InstallSkinScrollBars(CWnd* wnd, const FrameImage* bitmap) {
  QAbstractScrollArea* area = AreaOf(wnd);
  if (area == nullptr || bitmap == nullptr || bitmap->IsNull()) return false;
  // The property blocks a second installation until RemoveSkinScrollBars clears it.
  if (area->property(kProperty).toBool()) return false;
  // The area takes ownership of the new bar and deletes the one it replaces. Each bar holds its
  // own FrameImage, so it does not refer back to the caller's pointer.
  area->setVerticalScrollBar(new SkinBar(Qt::Vertical, *bitmap));
  area->setHorizontalScrollBar(new SkinBar(Qt::Horizontal, *bitmap));
  area->setProperty(kProperty, true);
  return true;
}

bool RemoveSkinScrollBars(CWnd* wnd) {
  QAbstractScrollArea* area = AreaOf(wnd);
  if (area == nullptr || !area->property(kProperty).toBool()) return false;
  // Plain Qt bars go in, and the area deletes the skinned ones together with their models and
  // timers.
  area->setVerticalScrollBar(new QScrollBar(Qt::Vertical));
  area->setHorizontalScrollBar(new QScrollBar(Qt::Horizontal));
  area->setProperty(kProperty, false);
  return true;
}

bool HasSkinScrollBars(CWnd* wnd) {
  QAbstractScrollArea* area = AreaOf(wnd);
  return area && area->property(kProperty).toBool();
}

// The skin is loaded on construction, so it is there when InstallSkin passes it on; a null bitmap
// makes that call return false.
CSkinScrollBarEx::CSkinScrollBarEx() { m_Skin.LoadFromResource(nullptr, 122); }
