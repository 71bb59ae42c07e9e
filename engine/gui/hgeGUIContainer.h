// A screen's controls: owns them, feeds them the engine's mouse and keyboard state once
// a frame and draws them. The owning screen sets the navigation bits, the transition
// state and the cursor sprite directly. Engine thread only.
#pragma once

#include "hgeGUIObject.h"
#include "hgeSprite.h"

enum {
  HGEGUI_NONAVKEYS = 0,
  HGEGUI_LEFTRIGHT = 1,  // Left/Right arrows move the focus
  HGEGUI_UPDOWN = 2,     // Up/Down arrows move it
  HGEGUI_CYCLED = 4,     // wrap around at the ends
};

class hgeGUIContainer {
 public:
  hgeGUIContainer();
  hgeGUIContainer(const hgeGUIContainer&) = delete;
  hgeGUIContainer& operator=(const hgeGUIContainer&) = delete;
  // Deletes every control.
  ~hgeGUIContainer();

  // Appends the control; the container owns it from then on. Null is ignored.
  void AddControl(hgeGUIObject* control);
  // The first control with that id, or null.
  hgeGUIObject* GetControl(int id) const;
  void FocusControl(int id);
  // The id of the control that fired this frame, 0 for none, -1 when the leaving
  // transition has settled.
  int Update(float dt);
  void Render();

  int navmode = HGEGUI_NONAVKEYS;
  int nEnterLeave = 0;               // 0 none, 1 leaving, 2 entering
  hgeSprite* sprCursor = nullptr;    // not owned; none = no cursor drawn

 private:
  bool FeedControl(hgeGUIObject* control);
  void MoveFocus(bool forwards);
  hgeGUIObject* Last() const;
  static bool Focusable(const hgeGUIObject* c) { return !c->bStatic && c->bVisible && c->bEnabled; }

  HGE* hge;
  hgeGUIObject* ctrls = nullptr;
  hgeGUIObject* ctrlLock = nullptr;   // holds the mouse while a button is held
  hgeGUIObject* ctrlFocus = nullptr;
  hgeGUIObject* ctrlOver = nullptr;
  float mx = 0.0f, my = 0.0f;
  int nWheel = 0;
  bool bLPressed = false, bLReleased = false, bRPressed = false, bRReleased = false;
};
