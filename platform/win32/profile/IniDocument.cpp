/*
 * Holds an INI file as a list of lines that can be queried, edited and written back. Parse detects
 * the encoding, splits the text and lets Classify mark each line as a section, an entry or
 * neither; Serialize joins the raw texts again in the same encoding, so untouched lines keep their
 * spacing, quotes and comments. Lookups and edits find their range with FindSection and
 * SectionEnd, and these indexes hold only until lines before them are inserted or erased.
 */
#include "IniDocument.h"

#include "text.h"

namespace win32 {
namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

std::u16string Trim(std::u16string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

// Compares unit by unit without regard to case; names of different length never match.
bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ToLowerW(a[i]) != ToLowerW(b[i])) return false;
  return true;
}

// Decides between UTF-8 and GBK for files without a mark. The GBK pair D6 D0 fails: D6 announces
// two bytes, but D0 is not a continuation byte (D0 & C0 is C0, not 80). Plain ASCII and empty
// input pass as UTF-8.
bool ValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || (n == 2 && b < 0xC2) || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

// raw is kept as given, and only name and value are trimmed. Blank lines, comments, a header
// without its closing bracket and lines with no name before the equals sign keep the default kind,
// so lookups pass over them while Serialize still writes them.
IniDocument::Line IniDocument::Classify(std::u16string raw) {
  Line line;
  line.raw = std::move(raw);
  std::u16string text = Trim(line.raw);
  if (text.empty() || text[0] == u';') return line;
  if (text[0] == u'[') {
    std::size_t close = text.find(u']');
    if (close != std::u16string::npos) {
      line.kind = Kind::Section;
      // For "[ab] x" close is 3, so two units from index 1 give "ab"; text after the bracket is
      // ignored.
      line.name = Trim(std::u16string_view(text).substr(1, close - 1));
    }
    return line;
  }
  std::size_t eq = text.find(u'=');
  if (eq == std::u16string::npos || eq == 0) return line;
  line.kind = Kind::Entry;
  line.name = Trim(std::u16string_view(text).substr(0, eq));
  std::u16string value = Trim(std::u16string_view(text).substr(eq + 1));
  // One matching pair of quotes is removed after trimming, so spaces inside it survive. The size
  // test keeps a lone quote from matching itself.
  if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  line.value = value;
  return line;
}

IniDocument IniDocument::Parse(const std::string& bytes) {
  IniDocument doc;
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    doc.m_encoding = IniEncoding::Utf16LeBom;
    std::size_t n = (bytes.size() - 2) / 2;
    text.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      text[i] = char16_t(static_cast<unsigned char>(bytes[2 + 2 * i]) | (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    doc.m_encoding = IniEncoding::Utf8Bom;
    text = Utf8ToUtf16(std::string_view(bytes).substr(3));
  } else if (ValidUtf8(bytes)) {
    // UTF-8 is tried before GBK because its strict byte pattern can be checked; GBK takes whatever
    // fails.
    doc.m_encoding = IniEncoding::Utf8;
    text = Utf8ToUtf16(bytes);
  } else {
    doc.m_encoding = IniEncoding::Gbk;
    text = GbkToUtf16(bytes);
  }
  // Line ends as the file has them; a file without any (a new one) gets CR LF, as the
  // system's profile writer writes.
  doc.m_crlf = text.find(u"\r\n") != std::u16string::npos || text.find(u'\n') == std::u16string::npos;
  // Empty text counts as ended, so the first line added to a new file gets a line end.
  doc.m_finalNewline = text.empty() || text.back() == u'\n';
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == u'\r') raw.pop_back();
    doc.m_lines.push_back(Classify(std::move(raw)));
    // Steps over the newline. For "a\n" start becomes 2, the size of the text, so a final newline
    // adds no empty line.
    start = end + 1;
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::u16string text;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    text += m_lines[i].raw;
    // All lines get the same end, so a file with mixed ends is written with CR LF throughout. The
    // last line gets one only when m_finalNewline is set.
    if (i + 1 < m_lines.size() || m_finalNewline) text += m_crlf ? u"\r\n" : u"\n";
  }
  switch (m_encoding) {
    case IniEncoding::Utf16LeBom: {
      std::string out("\xFF\xFE", 2);
      for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
      }
      return out;
    }
    case IniEncoding::Utf8Bom:
      return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    case IniEncoding::Gbk:
      return Utf16ToGbk(text);
    case IniEncoding::Utf8:
      break;
  }
  return Utf16ToUtf8(text);
}

// The first section of a name wins; later ones with the same name are not reached by lookups or
// edits.
std::size_t IniDocument::FindSection(std::u16string_view section) const {
  for (std::size_t i = 0; i < m_lines.size(); ++i)
    if (m_lines[i].kind == Kind::Section && SameName(m_lines[i].name, section)) return i;
  return npos;
}

// Returns the index after the section's last line, which is the line count for the last section.
// Callers must rule out npos first, since npos + 1 wraps to 0.
std::size_t IniDocument::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < m_lines.size() && m_lines[i].kind != Kind::Section) ++i;
  return i;
}

// An entry "key=" gives an empty string, while a missing key or section gives nullopt.
std::optional<std::u16string> IniDocument::Get(std::u16string_view section, std::u16string_view key) const {
  std::size_t header = FindSection(section);
  if (header == npos) return std::nullopt;
  for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (m_lines[i].kind == Kind::Entry && SameName(m_lines[i].name, key)) return m_lines[i].value;
  return std::nullopt;
}

// Repeated names are listed once, in file order and with the spelling of the first.
std::vector<std::u16string> IniDocument::SectionNames() const {
  std::vector<std::u16string> names;
  for (const Line& line : m_lines) {
    if (line.kind != Kind::Section) continue;
    bool seen = false;
    for (const std::u16string& n : names) seen = seen || SameName(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::u16string> IniDocument::KeyNames(std::u16string_view section) const {
  std::vector<std::u16string> names;
  std::size_t header = FindSection(section);
  if (header == npos) return names;
  for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    if (m_lines[i].kind != Kind::Entry) continue;
    bool seen = false;
    for (const std::u16string& n : names) seen = seen || SameName(n, m_lines[i].name);
    if (!seen) names.push_back(m_lines[i].name);
  }
  return names;
}

// Unlike KeyNames, this also returns lines without an equals sign, and values keep their quotes
// because the text comes from raw. A missing section gives nullopt, an empty one an empty list.
std::optional<std::vector<std::u16string>> IniDocument::SectionLines(std::u16string_view section) const {
  std::size_t header = FindSection(section);
  if (header == npos) return std::nullopt;
  std::vector<std::u16string> lines;
  for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    std::u16string text = Trim(m_lines[i].raw);
    if (!text.empty() && text[0] != u';') lines.push_back(text);
  }
  return lines;
}

// Puts an empty line before the header unless the file is empty or already ends in a blank line,
// and returns the header's index.
std::size_t IniDocument::AppendSection(std::u16string_view section) {
  if (!m_lines.empty() && !Trim(m_lines.back().raw).empty()) m_lines.push_back(Line{});
  std::u16string header(1, u'[');
  header.append(section);
  header.push_back(u']');
  m_lines.push_back(Classify(std::move(header)));
  m_finalNewline = true;
  return m_lines.size() - 1;
}

void IniDocument::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  std::size_t header = FindSection(section);
  if (header == npos) header = AppendSection(section);
  std::size_t end = SectionEnd(header);
  std::size_t last = header;
  for (std::size_t i = header + 1; i < end; ++i) {
    Line& line = m_lines[i];
    if (line.kind != Kind::Entry) continue;
    if (SameName(line.name, key)) {
      // The key keeps its spelling from the file. Going through Classify makes a later Get return
      // what a fresh Parse would: trimmed, and without an outer pair of quotes.
      line = Classify(line.name + u"=" + std::u16string(value));
      return;
    }
    last = i;
  }
  // A new entry goes after the last entry, or below the header if there is none. With "[a]",
  // "x=1", "" and "[b]", last is 1 and the entry lands at index 2, leaving the blank line before
  // "[b]".
  m_lines.insert(m_lines.begin() + last + 1, Classify(std::u16string(key) + u"=" + std::u16string(value)));
  // The new line sits at last + 1, so this holds when it ends the file.
  if (last + 2 == m_lines.size()) m_finalNewline = true;
}

bool IniDocument::DeleteKey(std::u16string_view section, std::u16string_view key) {
  std::size_t header = FindSection(section);
  if (header == npos) return false;
  for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    if (m_lines[i].kind == Kind::Entry && SameName(m_lines[i].name, key)) {
      // Only the first match is removed; end is out of date after the erase, so the loop must stop
      // here.
      m_lines.erase(m_lines.begin() + i);
      return true;
    }
  }
  return false;
}

bool IniDocument::DeleteSection(std::u16string_view section) {
  std::size_t header = FindSection(section);
  if (header == npos) return false;
  // Blank lines and comments up to the next header go with the section.
  m_lines.erase(m_lines.begin() + header, m_lines.begin() + SectionEnd(header));
  return true;
}

void IniDocument::ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& lines) {
  std::size_t header = FindSection(section);
  if (header == npos) header = AppendSection(section);
  // The header itself stays, and its index remains valid because only lines after it change.
  m_lines.erase(m_lines.begin() + header + 1, m_lines.begin() + SectionEnd(header));
  std::vector<Line> body;
  for (const std::u16string& raw : lines) body.push_back(Classify(raw));
  m_lines.insert(m_lines.begin() + header + 1, body.begin(), body.end());
  if (header + 1 + body.size() == m_lines.size()) m_finalNewline = true;
}

}  // namespace win32
