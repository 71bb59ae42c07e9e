/*
 * Runs the generator directly on a fresh kit copy, with a recording prompt in place of message
 * boxes. Good runs are compared file by file with the golden trees. Failing runs must return
 * false, give the expected messages and leave the batch file or the output folder as it was. The
 * remaining tests call the marker insertion and the input rules on their own, without any files.
 */
#include <gtest/gtest.h>

#include "CDatabaseScripts.h"
#include "CScriptGenerator.h"
#include "KitFixture.h"
#include "RecordingPrompt.h"
#include "text.h"

using namespace brannock;

namespace {

// Script text written into the kit has to be GBK bytes, while the tests hold it as UTF-16.
std::string Gbk(std::u16string_view text) { return win32::Utf16ToGbk(text); }

class GenerationTest : public KitTest {
 protected:
  // Each call builds a new generator on the same folders, so a second run meets the files of the
  // first. Messages pile up in prompt_ across runs until a test clears them.
  bool Run(const tagCreateInput& input) { return CScriptGenerator(Kit(), Out(), prompt_).Run(input); }
  void ExpectGolden() {
    EXPECT_EQ(Differences(Tree(Kit()), Tree(Fixtures() / "golden" / "kit")), "");
    EXPECT_EQ(Differences(Tree(Out()), Tree(Fixtures() / "golden" / "out")), "");
  }
  // Overwrites the whole list, or creates it again if it was removed.
  void ReplaceGameList(const std::u16string& lines) {
    Spill(Kit("数据脚本/游戏列表.sql"), Gbk(lines));
  }
  RecordingPrompt prompt_;
};

}  // namespace

// Three games, the second keeps the shared database: numbers 8 and 9, five installer scripts.
TEST_F(GenerationTest, KitAndInstallerScriptsAsExpected) {
  ASSERT_TRUE(Run(Input()));
  EXPECT_TRUE(prompt_.shown.empty());
  ExpectGolden();
}

// The second run starts from a batch file that already has the inserted lines. Equal trees prove
// that they are not inserted twice.
TEST_F(GenerationTest, SecondRunGivesTheSameFiles) {
  ASSERT_TRUE(Run(Input()));
  ASSERT_TRUE(Run(Input()));
  EXPECT_TRUE(prompt_.shown.empty());
  ExpectGolden();
}

// These values end up in SQL, batch lines and file names. Each case spoils one value and must be
// refused with a message naming that field: a bracket could close a quoted SQL name, \"..\" would
// leave the folder, and a quote with & could split a batch line.
TEST_F(GenerationTest, UnsafeGameValuesAreRefusedBeforeAnythingIsWritten) {
  // The values that follow are matched by position: the first is the game's number, the second its
  // name, the fifth its database and the sixth its module.
  const std::u16string head = u"INSERT [GameGameItem] (x) VALUES ( ";
  struct Case {
    std::u16string line;
    const char16_t* field;
  } cases[] = {
      {head + u"1, N'a]; DROP DATABASE x; --', 0, N'h', N'ADB', N'AServer.dll')", u"游戏名称"},
      {head + u"1, N'..', 0, N'h', N'ADB', N'AServer.dll')", u"游戏名称"},
      {head + u"1, N'a\"&del', 0, N'h', N'ADB', N'AServer.dll')", u"游戏名称"},
      {head + u"1, N'甲', 0, N'h', N'A]; DROP DATABASE [B', N'AServer.dll')", u"数据库名称"},
      {head + u"1, N'甲', 0, N'h', N'A DB', N'AServer.dll')", u"数据库名称"},
      {head + u"1, N'甲', 0, N'h', N'ADB', N'..\\..\\xServer.dll')", u"模块名称"},
      {head + u"1, N'甲', 0, N'h', N'ADB', N'A.dll')", u"模块名称"},
      {head + u"1); Exec('x', N'甲', 0, N'h', N'ADB', N'AServer.dll')", u"游戏标识"},
  };
  for (const Case& c : cases) {
    ReplaceGameList(c.line);
    // Read afresh for each case, so the comparison shows that this very run left it alone.
    std::string bat = Slurp(Kit("一键安装.bat"));
    // Without this, messages of earlier cases would add up and the count of one would fail from
    // the second case on.
    prompt_.shown.clear();
    EXPECT_FALSE(Run(Input())) << win32::Utf16ToUtf8(c.line);
    // An ASSERT, because the next line reads the first message and needs it to exist.
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_NE(prompt_.shown[0].text.find(c.field), std::u16string::npos) << win32::Utf16ToUtf8(prompt_.shown[0].text);
    EXPECT_EQ(Slurp(Kit("一键安装.bat")), bat);
    EXPECT_TRUE(Tree(Out()).empty());
  }
}

TEST_F(GenerationTest, MissingMarkerIsReportedAndNothingWritten) {
  std::string bat = Slurp(Fixtures() / "kit/脚本代码/一键安装.bat");
  // Cuts the file from its last \"pause\" to the end, which removes the marker that new lines are
  // placed above.
  std::string withoutPause = bat.substr(0, bat.rfind("pause"));
  Spill(Kit("一键安装.bat"), withoutPause);
  tagCreateInput input = Input();
  // With the installer off, the one message can only come from the database scripts.
  input.bInstaller = false;
  EXPECT_FALSE(Run(input));
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_NE(prompt_.shown[0].text.find(u"\"pause\""), std::u16string::npos);
  EXPECT_EQ(prompt_.shown[0].caption, u"数据库脚本生成错误");
  EXPECT_EQ(Slurp(Kit("一键安装.bat")), withoutPause);
  // The missing marker has to be noticed before the first game's script is created, not when the
  // batch file is finally written.
  EXPECT_FALSE(std::filesystem::exists(Kit("数据库脚本/1_8_五子棋积分库脚本.sql")));
}

// Inserting twice must keep the order of the calls. In the first case L1 goes above the empty
// line, giving a, L1, empty, M; L2 goes to the same place above the empty line and so lands below
// L1.
TEST(InsertBeforeMarker, WholeLinesInListOrder) {
  struct Case {
    std::u16string text, expected;
  } cases[] = {
      {u"a\n\nM\n", u"a\nL1\nL2\n\nM\n"},  // above the empty line over the marker
      {u"a\nM\n", u"a\nL1\nL2\nM\n"},      // no empty line: still whole lines
      {u"M\n", u"L1\nL2\nM\n"},
      {u"\nM\n", u"L1\nL2\n\nM\n"},
      {u"a\nRem M\n", u"a\nL1\nL2\nRem M\n"},  // the marker inside its line
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    ASSERT_TRUE(InsertBeforeMarker(text, u"M", u"L1\n"));
    ASSERT_TRUE(InsertBeforeMarker(text, u"M", u"L2\n"));
    EXPECT_EQ(text, c.expected) << win32::Utf16ToUtf8(c.text);
  }
  std::u16string text = u"a\n";
  // Without the marker the call returns false and must leave the text untouched.
  EXPECT_FALSE(InsertBeforeMarker(text, u"M", u"L\n"));
  EXPECT_EQ(text, u"a\n");
}

// The batch file must change only after the templates have been read, or it would call scripts
// that were never made.
TEST_F(GenerationTest, UnreadableTemplateEndsTheRunAndKeepsTheBatchFile) {
  std::filesystem::remove(Kit("存储过程/积分数据库/游戏写分.sql"));
  tagCreateInput input = Input();
  input.bInstaller = false;
  EXPECT_FALSE(Run(input));
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_NE(prompt_.shown[0].text.find(u"游戏写分.sql读取失败!"), std::u16string::npos);
  EXPECT_EQ(Slurp(Kit("一键安装.bat")), Slurp(Fixtures() / "kit/脚本代码/一键安装.bat"));
}

TEST_F(GenerationTest, UnwritableOutputEndsTheRunAndKeepsTheBatchFile) {
  // A plain file with the folder's name makes it impossible to create anything below that path.
  Spill(Kit("存储过程/五子棋积分数据库"), "a file where the folder should be");
  tagCreateInput input = Input();
  input.bInstaller = false;
  EXPECT_FALSE(Run(input));
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_NE(prompt_.shown[0].text.find(u"无法创建文件"), std::u16string::npos);
  EXPECT_EQ(Slurp(Kit("一键安装.bat")), Slurp(Fixtures() / "kit/脚本代码/一键安装.bat"));
  // The script that deletes the databases is held back in the same way as the batch file, so
  // neither lists games whose scripts failed.
  EXPECT_EQ(Slurp(Kit("数据库脚本/数据库删除.sql")), Slurp(Fixtures() / "kit/脚本代码/数据库脚本/数据库删除.sql"));
}

TEST_F(GenerationTest, InstallerFolderThatCannotBeMadeFailsTheFirstGame) {
  // The installer output goes into a folder named after the platform, and this file takes that
  // name.
  Spill(Out() / "Halvik游戏", "a file where the folder should be");
  tagCreateInput input = Input();
  input.bDatabase = false;
  EXPECT_FALSE(Run(input));
  // Exactly one message: the run stops at the first game and does not repeat the failure for the
  // others.
  EXPECT_EQ(prompt_.Texts(), std::vector<std::u16string>{u"五子棋脚本创建失败!"});
  EXPECT_EQ(prompt_.shown[0].caption, u"脚本创建错误信息");
}

TEST_F(GenerationTest, GameListProblems) {
  std::filesystem::remove(Kit("数据脚本/游戏列表.sql"));
  EXPECT_FALSE(Run(Input()));
  // Two messages in this order: first the file that could not be opened, then the step that failed
  // because of it.
  EXPECT_EQ(prompt_.Texts(),
            (std::vector<std::u16string>{u"游戏列表.sql  打开失败!貌似没有这个文件", u"游戏列表读取失败!"}));
  prompt_.shown.clear();
  // Readable but without any game: this has its own message and still counts as a failure.
  ReplaceGameList(u"USE ZundPlatformDB\nGO\n");
  EXPECT_FALSE(Run(Input()));
  EXPECT_EQ(prompt_.Texts(), std::vector<std::u16string>{u"游戏列表读取成功,但是内容为空"});
}

// Platform name and domain belong to both choices, company and registry name to the installer, the
// server address to the server info. So {true, false, 3} passes without an address, while {false,
// true, 3} does not.
TEST(ScriptInput, RequiredFieldsByTheTwoChoices) {
  struct Case {
    bool installer, serverInfo;
    int cleared;  // field cleared: 0 company, 1 platform, 2 domain, 3 server address, 4 registry
    const char16_t* message;  // null: accepted
  } cases[] = {
      {true, true, 0, u"请输入\"公司名称\"信息"},   {true, true, 1, u"请输入\"平台名称\"信息"},
      {true, true, 2, u"请输入\"平台域名\"信息"},   {true, true, 3, u"请输入\"服务器地址\"信息"},
      {true, true, 4, u"请输入\"注册表信息\""},     {true, false, 3, nullptr},
      {true, false, 4, u"请输入\"注册表信息\""},    {false, true, 0, nullptr},
      {false, true, 4, nullptr},                     {false, true, 3, u"请输入\"服务器地址\"信息"},
      {false, true, 1, u"请输入\"平台名称\"信息"},  {false, false, 1, nullptr},
  };
  for (const Case& c : cases) {
    tagCreateInput input = KitTest::Input();
    input.bInstaller = c.installer;
    input.bServerInfo = c.serverInfo;
    // The order must match the numbers used in the cases, since cleared is the index into this
    // array.
    std::u16string* fields[] = {&input.strCompany, &input.strPlatformName, &input.strPlatformDomain,
                                &input.strServerAddr, &input.strRegistryName};
    fields[c.cleared]->clear();
    EXPECT_EQ(CScriptGenerator::CheckInput(input), c.message ? c.message : u"") << c.installer << c.serverInfo << c.cleared;
  }
  // Only the database box: nothing is required.
  tagCreateInput empty;
  empty.bInstaller = empty.bServerInfo = false;
  EXPECT_EQ(CScriptGenerator::CheckInput(empty), u"");
}

// Starts from valid input and replaces one value, so a refusal can only be due to that value. The
// rules differ by field: a space is fine in the platform name but not in the registry name.
TEST(ScriptInput, InstallerValuesThatWouldBreakTheScripts) {
  struct Case {
    int field;  // 0 company, 1 platform, 2 domain, 4 registry
    std::u16string value;
    bool accepted;
  } cases[] = {
      {1, u"Halvik 游戏", true}, {1, u"../up", false},       {1, u"a/b", false},  {1, u"..", false},
      {1, u"a'b", false},        {1, u"a{app}", false},      {0, u"某某网络科技有限公司", true},
      {0, u"a\"b", false},       {2, u"www.a.example", true}, {2, u"x'); Exec('", false},
      {4, u"HalvikGame", true},  {4, u"a\\b", false},         {4, u"a b", false},
  };
  for (const Case& c : cases) {
    tagCreateInput input = KitTest::Input();
    std::u16string* fields[] = {&input.strCompany, &input.strPlatformName, &input.strPlatformDomain,
                                &input.strServerAddr, &input.strRegistryName};
    *fields[c.field] = c.value;
    // CheckInput returns the message to show, so an empty string means that the input was
    // accepted.
    EXPECT_EQ(CScriptGenerator::CheckInput(input).empty(), c.accepted) << win32::Utf16ToUtf8(c.value);
  }
}

// The flags stand for company, platform, domain, server address and registry name, and follow the
// same split as the required fields.
TEST(ScriptInput, EditableFieldsByTheTwoChoices) {
  EXPECT_EQ(EditableFields(true, true), (tagEditableFields{true, true, true, true, true}));
  EXPECT_EQ(EditableFields(true, false), (tagEditableFields{true, true, true, false, true}));
  EXPECT_EQ(EditableFields(false, true), (tagEditableFields{false, true, true, true, false}));
  EXPECT_EQ(EditableFields(false, false), (tagEditableFields{false, false, false, false, false}));
}
