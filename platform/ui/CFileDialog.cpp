/*
 * Collects the settings of a file dialog at construction, converting filter and extension to the
 * form Qt expects, and applies them to a QFileDialog that exists only while DoModal runs. The
 * chosen path is copied into Impl, where GetPathName finds it afterwards.
 */
#include "CFileDialog.h"

#include <QFileDialog>

#include "CWnd.h"
#include "UiText.h"

struct CFileDialog::Impl {
  bool open = false;
  std::u16string extension;
  std::u16string fileName;
  DWORD flags = 0;
  std::u16string filter;
  CWnd* parent = nullptr;
  std::u16string title;
  std::u16string chosen;
};

CFileDialog::CFileDialog(BOOL openFileDialog, const WCHAR* defaultExtension, const WCHAR* fileName, DWORD flags,
                         const WCHAR* filter, CWnd* parent)
    : impl_(std::make_unique<Impl>()) {
  impl_->open = openFileDialog != FALSE;
  impl_->extension = TranslateExtension(defaultExtension);
  if (fileName) impl_->fileName = fileName;
  impl_->flags = flags;
  impl_->filter = TranslateFilter(filter);
  impl_->parent = parent;
}

CFileDialog::~CFileDialog() = default;

void CFileDialog::SetTitle(const WCHAR* title) { impl_->title = title ? title : u""; }

INT CFileDialog::DoModal() {
  QFileDialog dialog(impl_->parent ? impl_->parent->GetWidget() : nullptr);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(impl_->open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(impl_->open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The flag asks for the prompt while the Qt option turns it off, hence the inverted test.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, (impl_->flags & OFN_OVERWRITEPROMPT) == 0);
  if (!impl_->title.empty()) dialog.setWindowTitle(ui::ToQString(impl_->title));
  if (!impl_->extension.empty()) dialog.setDefaultSuffix(ui::ToQString(impl_->extension));
  if (!impl_->filter.empty()) dialog.setNameFilter(ui::ToQString(impl_->filter));
  if (!impl_->fileName.empty()) dialog.selectFile(ui::ToQString(impl_->fileName));
  // On cancel chosen is not touched: GetPathName stays empty, or keeps the path of an earlier
  // successful run.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
  impl_->chosen = ui::ToU16(dialog.selectedFiles().first());
  return IDOK;
}

std::u16string CFileDialog::GetPathName() const { return impl_->chosen; }

std::u16string CFileDialog::TranslateFilter(const WCHAR* filter) {
  if (!filter) return {};
  QStringList parts = ui::ToQString(filter).split(QLatin1Char('|'));
  QStringList out;
  // Parts are taken in pairs of name and patterns, and a last part without a partner is dropped.
  // "a|*.x|b|*.z||" splits into six parts, the last two empty; that empty pair ends the list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // The two-argument arg fills both places in one pass, so a "%2" inside a name is not replaced.
    out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
  }
  return ui::ToU16(out.join(QStringLiteral(";;")));
}

std::u16string CFileDialog::TranslateExtension(const WCHAR* extension) {
  if (!extension) return {};
  std::u16string text = extension;
  // Just one prefix is removed, and inner dots stay: "*.tar.gz" becomes "tar.gz".
  if (text.rfind(u"*.", 0) == 0)
    text.erase(0, 2);
  else if (text.rfind(u".", 0) == 0)
    text.erase(0, 1);
  return text;
}
