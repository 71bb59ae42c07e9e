// A dialog made from its template: modal (DoModal) or modeless (Create), top
// level or, with WS_CHILD in the template's style, a child shown inside
// another window. Enter sends the default button's command (IDOK without
// one), or clicks the focused push button; Escape and closing the window send
// IDCANCEL. OnOK and OnCancel end the dialog unless a derived class says
// otherwise. User-interface thread only.
#pragma once

#include "CWnd.h"
#include "DialogTemplate.h"

class CDataExchange;

class CDialog : public CWnd {
 public:
  explicit CDialog(DlgTemplate dialogTemplate, CWnd* parent = nullptr);
  ~CDialog() override;

  // Makes the window, runs OnInitDialog and waits until EndDialog; returns
  // its result. The window is gone afterwards. -1 when it cannot be made.
  virtual INT_PTR DoModal();
  // Makes the window and runs OnInitDialog; shows it when the template's
  // style has WS_VISIBLE. A child dialog needs a parent window.
  BOOL Create(CWnd* parent = nullptr);
  // Ends the modal loop with the result (a modeless dialog is hidden).
  void EndDialog(INT_PTR result);
  // Moves data between the controls and the members (DoDataExchange);
  // FALSE when saving failed its checks.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // The id that Enter sends.
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  // The template's items are made when the window is; add before that.
  DlgTemplate& Template();
  BOOL IsModal() const;

 protected:
  // After the controls exist. TRUE lets the framework set the focus.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);
  // IDOK goes to OnOK, IDCANCEL to OnCancel.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  friend class DialogWidget;
  QWidget* Build(QWidget* parent, bool child);
  struct State;
  std::unique_ptr<State> state_;
};
