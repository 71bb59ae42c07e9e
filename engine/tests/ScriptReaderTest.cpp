// The resource script tokenizer: token codes and texts, line counting, hex values and the
// parameter and value lists of blocks.
#include <string>
#include <vector>

#include "FontFilesKit.h"
#include "HeadlessEngine.h"
#include "hgeScriptReader.h"

namespace {

// Runs hgeScriptReader over short texts held in memory and compares the tokens it yields. The
// first two tests need no engine: one flattens whole texts into code and text pairs for a table,
// the other steps a reader by hand to check line numbers, hex values, cut tokens and push-back.
// The list tests start a headless engine, because values the reader refuses are reported in its
// log.
struct Tok {
  int code;
  std::string text;
};

// The end token stops the loop and is not stored. The texts are copied into strings, so the result
// outlives the local reader.
std::vector<Tok> Tokens(const char* text) {
  hgeScriptReader r("t.res", text);
  std::vector<Tok> out;
  while (r.NextToken() != TTEND) out.push_back({r.Token(), r.TokenText()});
  return out;
}

TEST(ScriptReader, TokenTable) {
  struct Case {
    const char* text;
    std::vector<Tok> want;
  };
  // Since keywords match by prefix, ALPHABLEND has to be tried before ALPHA, or it would split in
  // two. A semicolon starts a comment between tokens or after a keyword, but inside a plain word
  // such as a;b it is an ordinary character.
  const Case cases[] = {
      {"Texture tex1 { filename = \"a b.png\" }",
       {{TTRES_TEXTURE, "Texture"}, {TTSTRING, "tex1"}, {TTOPENBLOCK, "{"}, {TTPAR_FILENAME, "filename"},
        {TTEQUALS, "="}, {TTSTRING, "a b.png"}, {TTCLOSEBLOCK, "}"}}},
      {"rect=0,-1.5,.25", {{TTPAR_RECT, "rect"}, {TTEQUALS, "="}, {TTNUMBER, "0"}, {TTSEPARATOR, ","},
                            {TTNUMBER, "-1.5"}, {TTSEPARATOR, ","}, {TTNUMBER, ".25"}}},
      // a number running into hex letters is a string over those letters only; a word
      // that begins with a letter runs to its end
      {"80FFFFFF 80FF00FF FF80FF00 12.5AB", {{TTSTRING, "80FFFFFF"}, {TTSTRING, "80FF"}, {TTSTRING, "00FF"},
                                              {TTSTRING, "FF80FF00"}, {TTSTRING, "12.5AB"}}},
      // keywords match by prefix; quotes keep a name whole
      {"sprites.res \"sprites.res\" fps_text", {{TTPAR_SPRITE, "sprite"}, {TTSTRING, "s.res"},
                                                 {TTSTRING, "sprites.res"}, {TTPAR_FPS, "fps"},
                                                 {TTSTRING, "_text"}}},
      {"true False truely : Include", {{TTBOOL, "true"}, {TTSTRING, "False"}, {TTBOOL, "true"}, {TTSTRING, "ly"},
                                        {TTBASED, ":"}, {TTRES_INCLUDE, "Include"}}},
      {"; comment only\r\n  ALPHABLEND;tail\nCIRCLE RECT ALPHA", {{TTCON_ALPHABLND, "ALPHABLEND"},
                                                                  {TTCON_CIRCLE, "CIRCLE"}, {TTCON_RECT, "RECT"},
                                                                  {TTCON_ALPHA, "ALPHA"}}},
      {"a;b \"open\nnext", {{TTSTRING, "a;b"}, {TTSTRING, "open"}, {TTSTRING, "next"}}},
      {"StringTable Distortion mesh", {{TTRES_STRTABLE, "StringTable"}, {TTRES_DISTORTION, "Distortion"},
                                        {TTPAR_MESH, "mesh"}}},
  };
  for (const Case& c : cases) {
    auto got = Tokens(c.text);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(got.size(), c.want.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].code, c.want[i].code) << c.text << " #" << i;
      EXPECT_EQ(got[i].text, c.want[i].text) << c.text << " #" << i;
    }
  }
}

TEST(ScriptReader, LinesHexLongTokensAndPushBack) {
  hgeScriptReader r("t.res", "\n; x\n\r\n  one\n\"two\nthree ABCDEFGH123456789 zz");
  hgeScriptReader g("t.res", "G0 fe");
  g.NextToken();
  EXPECT_EQ(g.TokenAsHex(), 0xF0u);  // letters past F count as F
  g.NextToken();
  EXPECT_EQ(g.TokenAsHex(), 0xFEu);
  EXPECT_EQ(r.NextToken(), TTSTRING);
  // Three newlines come before 'one': the empty line, the comment line and the CR LF pair, which
  // counts once.
  EXPECT_EQ(r.Line(), 4);
  r.NextToken();
  EXPECT_STREQ(r.TokenText(), "two");
  r.NextToken();
  EXPECT_STREQ(r.TokenText(), "three");
  EXPECT_EQ(r.Line(), 5);  // the newline that ended the open string is not counted
  r.NextToken();
  // The token's last eight characters are 23456789; the letters and the 1 before them drop out of
  // the 32-bit value.
  EXPECT_EQ(r.TokenAsHex(), 0x23456789u);  // only the last eight digits count
  // After PutBack the next call delivers the same token again with its text unchanged.
  r.PutBack();
  r.NextToken();
  EXPECT_STREQ(r.TokenText(), "ABCDEFGH123456789");
  EXPECT_EQ(r.NextToken(), TTSTRING);
  EXPECT_EQ(r.NextToken(), TTEND);
  EXPECT_STREQ(r.TokenText(), "");

  std::string longName(300, 'q');
  const std::string text = longName + " next";
  hgeScriptReader l("t.res", text.c_str());
  l.NextToken();
  EXPECT_EQ(std::string(l.TokenText()), std::string(127, 'q'));
  l.PutBack();
  l.NextToken();
  EXPECT_EQ(std::strlen(l.TokenText()), 127u);
  l.NextToken();
  // The other 173 of the 300 letters were skipped with the cut token; otherwise they would turn up
  // here as a token of their own.
  EXPECT_STREQ(l.TokenText(), "next");
}

class ScriptLists : public FontFiles {
 protected:
  void SetUp() override {
    FontFiles::SetUp();
    ASSERT_TRUE(StartHeadless(static_cast<HGE_Impl*>(hge_)));
  }
  void TearDown() override {
    hge_->System_Close();
    FontFiles::TearDown();
  }
};

TEST_F(ScriptLists, BlendAndModeLists) {
  struct Case {
    const char* text;
    bool mode;
    int start, want;
    const char* logged;  // nullptr: nothing
  };
  // The flags are bits. For blending, COLORADD is 1, ALPHABLEND 2 and ZWRITE 4, and the opposite
  // words clear them: COLORMUL and NOZWRITE take 7 down to 2. For animations, REVERSE is 1,
  // PINGPONG 2 and LOOP 4, so starting at 4, 'REVERSE, PINGPONG, NOLOOP' ends at 3. A refused word
  // is logged and leaves the value as it was.
  const Case cases[] = {
      {"= COLORADD, ALPHABLEND, ZWRITE }", false, 2, 7, nullptr},
      {"= ALPHAADD }", false, 2, 0, nullptr},
      {"= COLORMUL, NOZWRITE }", false, 7, 2, nullptr},
      {"= LOOP, FORWARD }", true, 5, 4, nullptr},
      {"= REVERSE, PINGPONG, NOLOOP }", true, 4, 3, nullptr},
      {"= COLORADD, LOOP }", false, 0, 1, "t.res, line 1: Unsupported value 'LOOP'."},
      {"= ZWRITE, NOPINGPONG }", true, 6, 4, "t.res, line 1: Unsupported value 'ZWRITE'."},
  };
  for (const Case& c : cases) {
    hgeScriptReader r("t.res", c.text);
    // Remembered so that the cases without a message can prove that nothing at all was logged.
    const size_t logged = Log().size();
    int got = c.mode ? r.ReadAnimationMode(c.start) : r.ReadBlendMode(c.start);
    EXPECT_EQ(got, c.want) << c.text;
    EXPECT_EQ(r.NextToken(), TTCLOSEBLOCK) << c.text << ": the list's end is put back";
    if (c.logged) {
      EXPECT_TRUE(LogHas(c.logged)) << c.text;
    } else {
      EXPECT_EQ(Log().size(), logged) << c.text;
    }
  }
}

}  // namespace
