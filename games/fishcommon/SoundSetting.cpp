/*
 * Builds the volume window from the stored settings and turns its widgets' events into engine
 * volumes, saved values and seat-option requests. Init reads both percentages, lays out the
 * widgets and hangs the hidden window in the GUI; from then on control arrives through action,
 * which tells the widgets apart by pointer. Init has to run before the window can be shown: until
 * then SetVisible does nothing and the two queries answer false.
 */
#include "SoundSetting.h"

#include <guichan/actionevent.hpp>

#include "FishShell.h"
#include "GuiHost.h"

SoundSetting::SoundSetting(HGE* hge, std::string prefix, std::string iniPath, Hooks hooks, std::string gameFolder,
                           double effectScaleEnd)
    : hge_(hge),
      prefix_(std::move(prefix)),
      ini_(std::move(iniPath)),
      folder_(std::move(gameFolder)),
      effectScaleEnd_(effectScaleEnd),
      hooks_(std::move(hooks)) {}

// The window leaves the GUI's top container while it is still alive, so the container isn't left
// holding a pointer to a destroyed widget. The parent check covers an object on which Init was
// never called.
SoundSetting::~SoundSetting() {
  if (window_ && window_->getParent()) GuiHost::GetInstance().Top()->remove(window_.get());
  check_.reset();
  music_.reset();
  effect_.reset();
  window_.reset();
}

// Fills the sliders and the volume members but sets no engine volume; only action does that.
// Stored percentages become slider values by dividing by 100, so 40 puts a slider at 0.4.
bool SoundSetting::Init() {
  const VolumeSettings v = ReadVolumeSettings(ini_);
  effectVolume_ = v.effect;
  musicVolume_ = v.stream;
  const std::string gui = prefix_ + folder_ + "\\images\\gui\\";
  window_ = std::make_unique<fish::Window>();
  window_->setImage(gui + "bg.png");
  window_->resizeToContent();
  // Needs the width resizeToContent has just set: a 200-pixel window on a 1600-pixel screen goes
  // to x = 1350, 50 from the right edge.
  window_->setPosition(hge_->State_GetValue(HGE_SCREENWIDTH) - window_->getWidth() - 50, 50);
  window_->setMovable(false);

  music_ = std::make_unique<fish::Slider>();
  music_->setImage(gui + "slider.png", gui + "pitch.png", gui + "thumb.png");
  music_->setOrientation(gcn::Slider::VERTICAL);
  music_->setValue(musicVolume_ / 100.0);
  music_->addActionListener(this);
  window_->add(music_.get(), 78, 10);

  effect_ = std::make_unique<fish::Slider>(0, effectScaleEnd_);
  effect_->setImage(gui + "slider.png", gui + "pitch.png", gui + "thumb.png");
  effect_->setOrientation(gcn::Slider::VERTICAL);
  effect_->setValue(effectVolume_ / 100.0);
  effect_->addActionListener(this);
  window_->add(effect_.get(), 18, 10);

  check_ = std::make_unique<fish::CheckBox>();
  check_->setImage(gui + "check.png");
  check_->setSelected(false);
  check_->addActionListener(this);
  window_->add(check_.get(), 5, 195);

  window_->setVisible(false);
  GuiHost::GetInstance().Top()->add(window_.get());
  return true;
}

void SoundSetting::SetVisible(bool show) {
  if (!window_) return;
  // Read afresh from the hook on every call, so the box follows the seat's present option; without
  // a hook it is unticked.
  check_->setSelected(hooks_.ownSeatOption && hooks_.ownSeatOption());
  window_->setVisible(show);
}

bool SoundSetting::IsVisible() const { return window_ && window_->isVisible(); }

bool SoundSetting::IsMouseOver() const {
  if (!window_) return false;
  float x = 0, y = 0;
  hge_->Input_MousePosition(&x, &y);
  // Only the horizontal position counts.
  return x > static_cast<float>(window_->getX()) && x < static_cast<float>(window_->getX() + window_->getWidth());
}

void SoundSetting::action(const gcn::ActionEvent& event) {
  hge_->State_SetFlag(HGE_HIDEMOUSE, true);
  gcn::Widget* source = event.getSource();
  if (source == check_.get()) {
    // The new tick stands only if the hook exists and accepts it.
    if (!hooks_.sendSeatOption || !hooks_.sendSeatOption(check_->isSelected())) check_->setSelected(false);
  } else if (source == music_.get()) {
    musicVolume_ = VolumeFromSlider(music_->getValue());
    // One slider drives two engine volumes, but a single key is stored.
    hge_->State_SetValue(HGE_STREAMVOLUME, musicVolume_);
    hge_->State_SetValue(HGE_MUSVOLUME, musicVolume_);
    WriteVolumeSetting(ini_, u"StreamVolume", musicVolume_);
  } else if (source == effect_.get()) {
    effectVolume_ = VolumeFromSlider(effect_->getValue());
    hge_->State_SetValue(HGE_FXVOLUME, effectVolume_);
    WriteVolumeSetting(ini_, u"EffectVolume", effectVolume_);
  }
}
