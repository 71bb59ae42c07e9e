/*
 * Tests how the game list is read, from cutting one field out of a text, through one INSERT line,
 * up to a whole file in a kit folder, and then the checks on names and numbers. The file tests
 * write into a temporary folder and use a prompt that records messages, so both the result and
 * what the operator is told can be compared.
 */
#include "CGameList.h"

#include <gtest/gtest.h>

#include "PlainNames.h"
#include "RecordingPrompt.h"
#include "TempFolder.h"
#include "text.h"

using namespace brannock;

// Both n and m count from 1, and the end marks are counted after the chosen start: in "a,b,c,d"
// the field starts after the first comma, and the second comma after that ends it, giving "b,c". A
// missing start is no failure, but a missing end gives an empty field.
TEST(CutField, Table) {
  struct Case {
    std::u16string text, start;
    int n;
    std::u16string end;
    int m;
    std::u16string field;
  } cases[] = {
      {u"a(b)c", u"(", 1, u")", 1, u"b"},
      {u"x'one' 'two'", u"'", 1, u"'", 1, u"one"},
      {u"x'one' 'two'", u"'", 3, u"'", 1, u"two"},
      {u"a,b,c,d", u",", 1, u",", 2, u"b,c"},
      {u"abc(def", u"(", 1, u")", 1, u""},          // no end: empty
      {u"abcdef", u"(", 1, u"d", 1, u"abc"},        // no start: from length(start) - 1 = 0
      {u"abcdef", u"N'", 1, u"e", 1, u"bcd"},       // ... = 1
      {u"N'a N'b", u"N'", 3, u" ", 1, u"'a"},       // third start missing: from length(start) - 1 again
      {u"", u"(", 1, u")", 1, u""},
      {u"(abc", u"(", 1, u"", 1, u""},
  };
  // The text and its start mark are printed on failure, as the rows have no names.
  for (const Case& c : cases)
    EXPECT_EQ(CutField(c.text, c.start, c.n, c.end, c.m), c.field)
        << win32::Utf16ToUtf8(c.text) << " / " << win32::Utf16ToUtf8(c.start);
}

TEST(GameList, LineGivesTheFourFields) {
  tagServerInfo game;
  ASSERT_TRUE(ReadGameLine(u"INSERT [GameGameItem] (...) VALUES ( 601, N'Corvash', 0, N'127.0.0.1', N'CorvashDB', "
                           u"N'CorvashServer.dll')",
                           game));
  // The number loses its blank, the name its quotes, and "CorvashServer.dll" is cut before
  // "Server". The zero and the address are not kept.
  EXPECT_EQ(game, (tagServerInfo{u"601", u"Corvash", u"Corvash", u"CorvashDB"}));
  // Without "Server" after the fourth value the module is empty.
  ASSERT_TRUE(ReadGameLine(u"INSERT [GameGameItem] VALUES ( 7, N'五子棋', 0, N'h', N'GomokuDB', N'Wendle.dll')", game));
  // The same record is filled again, so the empty third text also shows that "Corvash" from the
  // line before does not linger.
  EXPECT_EQ(game, (tagServerInfo{u"7", u"五子棋", u"", u"GomokuDB"}));
  // Named twice, still one game.
  EXPECT_TRUE(ReadGameLine(u"INSERT [GameGameItem] INSERT [GameGameItem] ( 1, N'a', N'b', N'c', N'dServer')", game));
  // The match is case-sensitive, and the table's name must fit as well.
  EXPECT_FALSE(ReadGameLine(u"insert [GameGameItem] ( 1, N'a')", game));
  EXPECT_FALSE(ReadGameLine(u"INSERT [GameKindItem] ( 1, N'a')", game));
}

class GameListFile : public TempFolderTest {};

TEST_F(GameListFile, ReadsCodePage936LinesInOrder) {
  std::string line = win32::Utf16ToGbk(u"INSERT [GameGameItem] ( 2, N'五子棋', 0, N'h', N'GomokuDB', N'WendleServer.dll')");
  // The "GO" line must be passed over, and the last line has no line break but must still be read.
  Spill(dir_ / "脚本代码/数据脚本/游戏列表.sql", "GO\r\n" + line + "\r\n" + line);
  RecordingPrompt prompt;
  // Starts with an old entry, which reading has to replace rather than extend.
  std::vector<tagServerInfo> games{{u"old", u"", u"", u""}};
  ASSERT_TRUE(ReadGameList(dir_, games, prompt));
  // Two equal lines give two entries; duplicates are not merged.
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[1], (tagServerInfo{u"2", u"五子棋", u"Wendle", u"GomokuDB"}));
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(GameListFile, MissingFileIsTold) {
  RecordingPrompt prompt;
  std::vector<tagServerInfo> games;
  EXPECT_FALSE(ReadGameList(dir_, games, prompt));
  // Exactly one message, naming the file without its folder.
  EXPECT_EQ(prompt.Texts(), std::vector<std::u16string>{u"游戏列表.sql  打开失败!貌似没有这个文件"});
}

// Each text is put to both checks. The rows with "]", "%" and "&" show the gap between them: such
// characters can stand in a folder name, but would have a meaning of their own in SQL brackets or
// a batch line. Of the two length rows, 65 characters break only the plain name's limit.
TEST(PlainNames, Table) {
  struct Case {
    std::u16string text;
    bool plain, folder;
  } cases[] = {
      {u"Corvash", true, true},
      {u"五子棋", true, true},
      {u"Zund_Game2DB", true, true},
      {u"", false, false},
      {u"a b", false, true},
      {u"a'b", false, false},
      {u"a]b", false, true},
      {u"a\"b", false, false},
      {u"a%b", false, true},
      {u"a&b", false, true},
      {u"..", false, false},
      {u"../x", false, false},
      {u"a/b", false, false},
      {u"a\\b", false, false},
      {u"a{app}", false, false},
      {u"a\nb", false, false},
      {u"ａ", false, true},  // full-width letter
      {std::u16string(64, u'x'), true, true},
      {std::u16string(65, u'x'), false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlainName(c.text), c.plain) << win32::Utf16ToUtf8(c.text);
    EXPECT_EQ(IsFolderName(c.text), c.folder) << win32::Utf16ToUtf8(c.text);
  }
  EXPECT_TRUE(IsDecimalNumber(u"601"));
  // The whole text must be digits; a number with SQL after it is not cut down to the number.
  EXPECT_FALSE(IsDecimalNumber(u"601); Exec('x"));
  EXPECT_FALSE(IsDecimalNumber(u""));
  EXPECT_FALSE(IsDecimalNumber(u"-1"));
}
