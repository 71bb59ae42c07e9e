/*
 * Turns traced text into formatted log text, kept as one string and a list of runs that cover it
 * in order without gaps. InsertString splits its text at web links and appends one run per piece,
 * while Remove and Clear keep runs and string in step. A count of the runs already shown lets
 * TakeChanges give a view just the tail added since its last look, with a flag that tells it to
 * empty itself first.
 */
#include "CTraceLogModel.h"

#include <algorithm>

#include "text.h"

namespace {
constexpr std::u16string_view kLinkPrefix = u"http://";
}

COLORREF CTraceLogModel::GetTraceColor(LONG level) {
  switch (level) {
    case 0:
    case 1:
      return RGB(133, 124, 129);
    case 2:
    case 3:
      return RGB(255, 0, 0);
    case 4:
      return RGB(19, 127, 140);
    default:
      return RGB(0, 0, 0);
  }
}

CHARFORMAT2 CTraceLogModel::LineFormat(COLORREF colour) {
  CHARFORMAT2 format;
  format.dwMask = CFM_COLOR | CFM_BACKCOLOR;
  format.dwEffects = 0;
  format.crTextColor = colour;
  format.crBackColor = RGB(255, 255, 255);
  return format;
}

CHARFORMAT2 CTraceLogModel::LinkFormat(const CHARFORMAT2& line) {
  CHARFORMAT2 format = line;
  format.dwMask |= CFM_LINK;
  format.dwEffects |= CFE_LINK;
  return format;
}

std::u16string CTraceLogModel::ComposeLine(const SYSTEMTIME& time, std::u16string_view text) {
  WCHAR stamp[64];
  FormatText(stamp, u"【 %04d-%02d-%02d %02d:%02d:%02d 】", time.wYear, time.wMonth, time.wDay, time.wHour,
             time.wMinute, time.wSecond);
  std::u16string line;
  line.reserve(LINE_BUFFER_CHARS);
  line.append(stamp);
  line.append(text.substr(0, LINE_BUFFER_CHARS));
  line.push_back(u'\n');
  if (line.size() > LINE_BUFFER_CHARS - 1) line.resize(LINE_BUFFER_CHARS - 1);
  return line;
}

bool CTraceLogModel::IsUrlCharacter(WCHAR c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  switch (c) {
    case u'.': case u'/': case u':': case u'=': case u'+': case u'?': case u'#': case u'%': case u'&':
      return true;
    default:
      return false;
  }
}

// Plain text is held back from plainStart until a link or the end closes it. Four plain characters
// followed by the prefix and three URL characters give a plain piece at 0 of length 4 and a link
// at 4 of length 10.
std::vector<CTraceLogModel::Piece> CTraceLogModel::SplitLinks(std::u16string_view text) {
  std::vector<Piece> pieces;
  std::size_t plainStart = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // A link needs the prefix, then at least one more character, which must be a URL character.
    if (text.size() - at > kLinkPrefix.size() && text.compare(at, kLinkPrefix.size(), kLinkPrefix) == 0) {
      std::size_t end = at + kLinkPrefix.size();
      while (end < text.size() && IsUrlCharacter(text[end])) ++end;
      // A prefix with no URL character after it stays plain text, and the scan moves on by one
      // character.
      if (end > at + kLinkPrefix.size()) {
        if (at > plainStart) pieces.push_back({plainStart, at - plainStart, false});
        pieces.push_back({at, end - at, true});
        plainStart = at = end;
        continue;
      }
    }
    ++at;
  }
  if (text.size() > plainStart) pieces.push_back({plainStart, text.size() - plainStart, false});
  return pieces;
}

void CTraceLogModel::InsertString(std::u16string_view text, const CHARFORMAT2& format) {
  // The size is tested before the append, so one insertion may carry the text past the limit: at
  // 524287 characters a line is still added, and the next one clears.
  if (text_.size() >= CLEAR_LENGTH) Clear();
  CHARFORMAT2 link = LinkFormat(format);
  for (const Piece& piece : SplitLinks(text)) {
    runs_.push_back({text_.size(), piece.length, piece.link ? link : format});
    text_.append(text.substr(piece.start, piece.length));
  }
}

void CTraceLogModel::Clear() {
  text_.clear();
  runs_.clear();
  cleared_ = true;
  // The runs the view had are gone, so everything added from here on counts as new to it.
  shownRuns_ = 0;
}

// Each run loses its overlap with the cut and then moves left. Cutting 2 to 6 from runs 0 to 4 and
// 4 to 10 leaves 0 to 2 and 2 to 6.
void CTraceLogModel::Remove(std::size_t start, std::size_t end) {
  end = std::min(end, text_.size());
  if (start >= end) return;
  std::size_t count = end - start;
  std::vector<Run> kept;
  kept.reserve(runs_.size());
  std::size_t shownKept = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    Run run = runs_[i];
    std::size_t runEnd = run.start + run.length;
    std::size_t cutStart = std::max(run.start, start);
    std::size_t cutEnd = std::min(runEnd, end);
    if (cutStart < cutEnd) run.length -= cutEnd - cutStart;
    if (run.start >= end)
      run.start -= count;
    else if (run.start > start)
      run.start = start;
    if (run.length == 0) continue;
    kept.push_back(run);
    // Only surviving runs count as shown; a stale count would make TakeChanges pass over new runs.
    if (i < shownRuns_) ++shownKept;
  }
  runs_ = std::move(kept);
  shownRuns_ = shownKept;
  text_.erase(start, count);
}

CHARFORMAT2 CTraceLogModel::GetFormatAt(std::size_t position) const {
  // Finds the first run that starts after the position; the one before it holds the character,
  // because runs are sorted and leave no gaps.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), position,
                             [](std::size_t p, const Run& run) { return p < run.start; });
  if (it == runs_.begin() || position >= text_.size()) return CHARFORMAT2{};
  return std::prev(it)->format;
}

CTraceLogModel::Changes CTraceLogModel::TakeChanges() {
  Changes changes;
  changes.cleared = cleared_;
  // Run starts are made relative to the first new run: new runs at 30 and 50 are handed over as 0
  // and 20.
  std::size_t base = shownRuns_ < runs_.size() ? runs_[shownRuns_].start : text_.size();
  for (std::size_t i = shownRuns_; i < runs_.size(); ++i) {
    Run run = runs_[i];
    run.start -= base;
    changes.runs.push_back(run);
  }
  changes.text = text_.substr(base);
  MarkShown();
  return changes;
}

void CTraceLogModel::MarkShown() {
  cleared_ = false;
  shownRuns_ = runs_.size();
}

std::string CTraceLogModel::SaveBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    // Low byte first, whatever the machine's own order: 0x0041 becomes 41 00.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

std::size_t CTraceLogModel::CopyQueuedText(const WCHAR* text, WCHAR (&line)[LINE_BUFFER_CHARS]) {
  std::size_t length = 0;
  while (length + 1 < LINE_BUFFER_CHARS && text[length] != 0) {
    line[length] = text[length];
    ++length;
  }
  line[length] = 0;
  return length;
}
