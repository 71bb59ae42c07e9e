// The table's own head-up display: the screen frame, the idle warning, the hovered
// user's line with the room's top line, the stock line, the closing banner, the chair
// tip and the game's cursor. Each step after the game's it times the chair tip, picks the
// hovered chair, moves the cursor's glow and ring to the mouse and chooses between the
// game's cursor and the system's. Loaded on the loading thread, driven on the main thread.
#pragma once

#include <memory>

#include "FontSprite.h"
#include "GameManager.h"
#include "HudRules.h"
#include "HudSprites.h"
#include "OffSeasonBanner.h"
#include "hgeAnimation.h"

class HGE;
class MP_Emitter;
class MP_Manager;
class hgeResourceCache;
class hgeSprite;

class TableHud {
 public:
  TableHud() = default;
  TableHud(TableHud&&) = default;
  TableHud& operator=(TableHud&&) = default;
  ~TableHud();

  // The HUD's pictures; the fonts are taken over (either may be null: its lines are then
  // left out). False when the screen frame or the game's cursor is missing.
  bool Load(hgeResourceCache& cache, FontSprite* middle, FontSprite* large);
  // The cursor's glow ("Cursor14") and ring ("WebRing") placed off the window and started;
  // the kit may be null or lack them.
  void AttachCursor(MP_Manager* particles, float sx);
  void Update(GameManager& game, HGE* hge, float dt, bool overTitleBar);

  void RenderFrame(float sx, float sy);
  // The idle warning, the hovered user's and the top line, the stock line, the banner and
  // the chair tip, in that order.
  void RenderTexts(GameManager& game, HGE* hge, float sx, float sy);
  void RenderCursor(GameManager& game, HGE* hge, float sx, float sy);

  WORD Hovered() const { return hovered_; }

 private:
  void UpdateChairTip(GameManager& game, float dt);
  void RenderIdleWarning(GameManager& game, float sx, float sy);
  void RenderUserLines(GameManager& game, float sx, float sy, float height);
  void RenderChairTip(GameManager& game, float sx, float sy);

  struct FontRelease {
    void operator()(FontSprite* font) const { font->Release(); }
  };
  hgeResourceCache* cache_ = nullptr;
  std::unique_ptr<FontSprite, FontRelease> middle_, large_;
  HudSprites sprites_;
  std::unique_ptr<hgeAnimation> chairTip_;  // a private copy of "chair_tip"
  MP_Emitter* glow_ = nullptr;
  MP_Emitter* ring_ = nullptr;
  DWORD ringRestart_ = 0;
  WORD hovered_ = kNoHoveredChair;
  OffSeasonBanner banner_;
};
