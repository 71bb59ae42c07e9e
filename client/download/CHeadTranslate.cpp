/*
 * Splits a response head at its CRLF pairs and extracts the entity tag, the content length and
 * whether the body is transfer coded. SetHeadData clears the earlier results and hands each
 * finished line to TranslateLine, which fills the fields behind the getters. GetLineString keeps
 * no index: it walks the stored bytes again on each call, so the caller's buffer must still hold
 * the head.
 */
#include "CHeadTranslate.h"

#include <cstring>
#include <string>

#include "text.h"

namespace {

bool StartsWith(const char* line, std::size_t length, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  return length >= n && std::memcmp(line, prefix, n) == 0;
}

bool StartsWithNoCase(const char* line, std::size_t length, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (length < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char a = line[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Decimal count of 32 bits between optional blanks; false for anything else.
bool ParseCount(const char* text, std::size_t length, DWORD& value) {
  std::size_t i = 0;
  while (i < length && IsSpace(text[i])) ++i;
  std::size_t digits = 0;
  std::uint64_t v = 0;
  while (i < length && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
    // Tested after each digit, so v is at most 4294967295 before the next multiplication and the
    // 64-bit value cannot overflow.
    if (v > 0xFFFFFFFFull) return false;
    ++i;
    ++digits;
  }
  while (i < length && IsSpace(text[i])) ++i;
  // Text left over means something other than blanks followed the digits: "12 34" stops at the 3
  // and is refused.
  if (digits == 0 || i != length) return false;
  value = static_cast<DWORD>(v);
  return true;
}

}  // namespace

void CHeadTranslate::CleanData() {
  m_pcbHeadData = nullptr;
  m_wHeadSize = 0;
  m_dwTotalFileSize = 0;
  m_szEntityTag[0] = 0;
  m_bLengthGiven = false;
  m_bLengthBad = false;
  m_bTransferCoding = false;
}

void CHeadTranslate::SetHeadData(BYTE* pcbHeadData, WORD wHeadSize) {
  CleanData();
  m_pcbHeadData = pcbHeadData;
  // A null pointer counts as an empty head, which leaves the fields in their cleared state.
  m_wHeadSize = pcbHeadData ? wHeadSize : 0;
  if (m_wHeadSize < 2) return;
  const char* head = reinterpret_cast<const char*>(m_pcbHeadData);
  std::size_t begin = 0;
  for (std::size_t i = 0; i + 1 < m_wHeadSize; ++i) {
    if (head[i] != '\r' || head[i + 1] != '\n') continue;
    TranslateLine(head + begin, i - begin);
    begin = i + 2;
    // Together with the loop's own step this passes both bytes of the pair. Text after the last
    // CRLF is not translated.
    ++i;
  }
}

void CHeadTranslate::TranslateLine(const char* line, std::size_t length) {
  if (length >= 8 && StartsWith(line, length, "ETag: \"")) {
    // Seven characters of prefix and the final one are dropped: ETag: "abc" has length 11, so 3
    // characters remain. The minimum of 8 keeps this count from wrapping.
    std::string value(line + 7, length - 8);
    std::u16string wide = win32::GbkToUtf16(value);
    CopyText(m_szEntityTag, std::u16string_view(wide));
  } else if (length > 16 && StartsWith(line, length, "Content-Length: ")) {
    DWORD value = 0;
    // A repeated line with the same count is accepted, but 100 followed by 200 marks the length
    // bad. That mark lasts until CleanData, so a later good line cannot bring a length back.
    if (!ParseCount(line + 16, length - 16, value) || (m_bLengthGiven && value != m_dwTotalFileSize)) {
      m_bLengthBad = true;
      m_bLengthGiven = false;
      m_dwTotalFileSize = 0;
    } else if (!m_bLengthBad) {
      m_bLengthGiven = true;
      m_dwTotalFileSize = value;
    }
  } else if (StartsWithNoCase(line, length, "Transfer-Encoding:")) {
    std::size_t i = 18;
    while (i < length && IsSpace(line[i])) ++i;
    std::size_t end = length;
    while (end > i && IsSpace(line[end - 1])) --end;
    // The whole value must be "identity" in any letter case; "gzip, identity" or an empty value
    // counts as a coding.
    if (!(end - i == 8 && StartsWithNoCase(line + i, end - i, "identity"))) m_bTransferCoding = true;
  }
}

// Returns 0 for a blank line, a line that does not exist and unusable arguments alike. Given a
// usable buffer, the text is then empty but terminated.
WORD CHeadTranslate::GetLineString(WORD wIndex, WCHAR* pszBuffer, WORD wBufferSize) const {
  if (pszBuffer == nullptr || wBufferSize == 0) return 0;
  pszBuffer[0] = 0;
  if (m_pcbHeadData == nullptr || m_wHeadSize < 2) return 0;
  const char* head = reinterpret_cast<const char*>(m_pcbHeadData);
  std::size_t begin = 0;
  WORD index = 0;
  for (std::size_t i = 0; i + 1 < m_wHeadSize; ++i) {
    if (head[i] != '\r' || head[i + 1] != '\n') continue;
    if (index == wIndex) {
      std::u16string wide = win32::GbkToUtf16(std::string_view(head + begin, i - begin));
      std::size_t n = wide.size() < std::size_t(wBufferSize - 1) ? wide.size() : std::size_t(wBufferSize - 1);
      wide.copy(pszBuffer, n);
      pszBuffer[n] = 0;
      return static_cast<WORD>(n);
    }
    ++index;
    begin = i + 2;
    ++i;
  }
  return 0;
}
