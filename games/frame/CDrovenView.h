// Base of a frame game's view (global module 11): a child window that paints
// through PaintGameView into a back buffer and shows it, lays out on resize and
// turns mouse input and its timers into calls. Views reach the engine only
// through SendEngineMessage. Threads: the user-interface thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CDC.h"
#include "CWnd.h"
#include "Cursors.h"
#include "DrovenInterfaces.h"
#include "FrameImage.h"
#include "window.h"

class CRecordingCanvas;

class CDrovenView : public CWnd, public IDrovenView {
 public:
  // Registers itself as global module 11.
  CDrovenView();
  ~CDrovenView() override;

  // The view lives inside the engine or the application: Release does not delete it.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD version) override;
  bool CreateGameViewWnd(CWnd* parent, UINT controlID) override;
  CWnd* GetGameViewHwnd() override { return this; }
  UINT GetControlID() const { return m_uControlID; }

  // The frame tells the clocks here; the default repaints the view.
  void SetUserClock(WORD viewChairID, UINT seconds) override;
  virtual bool RealizeWIN7() { return true; }

  LRESULT SendEngineMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Repaints the rectangle; a zero size repaints the whole view.
  void InvalidGameView(INT x, INT y, INT cx, INT cy);
  IClientUserItem* GetClientUserItem(WORD viewChairID) const;
  UINT GetUserClock(WORD viewChairID) const;

  // Bank and level stand-ins: the bank dialogs do nothing, levels have no name.
  void ShowInsureGet(IClientKernel* kernel, POINT at);
  void ShowInsureSave(IClientKernel* kernel, POINT at);
  void SetInsureOption(bool allowGet, bool allowSave);
  std::u16string GetLevelDescribe(IClientUserItem* user) const;

  // Text with a one-pixel outline in the frame colour.
  void DrawTextString(CDC* dc, const std::u16string& text, COLORREF colour, COLORREF frameColour, INT x, INT y);
  void DrawUserAvatar(CDC* dc, INT x, INT y, IClientUserItem* user);

  // Window timers of the view, OnTimer when due.
  UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds);
  BOOL KillTimer(UINT_PTR id);

  // Draws the view now into its back buffer (as a paint does) and returns it.
  const FrameImage& PaintNow();
  const FrameImage& GetBackBuffer() const { return m_BackBuffer; }
  // Every paint also goes to this canvas (tests); null stops it.
  void SetRecordingCanvas(CRecordingCanvas* canvas) { m_pRecording = canvas; }
  DWORD GetInvalidateCount() const { return m_dwInvalidated; }

  // Where a view chair's avatar, nickname, time texts and frame clock go; the
  // game's layout sets them.
  static constexpr int kViewChairs = 8;
  POINT m_ptAvatar[kViewChairs] = {};
  POINT m_ptNickName[kViewChairs] = {};
  POINT m_ptTimer[kViewChairs] = {};
  POINT m_ptClock[kViewChairs] = {};

 protected:
  virtual void ResetViewState() = 0;
  virtual void LayoutViewControls(INT cx, INT cy) = 0;
  virtual void PaintGameView(CDC* dc, INT cx, INT cy) = 0;
  virtual void OnTimer(UINT_PTR id) {}
  virtual void OnLButtonDown(UINT flags, POINT point) {}
  virtual void OnLButtonUp(UINT flags, POINT point) {}
  virtual void OnLButtonDblClk(UINT flags, POINT point) {}
  virtual void OnRButtonUp(UINT flags, POINT point) {}
  virtual void OnMouseMove(UINT flags, POINT point) {}
  // Before each mouse move (WM_SETCURSOR): TRUE when the view set its cursor
  // (SetWindowCursor); FALSE shows the arrow.
  virtual BOOL OnSetCursor(POINT point) { return FALSE; }
  // After the window exists; -1 destroys it again.
  virtual int OnCreate() { return 0; }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  friend class GameViewWidget;
  void Paint();

  FrameImage m_BackBuffer;
  CRecordingCanvas* m_pRecording = nullptr;
  std::map<UINT_PTR, std::unique_ptr<class QTimer>> m_Timers;
  UINT m_uControlID = 0;
  DWORD m_dwInvalidated = 0;
};

// The drawing view of the frame games: the same, with the view-picture helper.
class CDrovenViewGDI : public CDrovenView {
 public:
  // Mode 0 centres the picture, 1 stretches it over the view, 2 tiles it.
  void DrawViewImage(CDC* dc, const FrameImage& image, BYTE mode);
};
