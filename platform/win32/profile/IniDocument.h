// An ini file held in memory: its lines as they stand (comments and layout survive a
// rewrite), its encoding and its line ends. One thread at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win32 {

enum class IniEncoding { Utf8, Utf8Bom, Utf16LeBom, Gbk };

class IniDocument {
 public:
  // Decodes the bytes of a file: UTF-16LE with its BOM, UTF-8 with or without one, and
  // anything that is not valid UTF-8 as code page 936.
  static IniDocument Parse(const std::string& bytes);
  // Encodes in the encoding and line ends the document was read with (UTF-8, LF when new).
  std::string Serialize() const;

  IniEncoding Encoding() const { return m_encoding; }

  // Names compare without case; the first section and the first key of a name count.
  std::optional<std::u16string> Get(std::u16string_view section, std::u16string_view key) const;
  std::vector<std::u16string> SectionNames() const;
  std::vector<std::u16string> KeyNames(std::u16string_view section) const;
  // The section's lines that are neither comments nor blank, as they stand (trimmed).
  std::optional<std::vector<std::u16string>> SectionLines(std::u16string_view section) const;

  void Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  // True when something was removed.
  bool DeleteKey(std::u16string_view section, std::u16string_view key);
  bool DeleteSection(std::u16string_view section);
  // Replaces the section's body with the given "key=value" lines (created when missing).
  void ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& lines);

 private:
  enum class Kind { Section, Entry, Other };
  struct Line {
    Kind kind = Kind::Other;
    std::u16string raw;
    std::u16string name;   // section name, or key
    std::u16string value;  // entries: trimmed, surrounding quotes removed
  };
  static Line Classify(std::u16string raw);
  // Index of the first header of the section, or npos.
  std::size_t FindSection(std::u16string_view section) const;
  // One past the last line of the section's body.
  std::size_t SectionEnd(std::size_t header) const;
  std::size_t AppendSection(std::u16string_view section);

  std::vector<Line> m_lines;
  IniEncoding m_encoding = IniEncoding::Utf8;
  bool m_crlf = false;
  bool m_finalNewline = true;
};

}  // namespace win32
