/*
 * Passes a message to the installed hook, or to AfxMessageBox while there is none.
 */
#include "ModuleMessage.h"

#include "CWnd.h"

namespace {
ModuleMessageHook g_hook = nullptr;
}

int ShowModuleMessage(const WCHAR* text, UINT type) { return g_hook ? g_hook(text, type) : AfxMessageBox(text, type); }

ModuleMessageHook SetModuleMessageHook(ModuleMessageHook hook) {
  ModuleMessageHook before = g_hook;
  g_hook = hook;
  return before;
}
