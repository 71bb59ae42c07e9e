// The open and save file dialog. Filters come in the "name|patterns|...||"
// form, the default extension with or without a leading "*." or ".".
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "uitypes.h"

class CWnd;

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const WCHAR* defaultExtension = nullptr, const WCHAR* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const WCHAR* filter = nullptr,
              CWnd* parent = nullptr);
  ~CFileDialog();
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // The dialog's caption (the system's default when none is set).
  void SetTitle(const WCHAR* title);
  // IDOK once a file was chosen, IDCANCEL otherwise.
  INT DoModal();
  // The chosen file's full path (UTF-16), with the default extension added
  // when the name had none.
  std::u16string GetPathName() const;

  // "a|*.x;*.y|b|*.z||" -> "a (*.x *.y);;b (*.z)".
  static std::u16string TranslateFilter(const WCHAR* filter);
  // "*.txt", ".txt" and "txt" -> "txt".
  static std::u16string TranslateExtension(const WCHAR* extension);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
