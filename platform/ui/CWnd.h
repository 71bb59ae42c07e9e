// Window base of the dialog layer: one Qt widget seen as a window with
// messages. A host places the widget in its dialog (SubclassWindow), lets a
// control make its own (Create of the control classes), or a dialog makes its
// controls from its template (CDialog).
//
// Threads: everything runs on the window's own thread (the user-interface
// thread), except IsWindow and PostMessage, which any thread may call while the
// object exists.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "uitypes.h"

class QWidget;

class CWnd {
 public:
  CWnd();
  // Destroys the widget if it is still there (a window only attached is left).
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Takes over a widget, then calls PreSubclassWindow. FALSE when the widget is
  // null or the object already has a window. The widget's notifications then
  // reach this object first (OnChildNotify).
  BOOL SubclassWindow(QWidget* widget);
  // Looks at a widget without taking it over: no PreSubclassWindow, and the
  // widget stays when the object goes.
  BOOL Attach(QWidget* widget);
  // The window as a handle another library can be given and give back (in this layer a
  // handle names the widget); null without a window.
  HWND GetSafeHwnd() const;
  // Attach for a handle from GetSafeHwnd; FALSE for null or a handle of the message layer.
  BOOL AttachHandle(HWND handle);
  // Forgets the widget without destroying it.
  QWidget* Detach();
  // The widget, or null once it is gone (destroyed by us or by its parent).
  QWidget* GetWidget() const;
  BOOL IsWindow() const;
  BOOL DestroyWindow();

  // Queues the message for the window's thread; FALSE without a window.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Handles the message at once; window's thread only.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Sees a key message before the control it is meant for; TRUE keeps it from
  // that control. Asked from the focused window up through its parents.
  virtual BOOL PreTranslateMessage(MSG* msg);

  // Text of the window: the caption of a dialog, the text of a control.
  void SetWindowText(std::u16string_view text);
  std::u16string GetWindowText() const;
  int GetDlgCtrlID() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  // Gives the widget the keyboard focus, then sends this window WM_SETFOCUS.
  void SetFocus();
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetClientRect(RECT* rect) const;
  // In screen coordinates.
  void GetWindowRect(RECT* rect) const;
  void ScreenToClient(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  // From the coordinates of the window's client area (where mouse messages
  // are measured) to the screen's.
  void ClientToScreen(POINT* point) const;
  void Invalidate(BOOL erase = TRUE);
  // The nearest enclosing window that has an object, or null.
  CWnd* GetParent() const;

  // The child control with the id: its object when one took it over, else an
  // object kept by this window for the control. Null without such control.
  CWnd* GetDlgItem(int id) const;
  void SetDlgItemText(int id, std::u16string_view text);
  std::u16string GetDlgItemText(int id) const;
  // Copies at most max-1 characters and a terminator; returns the count copied.
  int GetDlgItemText(int id, WCHAR* buffer, int max) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  // A decimal number (leading minus when signed); 0 and *translated FALSE for other text.
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;

  // A modal message box owned by this window; returns IDOK, IDCANCEL, IDYES or IDNO.
  int MessageBox(const WCHAR* text, const WCHAR* caption = nullptr, UINT type = MB_OK);

 protected:
  virtual void PreSubclassWindow();
  // Routes a message: the window's message map (OnWndMsg) first, then the
  // control's default handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message map: TRUE when the window handled the message. A handled
  // mouse message gets no default processing from the control. The default
  // hands WM_COMMAND to OnCommand, WM_NOTIFY to OnNotify, WM_SIZE to OnSize
  // and WM_SETFOCUS to OnSetFocus.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND: low word the control or command id, high word the notification.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // WM_NOTIFY: lParam points at the record, which starts with NMHDR.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A notification of this control, before its parent sees it; TRUE keeps it
  // from the parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnSetFocus();
  // Where mouse input arrives: the widget, or the viewport of a scrolling control.
  virtual QWidget* InputWidget() const;

 private:
  friend class CWndEventFilter;
  friend struct CWndAccess;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A modal message box owned by the active window; the caption is the program's name.
int AfxMessageBox(const WCHAR* text, UINT type = MB_OK);
// State of VK_SHIFT, VK_CONTROL or VK_MENU: the high bit (0x8000) set while held. While a
// key message is offered (PreTranslateMessage) it is the state that came with that key.
// 0 for other keys. User-interface thread only.
SHORT GetKeyState(int virtualKey);
