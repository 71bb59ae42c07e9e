/*
 * Draws widgets by cutting a frame out of an image strip or layering images, in the widget's own
 * coordinates. Setting the images also sizes the widget, except for the window, which takes its
 * size in resizeToContent. Without images the controls draw nothing, while the window still draws
 * its children.
 */
#include "FishWidgets.h"

#include <algorithm>

#include <guichan/graphics.hpp>
#include <guichan/mouseevent.hpp>

namespace fish {

namespace {
// Guichan's image loader must be set before this is called; the returned pointer takes ownership
// of the image.
std::unique_ptr<gcn::Image> Load(const std::string& file) {
  return std::unique_ptr<gcn::Image>(gcn::Image::load(file, true));
}
}  // namespace

void CheckBox::setImage(const std::string& file) {
  image_ = Load(file);  // the previous image goes
  setSize(image_->getWidth() / 2, image_->getHeight());
}

void CheckBox::draw(gcn::Graphics* graphics) {
  if (!image_) return;
  const int w = image_->getWidth() / 2;
  graphics->drawImage(image_.get(), isSelected() ? w : 0, 0, 0, 0, w, image_->getHeight());
}

void ImageButton::setImage(const std::string& file) {
  image_ = Load(file);
  setSize(image_->getWidth() / 4, image_->getHeight());
}

int ImageButton::Frame() const {
  // The order is the priority: a disabled button shows frame 3 even while the mouse is over it.
  if (!isEnabled()) return 3;
  if (isPressed()) return 2;
  return mHasMouse ? 1 : 0;
}

void ImageButton::draw(gcn::Graphics* graphics) {
  if (!image_) return;
  const int w = image_->getWidth() / 4;
  graphics->drawImage(image_.get(), Frame() * w, 0, 0, 0, w, image_->getHeight());
}

void Slider::setImage(const std::string& track, const std::string& fill, const std::string& marker) {
  track_ = Load(track);
  fill_ = Load(fill);
  marker_ = Load(marker);
  if (IsHorizontalTrack()) {
    setSize(track_->getWidth(), marker_->getHeight());
    setMarkerLength(marker_->getWidth());
  } else {
    // One marker taller than the track, so the marker position can run over the track's full
    // height.
    setSize(marker_->getWidth(), track_->getHeight() + marker_->getHeight());
    setMarkerLength(marker_->getHeight());
  }
}

bool Slider::IsHorizontalTrack() const { return track_ && track_->getWidth() > track_->getHeight(); }

void Slider::draw(gcn::Graphics* graphics) {
  if (!track_ || !fill_ || !marker_) return;
  const int m = getMarkerPosition(), H = getHeight();
  if (IsHorizontalTrack()) {
    graphics->drawImage(track_.get(), 0, (H - track_->getHeight()) / 2);
    // Shows the left m columns of the fill, up to the marker's left edge.
    graphics->drawImage(fill_.get(), 0, 0, 0, (H - fill_->getHeight()) / 2, m, fill_->getHeight());
    graphics->drawImage(marker_.get(), m, 0);
  } else {
    const int fh = fill_->getHeight();
    graphics->drawImage(track_.get(), 0, 0);
    // The fill grows from the bottom: with a height of 100 and m at 30, rows 70 to 99 are drawn at
    // y 70, and a marker 20 high starts at 60, centred on that edge.
    graphics->drawImage(fill_.get(), 0, fh - m, 0, fh - m, fill_->getWidth(), m);
    graphics->drawImage(marker_.get(), 0, fh - m - marker_->getHeight() / 2);
  }
}

void Window::setImage(const std::string& file) { image_ = Load(file); }

void Window::draw(gcn::Graphics* graphics) {
  if (image_) graphics->drawImage(image_.get(), 0, 0);
  drawChildren(graphics);
}

gcn::Rectangle Window::getChildrenArea() { return gcn::Rectangle(0, 0, getWidth(), getHeight()); }

void Window::resizeToContent() {
  if (image_) {
    setSize(image_->getWidth(), image_->getHeight());
    return;
  }
  int w = 0, h = 0;
  // Without a background the size reaches the furthest right and bottom edges of the children; no
  // children give 0 by 0.
  for (gcn::Widget* child : mWidgets) {
    w = std::max(w, child->getX() + child->getWidth());
    h = std::max(h, child->getY() + child->getHeight());
  }
  setSize(w, h);
}

void Window::mousePressed(gcn::MouseEvent& event) {
  // Presses on child widgets reach the window too; they must not start a drag.
  if (event.getSource() != this) return;
  if (getParent()) getParent()->moveToTop(this);
  mDragOffsetX = event.getX();
  mDragOffsetY = event.getY();
  mMoved = true;
}

void Window::mouseReleased(gcn::MouseEvent&) { mMoved = false; }

void Window::mouseDragged(gcn::MouseEvent& event) {
  if (event.isConsumed() || event.getSource() != this) return;
  // Event positions are relative to the window: pressed at 10 and now at 14, a window at x 100
  // moves to 104.
  if (isMovable() && mMoved) setPosition(getX() + event.getX() - mDragOffsetX, getY() + event.getY() - mDragOffsetY);
  event.consume();
}

}  // namespace fish
