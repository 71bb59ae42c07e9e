// The message box's own vertical bar (bitmap 113: up arrow at 0,0, down arrow
// at 19,0, thumb at 38,0, track column at 95,0; 16 pixels wide). The drawn
// thumb follows the owner's position; arrows repeat after 250 ms every 50 ms
// and give one more line on release; a release off the thumb pages towards
// the pointer. Threads: the user-interface thread.
#pragma once

#include <map>
#include <memory>

#include "CBitImage.h"
#include "CWnd.h"
#include "SkinScrollBar.h"

class CDC;

class IVerticleScrollOwner {
 public:
  virtual int GetScrollPos() = 0;
  virtual int GetScrollLimit() = 0;
  virtual void SendVScroll(WORD code) = 0;

 protected:
  ~IVerticleScrollOwner() = default;
};

class IVerticleScrollHost {
 public:
  virtual void SetTimer(UINT_PTR id, UINT milliseconds) = 0;
  virtual void KillTimer(UINT_PTR id) = 0;
  virtual void Repaint() = 0;

 protected:
  ~IVerticleScrollHost() = default;
};

inline constexpr UINT_PTR kArrowDelayTimer = 2;   // 250 ms
inline constexpr UINT_PTR kArrowRepeatTimer = 1;  // 50 ms

// The bar's rules, apart from any window.
class CVerticleScrollModel {
 public:
  CVerticleScrollModel(IVerticleScrollOwner* owner, IVerticleScrollHost* host) : m_pOwner(owner), m_pHost(host) {}
  void SetClientHeight(int height) { m_nHeight = height; }
  int GetClientHeight() const { return m_nHeight; }

  void UpdateThumb();
  void LimitThumb();
  int GetThumbTop() const { return m_nThumbTop; }
  // Where the thumb is drawn.
  int GetThumbDrawTop() const;

  void ButtonDown(int y);
  void MouseMove(int y);
  void ButtonUp(int y);
  void OnTimer(UINT_PTR id);

 private:
  IVerticleScrollOwner* m_pOwner;
  IVerticleScrollHost* m_pHost;
  bool m_bMouseDownArrowUp = false;
  bool m_bMouseDownArrowDown = false;
  bool m_bDragging = false;
  int m_nThumbTop = 15;
  double m_dbThumbInterval = 0;
  int m_nHeight = 0;
};

// The window of the bar, a child of the message box's parent.
class CSkinVerticleScrollbar : public CWnd, public IVerticleScrollHost {
 public:
  CSkinVerticleScrollbar();
  ~CSkinVerticleScrollbar() override;
  BOOL Create(const RECT& rect, CWnd* parent, IVerticleScrollOwner* owner);
  void UpdateThumb();
  CVerticleScrollModel* GetModel() { return m_pModel.get(); }
  void Paint(CDC* dc, int height) const;

  void SetTimer(UINT_PTR id, UINT milliseconds) override;
  void KillTimer(UINT_PTR id) override;
  void Repaint() override;

 private:
  class Widget;

  CBitImage m_Skin;  // bitmap 113
  std::unique_ptr<CVerticleScrollModel> m_pModel;
  std::map<UINT_PTR, std::unique_ptr<class QTimer>> m_Timers;
};
