// Load and save rules of the option pages, driven offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <functional>

#include "CDlgServerOptionItem1.h"
#include "CDlgServerOptionItem2.h"
#include "CDlgServerOptionItem3.h"
#include "CDlgServerOptionItemCustom.h"
#include "CDlgServerWizard.h"
#include "ModuleHelpers.h"
#include "RoomDatabase.h"
#include "UiTestEnvironment.h"

namespace {

using roomtest::Messages;

// Show hands a page pointers to attrib_ and option_, so a test sets option_ up before Show and
// reads the result of SaveItemData from the same object. The pages are locals of the test bodies
// and are therefore gone before host_, their parent window.
class OptionPagesTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget, so uitest::App comes before
  // host_.Create. The message hook is installed before a page can refuse anything. A test that
  // wants another module calls Module again.
  void SetUp() override {
    uitest::App();
    Messages::Install();
    Messages::Clear();
    ASSERT_TRUE(host_.Create());
    std::memset(&option_, 0, sizeof(option_));
    Module(u"RoomTestGame.dll");
  }
  // Fills attrib_ from the named library. The helper ends with this function, and later pages read
  // the copy in attrib_. Call it before Show, since a page shown earlier has already built its
  // proposals from the old attributes.
  void Module(const WCHAR* library) {
    COstrelManagerHelper helper(library);
    ASSERT_TRUE(helper.LoadComponent());
    std::memset(&attrib_, 0, sizeof(attrib_));
    helper->GetOstrelAttrib(attrib_);
  }
  // The parameters go in before the window is made, because the page fills its controls from them
  // while it is being shown. The null first argument stands for the wizard, which these pages do
  // without; the custom page's test passes one.
  void Show(CDlgServerOptionItem& page) {
    page.SetItemParameter(nullptr, &attrib_, &option_);
    ASSERT_TRUE(page.ShowOptionItem(RECT{0, 0, 720, 320}, &host_));
  }
  // Selects the entry whose item data is the given value. setCurrentIndex does not send activated,
  // which Qt keeps for a choice by the user, so the signal is sent by hand. It is also sent when
  // the entry was already the current one.
  static void Choose(CDialog& page, int id, WORD data) {
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(id)->GetWidget());
    int index = combo->findData(QVariant::fromValue<qulonglong>(data));
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
  }
  // Returns a copy, so it stays valid after Messages::Clear. An empty text means that no box has
  // come up since then, which the case tables use as their sign for an accepted save.
  std::u16string LastMessage() const { return Messages::Texts().empty() ? u"" : Messages::Texts().back(); }

  CDialog host_{DlgTemplate{u"host", 760, 400, WS_VISIBLE, {}}};
  tagOstrelAttrib attrib_{};
  tagOstrelOption option_{};
};

// With the first module the page proposes 60 tables and leaves 1014 enabled; with the 400-chair
// module it proposes 1 and disables it. The second page is made after Module has refilled attrib_.
TEST_F(OptionPagesTest, BasicPageProposesTablesByChairCount) {
  CDlgServerOptionItem1 few;
  Show(few);
  EXPECT_EQ(u"60", few.GetDlgItemText(1010));
  EXPECT_TRUE(few.GetDlgItem(1014)->IsWindowEnabled());
  EXPECT_EQ(u"测试游戏", few.GetDlgItemText(1001));
  EXPECT_EQ(u"TestGameDB", few.GetDlgItemText(1018));
  // wServerPort is 0 in the cleared option and shows as an empty box, not as "0".
  EXPECT_EQ(u"", few.GetDlgItemText(1012));
  EXPECT_EQ(u"点值类型", few.GetDlgItemText(1008));  // proposed: the database is the module's own

  Module(u"RoomTestBigGame.dll");
  CDlgServerOptionItem1 many;
  Show(many);
  EXPECT_EQ(u"1", many.GetDlgItemText(1010));
  EXPECT_FALSE(many.GetDlgItem(1014)->IsWindowEnabled());
}

// A choice of type replaces a database name the page proposed itself but keeps one typed by hand.
// A change of fee mode changes the label, empties the value and sets another length limit for it.
TEST_F(OptionPagesTest, BasicPageFollowsTheTypeAndTheFeeMode) {
  CDlgServerOptionItem1 page;
  Show(page);
  Choose(page, 1008, GAME_GENRE_GOLD);
  EXPECT_EQ(u"ZundTreasureDB", page.GetDlgItemText(1018));
  Choose(page, 1008, GAME_GENRE_EDUCATE);
  EXPECT_EQ(u"", page.GetDlgItemText(1018));
  page.SetDlgItemText(1018, u"MyOwnDB");
  // The type is already the current one, so this runs the page's handler again with nothing
  // changed but the typed name, which has to survive it.
  Choose(page, 1008, GAME_GENRE_EDUCATE);
  EXPECT_EQ(u"MyOwnDB", page.GetDlgItemText(1018));

  EXPECT_EQ(u"税收比例：", page.GetDlgItemText(9022));
  page.SetDlgItemText(1028, u"12");
  qobject_cast<QAbstractButton*>(page.GetDlgItem(9024)->GetWidget())->click();
  EXPECT_EQ(u"服务费数：", page.GetDlgItemText(9022));
  EXPECT_EQ(u"", page.GetDlgItemText(1028));
  // Sent as key strokes, so that the edit's own limit cuts the input: of eleven digits nine stay
  // in this mode, and of five digits three stay after the click on 1027.
  QTest::keyClicks(page.GetDlgItem(1028)->GetWidget(), QStringLiteral("12345678901"));
  EXPECT_EQ(u"123456789", page.GetDlgItemText(1028));
  qobject_cast<QAbstractButton*>(page.GetDlgItem(1027)->GetWidget())->click();
  EXPECT_EQ(u"", page.GetDlgItemText(1028));
  QTest::keyClicks(page.GetDlgItem(1028)->GetWidget(), QStringLiteral("12345"));
  EXPECT_EQ(u"123", page.GetDlgItemText(1028));
}

// The cases build on one another: each repairs the fault reported by the one before, and the next
// check in line then speaks up. The order is name, database, address, tables, kind, so moving a
// case changes the message it gets.
TEST_F(OptionPagesTest, BasicPageChecksInOrderWithTheirTexts) {
  CDlgServerOptionItem1 page;
  Show(page);
  // The address control holds one line edit for each of its four parts, and the test counts on
  // findChildren giving them from left to right. A text that is not empty must have four parts,
  // since parts is indexed up to 3.
  auto address = [&](const QString& text) {
    auto fields = page.GetDlgItem(1017)->GetWidget()->findChildren<QLineEdit*>();
    QStringList parts = text.split('.');
    for (int i = 0; i < 4; ++i) fields[i]->setText(text.isEmpty() ? QString() : parts[i]);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::u16string message;  // empty: accepted
  };
  // The 0 put in 1010 by the first case stays unreported until the address is valid; "no tables"
  // then meets it. The table limits are tried on both sides: 0 and 513 are refused, while 512
  // passes and leads on to the check of the kind.
  std::vector<Case> cases = {
      {"everything wrong: the name first",
       [&] {
         page.SetDlgItemText(1001, u"");
         page.SetDlgItemText(1018, u"");
         page.SetDlgItemText(1010, u"0");
       },
       u"游戏房间名字不能为空，请输入游戏房间名字"},
      {"name given, database empty", [&] { page.SetDlgItemText(1001, u"房间"); }, u"游戏数据库名不能为空，请输入游戏数据库名"},
      {"empty address", [&] { page.SetDlgItemText(1018, u"TestGameDB"); }, u"游戏数据库地址格式不正确，请重新输入游戏数据库地址"},
      {"all ones", [&] { address("255.255.255.255"); }, u"游戏数据库地址格式不正确，请重新输入游戏数据库地址"},
      {"no tables", [&] { address("10.0.0.9"); }, u"游戏桌子数目无效，请重新输入游戏桌子数目，有效数值范围为 1 - 512"},
      {"513 tables", [&] { page.SetDlgItemText(1010, u"513"); }, u"游戏桌子数目无效，请重新输入游戏桌子数目，有效数值范围为 1 - 512"},
      // a room of kind 0 would run listed under no kind
      {"512 tables, kind left empty", [&] { page.SetDlgItemText(1010, u"512"); }, u"挂接类型不能为空，请输入挂接类型"},
      {"kind 0", [&] { page.SetDlgItemText(1022, u"0"); }, u"挂接类型不能为空，请输入挂接类型"},
      {"kind given", [&] { page.SetDlgItemText(1022, u"33"); }, u""},
  };
  // The return value and the message are compared separately, so a save that fails silently, or
  // succeeds with a box, is caught as well.
  for (const Case& c : cases) {
    Messages::Clear();
    c.change();
    bool saved = page.SaveItemData();
    EXPECT_EQ(c.message.empty(), saved) << c.what;
    EXPECT_EQ(c.message, LastMessage()) << c.what;
  }
  EXPECT_EQ(512, option_.wTableCount);
  EXPECT_EQ(33, option_.wKindID);
  EXPECT_EQ(u"10.0.0.9", std::u16string(option_.szDataBaseAddr));

  // The type: nothing selected refuses after the name.
  auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(1008)->GetWidget());
  // Index -1 is Qt's way to select nothing. The other fields are still valid from the last case,
  // so the type is the one thing left to refuse.
  combo->setCurrentIndex(-1);
  Messages::Clear();
  EXPECT_FALSE(page.SaveItemData());
  EXPECT_EQ(u"游戏房间类型不能为空，请重新选择游戏房间类型", LastMessage());
}

// Both scores lie outside the 32-bit range, so a step that narrows them would change the text or
// the saved value. The nonzero lServiceScore also makes the page open in the fixed-fee mode, as
// label 9022 shows.
TEST_F(OptionPagesTest, BasicPageKeepsScoresWholeAndShowsTheStoredOption) {
  option_.lRestrictScore = -9000000000LL;
  option_.lServiceScore = 5000000000LL;
  option_.wServerType = GAME_GENRE_EDUCATE;
  option_.wKindID = attrib_.wKindID;  // the module's own kind is not shown
  option_.wNodeID = 7;
  option_.wServerPort = 6001;
  CopyText(option_.szServerName, u"旧名字");
  CopyText(option_.szDataBaseAddr, u"not an address");
  CDlgServerOptionItem1 page;
  Show(page);
  EXPECT_EQ(u"-9000000000", page.GetDlgItemText(1026));
  EXPECT_EQ(u"5000000000", page.GetDlgItemText(1028));
  EXPECT_EQ(u"服务费数：", page.GetDlgItemText(9022));
  EXPECT_EQ(u"练习类型", page.GetDlgItemText(1008));
  EXPECT_EQ(u"", page.GetDlgItemText(1022));
  EXPECT_EQ(u"7", page.GetDlgItemText(1007));
  EXPECT_EQ(u"6001", page.GetDlgItemText(1012));
  EXPECT_EQ(u"255.255.255.255", page.GetDlgItem(1017)->GetWindowText());
  // The lowest 64-bit value: its magnitude is one more than INT64_MAX, so reading the digits as a
  // positive number and negating it afterwards would overflow.
  page.SetDlgItemText(1026, u"-9223372036854775808");
  // The stored fee has ten digits, one more than can be typed in this mode. The box is emptied
  // first, so that the nine typed digits are the whole value.
  page.SetDlgItemText(1028, u"");
  QTest::keyClicks(page.GetDlgItem(1028)->GetWidget(), QStringLiteral("999999999"));
  page.GetDlgItem(1017)->GetWidget()->findChildren<QLineEdit*>()[0]->setText(QStringLiteral("10"));
  // The module's own kind, not shown, is refused as any empty kind until it is typed.
  EXPECT_FALSE(page.SaveItemData());
  EXPECT_EQ(u"挂接类型不能为空，请输入挂接类型", LastMessage());
  page.SetDlgItemText(1022, u"101");
  EXPECT_TRUE(page.SaveItemData()) << std::string(LastMessage().begin(), LastMessage().end());
  EXPECT_EQ(INT64_MIN, option_.lRestrictScore);
  EXPECT_EQ(999999999, option_.lServiceScore);
  // In the fixed-fee mode the number goes to lServiceScore, and the ratio must not take it up as
  // well.
  EXPECT_EQ(0, option_.wRevenueRatio);
  EXPECT_EQ(101, option_.wKindID);
  EXPECT_EQ(u"10.255.255.255", std::u16string(option_.szDataBaseAddr));
}

// Saving must change just the rule bits the page decides on. The option therefore starts with bits
// that a save clears, bits that it keeps and one that belongs to no box, and all are looked at
// again after the saves.
TEST_F(OptionPagesTest, RoomPageLimitsAndRuleBits) {
  option_.wServerType = GAME_GENRE_GOLD;
  option_.dwServerRule = SR_RECORD_GAME_TRACK | SR_DYNAMIC_CELL_SCORE | SR_ALLOW_OFFLINE_TRUSTEE | 0x00010000 |
                         SR_FORFEND_GAME_CHAT;
  option_.lMinTableScore = -5000000000LL;
  option_.cbMaxEnterMember = 5;
  CDlgServerOptionItem2 page;
  Show(page);
  // Checked before any save: showing the page is what sets this bit. Its box 9001 is then checked
  // and disabled, so the user can't take it back.
  EXPECT_NE(0u, option_.dwServerRule & SR_IMMEDIATE_WRITE_SCORE);  // a treasure room writes at once
  EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(9001));
  EXPECT_FALSE(page.GetDlgItem(9001)->IsWindowEnabled());
  for (int id : {9003, 9021, 9010}) {
    EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(id)) << id;
    EXPECT_FALSE(page.GetDlgItem(id)->IsWindowEnabled()) << id;
  }
  EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(9006));
  EXPECT_EQ(u"-5000000000", page.GetDlgItemText(1029));
  EXPECT_EQ(u"VIP会员", page.GetDlgItemText(1010));
  EXPECT_EQ(u"没有限制", page.GetDlgItemText(1009));

  // Each case sets all four limits, so none depends on the one before. A maximum of 0 or an empty
  // one means no upper limit: 999999999999 with an empty maximum passes, while 200 with 100 is
  // refused. The same holds for the levels, where 3 with 0 passes and 3 with 1 does not.
  struct Case {
    const char* what;
    const char16_t *minimum, *maximum;
    int minLevel, maxLevel;
    std::u16string message;
  } cases[] = {
      {"maximum 0 with any minimum", u"999999999999", u"", 3, 0, u""},
      {"maximum below minimum", u"200", u"100", 0, 0, u"进入房间最低成绩比最高成绩还高，将会造成任何玩家都不能进入"},
      {"member levels crossed", u"", u"", 3, 1, u"进入房间最低会员级别比最高会员级别还高，将会造成任何玩家都不能进入"},
      {"negative range", u"-9000000000", u"-100", 0, 0, u""},
  };
  for (const Case& c : cases) {
    Messages::Clear();
    page.SetDlgItemText(1027, c.minimum);
    page.SetDlgItemText(1028, c.maximum);
    // The member levels are given as positions in the two lists, 1009 for the minimum and 1010 for
    // the maximum.
    qobject_cast<QComboBox*>(page.GetDlgItem(1009)->GetWidget())->setCurrentIndex(c.minLevel);
    qobject_cast<QComboBox*>(page.GetDlgItem(1010)->GetWidget())->setCurrentIndex(c.maxLevel);
    EXPECT_EQ(c.message.empty(), page.SaveItemData()) << c.what;
    EXPECT_EQ(c.message, LastMessage()) << c.what;
  }
  // These values come from the last case, the negative range, which has to stay the last accepted
  // one.
  EXPECT_EQ(-9000000000LL, option_.lMinEnterScore);
  EXPECT_EQ(-100, option_.lMaxEnterScore);
  EXPECT_EQ(0u, option_.dwServerRule & (SR_RECORD_GAME_TRACK | SR_DYNAMIC_CELL_SCORE));
  EXPECT_NE(0u, option_.dwServerRule & SR_ALLOW_OFFLINE_TRUSTEE);  // the module has no trustee: kept
  EXPECT_NE(0u, option_.dwServerRule & 0x00010000);  // no box owns it
  EXPECT_NE(0u, option_.dwServerRule & SR_IMMEDIATE_WRITE_SCORE);
}

// The rule starts as 0x85. Unchecking 9022 takes 0x01 away and checking 9029 adds 0x08, which
// gives 0x8C; 0x04 and 0x80 come through untouched. The 65535 shows that the user limit is handled
// as an unsigned word, and a minimum of 0 appears as an empty box.
TEST_F(OptionPagesTest, GroupingPageRoundTripsItsBitsAndValues) {
  option_.cbDistributeRule = 0x05 | 0x80;
  option_.wMaxDistributeUser = 65535;
  CDlgServerOptionItem3 page;
  Show(page);
  EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(9022));
  EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(9024));
  EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(9023));
  EXPECT_EQ(u"65535", page.GetDlgItemText(9026));
  EXPECT_EQ(u"", page.GetDlgItemText(9025));
  page.CheckDlgButton(9022, BST_UNCHECKED);
  page.CheckDlgButton(9029, BST_CHECKED);
  page.SetDlgItemText(9030, u"30");
  EXPECT_TRUE(page.SaveItemData());
  EXPECT_EQ(0x04 | 0x08 | 0x80, option_.cbDistributeRule);
  EXPECT_EQ(30, option_.wDistributeStartDelay);
}

// The module supplies its own window, and the page passes a save on to it and returns its answer.
// The helper is declared first and so destroyed last, after the wizard and the page that work with
// its library.
TEST_F(OptionPagesTest, CustomPageHostsTheModulesWindowAndAsksItToSave) {
  COstrelManagerHelper helper(u"RoomTestGame.dll");
  ASSERT_TRUE(helper.LoadComponent());
  CDlgServerWizard wizard;
  wizard.SetWizardParameter(helper.GetInterface(), nullptr);
  ASSERT_NE(nullptr, wizard.GetModuleCustomRule());
  // A reference into the wizard, not a copy: what the module's window saves is read through it at
  // the end.
  tagOstrelOption& option = wizard.m_ModuleInitParameter.OstrelOption;
  EXPECT_EQ(7, option.cbCustomRule[0]);  // the module's default rule
  // The last byte is checked too, so a default rule that was copied short would be noticed.
  EXPECT_EQ(0xAB, option.cbCustomRule[CUSTOM_RULE_SIZE - 1]);
  CDlgServerOptionItemCustom page;
  // With no module window there is nobody to refuse, so the save counts as done. The same answer
  // is expected again after DestroyWindow.
  EXPECT_TRUE(page.SaveItemData());  // no window yet
  page.SetItemParameter(&wizard, &wizard.m_ModuleInitParameter.OstrelAttrib, &option);
  ASSERT_TRUE(page.ShowOptionItem(RECT{0, 0, 500, 300}, &host_));
  CWnd* module = page.ModuleWindow();
  ASSERT_NE(nullptr, module);
  EXPECT_EQ(u"7", module->GetWindowText());
  EXPECT_EQ(page.GetWidget(), module->GetWidget()->parentWidget());
  // The module refuses 0, and the page must hand that refusal on. With 42 it agrees, and the value
  // lands in the first byte of the rule.
  module->SetWindowText(u"0");
  EXPECT_FALSE(page.SaveItemData());
  module->SetWindowText(u"42");
  EXPECT_TRUE(page.SaveItemData());
  EXPECT_EQ(42, option.cbCustomRule[0]);
  page.MoveWindow(0, 0, 600, 200);
  // The module's window follows the page's width when the page is resized.
  EXPECT_EQ(600, module->GetWidget()->width());
  page.DestroyWindow();
  // The page must forget the pointer along with the window, or the save that follows would call
  // into a destroyed object.
  EXPECT_EQ(nullptr, page.ModuleWindow());
  EXPECT_TRUE(page.SaveItemData());
}

}  // namespace
