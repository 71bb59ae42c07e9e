// The process's Guichan GUI bound to the engine: graphics, input, image loader, the
// top container and the 12-pixel widget font. Engine thread only.
#pragma once

#include <memory>

#include <guichan/gui.hpp>
#include <guichan/widgets/container.hpp>

#include "HGE.h"
#include "HGEFont.h"
#include "HGEGraphics.h"
#include "HGEImage.h"
#include "HGEInput.h"

class GuiHost {
 public:
  static GuiHost& GetInstance();
  static void DestroyInstance();

  bool Init(HGE* hge, int width, int height);
  bool IsReady() const { return gui_ != nullptr; }
  // One step of widget logic (after every game step) and one drawing (every frame).
  void Logic();
  void Draw();
  gcn::Container* Top() { return top_.get(); }
  gcn::HGEInput* Input() { return input_.get(); }
  ~GuiHost();

 private:
  GuiHost() = default;
  std::unique_ptr<gcn::HGEImageLoader> loader_;
  std::unique_ptr<gcn::HGEGraphics> graphics_;
  std::unique_ptr<gcn::HGEInput> input_;
  std::unique_ptr<gcn::Gui> gui_;
  std::unique_ptr<gcn::Container> top_;
  std::unique_ptr<gcn::HGEFont> font_;
};
