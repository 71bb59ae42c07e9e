// Guichan widgets drawn from image strips instead of Guichan's frames: a check box
// (2 frames), an image button (4), a slider (track, fill, marker) and a window (a
// background; dragged from anywhere). Each owns its images; setting another image
// frees the previous one. Engine thread only.
#pragma once

#include <memory>
#include <string>

#include <guichan/image.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/window.hpp>

namespace fish {

class CheckBox : public gcn::CheckBox {
 public:
  CheckBox() = default;
  void draw(gcn::Graphics* graphics) override;
  virtual void setImage(const std::string& file);

 private:
  std::unique_ptr<gcn::Image> image_;
};

class ImageButton : public gcn::Button {
 public:
  ImageButton() { setFrameSize(0); }
  void draw(gcn::Graphics* graphics) override;
  void setImage(const std::string& file);
  // The frame drawn: 0 normal, 1 hover, 2 pressed, 3 disabled.
  int Frame() const;

 private:
  std::unique_ptr<gcn::Image> image_;
};

class Slider : public gcn::Slider {
 public:
  explicit Slider(double scaleEnd = 1.0) : gcn::Slider(scaleEnd) { setFrameSize(0); }
  Slider(double scaleStart, double scaleEnd) : gcn::Slider(scaleStart, scaleEnd) { setFrameSize(0); }
  void draw(gcn::Graphics* graphics) override;
  void setImage(const std::string& track, const std::string& fill, const std::string& marker);
  void setImages(const std::string& track, const std::string& fill, const std::string& marker) {
    setImage(track, fill, marker);
  }
  bool IsHorizontalTrack() const;
  int MarkerPosition() const { return getMarkerPosition(); }

 private:
  std::unique_ptr<gcn::Image> track_, fill_, marker_;
};

class Window : public gcn::Window {
 public:
  Window() { setFrameSize(0); }
  void draw(gcn::Graphics* graphics) override;
  gcn::Rectangle getChildrenArea() override;
  void resizeToContent() override;
  void mousePressed(gcn::MouseEvent& event) override;
  void mouseReleased(gcn::MouseEvent& event) override;
  void mouseDragged(gcn::MouseEvent& event) override;
  virtual void setImage(const std::string& file);

 private:
  std::unique_ptr<gcn::Image> image_;
};

}  // namespace fish
