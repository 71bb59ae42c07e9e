/*
 * Shows a button as one of four equal frames lying side by side in a picture strip. Setting a
 * strip stores it and fixes an attached widget to the size of one frame. An event filter,
 * installed when the widget is attached, takes over its painting and asks for the frame that fits
 * the button's state at that moment.
 */
#include "CSkinButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

#include "CGameResource.h"
#include "FrameImageImpl.h"
#include "text.h"

// Paints the button's frame in place of the style's button.
class CSkinButton::Painter : public QObject {
 public:
  explicit Painter(CSkinButton* owner) : owner_(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QImage* strip = QImageOf(owner_->m_Image);
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // Until a strip is set, and for events other than painting, the widget's own handling goes on.
    if (event->type() != QEvent::Paint || strip == nullptr || button == nullptr) return false;
    // A strip 200 wide has frames of 50, so frame 2 is cut from x 100.
    int frameWidth = strip->width() / 4;
    QPainter painter(button);
    painter.drawImage(button->rect(), *strip, QRect(owner_->GetShownFrame() * frameWidth, 0, frameWidth, strip->height()));
    // Stops the event here; otherwise the style's button would be painted over the frame.
    return true;
  }

 private:
  CSkinButton* owner_;
};

CSkinButton::CSkinButton() : m_pPainter(std::make_unique<Painter>(this)) {}

CSkinButton::~CSkinButton() {
  // The filter reads the strip through its owner, so it is detached before the members go.
  if (QWidget* widget = GetWidget()) widget->removeEventFilter(m_pPainter.get());
}

void CSkinButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  if (QWidget* widget = GetWidget()) {
    widget->installEventFilter(m_pPainter.get());
    // Makes Qt repaint when the mouse enters or leaves, which the hover frame depends on.
    widget->setAttribute(Qt::WA_Hover);
  }
}

bool CSkinButton::SetButtonImage(UINT bitmapID, HINSTANCE, bool) {
  FrameImage strip;
  if (!strip.LoadFile(CGameResource::FindBitmap(bitmapID), "bitmap" + std::to_string(bitmapID))) return false;
  return SetButtonImage(strip);
}

bool CSkinButton::SetButtonImage(const WCHAR* pngName, HINSTANCE, bool) {
  if (pngName == nullptr) return false;
  FrameImage strip;
  std::u16string name(pngName);
  if (!strip.LoadFile(CGameResource::FindImage(name), win32::Utf16ToUtf8(name))) return false;
  return SetButtonImage(strip);
}

bool CSkinButton::SetButtonImage(const FrameImage& strip) {
  if (strip.IsNull()) return false;
  m_Image = strip;
  if (QWidget* widget = GetWidget()) {
    widget->setFixedSize(strip.GetWidth() / 4, strip.GetHeight());
    widget->update();
  }
  return true;
}

// The order decides: a disabled button shows frame 3 even under the mouse, and a pressed one shows
// 1 rather than the hover frame 2.
int CSkinButton::GetShownFrame() const {
  auto* button = qobject_cast<QAbstractButton*>(GetWidget());
  if (button == nullptr) return 0;
  if (!button->isEnabled()) return 3;
  if (button->isDown()) return 1;
  if (button->underMouse()) return 2;
  return 0;
}
