/*
 * Draws a list's column header from a skin bitmap while the list goes on handling its clicks.
 * SubclassHeader puts an event filter on the header's viewport, and that filter turns each paint
 * event into column rectangles, titles and alignments. Paint draws them into an off-screen image,
 * which is then copied to the viewport in one step. The filter keeps a plain pointer to the
 * CSkinHeaderCtrlEx, so that object has to live as long as the header can still be painted.
 */
#include "CSkinHeaderCtrlEx.h"

#include <QHeaderView>
#include <QEvent>
#include <QPainter>
#include <QTreeWidget>

#include "CListCtrl.h"
#include "CPainterCanvas.h"
#include "FrameImageImpl.h"
#include "UiText.h"

namespace {

inline constexpr COLORREF kHeaderText = RGB(193, 167, 108);
inline constexpr COLORREF kFrameTopLeft = RGB(4, 0, 0);
inline constexpr COLORREF kFrameBottomRight = RGB(16, 0, 0);

// Paints the list's own header (its clicks stay the list's) from the skin.
class HeaderPainter : public QObject {
 public:
  HeaderPainter(const CSkinHeaderCtrlEx* skin, QHeaderView* header) : QObject(header), skin_(skin), header_(header) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // False passes the event on, so mouse and resize events still reach the header's own code.
    if (event->type() != QEvent::Paint) return false;
    std::vector<tagHeaderItem> items;
    QAbstractItemModel* m = header_->model();
    // Without a model the vector stays empty and just the background is drawn.
    for (int i = 0; m && i < header_->count(); ++i) {
      int left = header_->sectionViewportPosition(i);
      // A model with no alignment for the column gives 0 here, which ends up as LVCFMT_LEFT.
      int align = m->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
      int format = (align & Qt::AlignRight) ? LVCFMT_RIGHT : (align & Qt::AlignHCenter) ? LVCFMT_CENTER : LVCFMT_LEFT;
      items.push_back({RECT{left, 0, left + header_->sectionSize(i), header_->height()},
                       ui::ToU16(m->headerData(i, Qt::Horizontal).toString()), format});
    }
    QWidget* surface = header_->viewport();
    FrameImage buffer;
    // True even when the buffer can't be made: the paint counts as handled and the plain header is
    // not drawn instead.
    if (!buffer.Create(surface->width(), surface->height(), RGB(0, 0, 0), "header")) return true;
    {
      CPainterCanvas canvas(buffer);
      CDC dc(&canvas);
      skin_->Paint(&dc, surface->width(), surface->height(), items);
    }
    if (const QImage* image = QImageOf(buffer)) QPainter(surface).drawImage(0, 0, *image);
    return true;
  }

 private:
  const CSkinHeaderCtrlEx* skin_;
  QHeaderView* header_;
};

}  // namespace

CSkinHeaderCtrlEx::CSkinHeaderCtrlEx() {
  m_Background.LoadFromResource(nullptr, 114);
  m_Font = FrameFont{u"宋体", 13, 400, false, false};
}

bool CSkinHeaderCtrlEx::SubclassHeader(CListCtrl* list) {
  auto* tree = list ? qobject_cast<QTreeWidget*>(list->GetWidget()) : nullptr;
  if (tree == nullptr || m_bSubclassed) return false;
  QHeaderView* header = tree->header();
  // The filter is a child of the header, which deletes it.
  header->viewport()->installEventFilter(new HeaderPainter(this, header));
  m_bSubclassed = true;
  return true;
}

void CSkinHeaderCtrlEx::Paint(CDC* dc, int cx, int cy, const std::vector<tagHeaderItem>& items) const {
  int w = m_Background.GetWidth(), h = m_Background.GetHeight();
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(m_Font);
  dc->SetTextColor(kHeaderText);
  // This first stretch covers the strip to the right of the last column, which no item's rectangle
  // reaches.
  m_Background.StretchBlt(dc, 0, 0, cx, cy, 0, 0, w, h);
  for (const tagHeaderItem& item : items) {
    const RECT& r = item.rect;
    m_Background.StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, w, h);
    dc->Draw3dRect(r, kFrameTopLeft, kFrameBottomRight);
    RECT text{r.left + 6, r.top + 2, r.right - 6, r.bottom - 2};
    UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS;
    if ((item.format & LVCFMT_RIGHT) && !(item.format & LVCFMT_CENTER)) format |= DT_RIGHT;
    // At most 28 UTF-16 units are drawn, and the ellipsis appears when those are still too wide
    // for the inset rectangle; an 80-pixel column leaves 68 for its title.
    dc->DrawText(item.text.substr(0, 28), &text, format);
  }
}
