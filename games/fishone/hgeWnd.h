// Base of the game's engine-drawn windows: a visible flag. Main thread only.
#pragma once

class hgeWnd {
 public:
  virtual void SetDepth(float) {}
  virtual bool IsVisible() { return visible_; }
  virtual void SetVisible(bool visible) { visible_ = visible; }
  virtual bool Render(float, float) { return true; }
  virtual bool Update(float, bool) { return true; }
  virtual ~hgeWnd() = default;

 private:
  bool visible_ = false;
};
