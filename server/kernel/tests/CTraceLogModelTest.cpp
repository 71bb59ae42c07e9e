/*
 * Checks the log model without a window: how text is split into link and plain pieces, coloured by
 * level, stamped, cut to a 511-character line, stored as runs of one format and turned into bytes
 * for saving. The static helpers are fed tables or single inputs. The tests that build a model
 * follow text through InsertString into the stored text and its runs, then through TakeChanges,
 * which hands over what was added since the last call. TakeChanges uses up what it returns, so its
 * place in a test decides what later checks see.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include <string>
#include <vector>

#include "CTraceLogModel.h"

namespace {

struct LinkCase {
  const char* name;
  std::u16string text;
  std::vector<std::u16string> plain_link;  // pieces in order; links marked with a leading '@'
};

// Cuts each piece out of the original text by its start and length, so a wrong offset fails a case
// just as a wrong link flag does.
std::vector<std::u16string> Pieces(const std::u16string& text) {
  std::vector<std::u16string> out;
  for (const CTraceLogModel::Piece& p : CTraceLogModel::SplitLinks(text)) {
    std::u16string piece(p.link ? u"@" : u"");
    piece.append(text, p.start, p.length);
    out.push_back(piece);
  }
  return out;
}

TEST(CTraceLogModelTest, LinkScanCases) {
  const std::vector<LinkCase> cases = {
      {"word space link space word", u"see http://a.b/c?d=42 now\n", {u"see ", u"@http://a.b/c?d=42", u" now\n"}},
      {"line ending in a link keeps its line feed", u"x http://h.k\n", {u"x ", u"@http://h.k", u"\n"}},
      {"prefix at the very end", u"go http://", {u"go http://"}},
      {"prefix followed by a space", u"go http:// x", {u"go http:// x"}},
      {"capital prefix", u"HTTP://a.b Http://a.b", {u"HTTP://a.b Http://a.b"}},
      {"minus ends a link", u"http://a-b", {u"@http://a", u"-b"}},
      {"every URL character", u"http://Az09./:=+?#%&!", {u"@http://Az09./:=+?#%&", u"!"}},
      {"two links side by side", u"http://a,http://b", {u"@http://a", u",", u"@http://b"}},
      {"link right at the start, nothing after", u"http://x", {u"@http://x"}},
      {"non-URL letter after the prefix", u"http://中", {u"http://中"}},
      {"empty", u"", {}},
  };
  for (const LinkCase& c : cases) EXPECT_EQ(c.plain_link, Pieces(c.text)) << c.name;
}

TEST(CTraceLogModelTest, LevelColours) {
  // A COLORREF is laid out as 0x00BBGGRR. 0x00817C85 is therefore red 133, green 124, blue 129,
  // and 0x000000FF is pure red, not blue.
  const std::vector<std::pair<LONG, COLORREF>> cases = {
      {0, 0x00817C85}, {1, 0x00817C85}, {2, 0x000000FF}, {3, 0x000000FF},
      {4, 0x008C7F13}, {5, 0x00000000}, {7, 0x00000000}, {-1, 0x00000000}, {0xFFFF, 0x00000000},
  };
  for (auto [level, colour] : cases) EXPECT_EQ(colour, CTraceLogModel::GetTraceColor(level)) << level;
  CHARFORMAT2 line = CTraceLogModel::LineFormat(0x000000FF);
  EXPECT_EQ(DWORD(CFM_COLOR | CFM_BACKCOLOR), line.dwMask);
  EXPECT_EQ(0u, line.dwEffects);
  EXPECT_EQ(RGB(255, 255, 255), line.crBackColor);
  // The link format builds on the line's format: it adds the link bit to the mask and effects but
  // keeps the line's text colour.
  CHARFORMAT2 link = CTraceLogModel::LinkFormat(line);
  EXPECT_EQ(DWORD(CFM_COLOR | CFM_BACKCOLOR | CFM_LINK), link.dwMask);
  EXPECT_EQ(DWORD(CFE_LINK), link.dwEffects);
  EXPECT_EQ(0x000000FFu, link.crTextColor);
}

TEST(CTraceLogModelTest, ComposedLineIsStampTextLineFeedWithin511Characters) {
  // The third SYSTEMTIME field is the day of the week, so 6 is skipped in the stamp and 19 is the
  // day of the month.
  SYSTEMTIME t{2026, 12, 6, 19, 4, 5, 6, 0};
  EXPECT_EQ(u"【 2026-12-19 04:05:06 】hello\n", CTraceLogModel::ComposeLine(t, u"hello"));
  std::u16string stamp = u"【 2026-12-19 04:05:06 】";
  ASSERT_EQ(23u, stamp.size());

  // The cut applies to the whole composed line: 23 stamp characters leave room for 488 of the 600,
  // and the line feed falls off. With 487 characters, 23 + 487 + 1 is exactly 511 and the line
  // feed stays.
  std::u16string long600(600, u'x');
  std::u16string line = CTraceLogModel::ComposeLine(t, long600);
  EXPECT_EQ(511u, line.size());
  EXPECT_NE(u'\n', line.back());
  EXPECT_EQ(stamp + std::u16string(488, u'x'), line);

  // The longest text that keeps its line feed.
  EXPECT_EQ(u'\n', CTraceLogModel::ComposeLine(t, std::u16string(487, u'y')).back());
  EXPECT_EQ(511u, CTraceLogModel::ComposeLine(t, std::u16string(487, u'y')).size());
  EXPECT_NE(u'\n', CTraceLogModel::ComposeLine(t, std::u16string(488, u'y')).back());
}

TEST(CTraceLogModelTest, QueuedTextIsCutTo511CharactersWhateverItsLength) {
  for (std::size_t length : {0u, 1u, 510u, 511u, 512u, 8192u, 32768u, 70000u}) {
    SCOPED_TRACE(length);
    std::u16string text(length, u'k');
    WCHAR line[CTraceLogModel::LINE_BUFFER_CHARS];
    std::size_t copied = CTraceLogModel::CopyQueuedText(text.c_str(), line);
    EXPECT_EQ(copied, std::min<std::size_t>(length, 511));
    // Building the string from the bare buffer stops at the first null, so this also proves that
    // the copy is terminated right after the copied characters.
    EXPECT_EQ(std::u16string(line), text.substr(0, copied));
  }
  // A text that is not terminated within the line is read no further than the line.
  std::unique_ptr<WCHAR[]> unterminated(new WCHAR[511]);
  // The array has exactly 511 elements and no null, so looking for a terminator at index 511 would
  // already read past its end.
  std::fill_n(unterminated.get(), 511, u'u');
  WCHAR line[CTraceLogModel::LINE_BUFFER_CHARS];
  EXPECT_EQ(CTraceLogModel::CopyQueuedText(unterminated.get(), line), 511u);
}

TEST(CTraceLogModelTest, InsertSplitsRunsAndKeepsEveryCharacter) {
  CTraceLogModel model;
  CHARFORMAT2 red = CTraceLogModel::LineFormat(RGB(255, 0, 0));
  model.InsertString(u"a http://b.c d\n", red);
  EXPECT_EQ(u"a http://b.c d\n", model.GetText());
  // "a " takes positions 0 and 1, the link 2 to 11, and " d\n" starts at 12. The format checks
  // below probe both edges of the link.
  ASSERT_EQ(3u, model.GetRuns().size());
  EXPECT_EQ(0u, model.GetFormatAt(0).dwEffects & CFE_LINK);
  EXPECT_NE(0u, model.GetFormatAt(2).dwEffects & CFE_LINK);
  EXPECT_NE(0u, model.GetFormatAt(11).dwEffects & CFE_LINK);
  EXPECT_EQ(0u, model.GetFormatAt(12).dwEffects & CFE_LINK);
  EXPECT_EQ(RGB(255, 0, 0), model.GetFormatAt(12).crTextColor);
}

TEST(CTraceLogModelTest, ClearsWhenALineArrivesAtExactlyTheLimit) {
  CHARFORMAT2 grey = CTraceLogModel::LineFormat(CTraceLogModel::GetTraceColor(0));
  CTraceLogModel below;
  below.InsertString(std::u16string(CTraceLogModel::CLEAR_LENGTH - 1, u'a'), grey);
  below.InsertString(u"next\n", grey);
  // The length is tested before the new line goes in, not after. One character under the limit,
  // the five new ones are still appended and the text ends up four over it.
  EXPECT_EQ(CTraceLogModel::CLEAR_LENGTH - 1 + 5, below.GetTextLength());

  CTraceLogModel at;
  at.InsertString(std::u16string(CTraceLogModel::CLEAR_LENGTH - 4, u'a'), grey);
  at.InsertString(u"abc\n", grey);  // now exactly at the limit: kept
  ASSERT_EQ(CTraceLogModel::CLEAR_LENGTH, at.GetTextLength());
  // Takes the filling text out of the pending changes, so the changes read below come from the
  // last insert alone.
  at.TakeChanges();
  at.InsertString(u"only\n", grey);
  EXPECT_EQ(u"only\n", at.GetText());
  ASSERT_EQ(1u, at.GetRuns().size());
  CTraceLogModel::Changes changes = at.TakeChanges();
  EXPECT_TRUE(changes.cleared);
  EXPECT_EQ(u"only\n", changes.text);
}

TEST(CTraceLogModelTest, ChangesHandEachRunToTheViewOnce) {
  CTraceLogModel model;
  CHARFORMAT2 teal = CTraceLogModel::LineFormat(CTraceLogModel::GetTraceColor(4));
  model.InsertString(u"one\n", teal);
  CTraceLogModel::Changes first = model.TakeChanges();
  EXPECT_EQ(u"one\n", first.text);
  model.InsertString(u"two http://x\n", teal);
  CTraceLogModel::Changes second = model.TakeChanges();
  EXPECT_FALSE(second.cleared);
  EXPECT_EQ(u"two http://x\n", second.text);
  ASSERT_EQ(3u, second.runs.size());
  // Run starts count from the beginning of the handed-over text, not of the whole log. "two " is 0
  // to 3 and the link starts at 4, although "one\n" already stands before it in the model.
  EXPECT_EQ(0u, second.runs[0].start);
  EXPECT_EQ(4u, second.runs[1].start);
  EXPECT_EQ(8u, second.runs[1].length);
  EXPECT_TRUE(model.TakeChanges().runs.empty());
}

TEST(CTraceLogModelTest, RemoveCutsAcrossRuns) {
  CTraceLogModel model;
  CHARFORMAT2 red = CTraceLogModel::LineFormat(RGB(255, 0, 0));
  model.InsertString(u"ab http://cd ef", red);  // "ab " link "http://cd" " ef"
  model.MarkShown();
  // The end is exclusive: positions 1 to 13 go, and 0 and 14 stay. The link run vanishes, the
  // first run shrinks to one character, and the last one moves from 12 to 1.
  model.Remove(1, 14);  // "a" + "f"
  EXPECT_EQ(u"af", model.GetText());
  ASSERT_EQ(2u, model.GetRuns().size());
  EXPECT_EQ(1u, model.GetRuns()[1].start);
  EXPECT_TRUE(model.TakeChanges().runs.empty());
  model.Remove(5, 9);  // past the end: nothing
  EXPECT_EQ(u"af", model.GetText());
}

TEST(CTraceLogModelTest, SavedBytesAreUtf16LittleEndianWithoutMark) {
  std::u16string text = u"A中\n";
  std::string bytes = CTraceLogModel::SaveBytes(text);
  // The length 6 is given because the literal holds zero bytes; without it the string would end
  // after the first byte. U+4E2D is stored low byte first, as 2D 4E.
  EXPECT_EQ(std::string("\x41\x00\x2D\x4E\x0A\x00", 6), bytes);
}

}  // namespace
