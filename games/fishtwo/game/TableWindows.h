// The table's two windows: the help, drawn with the table, and the sound settings, a
// widget window the GUI draws. They follow the game's shown flags; closing one by its own
// button clears the flag. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "CHelpWindow.h"
#include "HGE.h"

class GameManager;
class SoundSetting;
class hgeResourceCache;

class TableWindows {
 public:
  explicit TableWindows(HGE* hge);
  ~TableWindows();

  // The help's pictures and, once the GUI runs, the settings window; false when the help
  // cannot be drawn (the table plays on without it).
  bool Load(hgeResourceCache& cache, const std::string& dataPrefix, GameManager& game);
  // Load's two halves: the help (its result) and the settings window.
  bool LoadHelp(hgeResourceCache& cache);
  void LoadSettings(const std::string& dataPrefix, GameManager& game);
  void Update(GameManager& game);
  void Render(float sx, float sy);
  // Whether x lies between the settings window's left and right edges.
  bool InSettingColumn(float x) const;

  CHelpWindow& Help() { return help_; }
  SoundSetting* Settings() { return settings_.get(); }

 private:
  HGE* hge_;
  CHelpWindow help_;
  bool helpReady_ = false;
  bool shownSetting_ = false;  // shown by the game at the last step
  std::unique_ptr<SoundSetting> settings_;
};
