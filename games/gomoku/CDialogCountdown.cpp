/*
 * Steps a dialog's count-down and converts money amounts to and from text. Tick depends on Start
 * having loaded the time; the two free functions keep no state.
 */
#include "CDialogCountdown.h"

#include "text.h"

bool CDialogCountdown::Tick(std::u16string& text) {
  if (!m_bRunning) return false;
  // With a time-out of 15, ticks 1 to 15 show 15 down to 1 and the 16th ends it. Further ticks
  // return false at the first test.
  if (m_nLeft <= 0) {
    m_bRunning = false;
    return false;
  }
  WCHAR buffer[64];
  FormatText(buffer, m_Format.c_str(), m_nLeft);
  text = buffer;
  --m_nLeft;
  return true;
}

std::u16string AmountInWords(SCORE amount) {
  std::u16string words;
  WCHAR part[32];
  // Groups of zero are left out: 100000005 gives "1亿5". Negative amounts have no positive group
  // and give an empty text.
  if (amount / 100000000 > 0) {
    FormatText(part, u"%I64d亿", amount / 100000000);
    words += part;
  }
  if (amount % 100000000 / 10000 > 0) {
    FormatText(part, u"%I64d万", amount % 100000000 / 10000);
    words += part;
  }
  if (amount % 10000 > 0) {
    FormatText(part, u"%I64d", amount % 10000);
    words += part;
  }
  return words;
}

// Reads leading blanks, one sign and then digits, ignoring whatever follows: "300abc" is 300.
// value is written only on success.
bool ParseStakeLimit(const std::u16string& text, SCORE& value, bool& empty) {
  // The edit holds at most 11 characters and OK reads at most 15.
  std::u16string typed = text.substr(0, 15);
  empty = typed.empty();
  if (empty) return false;
  std::size_t i = 0;
  while (i < typed.size() && (typed[i] == u' ' || typed[i] == u'\t')) ++i;
  bool negative = false;
  if (i < typed.size() && (typed[i] == u'-' || typed[i] == u'+')) negative = typed[i++] == u'-';
  SCORE v = 0;
  std::size_t digits = 0;
  for (; i < typed.size() && typed[i] >= u'0' && typed[i] <= u'9'; ++i, ++digits) {
    // v is at most 200,000,000 before the next digit, so it never exceeds 2,000,000,009.
    if (v > STAKE_LIMIT_MAX) break;  // already out of range; stop before any overflow
    v = v * 10 + (typed[i] - u'0');
  }
  if (digits == 0) return false;
  if (negative) v = -v;
  if (v < STAKE_LIMIT_MIN || v > STAKE_LIMIT_MAX) return false;
  value = v;
  return true;
}
