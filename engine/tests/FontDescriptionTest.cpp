// The font description grammar: header, image lines, letter lines, bad and long lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontDescription.h"

namespace {

using Line = FontDescription::Line;

// Flattens a parsed line to text, so the expected results can be written as strings and a mismatch
// prints readably. The code is shown in decimal: Char=41 in the file is hex and comes out as C:65.
std::string Show(const Line& l) {
  if (l.kind == Line::Bitmap) return "B:" + l.image;
  return "C:" + std::to_string(l.code) + "@" + std::to_string(l.x) + "," + std::to_string(l.y) + "," +
         std::to_string(l.width) + "," + std::to_string(l.height) + "," + std::to_string(l.pre) + "," +
         std::to_string(l.post);
}

// ok is what Parse returns and is separate from lines: a file with a good header and nothing but
// bad lines still parses, with an empty list.
struct Case {
  const char* label;
  std::string file;
  bool ok;
  std::vector<std::string> lines;
};

TEST(FontDescription, GrammarCases) {
  const std::string H = "[HGEFONT]\n";
  const std::vector<Case> cases = {
      {"example", H + "Bitmap = font1.png\r\nChar=41,0,0,12,16,1,2\nChar=\" \",60,0,6,16,0,0\n", true,
       {"B:fonts\\font1.png", "C:65@0,0,12,16,1,2", "C:32@60,0,6,16,0,0"}},
      {"trailing space header", "[HGEFONT] \nChar=41,0,0,1,1,0,0", false, {}},
      {"missing header", "Bitmap=a.png\n", false, {}},
      {"empty file", "", false, {}},
      {"empty lines skipped", "\r\n\n[HGEFONT]\r\n\r\nBitmap=a.png\r\r\n", true, {"B:fonts\\a.png"}},
      {"spaces optional", H + "Bitmap=a.png\nBitmap   =   b.png tail\nChar = 20 , 1 , 2 , 3 , 4 , -5 , +6", true,
       {"B:fonts\\a.png", "B:fonts\\b.png", "C:32@1,2,3,4,-5,6"}},
      {"hex forms", H + "Char=aF,0,0,1,1,0,0\nChar=,0,0,1,1,0,0\nChar=FF,0,0,1,1,0,0\nChar=0041,0,0,1,1,0,0", true,
       {"C:175@0,0,1,1,0,0", "C:0@0,0,1,1,0,0", "C:255@0,0,1,1,0,0", "C:65@0,0,1,1,0,0"}},
      {"out of range", H + "Char=1FF,0,0,1,1,0,0\nChar=100,0,0,1,1,0,0\nChar=FFFFFFFFFFFF,0,0,1,1,0,0", true, {}},
      {"quoted letters", H + "Char=\"\"\",1,0,1,1,0,0\nChar=\"\xb0\",2,0,1,1,0,0\nChar=\"ab\",3,0,1,1,0,0", true,
       {"C:34@1,0,1,1,0,0", "C:176@2,0,1,1,0,0"}},
      {"bad lines ignored", H + "Char 41,0,0,1,1,0,0\nChar=41,0,0,1,1,0\nChar=41,0,0,x,1,0,0\nChar=\"\nBitmap\nBitmap =\n"
                                "Bitmap : a.png\nChar=41,0,0,99999999999,1,0,0\nFoo=1\n; note", true, {}},
      {"line cut at 255", H + "Char=41,0,0,1,1,0," + std::string(300, '7'), true, {}},
  };
  for (const Case& c : cases) {
    FontDescription d;
    // EXPECT rather than ASSERT, so one failing case does not hide the rest.
    EXPECT_EQ(d.Parse(c.file, "fonts\\main.fnt"), c.ok) << c.label;
    std::vector<std::string> got;
    for (const Line& l : d.Lines()) got.push_back(Show(l));
    EXPECT_EQ(got, c.lines) << c.label;
  }
}

TEST(FontDescription, FolderOfTheFontFile) {
  // A backslash wins over a forward slash wherever it stands: the cut comes after the last
  // backslash, even with a slash further on, and after the last slash only when there is no
  // backslash.
  EXPECT_EQ(FontDescription::Folder("a\\b/c\\font.fnt"), "a\\b/c\\");
  EXPECT_EQ(FontDescription::Folder("a/b\\c/font.fnt"), "a/b\\");
  EXPECT_EQ(FontDescription::Folder("a/b/font.fnt"), "a/b/");
  EXPECT_EQ(FontDescription::Folder("font.fnt"), "");
}

}  // namespace
