// Where the module manager's message boxes go: a real box by default; a host or a test
// may take them over. User-interface thread only.
#pragma once

#include "uitypes.h"

using ModuleMessageHook = int (*)(const WCHAR* text, UINT type);

// Shows the text (MB_OK information by default); returns IDOK, IDYES, IDNO...
int ShowModuleMessage(const WCHAR* text, UINT type = MB_OK | MB_ICONINFORMATION);
// Sets the hook (null: the real box again); returns the one it replaces.
ModuleMessageHook SetModuleMessageHook(ModuleMessageHook hook);
