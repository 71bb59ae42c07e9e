/*
 * Drives the real dialogs with mouse clicks and reads the outcome from the controls, the shared
 * server list and the files on disk. A click that opens a modal window does not return until that
 * window closes, so the tests arm OnNextModal or AnswerNextBox before the click. These poll with a
 * timer that runs inside the modal window's own event loop. Open builds the main dialog on the kit
 * folder, where ServerInfo.ini is looked for, and on the output folder. Close requests are posted,
 * so their effects are awaited with PumpUntil.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "CBrannockDlg.h"
#include "CDLGEditServer.h"
#include "CGlobalServer.h"
#include "Clipboard.h"
#include "KitFixture.h"
#include "RecordingPrompt.h"
#include "UiTestEnvironment.h"
#include "text.h"

using brannock::CServerList;

namespace {

// Finds a control by the number in its halvikId property. A widget without the property reads as
// 0, so 0 is no usable id. The result is null when nothing matches, and callers that cast it
// directly rely on the id being present.
QWidget* Item(QWidget* dialog, UINT id) {
  for (QWidget* child : dialog->findChildren<QWidget*>())
    if (child->property("halvikId").toUInt() == id) return child;
  return nullptr;
}

// A failed ASSERT leaves only this helper: the test is marked as failed but goes on after the
// call.
void Click(QWidget* dialog, UINT id) {
  auto* button = qobject_cast<QAbstractButton*>(Item(dialog, id));
  ASSERT_NE(button, nullptr) << id;
  // Near the left edge: a radio button or check box takes clicks on its mark and text only.
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// Calls the action on the next modal window that is (or is not) a message box.
void OnNextModal(bool messageBox, std::function<void(QDialog*)> action) {
  // The timer lives on the heap because this function returns before the window appears. It
  // deletes itself once it has acted or given up.
  auto* poll = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  // Everything is captured by copy, as the parameters are gone when the timer fires. The shared
  // pointer keeps the clock alive along with the lambda.
  QObject::connect(poll, &QTimer::timeout, [=] {
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Both kinds must agree: while a message box is awaited, an open edit dialog or file dialog
    // does not count and polling goes on.
    bool wanted = shown && shown->isVisible() && (qobject_cast<QMessageBox*>(shown) != nullptr) == messageBox;
    // After ten seconds the wait ends with a test failure instead of polling forever.
    if (!wanted && started->elapsed() < 10000) return;
    // Stopping comes before the action, which may open a further modal window. That window's event
    // loop would otherwise fire this timer again and run the action twice. Deletion is deferred
    // because the timer is still delivering its own signal.
    poll->stop();
    poll->deleteLater();
    if (wanted) action(shown);
    else ADD_FAILURE() << "no modal window came";
  });
  poll->start(10);
}

// Answers the next message box with its OK (or Cancel) button; keeps its text.
void AnswerNextBox(std::u16string* text, QMessageBox::StandardButton answer = QMessageBox::Ok) {
  // Only the pointer is captured, so the caller's string must live until the box has been
  // answered.
  OnNextModal(true, [=](QDialog* shown) {
    auto* box = static_cast<QMessageBox*>(shown);
    // The text is taken before the click, which closes the box. The box must contain the button
    // asked for, since button() returns null for one it lacks.
    if (text) *text = box->text().toStdU16String();
    box->button(answer)->click();
  });
}

class DialogsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    uitest::App();
  }
  // The dialog works on servers_ and on files in the kit, so it goes before the base class tears
  // down.
  void TearDown() override {
    dialog_.reset();
    KitTest::TearDown();
  }
  // Kept apart from SetUp so that a test can first put a ServerInfo.ini into the kit. The editor
  // page looks for that file while the dialog is being opened.
  void Open() {
    dialog_ = std::make_unique<CBrannockDlg>(servers_, editIndex_, win32::Utf8ToUtf16(Kit().string()), Out());
    ASSERT_TRUE(dialog_->Create());
    dialog_->ShowWindow(SW_SHOW);
  }
  void ChooseTab(int index) {
    auto* bar = dialog_->Tabs().GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
  }
  QWidget* Page(CDialog& page) { return page.GetWidget(); }
  std::u16string IniFile() const { return win32::Utf8ToUtf16((Kit() / "ServerInfo.ini").string()); }

  // Declared before dialog_ and so destroyed after it. The editor page changes this very list,
  // which lets tests check it directly.
  CServerList servers_;
  int editIndex_ = -1;
  std::unique_ptr<CBrannockDlg> dialog_;
};

}  // namespace

// Switching tabs must hide a page, not rebuild it: text and result are still there after a visit
// to both other pages.
TEST_F(DialogsTest, ThreePagesAndTabsKeepTheirContents) {
  Open();
  CTabCtrl& tabs = dialog_->Tabs();
  ASSERT_EQ(tabs.GetItemCount(), 3);
  EXPECT_EQ(tabs.GetItemText(0), u"加密解密工具");
  EXPECT_EQ(tabs.GetItemText(1), u"脚本创建工具");
  EXPECT_EQ(tabs.GetItemText(2), u"ServerInfo.ini 编辑器");
  EXPECT_EQ(dialog_->GetWindowText(), u"Lorrim工具");
  EXPECT_TRUE(dialog_->EncryptPage().IsWindowVisible());
  EXPECT_FALSE(dialog_->CreatePage().IsWindowVisible());

  CDLGEncrypt& converter = dialog_->EncryptPage();
  converter.SetDlgItemText(CDLGEncrypt::IDC_SOURCE, u"192.168.1.1");
  converter.CheckDlgButton(CDLGEncrypt::IDC_IP, BST_CHECKED);
  Click(Page(converter), CDLGEncrypt::IDC_ENCRYPT);
  // The first part is the lowest byte: 192 + 168*256 + 1*65536 + 1*16777216 = 16885952.
  EXPECT_EQ(converter.GetDlgItemText(CDLGEncrypt::IDC_RESULT), u"16885952");

  ChooseTab(2);
  EXPECT_TRUE(dialog_->EditorPage().IsWindowVisible());
  EXPECT_FALSE(converter.IsWindowVisible());
  ChooseTab(1);
  EXPECT_TRUE(dialog_->CreatePage().IsWindowVisible());
  ChooseTab(0);
  EXPECT_TRUE(converter.IsWindowVisible());
  EXPECT_EQ(converter.GetDlgItemText(CDLGEncrypt::IDC_SOURCE), u"192.168.1.1");
  EXPECT_EQ(converter.GetDlgItemText(CDLGEncrypt::IDC_RESULT), u"16885952");
}

TEST_F(DialogsTest, ConverterRunsBothWaysThroughTheClipboard) {
  Open();
  CDLGEncrypt& page = dialog_->EncryptPage();
  EXPECT_EQ(page.IsDlgButtonChecked(CDLGEncrypt::IDC_XOR), BST_CHECKED);
  page.SetDlgItemText(CDLGEncrypt::IDC_SOURCE, u"测试服务器");
  Click(Page(page), CDLGEncrypt::IDC_ENCRYPT);
  std::u16string scrambled = page.GetDlgItemText(CDLGEncrypt::IDC_RESULT);
  // Five characters are padded to eight, and each takes eight digits: 64.
  EXPECT_EQ(scrambled.size(), 64u);
  Click(Page(page), CDLGEncrypt::IDC_COPY);
  // Emptied so that the source text found afterwards can only have come from the clipboard.
  page.SetDlgItemText(CDLGEncrypt::IDC_SOURCE, u"");
  Click(Page(page), CDLGEncrypt::IDC_PASTE);
  EXPECT_EQ(page.GetDlgItemText(CDLGEncrypt::IDC_SOURCE), scrambled);
  Click(Page(page), CDLGEncrypt::IDC_DECRYPT);
  EXPECT_EQ(page.GetDlgItemText(CDLGEncrypt::IDC_RESULT), u"测试服务器");

  page.CheckDlgButton(CDLGEncrypt::IDC_MD5, BST_CHECKED);
  Click(Page(page), CDLGEncrypt::IDC_DECRYPT);
  // A digest cannot be turned back, so the answer appears as a sentence in the result field. No
  // box is armed here because none is expected.
  EXPECT_EQ(page.GetDlgItemText(CDLGEncrypt::IDC_RESULT), u"MD5 加密暂时不知道怎么解密");

  // Too long to scramble: the box, then an empty result.
  page.CheckDlgButton(CDLGEncrypt::IDC_XOR, BST_CHECKED);
  // 64 characters is the shortest text that is refused; 63 still pass.
  page.SetDlgItemText(CDLGEncrypt::IDC_SOURCE, std::u16string(64, u'x'));
  std::u16string said;
  AnswerNextBox(&said);
  Click(Page(page), CDLGEncrypt::IDC_ENCRYPT);
  EXPECT_EQ(said, u"加密字符不能超过64个字符哦~亲");
  // The earlier result must not stay behind, where it could be taken for the scrambled form of the
  // new text.
  EXPECT_EQ(page.GetDlgItemText(CDLGEncrypt::IDC_RESULT), u"");
}

TEST_F(DialogsTest, EditorShowsTheFileBesideTheToolAndSavesWhatTheClientReads) {
  {
    // The file has to exist before Open for the page to load it at the start. The block ends this
    // list's life, so later checks can only see what came from the file.
    CServerList two;
    two.Append({u"电信一区", u"10.0.0.1", u""});
    two.Append({u"网通二区", u"10.0.0.2", u"b.example"});
    RecordingPrompt quiet;
    ASSERT_TRUE(two.Save(IniFile(), quiet));
  }
  Open();
  CDLGEditServerInfo& page = dialog_->EditorPage();
  CListBox& list = page.ListBox();
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetText(1), u"网通二区");
  // Finding the file beside the tool also marks the local choice; without one the mark stays off.
  EXPECT_EQ(page.IsDlgButtonChecked(CDLGEditServerInfo::IDC_LOCAL), BST_CHECKED);
  ChooseTab(2);

  // A new server; a bad address is refused first and the dialog stays.
  std::u16string refusal;
  // Capturing by reference works here because the click on IDC_ADD below returns only after this
  // dialog has closed.
  OnNextModal(false, [&](QDialog* edit) {
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("编辑服务器信息"));
    static_cast<QLineEdit*>(Item(edit, CDLGEditServer::IDC_NAME))->setText(QStringLiteral("移动三区"));
    // The first part, 300, is above 255 and does not fit in one byte.
    static_cast<QLineEdit*>(Item(edit, CDLGEditServer::IDC_ADDR))->setText(QStringLiteral("300.1.1.1"));
    // Armed from inside the running action, for the box that opens on top of the edit dialog. The
    // save click that follows returns once that box has been answered.
    AnswerNextBox(&refusal);
    Click(edit, CDLGEditServer::IDC_SAVE);
    // Still open, with the name kept, so correcting the address alone is enough for the second
    // save.
    EXPECT_TRUE(edit->isVisible());
    static_cast<QLineEdit*>(Item(edit, CDLGEditServer::IDC_ADDR))->setText(QStringLiteral("10.0.0.3"));
    Click(edit, CDLGEditServer::IDC_SAVE);
  });
  Click(Page(page), CDLGEditServerInfo::IDC_ADD);
  EXPECT_NE(refusal.find(u"服务器地址"), std::u16string::npos);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetText(2), u"移动三区");

  // Move the first one down: it stays selected; moves at the ends change nothing.
  list.SetCurSel(0);
  // The first entry cannot go higher, so the order stays as it was.
  Click(Page(page), CDLGEditServerInfo::IDC_UP);
  EXPECT_EQ(list.GetText(0), u"电信一区");
  Click(Page(page), CDLGEditServerInfo::IDC_DOWN);
  EXPECT_EQ(list.GetText(1), u"电信一区");
  // The selection follows the moved entry from 0 to 1. The order is now 网通二区, 电信一区, 移动三区.
  EXPECT_EQ(list.GetCurSel(), 1);
  list.SetCurSel(2);
  Click(Page(page), CDLGEditServerInfo::IDC_DOWN);
  EXPECT_EQ(list.GetText(2), u"移动三区");
  // Deleting the last line selects the new last one.
  Click(Page(page), CDLGEditServerInfo::IDC_DELETE);
  EXPECT_EQ(list.GetCount(), 2);
  // Index 2 is gone, so the selection falls back to 1, which is 电信一区, the entry the next edit
  // opens.
  EXPECT_EQ(list.GetCurSel(), 1);

  // Editing the selected one: cancel changes nothing.
  OnNextModal(false, [&](QDialog* edit) {
    EXPECT_EQ(static_cast<QLineEdit*>(Item(edit, CDLGEditServer::IDC_NAME))->text(), QStringLiteral("电信一区"));
    static_cast<QLineEdit*>(Item(edit, CDLGEditServer::IDC_NAME))->setText(QStringLiteral("改名"));
    Click(edit, CDLGEditServer::IDC_DISCARD);
  });
  Click(Page(page), CDLGEditServerInfo::IDC_EDIT);
  EXPECT_EQ(list.GetText(1), u"电信一区");

  Click(Page(page), CDLGEditServerInfo::IDC_SAVE);
  // The check goes through the client's own reader, so it covers the file format as well as the
  // contents. It also shows that the moved order, not the original one, was written.
  CGlobalServer client(win32::Utf8ToUtf16(Kit().string()).c_str());
  ASSERT_EQ(client.GetItemCount(), 2);
  TCHAR name[32];
  client.GetServerItemName(0, name);
  EXPECT_EQ(std::u16string(name), u"网通二区");
  client.GetServerItemName(1, name);
  EXPECT_EQ(std::u16string(name), u"电信一区");
  // Saving clears the changed mark.
  EXPECT_FALSE(servers_.IsModified());
}

TEST_F(DialogsTest, UnsavedServersAreAskedAboutBeforeTheToolCloses) {
  Open();
  CDLGEditServerInfo& page = dialog_->EditorPage();
  // With no ServerInfo.ini in the kit, the page starts with no file, an empty path and the local
  // choice unmarked.
  EXPECT_EQ(page.IsDlgButtonChecked(CDLGEditServerInfo::IDC_LOCAL), BST_UNCHECKED);
  EXPECT_EQ(page.IniPath(), u"");
  ChooseTab(2);
  OnNextModal(false, [&](QDialog* edit) {
    static_cast<QLineEdit*>(Item(edit, CDLGEditServer::IDC_NAME))->setText(QStringLiteral("一区"));
    // The address is left untouched: a server with only a domain is accepted.
    static_cast<QLineEdit*>(Item(edit, CDLGEditServer::IDC_DOMAIN))->setText(QStringLiteral("a.example"));
    Click(edit, CDLGEditServer::IDC_SAVE);
  });
  Click(Page(page), CDLGEditServerInfo::IDC_ADD);
  ASSERT_EQ(servers_.GetCount(), 1);

  // The close request reaches the main window as a posted message.
  std::u16string question;
  // Cancel means the tool stays open with its unsaved list, so the same test can go on to save it.
  AnswerNextBox(&question, QMessageBox::Cancel);
  Click(Page(page), CDLGEditServerInfo::IDC_CLOSE);
  // The click returns before the posted request has been handled, so the question has to be waited
  // for.
  ASSERT_TRUE(uitest::PumpUntil([&] { return !question.empty(); }));
  EXPECT_NE(question.find(u"没有保存"), std::u16string::npos);
  EXPECT_TRUE(dialog_->IsWindowVisible());

  // Saving without a loaded file makes the client's file beside the tool.
  Click(Page(page), CDLGEditServerInfo::IDC_SAVE);
  EXPECT_EQ(page.IniPath(), IniFile());
  EXPECT_EQ(page.IsDlgButtonChecked(CDLGEditServerInfo::IDC_LOCAL), BST_CHECKED);
  // A fresh reader on the kit folder finds the one server, so the file is where the client looks
  // for it.
  EXPECT_EQ(CGlobalServer(win32::Utf8ToUtf16(Kit().string()).c_str()).GetItemCount(), 1);
  // After the save no question is expected, so no answer is armed. Closing from another page shows
  // that the request reaches the same main window.
  Click(Page(dialog_->CreatePage()), CDLGCreate::IDC_CLOSE);
  ASSERT_TRUE(uitest::PumpUntil([&] { return !dialog_->IsWindowVisible(); }));
}

TEST_F(DialogsTest, MissingLocalFileIsWarnedAboutAndAnotherCanBeChosen) {
  Open();
  ChooseTab(2);
  CDLGEditServerInfo& page = dialog_->EditorPage();
  std::u16string warning;
  AnswerNextBox(&warning);
  // The kit has no ServerInfo.ini, so asking for the local file must warn and leave the path
  // empty.
  Click(Page(page), CDLGEditServerInfo::IDC_LOCAL);
  EXPECT_NE(warning.find(u"同目录下ServerInfo.ini不存在"), std::u16string::npos);
  EXPECT_EQ(page.IniPath(), u"");

  std::filesystem::path chosen = dir_ / "elsewhere" / "chosen.ini";
  std::filesystem::create_directory(chosen.parent_path());
  // Saved through a separate list, so the page can know this server only by loading the chosen
  // file.
  CServerList one;
  one.Append({u"一区", u"1.2.3.4", u""});
  RecordingPrompt quiet;
  ASSERT_TRUE(one.Save(win32::Utf8ToUtf16(chosen.string()), quiet));
  OnNextModal(false, [&](QDialog* files) {
    EXPECT_EQ(files->windowTitle(), QStringLiteral("请选择你需要加载的ini"));
    auto* dialog = qobject_cast<QFileDialog*>(files);
    ASSERT_NE(dialog, nullptr);
    // The folder is set before the file is selected, so that the selection is made where the file
    // lies.
    dialog->setDirectory(QString::fromStdString(chosen.parent_path().string()));
    dialog->selectFile(QString::fromStdString(chosen.string()));
    // accept() is protected in QFileDialog but public in QDialog. The cast makes it callable, and
    // being virtual it still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  Click(Page(page), CDLGEditServerInfo::IDC_CHOSEN);
  EXPECT_EQ(page.IniPath(), win32::Utf8ToUtf16(chosen.string()));
  ASSERT_EQ(page.ListBox().GetCount(), 1);
  EXPECT_EQ(page.ListBox().GetText(0), u"一区");
}

// Clicks the two check boxes through their combinations and watches which fields lock, then
// generates once with empty fields and once with good ones. The last run must give the same files
// as the golden trees.
TEST_F(DialogsTest, ScriptPageChecksItsFieldsAndGenerates) {
  Open();
  ChooseTab(1);
  CDLGCreate& page = dialog_->CreatePage();
  auto readOnly = [&](UINT id) { return static_cast<QLineEdit*>(Item(Page(page), id))->isReadOnly(); };
  for (UINT id : {CDLGCreate::IDC_DATABASE, CDLGCreate::IDC_INSTALLER, CDLGCreate::IDC_SERVERINFO})
    EXPECT_EQ(page.IsDlgButtonChecked(int(id)), BST_CHECKED);
  EXPECT_FALSE(readOnly(CDLGCreate::IDC_COMPANY));
  // With both the installer and the server info off, no field is needed, so all five become
  // read-only.
  Click(Page(page), CDLGCreate::IDC_INSTALLER);
  Click(Page(page), CDLGCreate::IDC_SERVERINFO);
  for (UINT id : {CDLGCreate::IDC_COMPANY, CDLGCreate::IDC_PLATFORM_NAME, CDLGCreate::IDC_DOMAIN,
                  CDLGCreate::IDC_SERVER_ADDR, CDLGCreate::IDC_REGISTRY})
    EXPECT_TRUE(readOnly(id)) << id;
  // Server info alone unlocks the platform name and the server address but leaves the company and
  // the registry name locked.
  Click(Page(page), CDLGCreate::IDC_SERVERINFO);
  EXPECT_TRUE(readOnly(CDLGCreate::IDC_COMPANY));
  EXPECT_FALSE(readOnly(CDLGCreate::IDC_PLATFORM_NAME));
  EXPECT_FALSE(readOnly(CDLGCreate::IDC_SERVER_ADDR));
  EXPECT_TRUE(readOnly(CDLGCreate::IDC_REGISTRY));
  // Ticked again so that every field is required and all three kinds of output are generated
  // below.
  Click(Page(page), CDLGCreate::IDC_INSTALLER);

  std::u16string said;
  AnswerNextBox(&said);
  Click(Page(page), CDLGCreate::IDC_GENERATE);
  // All fields are empty, yet just one message comes: checking stops at the first missing field,
  // the company.
  EXPECT_EQ(said, u"请输入\"公司名称\"信息");

  // The fixture's values, because the golden files were made for exactly these.
  brannock::tagCreateInput input = KitTest::Input();
  page.SetDlgItemText(CDLGCreate::IDC_COMPANY, input.strCompany);
  page.SetDlgItemText(CDLGCreate::IDC_PLATFORM_NAME, input.strPlatformName);
  page.SetDlgItemText(CDLGCreate::IDC_DOMAIN, input.strPlatformDomain);
  page.SetDlgItemText(CDLGCreate::IDC_SERVER_ADDR, input.strServerAddr);
  page.SetDlgItemText(CDLGCreate::IDC_REGISTRY, input.strRegistryName);
  Click(Page(page), CDLGCreate::IDC_GENERATE);
  EXPECT_EQ(Differences(Tree(Kit()), Tree(Fixtures() / "golden" / "kit")), "");
  EXPECT_EQ(Differences(Tree(Out()), Tree(Fixtures() / "golden" / "out")), "");
}
