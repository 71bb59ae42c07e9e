// Window base of the dialog layer: one Qt widget seen as a window with
// messages. A host places the widget in its dialog (SubclassWindow) or lets a
// control make its own (Create of the control classes).
//
// Threads: everything runs on the window's own thread (the user-interface
// thread), except IsWindow and PostMessage, which any thread may call while the
// object exists.
#pragma once

#include <memory>
#include <string>

#include "uitypes.h"

class QWidget;

class CWnd {
 public:
  CWnd();
  // Destroys the widget if it is still there.
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Takes over a widget, then calls PreSubclassWindow. FALSE when the widget is
  // null or the object already has a window.
  BOOL SubclassWindow(QWidget* widget);
  // The widget, or null once it is gone (destroyed by us or by its parent).
  QWidget* GetWidget() const;
  BOOL IsWindow() const;
  BOOL DestroyWindow();

  // Queues the message for the window's thread; FALSE without a window.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Handles the message at once; window's thread only.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // From the coordinates of the window's client area (where mouse messages
  // are measured) to the screen's.
  void ClientToScreen(POINT* point) const;
  // A modal message box owned by this window; returns IDOK, IDCANCEL, IDYES or IDNO.
  int MessageBox(const WCHAR* text, const WCHAR* caption = nullptr, UINT type = MB_OK);

 protected:
  virtual void PreSubclassWindow();
  // Routes a message: the window's message map (OnWndMsg) first, then the
  // control's default handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message map: TRUE when the window handled the message. A handled
  // mouse message gets no default processing from the control.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Where mouse input arrives: the widget, or the viewport of a scrolling control.
  virtual QWidget* InputWidget() const;

 private:
  friend class CWndEventFilter;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A modal message box owned by the active window; the caption is the program's name.
int AfxMessageBox(const WCHAR* text, UINT type = MB_OK);
