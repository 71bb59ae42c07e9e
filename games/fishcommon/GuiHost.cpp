/*
 * Builds, steps and tears down one GUI shared by the process. GetInstance creates the host on
 * first use, but Logic and Draw do nothing until Init has run. After DestroyInstance the next
 * GetInstance gives a new host that needs Init again.
 */
#include "GuiHost.h"

#include <guichan/image.hpp>
#include <guichan/widget.hpp>

namespace {
GuiHost* g_host = nullptr;
}

GuiHost& GuiHost::GetInstance() {
  if (!g_host) g_host = new GuiHost;
  return *g_host;
}

void GuiHost::DestroyInstance() {
  delete g_host;
  g_host = nullptr;
}

GuiHost::~GuiHost() {
  // Widgets may still point at the top; the top goes with the gui.
  gcn::Widget::setGlobalFont(nullptr);
  // Detached while the container still exists, so the gui never holds a freed top.
  if (gui_) gui_->setTop(nullptr);
  top_.reset();
  font_.reset();
  // Guichan keeps a bare global pointer; a loader set by someone else stays.
  if (gcn::Image::getImageLoader() == loader_.get()) gcn::Image::setImageLoader(nullptr);
  loader_.reset();
  // The gui holds bare pointers to the input and graphics, so it goes before them.
  gui_.reset();
  input_.reset();
  graphics_.reset();
}

bool GuiHost::Init(HGE* hge, int width, int height) {
  loader_ = std::make_unique<gcn::HGEImageLoader>(hge);
  gcn::Image::setImageLoader(loader_.get());
  graphics_ = std::make_unique<gcn::HGEGraphics>(hge, width, height);
  input_ = std::make_unique<gcn::HGEInput>(hge);
  gui_ = std::make_unique<gcn::Gui>();
  gui_->setGraphics(graphics_.get());
  gui_->setInput(input_.get());
  top_ = std::make_unique<gcn::Container>();
  top_->setOpaque(false);
  top_->setFrameSize(0);
  top_->setDimension(gcn::Rectangle(0, 0, width, height));
  gui_->setTop(top_.get());
  font_ = std::make_unique<gcn::HGEFont>(CreateSystemFont({"simhei.ttf", "simsun.ttc"}, 12), 12);
  gcn::Widget::setGlobalFont(font_.get());
  return true;
}

void GuiHost::Logic() {
  if (gui_) gui_->logic();
}

void GuiHost::Draw() {
  if (gui_) gui_->draw();
}
