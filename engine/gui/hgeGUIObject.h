// The base of the engine's GUI controls: id, flags, hit rectangle in window pixels,
// colour and its place in the owning container's list. The container feeds it input
// through the virtual operations below; returning true from a mouse or key handler
// means the control fired. Holds one engine reference. Engine thread only.
#pragma once

#include "HGE.h"
#include "hgeBox.h"

class hgeGUIContainer;

class hgeGUIObject {
 public:
  hgeGUIObject();
  hgeGUIObject(const hgeGUIObject&) = delete;
  hgeGUIObject& operator=(const hgeGUIObject&) = delete;
  virtual ~hgeGUIObject();

  virtual void Render() = 0;
  virtual void Update(float dt) {}
  virtual void OnEnter() {}
  virtual void OnLeave() {}
  virtual void OnReset() {}
  // An entering or leaving animation has finished.
  virtual bool IsSettled() { return true; }
  virtual void OnFocus(bool gained) {}
  virtual void OnHover(bool inside) {}
  // x, y relative to the rectangle's top-left corner.
  virtual bool OnMouseMove(float x, float y) { return false; }
  virtual bool OnLeftButton(bool down) { return false; }
  virtual bool OnRightButton(bool down) { return false; }
  virtual bool OnWheel(int notches) { return false; }
  virtual bool OnKey(int key, int chr) { return false; }
  virtual void SetColor(DWORD col) { color = col; }

  int id = 0;
  bool bStatic = false;  // never takes the keyboard focus
  bool bVisible = true;
  bool bEnabled = true;
  hgeBox rect;
  DWORD color = 0xFFFFFFFF;

  hgeGUIContainer* gui = nullptr;
  hgeGUIObject* next = nullptr;
  hgeGUIObject* prev = nullptr;

 protected:
  HGE* hge;
};
