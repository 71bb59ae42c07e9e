// The clipboard's Unicode text, as the open / get / set / close calls of the
// system gave it. User-interface thread, once the application object exists.
#pragma once

#include <string>

#include "types.h"

// FALSE when the clipboard cannot be reached or holds no text; the text stays then.
BOOL GetClipboardUnicodeText(std::u16string& text);
// Replaces the clipboard's content with the text; FALSE when it cannot be reached.
BOOL SetClipboardUnicodeText(const std::u16string& text);
