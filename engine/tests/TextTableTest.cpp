// Text tables: the file grammar, escapes, folding, duplicates and bad files.
#include <string>
#include <vector>

#include "FontFilesKit.h"
#include "hgeTextTable.h"

namespace {

using Table = FontFiles;

// Writes small table files through the fixture, loads each into an hgeTextTable and compares its
// entries, its lookups and the log with what is expected. The grammar cases run in one loop over a
// list, where a case gives its entries in the order Entries() yields them, so a repeated name
// shows up twice. The other tests cover lookup by name, overlong text and an absent file. The
// cases share one log, so each is judged by what was added during its own load.
struct Pair {
  std::string name, text;
};
std::vector<Pair> Listed(const hgeTextTable& table) {
  std::vector<Pair> out;
  for (const auto& entry : table.Entries()) out.push_back({entry.name, entry.text});
  return out;
}

struct Case {
  const char* label;
  std::string file;
  std::vector<Pair> entries;  // newest first
  // Entries read before the error are still expected: "no equals" keeps a, but neither b nor the
  // well-formed c after it.
  bool formatError;
};

TEST_F(Table, GrammarCases) {
  const std::string H = "[HGESTRINGTABLE]\n";
  // The two length cases pin the limit: a name of 63 characters loads, one of 64 is a format
  // error. The NUL is added as a string of its own, because a literal converted to std::string
  // would end there.
  const std::vector<Case> cases = {
      {"plain", H + "title = \"Fish\"\nhello=\"Hi there\"\n", {{"hello", "Hi there"}, {"title", "Fish"}}, false},
      {"escapes", H + "q = \"say \\\"hi\\\" \\\\ a\\nb \\x\"", {{"q", "say \"hi\" \\ a\nb x"}}, false},
      {"folded line", H + "t = \"first part   \r\n      second\"\n", {{"t", "first part second"}}, false},
      {"comments", H + "; leading\na=\"1\"\n  ; between \"x\" = y\nb=\"2\"\n; last, no line break",
       {{"b", "2"}, {"a", "1"}}, false},
      {"duplicate first", H + "k=\"old\"\nk=\"new\"\n", {{"k", "new"}, {"k", "old"}}, false},
      {"unclosed text kept", H + "a=\"1\"\nb=\"open", {{"b", "open"}, {"a", "1"}}, false},
      {"backslash at end", H + "b=\"x\\", {{"b", "x"}}, false},
      {"name at end", H + "a=\"1\" dangling", {{"a", "1"}}, false},
      {"only header", "[HGESTRINGTABLE]", {}, false},
      {"header and break", H, {}, false},
      {"missing header", "[HGESTRINGTABL]\na=\"1\"\n", {}, true},
      {"short file", "[HGE", {}, true},
      {"no equals", H + "a=\"1\"\nb \"2\"\nc=\"3\"", {{"a", "1"}}, true},
      {"no quote", H + "a=\"1\"\nb = 2\n", {{"a", "1"}}, true},
      {"name too long", H + std::string(64, 'n') + "=\"x\"", {}, true},
      {"longest name", H + std::string(63, 'n') + "=\"x\"", {{std::string(63, 'n'), "x"}}, false},
      {"stops at NUL", H + "a=\"1\"" + std::string(1, '\0') + "b=\"2\"", {{"a", "1"}}, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Each case has its own file name (t0.txt, t1.txt), so the message of an earlier case cannot
    // match the search below.
    std::string name(1, 't');
    name += std::to_string(index++);
    name += ".txt";
    const std::string before = Log();
    hgeTextTable table(Write(name, c.file).c_str());
    const std::vector<Pair> got = Listed(table);
    // Stops the test on a wrong count, since the loop below indexes both lists by got.size().
    ASSERT_EQ(got.size(), c.entries.size()) << c.label;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.entries[i].name) << c.label;
      EXPECT_EQ(got[i].text, c.entries[i].text) << c.label;
    }
    const bool logged = Log().size() > before.size() &&
                        Log().find("String table " + rel_ + "\\" + name + " has incorrect format.") !=
                            std::string::npos;
    EXPECT_EQ(logged, c.formatError) << c.label;
  }
}

TEST_F(Table, LooksUpByName) {
  hgeTextTable table(Write("s.txt", "[HGESTRINGTABLE]\r\nwin = \"You win\"\nlose=\"Try again\"\nwin=\"Big win\"\n").c_str());
  EXPECT_STREQ(table.GetString("win"), "Big win");
  EXPECT_STREQ(table.GetString("lose"), "Try again");
  EXPECT_EQ(table.GetString("Win"), nullptr);
  EXPECT_EQ(table.GetString("missing"), nullptr);
  EXPECT_EQ(table.GetString(nullptr), nullptr);
}

TEST_F(Table, LongTextIsCutAndMissingFileIsSilent) {
  // The entry after the long one shows that reading goes on behind the closing quote, not at the
  // place where the text was cut.
  hgeTextTable table(Write("l.txt", "[HGESTRINGTABLE]\nlong=\"" + std::string(9000, 'x') + "\"\nafter=\"y\"").c_str());
  ASSERT_NE(table.GetString("long"), nullptr);
  EXPECT_EQ(std::string(table.GetString("long")), std::string(hgeTextTable::kMaxText, 'x'));
  EXPECT_STREQ(table.GetString("after"), "y");

  hgeTextTable none((rel_ + "\\absent.txt").c_str());
  EXPECT_TRUE(none.Entries().empty());
  EXPECT_FALSE(LogHas("String table"));
}

}  // namespace
