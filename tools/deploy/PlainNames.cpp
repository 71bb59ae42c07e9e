/*
 * Checks texts against lists of allowed or refused characters, without changing them. The folder
 * check builds on the script text check and adds the rules for file names.
 */
#include "PlainNames.h"

namespace brannock {

bool IsPlainName(std::u16string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char16_t c : text) {
    bool latin = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    bool chinese = c >= 0x4E00 && c <= 0x9FA5;
    if (!latin && !chinese) return false;
  }
  return true;
}

bool IsDecimalNumber(std::u16string_view text) {
  // Nine digits at most keep the value, up to 999999999, within a signed 32-bit number.
  if (text.empty() || text.size() > 9) return false;
  for (char16_t c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// An empty text passes here; IsFolderName refuses it itself.
bool IsScriptText(std::u16string_view text) {
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F || c == u'"' || c == u'\'' || c == u'{' || c == u'}') return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;  // code page 936 has no such characters
  }
  return true;
}

bool IsFolderName(std::u16string_view text) {
  if (text.empty() || text == u"." || text == u".." || !IsScriptText(text)) return false;
  // Windows drops blanks and dots at the end of a name, so the folder made would differ from the
  // text.
  if (text.front() == u' ' || text.back() == u' ' || text.back() == u'.') return false;
  return text.find_first_of(u"\\/:*?<>|") == std::u16string_view::npos;
}

}  // namespace brannock
