// Moving values between a dialog's controls and its members: the DDX_
// functions, called from DoDataExchange, load the controls (UpdateData(FALSE))
// or save them (UpdateData(TRUE)). User-interface thread only.
#pragma once

#include <string>

#include "uitypes.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : dialog_(dialog), saveAndValidate_(saveAndValidate) {}
  CWnd* Dialog() const { return dialog_; }
  BOOL SaveAndValidate() const { return saveAndValidate_; }
  // A saved value did not pass: UpdateData answers FALSE.
  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }

 private:
  CWnd* dialog_;
  BOOL saveAndValidate_;
  bool failed_ = false;
};

// Makes the control object take over the dialog's control with the id (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::u16string& value);
// A signed decimal; other text fails the exchange.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, LONGLONG& value);
// BST_CHECKED or BST_UNCHECKED.
void DDX_Check(CDataExchange* dx, int id, int& value);
