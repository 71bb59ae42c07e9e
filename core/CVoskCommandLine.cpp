/*
 * Walks the command line piece by piece, split at each blank, and copies what follows the item in
 * the first match.
 */
#include "CVoskCommandLine.h"

#include <string_view>

#include "text.h"

bool CVoskCommandLine::SearchCommandItem(LPCTSTR pszCommandLine, LPCTSTR pszCommand, LPTSTR szParameter,
                                         WORD wParameterLen) {
  if (pszCommandLine == nullptr || pszCommand == nullptr || szParameter == nullptr) return false;
  std::u16string_view line(pszCommandLine), item(pszCommand);
  if (line.empty() || item.empty()) return false;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(u' ', start);
    if (end == std::u16string_view::npos) end = line.size();
    std::u16string_view piece = line.substr(start, end - start);
    if (piece.substr(0, item.size()) == item) {
      std::u16string_view value = piece.substr(item.size());
      // Keeps room for the terminator: a value of "abcd" needs a length of 5. A value too long
      // ends the search, even if a later piece would fit.
      if (value.size() >= wParameterLen) return false;
      value.copy(szParameter, value.size());
      szParameter[value.size()] = 0;
      return true;
    }
    start = end + 1;
  }
  return false;
}
