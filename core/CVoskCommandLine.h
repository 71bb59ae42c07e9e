#pragma once

#include "types.h"

// Finds an item such as "/Transmittal:" on a command line. Stateless; any thread.
class CVoskCommandLine {
 public:
  CVoskCommandLine() = default;
  virtual ~CVoskCommandLine() = default;

  // The rest of the first blank-separated piece that begins with the item (compared
  // exactly); false when there is none or the value needs the whole buffer.
  bool SearchCommandItem(LPCTSTR pszCommandLine, LPCTSTR pszCommand, LPTSTR szParameter, WORD wParameterLen);
};
