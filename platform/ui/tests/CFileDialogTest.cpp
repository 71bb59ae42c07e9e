/*
 * Checks how CFileDialog turns platform-style filter and extension strings into Qt's form, and
 * what a modal run returns. The callbacks given to uitest::OnNextModal accept or reject the
 * QFileDialog while DoModal waits.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include "CFileDialog.h"
#include "UiTestEnvironment.h"

namespace {

TEST(CFileDialogTest, FiltersAndExtensionsInTheDialogsForm) {
  EXPECT_EQ(u"信息 (*.txt)", CFileDialog::TranslateFilter(u"信息|*.txt||"));
  // Pairs of label and pattern are separated by bars and end with two. Semicolons between patterns
  // become spaces, pairs are joined by ";;", and *.* becomes * so that names without a dot match
  // too.
  EXPECT_EQ(u"A (*.a *.b);;B (*)", CFileDialog::TranslateFilter(u"A|*.a;*.b|B|*||"));
  EXPECT_EQ(u"", CFileDialog::TranslateFilter(nullptr));
  EXPECT_EQ(u"txt", CFileDialog::TranslateExtension(u"*.txt"));
  EXPECT_EQ(u"txt", CFileDialog::TranslateExtension(u".txt"));
  EXPECT_EQ(u"txt", CFileDialog::TranslateExtension(u"txt"));
}

TEST(CFileDialogTest, ChosenNameGetsTheDefaultExtensionAndCancelChoosesNothing) {
  uitest::App();
  QString folder = QDir::tempPath();
  CFileDialog save(FALSE, u"*.txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"信息|*.txt||");
  uitest::OnNextModal([folder](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(QStringList{QStringLiteral("信息 (*.txt)")}, dialog->nameFilters());
    dialog->setDirectory(folder);
    // The name is chosen without an extension, so the ".txt" expected below can only come from the
    // default extension.
    dialog->selectFile(folder + QStringLiteral("/halvik-ui-choice"));
    static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept, through its base
  });
  ASSERT_EQ(IDOK, save.DoModal());
  EXPECT_EQ((folder + QStringLiteral("/halvik-ui-choice.txt")).toStdU16String(), save.GetPathName());

  CFileDialog cancelled(FALSE, u"*.txt");
  cancelled.SetTitle(u"请选择文件");
  uitest::OnNextModal([](QWidget* shown) {
    EXPECT_EQ(QStringLiteral("请选择文件"), shown->windowTitle());
    static_cast<QDialog*>(shown)->reject();
  });
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  EXPECT_EQ(u"", cancelled.GetPathName());
}

}  // namespace
