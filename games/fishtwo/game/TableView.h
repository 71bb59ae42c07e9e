// What the table shows each frame: the scene's background, every fish on its path in
// its kind's animation, the bullets, cannons, coins and bingo plates, turned by half a
// turn when the own seat is at the top; then the HUD buttons and the title bar. Loaded on
// the loading thread; drawn on the main thread.
#pragma once

#include <memory>

class MP_Manager;

#include "CSceneManager.h"
#include "GameManager.h"
#include "MatchHud.h"
#include "TableFishLooks.h"
#include "TableHud.h"
#include "TableWindows.h"
#include "TitleBar.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"

class TableView {
 public:
  // The script, the scene, the HUD and the title bar at once (the loading takes them apart).
  bool Load(HGE* hge, const std::string& dataPrefix);
  // Its parts as the loading takes them (each false when a required picture is missing):
  // the resource script below the data prefix and the scene, the title bar, the HUD
  // buttons, the help and the sound settings windows.
  bool LoadContent(HGE* hge, const std::string& dataPrefix);
  bool LoadTitleBar();
  bool LoadHud();
  // The cursor's two particle effects, out of sight and running (may be null).
  void AttachCursor(MP_Manager* particles, float sx);
  bool LoadHelp();
  // The match panel and the match HUD (a room without matches plays on without them).
  void LoadMatchPanel(GameManager& game);
  void LoadMatchHud();
  bool LoadSoundSetting(GameManager& game);
  hgeResourceCache* Cache() { return cache_.get(); }
  // Once loaded: the fish's looks take the pictures, the game's catches and the
  // particle kit's emitters (may be null); the windows are made and the game's sounds go
  // to the sound manager.
  void Attach(GameManager& game, MP_Manager* particles);
  TableFishLooks& Looks() { return looks_; }
  TableWindows* Windows() { return windows_.get(); }
  void Update(GameManager& game, float dt);
  void Render(GameManager& game, float sx, float sy);
  // After the game's step: the HUD's chair tip, hovered chair and cursor.
  void UpdateHud(GameManager& game, float dt);
  TableHud& Hud() { return screenHud_; }
  // The title bar's and the HUD buttons' step; the title bar's help and setting clicks
  // count as F8 and F4; where the mouse lies against the settings window.
  void UpdateTitle(GameManager& game, float sx, float sy, FrameInput& input);

 private:
  std::unique_ptr<hgeResourceCache> cache_;
  std::unique_ptr<CSceneManager> scene_;
  TableFishLooks looks_;
  std::unique_ptr<TitleBar> title_;
  HudButtons hud_;
  MatchHud matchHud_;
  TableHud screenHud_;
  HGE* hge_ = nullptr;
  std::string dataPrefix_;
  std::unique_ptr<TableWindows> windows_;
  MP_Manager* particles_ = nullptr;
  std::uint32_t seenSwitches_ = 0;
};
