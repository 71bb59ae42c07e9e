/*
 * Draws fills, pictures and text into a frame picture through one QPainter, open from constructor
 * to destructor, so the picture must outlive the canvas. Win32 rectangles, colours and DT_ flags
 * are converted to Qt's on the way. If the picture offers no image to draw on, the painter stays
 * inactive and drawing does nothing, while measuring still works. The clip is remembered between
 * calls because each new one builds on the last.
 */
#include "CPainterCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include <map>

#include "FontFaces.h"
#include "FrameImageImpl.h"
#include "UiText.h"
#include "uitypes.h"

namespace {

// A RECT's right and bottom lie outside it: left 10 and right 30 make a width of 20.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The picture with the key colour made transparent, made once per picture and key.
const QImage& KeyedImage(const QImage& image, COLORREF key) {
  static std::map<std::pair<qint64, COLORREF>, QImage> cache;
  // Qt changes the cache key when an image's pixels are modified, so an altered picture gets a new
  // entry.
  auto id = std::make_pair(image.cacheKey(), key);
  auto found = cache.find(id);
  if (found != cache.end()) return found->second;
  QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
  QRgb wanted = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0x00FFFFFF) == (wanted & 0x00FFFFFF)) line[x] = 0;
  }
  // Clearing before the insert keeps the returned reference valid, but a later call may clear it
  // away, so use it at once. The cache never exceeds 65 entries.
  if (cache.size() > 64) cache.clear();
  return cache.emplace(id, keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied)).first->second;
}

// DT_LEFT and DT_TOP are zero in Win32 and cannot be tested, so they are the fallbacks; centring
// wins over right or bottom.
int QtAlignment(UINT format) {
  int flags = 0;
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  if (format & DT_VCENTER)
    flags |= Qt::AlignVCenter;
  else if (format & DT_BOTTOM)
    flags |= Qt::AlignBottom;
  else
    flags |= Qt::AlignTop;
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
  return flags;
}

}  // namespace

struct CPainterCanvas::Impl {
  QPainter painter;
  QRegion clip;
  bool clipped = false;
};

CPainterCanvas::CPainterCanvas(FrameImage& target) : impl_(std::make_unique<Impl>()) {
  if (QImage* image = MutableQImageOf(target)) impl_->painter.begin(image);
}

CPainterCanvas::~CPainterCanvas() {
  if (impl_->painter.isActive()) impl_->painter.end();
}

void CPainterCanvas::FillRect(const RECT& rect, COLORREF colour) {
  if (!impl_->painter.isActive()) return;
  // Normalizing lets a rectangle with swapped corners be filled as well.
  impl_->painter.fillRect(ToQRect(rect).normalized(), ui::ToQColor(colour));
}

void CPainterCanvas::DrawImage(const FrameImage& image, const RECT& dst, const RECT& src, BlendMode mode,
                               COLORREF key) {
  const QImage* source = QImageOf(image);
  if (!source || !impl_->painter.isActive()) return;
  QPainter& p = impl_->painter;
  // The painter is shared by later calls, so the hint and composition mode set below must be
  // undone.
  p.save();
  QRect target = ToQRect(dst), part = ToQRect(src);
  bool stretched = target.size() != part.size();
  // Only a stretched HalfTone picture is smoothed; a stretched Copy keeps hard pixels.
  p.setRenderHint(QPainter::SmoothPixmapTransform, stretched && mode == BlendMode::HalfTone);
  switch (mode) {
    case BlendMode::ColourKey:
      p.drawImage(target, KeyedImage(*source, key), part);
      break;
    case BlendMode::Copy:
    case BlendMode::HalfTone:
      // Source mode overwrites the target, alpha included, whereas the Alpha case blends with the
      // painter's default mode.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(target, *source, part);
      break;
    case BlendMode::Alpha:
      p.drawImage(target, *source, part);
      break;
  }
  p.restore();
}

void CPainterCanvas::DrawText(const std::u16string& text, const RECT& rect, UINT format, const FrameFont& font,
                              COLORREF colour) {
  if (!impl_->painter.isActive()) return;
  QPainter& p = impl_->painter;
  p.save();
  QFont qfont = ToQFont(font);
  p.setFont(qfont);
  p.setPen(ui::ToQColor(colour));
  QString shown = ui::ToQString(text);
  QRect box = ToQRect(rect);
  // The text is shortened beforehand, since drawText has no flag for an ellipsis.
  if (format & DT_END_ELLIPSIS) shown = QFontMetrics(qfont).elidedText(shown, Qt::ElideRight, box.width());
  int flags = QtAlignment(format);
  if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
  p.drawText(box, flags, shown);
  p.restore();
}

SIZE CPainterCanvas::MeasureText(const std::u16string& text, const FrameFont& font) {
  QFontMetrics metrics(ToQFont(font));
  // The height is that of one line, whatever the text contains.
  return SIZE{metrics.horizontalAdvance(ui::ToQString(text)), metrics.height()};
}

void CPainterCanvas::SetClip(const RECT* rect) {
  QPainter& p = impl_->painter;
  if (!p.isActive()) return;
  if (rect == nullptr) {
    impl_->clipped = false;
    p.setClipping(false);
    return;
  }
  QRegion wanted(ToQRect(*rect));
  // Clips only shrink: 0 to 100 followed by 50 to 150 leaves 50 to 100. A null rectangle is the
  // way back to the full picture.
  impl_->clip = impl_->clipped ? impl_->clip.intersected(wanted) : wanted;
  impl_->clipped = true;
  p.setClipRegion(impl_->clip);
}

void CPainterCanvas::ExcludeClip(const RECT& rect) {
  QPainter& p = impl_->painter;
  if (!p.isActive()) return;
  if (!impl_->clipped) {
    // Without a clip there is nothing to subtract from, so the whole picture becomes the starting
    // region.
    impl_->clip = QRegion(QRect(QPoint(0, 0), p.device() ? QSize(p.device()->width(), p.device()->height()) : QSize()));
    impl_->clipped = true;
  }
  impl_->clip = impl_->clip.subtracted(QRegion(ToQRect(rect)));
  p.setClipRegion(impl_->clip);
}
