// The log window's text without a screen: the colour of each level, the
// composed line, the link scan and the document with its size limit. The log
// window mirrors it into its control; headless hosts and tests use it alone.
// Not locked: one thread at a time (the log window guards it with its own lock).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "IUnknownEx.h"
#include "uitypes.h"

class VANTOR_API CTraceLogModel {
 public:
  // A composed line is held in this many characters, its terminator included.
  static constexpr std::size_t LINE_BUFFER_CHARS = 512;
  // A line that arrives while the text holds this many characters or more clears it first.
  static constexpr std::size_t CLEAR_LENGTH = 524288;

  // A piece of text with one format: plain, or a link to its own text.
  struct Run {
    std::size_t start;
    std::size_t length;
    CHARFORMAT2 format;
  };
  // A piece found by the link scan, as positions in the scanned text.
  struct Piece {
    std::size_t start;
    std::size_t length;
    bool link;
  };
  // What changed since the view last looked: whether the text was emptied
  // first, then the runs appended (their text included).
  struct Changes {
    bool cleared = false;
    std::vector<Run> runs;
    std::u16string text;  // the appended runs' text; Run::start counts from here
  };

  // The text colour of a level (0x00BBGGRR): 0 and 1 grey, 2 and 3 red, 4 teal, others black.
  static COLORREF GetTraceColor(LONG level);
  // Text and background colour only: the level's colour on white.
  static CHARFORMAT2 LineFormat(COLORREF colour);
  // The same format with the link effect added.
  static CHARFORMAT2 LinkFormat(const CHARFORMAT2& line);
  // "【 yyyy-mm-dd hh:mm:ss 】" + text + line feed, cut to 511 characters.
  static std::u16string ComposeLine(const SYSTEMTIME& time, std::u16string_view text);
  // What of a traced text is queued: at most LINE_BUFFER_CHARS - 1 characters, then the
  // terminator. Reads no further than it copies; gives the characters copied.
  static std::size_t CopyQueuedText(const WCHAR* text, WCHAR (&line)[LINE_BUFFER_CHARS]);
  // Splits the text into plain and link pieces, in order; no character is dropped.
  static std::vector<Piece> SplitLinks(std::u16string_view text);
  static bool IsUrlCharacter(WCHAR c);

  // Appends the text as its pieces, links in the link format; clears the text
  // first when it already holds CLEAR_LENGTH characters or more.
  void InsertString(std::u16string_view text, const CHARFORMAT2& format);
  void Clear();
  // Removes the characters from start to end (clamped to the text).
  void Remove(std::size_t start, std::size_t end);

  std::size_t GetTextLength() const { return text_.size(); }
  const std::u16string& GetText() const { return text_; }
  const std::vector<Run>& GetRuns() const { return runs_; }
  // The format of the character at the position; a default format past the end.
  CHARFORMAT2 GetFormatAt(std::size_t position) const;

  // Hands the changes to a mirroring view and forgets them.
  Changes TakeChanges();
  // Forgets the changes: the view already shows the text as it is.
  void MarkShown();

  // The text as the log file holds it: UTF-16 little-endian, two bytes per
  // character, no byte-order mark, line ends as they are.
  static std::string SaveBytes(std::u16string_view text);

 private:
  std::u16string text_;
  std::vector<Run> runs_;
  bool cleared_ = false;       // emptied since the view last looked
  std::size_t shownRuns_ = 0;  // runs the view already has
};
