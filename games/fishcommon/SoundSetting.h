// The in-game sound settings: a window with the music and effect volume sliders and the
// seat-option check box. Volumes go to the engine at once and to the settings file.
// The game names its folder and how far the effect slider reaches (1: full volume).
// Engine thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <guichan/actionlistener.hpp>

#include "FishWidgets.h"
#include "HGE.h"

class SoundSetting : public gcn::ActionListener {
 public:
  struct Hooks {
    std::function<bool(bool)> sendSeatOption;  // false: refused
    std::function<bool()> ownSeatOption;
  };
  // `prefix`: where the game's folder lies for the engine; `iniPath`: the settings file
  // on disk.
  SoundSetting(HGE* hge, std::string prefix, std::string iniPath, Hooks hooks, std::string gameFolder = "Ferrow",
               double effectScaleEnd = 1.0);
  ~SoundSetting() override;

  // Builds the window hidden and adds it to the GUI's top container.
  bool Init();
  bool Create() { return Init(); }
  void SetVisible(bool show);
  void Show(bool show) { SetVisible(show); }
  bool IsVisible() const;
  bool IsMouseOver() const;
  void action(const gcn::ActionEvent& event) override;

  fish::Window* GetWindow() { return window_.get(); }
  fish::Slider* MusicSlider() { return music_.get(); }
  fish::Slider* EffectSlider() { return effect_.get(); }
  fish::CheckBox* SeatBox() { return check_.get(); }
  int MusicVolume() const { return musicVolume_; }
  int EffectVolume() const { return effectVolume_; }

 private:
  HGE* hge_;
  std::string prefix_, ini_, folder_;
  double effectScaleEnd_;
  Hooks hooks_;
  std::unique_ptr<fish::Window> window_;
  std::unique_ptr<fish::Slider> music_, effect_;
  std::unique_ptr<fish::CheckBox> check_;
  int musicVolume_ = 100, effectVolume_ = 100;
};
