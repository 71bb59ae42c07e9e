/*
 * Runs a screen's controls as a linked list in the order they were added, which is also the
 * drawing order. Update reads the input, advances every control, and then handles transitions,
 * keys and the mouse in that order, stopping early when a stage settles the result. Mouse input
 * goes to the control holding the lock, or else to the topmost one under the pointer, and
 * FeedControl passes the events on. Focus moves by click, by arrow key or through FocusControl.
 */
#include "hgeGUIContainer.h"

namespace {
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
}

hgeGUIContainer::hgeGUIContainer() : hge(hgeCreate(HGE_VERSION)) {}

hgeGUIContainer::~hgeGUIContainer() {
  hgeGUIObject* c = ctrls;
  while (c) {
    // The link is read first, because the control is gone after the delete.
    hgeGUIObject* next = c->next;
    delete c;
    c = next;
  }
  if (hge) hge->System_Release();
}

hgeGUIObject* hgeGUIContainer::Last() const {
  hgeGUIObject* c = ctrls;
  while (c && c->next) c = c->next;
  return c;
}

void hgeGUIContainer::AddControl(hgeGUIObject* control) {
  if (!control) return;
  control->gui = this;
  control->next = nullptr;
  control->prev = Last();
  if (control->prev) control->prev->next = control;
  else ctrls = control;
}

hgeGUIObject* hgeGUIContainer::GetControl(int id) const {
  for (hgeGUIObject* c = ctrls; c; c = c->next)
    if (c->id == id) return c;
  return nullptr;
}

void hgeGUIContainer::FocusControl(int id) {
  hgeGUIObject* c = GetControl(id);
  if (c == ctrlFocus) return;
  // An unknown id clears the focus, whereas a control that cannot take it leaves the focus where
  // it was.
  if (!c) {
    if (ctrlFocus) ctrlFocus->OnFocus(false);
    ctrlFocus = nullptr;
    return;
  }
  if (!Focusable(c)) return;
  if (ctrlFocus) ctrlFocus->OnFocus(false);
  c->OnFocus(true);
  ctrlFocus = c;
}

void hgeGUIContainer::MoveFocus(bool forwards) {
  // With nothing focused, the search starts at the far end, so the first step wraps round to the
  // first control, or to the last when going backwards.
  hgeGUIObject* start = ctrlFocus ? ctrlFocus : forwards ? Last() : ctrls;
  if (!start) return;
  const bool wrap = (navmode & HGEGUI_CYCLED) || !ctrlFocus;
  hgeGUIObject* c = start;
  for (;;) {
    c = forwards ? c->next : c->prev;
    if (!c) {
      if (!wrap) return;
      c = forwards ? ctrls : Last();
    }
    // Stopping at the start as well ends the loop when no other control can take the focus.
    if (c == start || Focusable(c)) break;
  }
  if (c == ctrlFocus || !Focusable(c)) return;
  if (ctrlFocus) ctrlFocus->OnFocus(false);
  c->OnFocus(true);
  ctrlFocus = c;
}

// Offers the frame's events in turn until one handler fires; mouse movement is passed on only if
// none did. A press also locks the mouse to the control.
bool hgeGUIContainer::FeedControl(hgeGUIObject* c) {
  bool result = false;
  if (bLPressed) {
    ctrlLock = c;
    FocusControl(c->id);
    result = c->OnLeftButton(true);
  }
  if (bRPressed) {
    ctrlLock = c;
    FocusControl(c->id);
    if (!result) result = c->OnRightButton(true);
  }
  if (bLReleased && !result) result = c->OnLeftButton(false);
  if (bRReleased && !result) result = c->OnRightButton(false);
  if (nWheel && !result) result = c->OnWheel(nWheel);
  if (!result) result = c->OnMouseMove(mx - c->rect.x1, my - c->rect.y1);
  return result;
}

int hgeGUIContainer::Update(float dt) {
  hge->Input_MousePosition(&mx, &my);
  bLPressed = hge->Input_KeyPressed(HGEK_LBUTTON);
  bLReleased = hge->Input_KeyReleased(HGEK_LBUTTON);
  bRPressed = hge->Input_KeyPressed(HGEK_RBUTTON);
  bRReleased = hge->Input_KeyReleased(HGEK_RBUTTON);
  nWheel = hge->Input_WheelDelta();

  for (hgeGUIObject* c = ctrls; c; c = c->next) c->Update(dt);

  // No input is handled until every control has settled. Leaving then reports -1 on each call,
  // while entering clears the state and goes on with this frame.
  if (nEnterLeave) {
    for (hgeGUIObject* c = ctrls; c; c = c->next)
      if (!c->IsSettled()) return 0;
    if (nEnterLeave == 1) return -1;
    nEnterLeave = 0;
  }

  const int key = hge->Input_LastKey();
  if (((navmode & HGEGUI_LEFTRIGHT) && key == kLeft) || ((navmode & HGEGUI_UPDOWN) && key == kUp)) {
    MoveFocus(false);
  } else if (((navmode & HGEGUI_LEFTRIGHT) && key == kRight) || ((navmode & HGEGUI_UPDOWN) && key == kDown)) {
    MoveFocus(true);
  } else if (ctrlFocus && key && key != HGEK_LBUTTON && key != HGEK_RBUTTON) {
    if (ctrlFocus->OnKey(key, hge->Input_LastChar())) return ctrlFocus->id;
  }

  const bool held = hge->Input_KeyHeld(HGEK_LBUTTON) || hge->Input_KeyHeld(HGEK_RBUTTON);
  // The locked control gets the events wherever the pointer is, and hover stays unchanged
  // meanwhile. The lock is dropped only after feeding, so the control still sees the release.
  if (ctrlLock) {
    hgeGUIObject* c = ctrlLock;
    const bool fired = FeedControl(c);
    if (!held) ctrlLock = nullptr;
    return fired ? c->id : 0;
  }
  // Goes from the last control back, since later ones are drawn on top.
  for (hgeGUIObject* c = Last(); c; c = c->prev) {
    if (!c->bVisible || !c->bEnabled || !c->rect.Contains(mx, my)) continue;
    if (c != ctrlOver) {
      if (ctrlOver) ctrlOver->OnHover(false);
      c->OnHover(true);
      ctrlOver = c;
    }
    return FeedControl(c) ? c->id : 0;
  }
  if (ctrlOver) ctrlOver->OnHover(false);
  ctrlOver = nullptr;
  return 0;
}

void hgeGUIContainer::Render() {
  for (hgeGUIObject* c = ctrls; c; c = c->next)
    if (c->bVisible) c->Render();
  if (sprCursor && hge->Input_MouseInside()) sprCursor->Render(mx, my);
}
